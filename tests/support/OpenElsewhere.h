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

} // namespace orv::test
