#include "FileKinds.h"

#include <system_error>

namespace orv::test {

std::string linkToFile(const std::filesystem::path& target, const std::filesystem::path& at) {
    std::error_code ec;
    std::filesystem::create_symlink(target, at, ec);
    return ec ? "no symbolic link: " + ec.message() : "";
}

std::string linkToFolder(const std::filesystem::path& target, const std::filesystem::path& at) {
    std::error_code ec;
    std::filesystem::create_directory_symlink(target, at, ec);
    return ec ? "no symbolic link: " + ec.message() : "";
}

// The file systems of a POSIX system leave a grown file's new part unwritten.
void growSparse(const std::filesystem::path& file, std::uint64_t size) {
    std::filesystem::resize_file(file, size);
}

} // namespace orv::test
