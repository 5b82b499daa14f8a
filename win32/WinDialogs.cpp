#include "WinDialogs.h"

#include "ProgramPath.h"
#include "WinText.h"
#include "platform/core/Error.h"

#include <commdlg.h>

#include <vector>

namespace orv {

std::wstring boxCaptionOf(const std::wstring& programPath) {
    const std::size_t slash = programPath.find_last_of(L"\\/:");
    std::wstring name = slash == std::wstring::npos ? programPath : programPath.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
    return name;
}

std::wstring programBoxCaption() {
    return boxCaptionOf(programPath());
}

std::wstring filterListOf(const Bytes& filter) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(wideFromCp1252(filter.substr(start, bar - start)));
        if (bar == Bytes::npos) break;
        start = bar + 1;
    }
    if (parts.size() % 2 == 1) parts.push_back(parts.back());
    std::wstring list;
    for (const std::wstring& part : parts) {
        list += part;
        list += L'\0';
    }
    list += L'\0';
    return list;
}

std::wstring defaultExtensionOf(const Bytes& defaultExt) {
    std::wstring ext = wideFromCp1252(defaultExt);
    const std::size_t start = ext.find_first_not_of(L"*.");
    return start == std::wstring::npos ? std::wstring() : ext.substr(start);
}

DialogStart dialogStartOf(const FileDialogState& state) {
    if (state.fileName.empty()) return {wideFromPath(state.initialDir), {}};
    const std::wstring last = wideFromPath(state.fileName);
    const std::size_t slash = last.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {wideFromPath(state.initialDir), last};
    return {last.substr(0, slash + 1), last.substr(slash + 1)};
}

WinDialogs::WinDialogs(std::wstring caption) : caption_(std::move(caption)) {}

void WinDialogs::showError(const Bytes& text) {
    // Timers tick on while a box is open, and a step that keeps failing fails again at every
    // tick: one box for the failure is enough, not a pile of them.
    const Bytes message = errorBoxText(text);
    if (!openErrors_.insert(message).second) return;
    MessageBoxW(owner_, wideFromCp1252(message).c_str(), caption_.c_str(), MB_OK | MB_ICONERROR);
    openErrors_.erase(message);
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
    const std::wstring filter = filterListOf(state.filter);
    const std::wstring ext = defaultExtensionOf(state.defaultExt);
    const DialogStart start = dialogStartOf(state);
    // Room for the longest path the system takes.
    std::vector<wchar_t> file(32768, L'\0');
    start.fileName.copy(file.data(), std::min(start.fileName.size(), file.size() - 1));

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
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
    if (!chosen) return std::nullopt;
    const Bytes path = pathFromWide(file.data());
    state.fileName = path;
    return path;
}

} // namespace orv
