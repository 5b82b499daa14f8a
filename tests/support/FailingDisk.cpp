/*
 * Puts chosen failures in front of the real file calls of NativeFileSystem: an operation first
 * looks at the public knobs, then passes on what they let through. Bytes to be written pass
 * through take(), which applies the limit for one write and draws down the room shared by
 * whole-file writes, appends and held files. Held files are wrapped on creation or takeover, so
 * they keep drawing on the same room.
 */
#include "FailingDisk.h"

#include <algorithm>

namespace orv::test {

// A held file whose writes meet the same limits as the disk's other writes.
class FailingDisk::Held : public HeldFile {
public:
    // Keeps a plain reference to the disk, so the disk has to outlive the held files it hands out.
    Held(FailingDisk& disk, std::unique_ptr<HeldFile> file) : disk_(disk), file_(std::move(file)) {}
    std::size_t writeAt(std::uint64_t offset, std::string_view data) override {
        // The caller sees a short count, not an error: with room for 3 bytes, a write of 10 passes
        // 3 on.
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

FileSystem::Result FailingDisk::write(const Bytes& path, std::string_view data, bool exclusive,
                                      bool durable) {
    if (refuses(path)) return Result::CannotCreate;
    const std::size_t fits = take(data.size());
    const Result r = NativeFileSystem::write(path, data.substr(0, fits), exclusive, durable);
    // The bytes that fit are really on the disk when WriteError is returned, so callers meet a
    // torn file. A native error is passed on as it is.
    return r == Result::Ok && fits < data.size() ? Result::WriteError : r;
}

FileSystem::Result FailingDisk::append(const Bytes& path, std::string_view data, bool durable) {
    if (refuses(path)) return Result::CannotCreate;
    const std::size_t fits = take(data.size());
    const Result r = NativeFileSystem::append(path, data.substr(0, fits), durable);
    return r == Result::Ok && fits < data.size() ? Result::WriteError : r;
}

FileSystem::Result FailingDisk::renameNew(const Bytes& from, const Bytes& to) {
    if (readOnly) return Result::CannotCreate;
    if (renameFails) return *renameFails;
    if (refusesName && refusesName(to)) return Result::CannotCreate;
    const Result r = NativeFileSystem::renameNew(from, to);
    // The rename itself succeeds; the next write that carries data gets 0 bytes through.
    if (r == Result::Ok && fullOnceNamed && fullOnceNamed(to)) room = 0;
    return r;
}

std::unique_ptr<HeldFile> FailingDisk::createHeld(const Bytes& path, Result& result) {
    if (refuses(path)) {
        result = Result::CannotCreate;
        return nullptr;
    }
    auto file = NativeFileSystem::createHeld(path, result);
    return file ? std::make_unique<Held>(*this, std::move(file)) : nullptr;
}

std::unique_ptr<HeldFile> FailingDisk::takeHeld(const Bytes& path) {
    auto file = NativeFileSystem::takeHeld(path);
    return file ? std::make_unique<Held>(*this, std::move(file)) : nullptr;
}

std::vector<Bytes> FailingDisk::list(const Bytes& folder) {
    if (listsNothing) return {};
    return NativeFileSystem::list(folder);
}

void FailingDisk::remove(const Bytes& path) {
    if (removalLost && removalLost(path)) return;
    NativeFileSystem::remove(path);
}

std::size_t FailingDisk::take(std::size_t wanted) {
    if (writeLimit) wanted = std::min(wanted, writeLimit);
    // With writeLimit 4 and room 10, a wish for 7 gives 4 and leaves 6. Removing or truncating a
    // file gives no room back.
    const auto fits = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, room));
    if (room != kNoLimit) room -= fits;
    return fits;
}

} // namespace orv::test
