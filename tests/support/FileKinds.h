#pragma once

// Files of kinds a folder may hold besides plain files and folders, made the way this system lets
// a normal user make them.

#include <cstdint>
#include <filesystem>
#include <string>

namespace orv::test {

// A symbolic link at `at` to the file `target`. Returns why not when this system makes none for
// this program, empty when it is made: Windows lets a normal user make one only in developer
// mode.
std::string linkToFile(const std::filesystem::path& target, const std::filesystem::path& at);
// A link at `at` to the folder `target`: a symbolic link, or on Windows a junction, which every
// user may make. Returns why not when this system makes none, empty when it is made.
std::string linkToFolder(const std::filesystem::path& target, const std::filesystem::path& at);

// Gives the file the size without taking that room on the disk (a sparse file); throws
// std::runtime_error when the disk cannot.
void growSparse(const std::filesystem::path& file, std::uint64_t size);

} // namespace orv::test
