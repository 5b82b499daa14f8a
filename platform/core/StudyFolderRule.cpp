/*
 * Picks the folder a study lives in and derives its records folder. Paths arrive and leave as
 * UTF-8 text and become filesystem paths only in between. The write test is passed in as a
 * function and is run only when neither the command line nor the environment names a folder.
 */
#include "StudyFolderRule.h"

#include <filesystem>

namespace orv {

namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 text on every platform: converted as such, never through a code page.
fs::path pathOf(const NativePath& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

NativePath textOf(const fs::path& path) {
    const std::u8string text = path.u8string();
    return NativePath(text.begin(), text.end());
}

// An absolute folder without "." or ".." and without a separator at its end.
fs::path cleanFolder(const NativePath& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(pathOf(folder), ec);
    if (ec) p = pathOf(folder);
    p = p.lexically_normal();
    // "/a/b/" has an empty file name and becomes "/a/b"; a bare root has no relative part and
    // stays whole.
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

} // namespace

StudyFolderChoice chooseStudyFolder(const NativePath& programFolder, const NativePath& commandLine,
                                    const NativePath& environment, const NativePath& home,
                                    const std::function<bool(const NativePath&)>& canWrite) {
    const NativePath& chosen = !commandLine.empty() ? commandLine : environment;
    if (!chosen.empty()) {
        const fs::path path = cleanFolder(chosen);
        // Both sides are cleaned first, so the program's folder written with ".." or a final
        // separator still compares equal.
        return {textOf(path), path == cleanFolder(programFolder)};
    }
    if (canWrite(programFolder)) return {programFolder, true};
    return {textOf(pathOf(home) / "Orvalen"), false};
}

bool studyFolderCanBeWritten(const NativePath& folder) {
    const Bytes separator = nativeSeparator();
    // A separator is added only where it is missing, and an empty folder stays empty.
    const bool ends =
        folder.size() >= separator.size() &&
        folder.compare(folder.size() - separator.size(), separator.size(), separator) == 0;
    return canCreateFileIn(ends || folder.empty() ? folder : folder + separator);
}

NativePath recordsFolderOf(const NativePath& studyFolder) {
    return textOf(pathOf(studyFolder) / "registro");
}

} // namespace orv
