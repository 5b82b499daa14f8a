#include "OpenElsewhere.h"

#include <cstdint>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace orv::test {

// A POSIX system removes a name whoever has the file open: an open descriptor is all there is.
OpenElsewhere::OpenElsewhere(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
}

OpenElsewhere::~OpenElsewhere() {
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)));
}

// A record lock of this process, as Wine's server takes one: it is dropped when any descriptor of
// the file in the process is closed, so a test checks it once.
LockedElsewhere::LockedElsewhere(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(1) << 62;
    byte.l_len = 1;
    if (::fcntl(fd, F_SETLK, &byte) != 0) {
        ::close(fd);
        throw std::runtime_error("no lock on " + file.string());
    }
    handle_ = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
}

LockedElsewhere::~LockedElsewhere() {
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(handle_)));
}

} // namespace orv::test
