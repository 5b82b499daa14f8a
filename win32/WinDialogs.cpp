/*
 * Shows the program's message boxes and file dialogs through the Windows API. Text arrives in
 * Windows-1252 and paths in UTF-8; both are widened just before the system call, and a chosen path
 * is converted back. The rules for captions, filters, extensions and starting folders come from
 * the shared dialog rules, and the functions here only adapt their results. Opening and saving
 * share one routine that differs in the system call alone.
 */
#include "WinDialogs.h"

#include "ProgramPath.h"
#include "WinText.h"
#include "platform/core/DialogRules.h"

#include <commdlg.h>

#include <vector>

namespace orv {

std::wstring boxCaptionOf(const std::wstring& programPath) {
    // Lowercasing is handed in as a callback because it needs the system: the text is widened,
    // lowered in place and narrowed again.
    const std::string caption =
        captionOfProgram(pathFromWide(programPath), [](std::string_view text) {
            std::wstring wide = wideFromPath(NativePath(text));
            if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
            return pathFromWide(wide);
        });
    return wideFromPath(caption);
}

std::wstring programBoxCaption() {
    return boxCaptionOf(programPath());
}

// The system reads pairs of null-terminated strings until an empty one. A single type "Texto" with
// "*.txt" becomes Texto\0*.txt\0\0.
std::wstring filterListOf(const Bytes& filter) {
    std::wstring list;
    for (const FileType& type : fileTypesOf(filter)) {
        list += wideFromCp1252(type.description);
        list += L'\0';
        list += wideFromCp1252(type.pattern);
        list += L'\0';
    }
    list += L'\0';
    return list;
}

std::wstring defaultExtensionOf(const Bytes& defaultExt) {
    return wideFromCp1252(defaultExtensionIn(defaultExt));
}

DialogStart dialogStartOf(const FileDialogState& state) {
    const FileDialogStart start = fileDialogStartOf(state);
    return {wideFromPath(start.folder), wideFromPath(start.fileName)};
}

WinDialogs::WinDialogs(std::wstring caption) : caption_(std::move(caption)) {}

void WinDialogs::showError(const Bytes& text) {
    errorBoxes_.show(text, [this](const Bytes& message) {
        MessageBoxW(owner_, wideFromCp1252(message).c_str(), caption_.c_str(),
                    MB_OK | MB_ICONERROR);
    });
}

void WinDialogs::showInfo(const Bytes& text) {
    MessageBoxW(owner_, wideFromCp1252(text).c_str(), caption_.c_str(), MB_OK | MB_ICONINFORMATION);
}

std::optional<Bytes> WinDialogs::openFile(FileDialogState& dialog) {
    return run(dialog, false);
}

std::optional<Bytes> WinDialogs::saveFile(FileDialogState& dialog) {
    return run(dialog, true);
}

std::optional<Bytes> WinDialogs::run(FileDialogState& state, bool save) {
    // These strings must outlive the dialog call, since the structure below holds bare pointers
    // into them.
    const std::wstring filter = filterListOf(state.filter);
    const std::wstring ext = defaultExtensionOf(state.defaultExt);
    const DialogStart start = dialogStartOf(state);
    // Room for the longest path the system takes.
    std::vector<wchar_t> file(32768, L'\0');
    // copy writes no terminator; stopping one short of the zeroed buffer's end keeps the name
    // terminated, even when it is cut.
    start.fileName.copy(file.data(), std::min(start.fileName.size(), file.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    // The test is on the source filter because the built list always holds at least its closing
    // null.
    ofn.lpstrFilter = state.filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    // The current folder stays where it was: every file the program names is a full path. The
    // open dialog takes a typed name of a missing file too (the load then reports it), and the
    // save dialog replaces a file without asking.
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // A cancelled dialog and a failed one both end here, with state.fileName left as it was.
    if (!chosen) return std::nullopt;
    const Bytes path = pathFromWide(file.data());
    state.fileName = path;
    return path;
}

} // namespace orv
