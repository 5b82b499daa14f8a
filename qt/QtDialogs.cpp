#include "QtDialogs.h"

#include "QtText.h"
#include "platform/core/Error.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
    QString name = QFileInfo(applicationFilePath).completeBaseName();
    if (name.isEmpty()) return name;
    return name.left(1) + name.mid(1).toLower();
}

QString errorBoxMessage(const Bytes& message) {
    return fromCp1252(errorBoxText(message));
}

QString nameFilterOf(const Bytes& filter) {
    QString f = fromCp1252(filter);
    const qsizetype bar = f.indexOf(u'|');
    if (bar < 0) return f;
    QString description = f.left(bar);
    const QString pattern = f.mid(bar + 1);
    if (description.contains(u'(' + pattern + u')')) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

QString defaultSuffixOf(const Bytes& defaultExt) {
    QString s = fromCp1252(defaultExt);
    while (s.startsWith(u'*') || s.startsWith(u'.'))
        s.remove(0, 1);
    return s;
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
    // The program folder the first time; then the folder of the file last chosen here, with
    // that file selected, whichever command chose it.
    if (!state.fileName.empty()) {
        const QFileInfo last(fromNativePath(state.fileName));
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else if (!state.initialDir.empty()) {
        dialog.setDirectory(fromNativePath(state.initialDir));
    }
}

void QtDialogs::showError(const Bytes& text) {
    // Timers tick on while a box is open, and a step that keeps failing fails again at every
    // tick: one box for the failure is enough, not a pile of them.
    const QString message = errorBoxMessage(text);
    if (openErrors_.contains(message)) return;
    openErrors_.insert(message);
    showBox(QMessageBox::Critical, message);
    openErrors_.remove(message);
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
