#include "ProgramPath.h"

#include <windows.h>

#include <vector>

namespace orv {

std::wstring programPath() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A path that filled the buffer may have been cut: a larger buffer is tried.
        if (n < path.size()) return {path.data(), n};
        path.resize(path.size() * 2);
    }
}

} // namespace orv
