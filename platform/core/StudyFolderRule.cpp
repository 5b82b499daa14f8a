#include "StudyFolderRule.h"

#include "FilesNative.h"
#include "LineList.h"

#include <filesystem>

namespace orv {

namespace {

namespace fs = std::filesystem;

// An absolute folder without "." or ".." and without a separator at its end.
fs::path cleanFolder(const NativePath& folder) {
    std::error_code ec;
    fs::path p = fs::absolute(toNative(folder), ec);
    if (ec) p = toNative(folder);
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

Bytes cannotUse(const fs::path& folder, const char* what) {
    return "A pasta do estudo " + pathText(fromNative(folder.lexically_normal().make_preferred())) +
           " n\xE3o pode ser " + what + ". Escolha outra com --pasta.";
}

// A name of a file in the folder itself, as a configuration gives its item files and
// instructions: nothing that leads elsewhere.
bool bareName(const Bytes& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == Bytes::npos;
}

// Copies a file of the samples folder that the new folder lacks; a file already there is never
// replaced, and one that cannot be copied (a full disk) shows as a missing file at start-up.
void copyNew(const fs::path& from, const fs::path& to, const NativePath& name) {
    Bytes content;
    if (fileSystem().read(fromNative(from / toNative(name)), content))
        (void)fileSystem().write(fromNative(to / toNative(name)), content, true, false);
}

// The lines of a configuration that name files: the three item files and the instructions.
constexpr int kNamedFiles[] = {0, 2, 4, 6};

} // namespace

StudyFolderChoice chooseStudyFolder(const NativePath& programFolder, const NativePath& commandLine,
                                    const NativePath& environment, const NativePath& home,
                                    const std::function<bool(const NativePath&)>& canWrite) {
    const NativePath& chosen = !commandLine.empty() ? commandLine : environment;
    if (!chosen.empty()) {
        const fs::path path = cleanFolder(chosen);
        return {fromNative(path), path == cleanFolder(programFolder)};
    }
    if (canWrite(programFolder)) return {programFolder, true};
    return {fromNative(toNative(home) / "Orvalen"), false};
}

NativePath sampleFolderOf(const NativePath& programFolder) {
    const fs::path shared =
        (toNative(programFolder) / ".." / ".." / "share" / "orvalen" / "amostras")
            .lexically_normal();
    if (isFolder(shared)) return fromNative(shared);
    return programFolder;
}

bool studyFolderCanBeWritten(const NativePath& folder) {
    const Bytes separator = nativeSeparator();
    return canCreateFileIn(folder.ends_with(separator) || folder.empty() ? folder
                                                                         : folder + separator);
}

std::optional<Bytes> prepareStudyFolder(const StudyFolderChoice& folder, const NativePath& samples,
                                        const std::vector<Bytes>& sampleFiles,
                                        const std::function<bool(const NativePath&)>& canWrite) {
    if (folder.ownFolder) return std::nullopt;
    const fs::path dir = toNative(folder.path);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!isFolder(dir)) return cannotUse(dir, "criada");
    if (!canWrite(folder.path)) return cannotUse(dir, "gravada");
    // A folder that already holds a study keeps its own materials; the samples folder may be a
    // copied program's own folder, which holds other files too.
    const fs::path from = toNative(samples);
    const bool hasStudy = fileSystem().exists(fromNative(dir / "configpadrao.txt"));
    if (!hasStudy && !fs::equivalent(from, dir, ec)) {
        for (const Bytes& name : sampleFiles)
            copyNew(from, dir, name);
        // The files its configuration names, which a lab's own configuration may call otherwise
        // than the samples are called: without them the first session could not run.
        Bytes configuration;
        if (fileSystem().read(fromNative(dir / "configpadrao.txt"), configuration)) {
            const MemoLines lines(configuration);
            for (const int line : kNamedFiles) {
                const Bytes name = lines.get(line);
                if (bareName(name)) copyNew(from, dir, pathFromText(name));
            }
        }
    }
    const fs::path records = toNative(recordsFolderOf(folder.path));
    fs::create_directory(records, ec);
    if (!isFolder(records)) return cannotUse(records, "criada");
    return std::nullopt;
}

NativePath recordsFolderOf(const NativePath& studyFolder) {
    return fromNative(toNative(studyFolder) / "registro");
}

} // namespace orv
