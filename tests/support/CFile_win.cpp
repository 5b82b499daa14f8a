#include "CFile.h"

#include <string>

namespace orv::test {

// The wide call, so that a name outside the ANSI code page opens too.
std::FILE* openCFile(const std::filesystem::path& path, const char* mode) {
    const std::string narrow(mode);
    return _wfopen(path.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
}

} // namespace orv::test
