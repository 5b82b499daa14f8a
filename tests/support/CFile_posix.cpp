/*
 * Paths are already narrow here, so fopen takes them unchanged.
 */
#include "CFile.h"

namespace orv::test {

std::FILE* openCFile(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

} // namespace orv::test
