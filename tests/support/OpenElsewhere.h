#pragma once

// A file kept open by another program, as a virus scanner, a backup or a sync client keeps one.

#include <filesystem>

namespace orv::test {

// Opens the file to read it, letting others read and write it but, where the system can refuse
// it (Windows), not remove it; closed with the object. Throws std::runtime_error when the file
// does not open.
class OpenElsewhere {
public:
    explicit OpenElsewhere(const std::filesystem::path& file);
    ~OpenElsewhere();
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;

private:
    void* handle_ = nullptr; // the system's handle or descriptor
};

// The file held by a program of the other system on this disk: a lock on its byte 2^62, as the
// Windows program takes it with LockFileEx and as Wine passes a Windows program's lock on to a
// Linux disk (a record lock of the process). Let go with the object. Throws std::runtime_error
// when the file does not open or the lock is not given.
class LockedElsewhere {
public:
    explicit LockedElsewhere(const std::filesystem::path& file);
    ~LockedElsewhere();
    LockedElsewhere(const LockedElsewhere&) = delete;
    LockedElsewhere& operator=(const LockedElsewhere&) = delete;

private:
    void* handle_ = nullptr;
};

} // namespace orv::test
