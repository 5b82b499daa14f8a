// The error and information boxes: their caption and text, Qt's own words in Portuguese, and the
// keyboard back with the window once a box or dialog closes.
#include "qt/QtDialogs.h"
#include "qt/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace orv {
namespace {

// Tables of inputs and expected texts drive the caption and error-message helpers, which need no
// window. The keyboard test then opens real modal boxes and dialogs over a shown window, closes
// each from a queued timer and checks which window is active. The last test installs a translator,
// reads two texts through it and removes it before comparing them.
TEST(MessageBoxes, CaptionIsTheProgramNameInLowerCaseAfterItsFirstLetter) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/lab/orvalen", "orvalen"},        {"/opt/lab/ORVALEN", "Orvalen"},
        {"C:/Pesquisa/Orvalen.EXE", "Orvalen"}, {"/usr/bin/Meu.Programa.bin", "Meu.programa"},
        {"/usr/bin/éDITOR", "éditor"},
    };
    for (const auto& [path, caption] : cases)
        EXPECT_EQ(boxCaption(QString::fromUtf8(path)).toStdString(), caption) << path;
}

TEST(MessageBoxes, ErrorTextGetsAFullStopWhenItEndsAboveTheDot) {
    // The last character decides: "t" (0x74) sorts above "." (0x2E) and gains a stop, ")" (0x29)
    // sorts below and gains none, nor does a final "." itself. The byte E3 is "ã" in Windows-1252
    // and must come out as UTF-8.
    const std::pair<Bytes, const char*> cases[] = {
        {"Cannot open file C:\\x\\correto.txt", "Cannot open file C:\\x\\correto.txt."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"List index out of bounds (0)", "List index out of bounds (0)"},
        {"Stream write error.", "Stream write error."},
        {"Cannot create file C:\\registro\\Jo\xE3o", "Cannot create file C:\\registro\\João."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxMessage(message).toStdString(), shown) << message;
}

// Without a window manager nothing else gives the keyboard back to the window when a box closes.
TEST(MessageBoxes, TheWindowHasTheKeyboardBackAfterEveryBoxAndDialog) {
    QWidget window;
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window);

    QtDialogs dialogs;
    FileDialogState state;
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"error box", [&] { dialogs.showError("Cannot create file x"); }},
        {"note", [&] { dialogs.showInfo("Nota"); }},
        {"open dialog", [&] { dialogs.openFile(state); }},
        {"save dialog", [&] { dialogs.saveFile(state); }},
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        QWidget* shown = nullptr;
        // Queued before the box opens, because show() returns only once the box closes; the box's
        // own event loop runs this. If no modal widget is up, shown stays null and the check after
        // show() fails.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (shown) shown->close();
        });
        show();
        EXPECT_NE(shown, nullptr);
        // Lets pending activation events arrive before the active window is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}

// An error has the error icon, a note (a record recovered, a returning participant) the
// information icon; both show their text, accents and line breaks as they are.
TEST(MessageBoxes, ANoteHasTheInformationIconAndAnErrorTheErrorIcon) {
    QtDialogs dialogs;
    const struct {
        const char* what;
        std::function<void()> show;
        QMessageBox::Icon icon;
        QString text;
    } cases[] = {
        {"note", [&] { dialogs.showInfo(W("Já existe um registro de João:\n\nJoão7.txt")); },
         QMessageBox::Information,
         QString::fromUtf8("Já existe um registro de João:\n\nJoão7.txt")},
        {"error", [&] { dialogs.showError("Cannot open file x"); }, QMessageBox::Critical,
         QStringLiteral("Cannot open file x.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            icon = box->icon();
            text = box->text();
            box->close();
        });
        c.show();
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, c.text);
    }
}

// Qt's own texts come in Portuguese once the program's translator is in place.
TEST(QtTexts, MessageBoxButtonsAndFileDialogsSpeakPortuguese) {
    const auto portuguese = portugueseQtTexts(QCoreApplication::applicationDirPath());
    ASSERT_NE(portuguese, nullptr) << "qtbase_pt_BR.qm not found";
    // Must precede the box, whose button texts are looked up when the buttons are created. The
    // application does not own the translator.
    QCoreApplication::installTranslator(portuguese.get());
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    const QString cancel = box.button(QMessageBox::Cancel)->text();
    const QString fileName = QCoreApplication::translate("QFileDialog", "File &name:");
    QCoreApplication::removeTranslator(portuguese.get());
    EXPECT_EQ(cancel, "Cancelar");
    EXPECT_EQ(fileName, QString::fromUtf8("&Nome do arquivo:"));
}

} // namespace
} // namespace orv
