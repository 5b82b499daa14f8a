#pragma once

// A real folder behind a disk that fails the way lab disks do: no way to name a file without
// replacing (FAT, exFAT, many network shares), writes cut short, a disk that fills up, a folder
// that cannot be written.

#include "platform/core/Files.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

namespace orv::test {

class FailingDisk : public NativeFileSystem {
public:
    bool noNamingWithoutReplace = false; // refuses the no-replace rename and hard links
    bool readOnly = false;               // nothing can be created
    std::uint64_t room = kNoLimit;       // bytes the disk still takes
    std::size_t writeLimit = 0;          // bytes one write takes at most (0: all)

    using NativeFileSystem::read;

    Result write(const Bytes& path, std::string_view data, bool exclusive, bool durable) override {
        if (readOnly) return Result::CannotCreate;
        const std::size_t fits = take(data.size());
        const Result r = NativeFileSystem::write(path, data.substr(0, fits), exclusive, durable);
        return r == Result::Ok && fits < data.size() ? Result::WriteError : r;
    }
    Result append(const Bytes& path, std::string_view data, bool durable) override {
        if (readOnly) return Result::CannotCreate;
        const std::size_t fits = take(data.size());
        const Result r = NativeFileSystem::append(path, data.substr(0, fits), durable);
        return r == Result::Ok && fits < data.size() ? Result::WriteError : r;
    }
    Result renameNew(const Bytes& from, const Bytes& to) override {
        if (readOnly) return Result::CannotCreate;
        if (noNamingWithoutReplace) return Result::Unsupported;
        return NativeFileSystem::renameNew(from, to);
    }
    std::unique_ptr<HeldFile> createHeld(const Bytes& path, Result& result) override {
        if (readOnly) {
            result = Result::CannotCreate;
            return nullptr;
        }
        auto file = NativeFileSystem::createHeld(path, result);
        return file ? std::make_unique<Held>(*this, std::move(file)) : nullptr;
    }
    std::unique_ptr<HeldFile> takeHeld(const Bytes& path) override {
        auto file = NativeFileSystem::takeHeld(path);
        return file ? std::make_unique<Held>(*this, std::move(file)) : nullptr;
    }

private:
    std::size_t take(std::size_t wanted) {
        if (writeLimit) wanted = std::min(wanted, writeLimit);
        const auto fits = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, room));
        if (room != kNoLimit) room -= fits;
        return fits;
    }

    class Held : public HeldFile {
    public:
        Held(FailingDisk& disk, std::unique_ptr<HeldFile> file)
            : disk_(disk), file_(std::move(file)) {}
        std::size_t writeAt(std::uint64_t offset, std::string_view data) override {
            return file_->writeAt(offset, data.substr(0, disk_.take(data.size())));
        }
        bool truncate(std::uint64_t size) override { return file_->truncate(size); }
        bool sync() override { return file_->sync(); }
        bool readAll(Bytes& out) override { return file_->readAll(out); }
        std::optional<std::uint64_t> size() override { return file_->size(); }

    private:
        FailingDisk& disk_;
        std::unique_ptr<HeldFile> file_;
    };
};

} // namespace orv::test
