#pragma once

// A C stream on a file named by any path, for libraries that write through one (libjpeg).

#include <cstdio>
#include <filesystem>

namespace orv::test {

// Opens the file with the C runtime's mode ("wb"); nullptr when it cannot.
std::FILE* openCFile(const std::filesystem::path& path, const char* mode);

} // namespace orv::test
