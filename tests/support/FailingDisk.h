#pragma once

// A real folder behind a disk that fails the way lab disks do: no way to name a file without
// replacing (FAT, exFAT, many network shares), writes cut short, a disk that fills up, a folder
// that cannot be written, a listing that comes late, and a program killed before it removed a
// file.

#include "platform/core/Files.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace orv::test {

class FailingDisk : public NativeFileSystem {
public:
    // What a rename to a new name answers instead of renaming: Unsupported where there is no way
    // to name a file without replacing (neither the no-replace rename nor hard links),
    // CannotCreate where it is refused; nothing: it renames.
    std::optional<Result> renameFails;
    bool readOnly = false;         // nothing can be created
    std::uint64_t room = kNoLimit; // bytes the disk still takes
    std::size_t writeLimit = 0;    // bytes one write takes at most (0: all)
    // The paths that cannot be created (a disk that takes some files but not others).
    std::function<bool(const Bytes& path)> cannotCreate;
    // The paths whose removal never happens, as when the program is killed just before it.
    std::function<bool(const Bytes& path)> removalLost;
    bool listsNothing = false; // every folder lists empty, as a share that lists late
    // Names a rename refuses (another program took them first, say); names after which the disk
    // is full (the record fits, what follows does not).
    std::function<bool(const Bytes& to)> refusesName;
    std::function<bool(const Bytes& to)> fullOnceNamed;

    using NativeFileSystem::read;

    Result write(const Bytes& path, std::string_view data, bool exclusive, bool durable) override;
    Result append(const Bytes& path, std::string_view data, bool durable) override;
    Result renameNew(const Bytes& from, const Bytes& to) override;
    std::unique_ptr<HeldFile> createHeld(const Bytes& path, Result& result) override;
    std::unique_ptr<HeldFile> takeHeld(const Bytes& path) override;
    std::vector<Bytes> list(const Bytes& folder) override;
    void remove(const Bytes& path) override;

private:
    class Held;
    bool refuses(const Bytes& path) const {
        return readOnly || (cannotCreate && cannotCreate(path));
    }
    // How many of the wanted bytes one write puts on the disk.
    std::size_t take(std::size_t wanted);
};

} // namespace orv::test
