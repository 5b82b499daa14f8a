#include "WinStudyFolder.h"

#include "WideText.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <vector>

namespace orv {

NativePath programFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            std::wstring text(path.data(), n);
            const std::size_t slash = text.find_last_of(L"\\/");
            if (slash != std::wstring::npos) text.resize(slash);
            return pathFromWide(text);
        }
        path.resize(path.size() * 2);
    }
}

NativePath documentsFolder() {
    PWSTR path = nullptr;
    NativePath folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path)))
        folder = pathFromWide(path);
    CoTaskMemFree(path);
    return folder;
}

NativePath environmentStudyFolder() {
    const DWORD size = GetEnvironmentVariableW(L"ORVALEN_PASTA", nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"ORVALEN_PASTA", value.data(), size);
    value.resize(n < size ? n : 0);
    return pathFromWide(value);
}

StudyFolderChoice chooseWinStudyFolder(const NativePath& commandLine) {
    return chooseStudyFolder(programFolder(), commandLine, environmentStudyFolder(),
                             documentsFolder(), studyFolderCanBeWritten);
}

} // namespace orv
