#include "OpenElsewhere.h"

#include <stdexcept>
#include <windows.h>

namespace orv::test {

// Without FILE_SHARE_DELETE: while this handle is open no one can remove or rename the file.
OpenElsewhere::OpenElsewhere(const std::filesystem::path& file) {
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open the file (Windows error " +
                                 std::to_string(GetLastError()) + ")");
    handle_ = h;
}

OpenElsewhere::~OpenElsewhere() {
    CloseHandle(handle_);
}

} // namespace orv::test
