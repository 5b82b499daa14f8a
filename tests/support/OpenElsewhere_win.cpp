/*
 * Holds a file open through a Windows handle, in one case to keep it from being removed and in the
 * other to keep one byte locked. The constructor either stores a valid handle or throws, so the
 * destructor can close it unconditionally.
 */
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

LockedElsewhere::LockedElsewhere(const std::filesystem::path& file) {
    // Sharing everything, deletion included, leaves the byte lock as the one thing that stands in
    // another program's way.
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot open the file (Windows error " +
                                 std::to_string(GetLastError()) + ")");
    OVERLAPPED at{};
    // The high half counts units of 2^32, and 0x40000000 is 2^30.
    at.OffsetHigh = 0x40000000; // byte 2^62
    // Fails at once instead of waiting when another holds the byte. The destructor does not run
    // after a throw here, so the handle is closed first.
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        CloseHandle(h);
        throw std::runtime_error("no lock on the file");
    }
    handle_ = h;
}

LockedElsewhere::~LockedElsewhere() {
    CloseHandle(handle_);
}

} // namespace orv::test
