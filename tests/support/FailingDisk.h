#pragma once

// A real folder behind a disk that fails the way lab disks do: no way to name a file without
// replacing (FAT, exFAT, many network shares), writes cut short, a disk that fills up, a folder
// that cannot be written.

#include "platform/core/Files.h"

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

    Result write(const Bytes& path, std::string_view data, bool exclusive, bool durable) override;
    Result append(const Bytes& path, std::string_view data, bool durable) override;
    Result renameNew(const Bytes& from, const Bytes& to) override;
    std::unique_ptr<HeldFile> createHeld(const Bytes& path, Result& result) override;
    std::unique_ptr<HeldFile> takeHeld(const Bytes& path) override;

private:
    class Held;
    // How many of the wanted bytes one write puts on the disk.
    std::size_t take(std::size_t wanted);
};

} // namespace orv::test
