#pragma once

#include "platform/core/DialogRules.h"
#include "platform/core/Services.h"

#include <QString>

class QFileDialog;

namespace orv {

// The title of the program's message boxes: the executable's file name without folder and
// extension, its first letter as it is and the rest in lower case.
QString boxCaption(const QString& applicationFilePath);
// The error box's text: the message (Windows-1252) with the full-stop rule applied.
QString errorBoxMessage(const Bytes& message);
// A dialog's filter as Qt's name filters, one for each file type; a description that already
// shows its patterns is not given them twice.
QString nameFilterOf(const Bytes& filter);
// "*.txt", ".txt" or "txt" -> "txt".
QString defaultSuffixOf(const Bytes& defaultExt);
// Sets a non-native dialog up as the open (save = false) or save dialog of the given state.
void prepareFileDialog(QFileDialog& dialog, const FileDialogState& state, bool save);

// Message boxes and file dialogs of Qt's own widgets, so that they look the same everywhere and
// the loop that runs them keeps delivering the timers' ticks.
class QtDialogs : public Dialogs {
public:
    void showError(const Bytes& text) override;
    void showInfo(const Bytes& text) override;
    std::optional<Bytes> openFile(FileDialogState& dialog) override;
    std::optional<Bytes> saveFile(FileDialogState& dialog) override;

private:
    std::optional<Bytes> run(FileDialogState& state, bool save);

    ErrorBoxes errorBoxes_;
};

} // namespace orv
