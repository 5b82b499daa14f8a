/*
 * Gathers the candidate folders from the system and the environment as UTF-8 paths, empty for a
 * known folder or variable that cannot be had, and passes them to chooseStudyFolder. The test
 * handed along with them turns down installed programs' folders, found by comparing paths as text,
 * and folders that cannot be written.
 */
#include "WinStudyFolder.h"

#include "ProgramPath.h"
#include "WinText.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>

namespace orv {

NativePath programFolder() {
    std::wstring path = programPath();
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos) path.resize(slash);
    return pathFromWide(path);
}

NativePath documentsFolder() {
    PWSTR path = nullptr;
    NativePath folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path)))
        folder = pathFromWide(path);
    // Freed after a failure too, as SHGetKnownFolderPath asks; a null pointer does no harm here.
    CoTaskMemFree(path);
    return folder;
}

NativePath environmentStudyFolder() {
    const DWORD size = GetEnvironmentVariableW(L"ORVALEN_PASTA", nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = GetEnvironmentVariableW(L"ORVALEN_PASTA", value.data(), size);
    // On success n leaves out the NUL that size counts: "D:\A" gives size 5 and n 4. If the value
    // has grown between the calls, n is the size needed and the result is empty.
    value.resize(n < size ? n : 0);
    return pathFromWide(value);
}

bool folderIsWithin(const NativePath& folder, const NativePath& parent) {
    std::wstring f = wideFromPath(folder), p = wideFromPath(parent);
    // "C:\" becomes "C:", so that the unit after the matched part is a separator for a drive's
    // root as well.
    while (!p.empty() && (p.back() == L'\\' || p.back() == L'/'))
        p.pop_back();
    if (p.empty() || f.size() < p.size()) return false;
    if (CompareStringOrdinal(f.c_str(), static_cast<int>(p.size()), p.c_str(),
                             static_cast<int>(p.size()), TRUE) != CSTR_EQUAL)
        return false;
    // "D:\Apps2" against "D:\Apps": the first 7 units match, but f[7] is "2", so the folder lies
    // outside.
    return f.size() == p.size() || f[p.size()] == L'\\' || f[p.size()] == L'/';
}

namespace {

// With flags of 0 nothing is created, unlike in documentsFolder; a folder the system does not give
// comes back empty.
NativePath knownFolder(const KNOWNFOLDERID& id) {
    PWSTR path = nullptr;
    NativePath folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = pathFromWide(path);
    CoTaskMemFree(path);
    return folder;
}

} // namespace

std::vector<NativePath> installedProgramFolders() {
    std::vector<NativePath> folders;
    for (const KNOWNFOLDERID& id :
         {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_UserProgramFiles}) {
        NativePath folder = knownFolder(id);
        if (!folder.empty()) folders.push_back(std::move(folder));
    }
    // Where the user's own programs folder lies unless the user has moved it, for a system that
    // does not name it.
    const NativePath local = knownFolder(FOLDERID_LocalAppData);
    if (!local.empty()) folders.push_back(local + "\\Programs");
    return folders;
}

bool isInstalledProgramFolder(const NativePath& folder) {
    const std::vector<NativePath> installed = installedProgramFolders();
    return std::any_of(installed.begin(), installed.end(),
                       [&](const NativePath& parent) { return folderIsWithin(folder, parent); });
}

StudyFolderChoice chooseWinStudyFolder(const NativePath& commandLine) {
    return chooseStudyFolder(programFolder(), commandLine, environmentStudyFolder(),
                             documentsFolder(), [](const NativePath& folder) {
                                 // The installed folders are ruled out first, so the write test
                                 // does not run on them.
                                 return !isInstalledProgramFolder(folder) &&
                                        studyFolderCanBeWritten(folder);
                             });
}

} // namespace orv
