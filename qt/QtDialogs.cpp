#include "QtDialogs.h"

#include "QtText.h"
#include "platform/core/DialogRules.h"
#include "platform/core/Error.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace orv {

namespace {

// Gives the keyboard back to the window that was active when a box or dialog opened, once it has
// closed. A window manager does that itself; without one the X focus falls back to the root
// window, and keys and Alt+F4 would do nothing until a click.
class FocusReturn {
public:
    FocusReturn() : owner_(QApplication::activeWindow()) {
        // The focus may already be lost (a click outside the window): the program's window then.
        if (owner_) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isModal() && w->windowType() == Qt::Window) {
                owner_ = w;
                break;
            }
    }
    ~FocusReturn() {
        if (!owner_ || !owner_->isVisible()) return;
        owner_->activateWindow();
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    QWidget* owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

void showBox(QMessageBox::Icon icon, const QString& text) {
    const FocusReturn focus;
    QMessageBox box(icon, boxCaption(QCoreApplication::applicationFilePath()), text,
                    QMessageBox::Ok, focus.owner());
    box.exec();
}

} // namespace

QString boxCaption(const QString& applicationFilePath) {
    const std::string caption =
        captionOfProgram(applicationFilePath.toStdString(), [](std::string_view text) {
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                .toLower()
                .toStdString();
        });
    return QString::fromStdString(caption);
}

QString errorBoxMessage(const Bytes& message) {
    return fromCp1252(errorBoxText(message));
}

QString nameFilterOf(const Bytes& filter) {
    QStringList names;
    for (const FileType& type : fileTypesOf(filter)) {
        const QString description = fromCp1252(type.description);
        // Qt reads a name's patterns from its brackets, apart by blanks.
        const QString patterns = fromCp1252(type.pattern).replace(u';', u' ');
        if (description == patterns || description.contains(u'(' + patterns + u')'))
            names << description;
        else
            names << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return names.join(QStringLiteral(";;"));
}

QString defaultSuffixOf(const Bytes& defaultExt) {
    return fromCp1252(defaultExtensionIn(defaultExt));
}

void prepareFileDialog(QFileDialog& dialog, const FileDialogState& state, bool save) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The open dialog takes a typed name of a missing file too; the load then reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!state.filter.empty()) dialog.setNameFilter(nameFilterOf(state.filter));
    const QString suffix = defaultSuffixOf(state.defaultExt);
    if (!suffix.isEmpty()) dialog.setDefaultSuffix(suffix);
    const FileDialogStart start = fileDialogStartOf(state);
    if (!start.folder.empty()) dialog.setDirectory(fromNativePath(start.folder));
    if (!start.fileName.empty()) dialog.selectFile(fromNativePath(start.fileName));
}

void QtDialogs::showError(const Bytes& text) {
    errorBoxes_.show(
        text, [](const Bytes& message) { showBox(QMessageBox::Critical, fromCp1252(message)); });
}

void QtDialogs::showInfo(const Bytes& text) {
    showBox(QMessageBox::Information, fromCp1252(text));
}

std::optional<Bytes> QtDialogs::openFile(FileDialogState& dialog) {
    return run(dialog, false);
}

std::optional<Bytes> QtDialogs::saveFile(FileDialogState& dialog) {
    return run(dialog, true);
}

std::optional<Bytes> QtDialogs::run(FileDialogState& state, bool save) {
    const FocusReturn focus;
    QFileDialog dialog(focus.owner());
    prepareFileDialog(dialog, state, save);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const Bytes chosen = nativePath(dialog.selectedFiles().first());
    state.fileName = chosen;
    return chosen;
}

} // namespace orv
