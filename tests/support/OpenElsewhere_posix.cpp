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

} // namespace orv::test
