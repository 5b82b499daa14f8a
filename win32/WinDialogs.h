#pragma once

#include "platform/core/DialogRules.h"
#include "platform/core/Services.h"

#include <windows.h>

#include <string>

namespace orv {

// The title of the program's message boxes: the executable's file name without folder and
// extension, its first letter as it is and the rest in lower case.
[[nodiscard]] std::wstring boxCaptionOf(const std::wstring& programPath);
// The caption for the executable running now.
[[nodiscard]] std::wstring programBoxCaption();

// "description|pattern" (more pairs after further bars) as the file dialogs' filter list: each
// text ended by a NUL, the list by one more. A text without a bar is its own pattern.
[[nodiscard]] std::wstring filterListOf(const Bytes& filter);
// "*.txt", ".txt" or "txt" -> "txt", as the dialogs take a default extension.
[[nodiscard]] std::wstring defaultExtensionOf(const Bytes& defaultExt);

// Where a file dialog opens and the name it shows: the folder of the file last chosen in it,
// with that file's name, or the state's initial folder the first time.
struct DialogStart {
    std::wstring folder;
    std::wstring fileName;
};
[[nodiscard]] DialogStart dialogStartOf(const FileDialogState& state);

// The system's message boxes and common file dialogs, owned by the program's window. Their modal
// loops keep dispatching the thread's messages, so the timers keep ticking while one is open.
class WinDialogs : public Dialogs {
public:
    explicit WinDialogs(std::wstring caption = programBoxCaption());

    // The window the boxes and dialogs belong to (and disable while open); none before it exists.
    void setOwner(HWND owner) { owner_ = owner; }

    void showError(const Bytes& text) override;
    void showInfo(const Bytes& text) override;
    std::optional<Bytes> openFile(FileDialogState& dialog) override;
    std::optional<Bytes> saveFile(FileDialogState& dialog) override;

private:
    std::optional<Bytes> run(FileDialogState& state, bool save);

    std::wstring caption_;
    HWND owner_ = nullptr;
    ErrorBoxes errorBoxes_;
};

} // namespace orv
