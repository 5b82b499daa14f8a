// The open and save dialogs: their filter, suffix, options and the folder they start in.
#include "platform/core/Text.h"
#include "qt/QtDialogs.h"
#include "qt/QtText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(FileDialogs, FilterAndSuffixFollowTheDialogState) {
    // The pattern goes in brackets after the description, unless the description already ends with
    // it: both spellings of the filter give the same name.
    EXPECT_EQ(nameFilterOf(W("Arquivos de texto|*.txt")), "Arquivos de texto (*.txt)");
    EXPECT_EQ(nameFilterOf(W("Arquivos de texto (*.txt)|*.txt")), "Arquivos de texto (*.txt)");
    // Every pair of a filter is a type of its own, as in the Windows dialogs.
    EXPECT_EQ(nameFilterOf(W("Arquivos de texto|*.txt|Todos|*.*")).toStdString(),
              "Arquivos de texto (*.txt);;Todos (*.*)");
    // A semicolon parts the patterns of one type, and Qt wants a blank there, as it keeps ";;" for
    // parting whole types.
    EXPECT_EQ(nameFilterOf(W("Textos|*.txt;*.log")).toStdString(), "Textos (*.txt *.log)");
    // Star and dot are both dropped, and an empty extension stays empty, so no suffix is added.
    EXPECT_EQ(defaultSuffixOf("*.txt"), "txt");
    EXPECT_EQ(defaultSuffixOf(".txt"), "txt");
    EXPECT_EQ(defaultSuffixOf(""), "");
}

TEST(FileDialogs, OpenTakesAnyNameAndSaveReplacesWithoutAsking) {
    QTemporaryDir dir;
    FileDialogState state;
    state.filter = W("Arquivos de texto|*.txt");
    state.initialDir = nativePath(dir.path());
    state.fileName = nativePath(dir.filePath("itens.txt"));

    QFileDialog open;
    prepareFileDialog(open, state, false);
    EXPECT_TRUE(open.testOption(QFileDialog::DontUseNativeDialog));
    // AnyFile lets a name through that does not exist yet; itens.txt is never created here.
    EXPECT_EQ(open.fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(open.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open.nameFilters(), QStringList{"Arquivos de texto (*.txt)"});
    EXPECT_EQ(open.directory().absolutePath(), dir.path());

    // The same state now serves a save, with the extension still in its "*.txt" form.
    state.defaultExt = "*.txt";
    QFileDialog save;
    prepareFileDialog(save, state, true);
    EXPECT_EQ(save.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(save.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.defaultSuffix(), "txt");
}

TEST(FileDialogs, StartInTheFolderOfTheFileLastChosenWithThatFileSelected) {
    QTemporaryDir dir;
    // The third case starts in this folder, so without it the test stops here.
    ASSERT_TRUE(QDir(dir.path()).mkdir("outra"));
    const QString program = dir.path();
    const QString other = dir.filePath("outra");
    struct Case {
        QString lastChosen; // empty: nothing chosen yet
        QString folder, selected;
    };
    const Case cases[] = {
        {"", program, ""},
        {program + "/itens.txt", program, program + "/itens.txt"},
        {other + "/instrucoes.txt", other, other + "/instrucoes.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastChosen.toStdString());
        FileDialogState state;
        // The closing slash must not show in the folder compared below. In the third case this
        // folder loses to that of the chosen file.
        state.initialDir = nativePath(program + "/");
        state.fileName = nativePath(c.lastChosen);
        for (bool save : {false, true}) {
            QFileDialog dialog;
            prepareFileDialog(dialog, state, save);
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), c.folder.toStdString());
            // With nothing selected, Qt may give the current folder instead of an empty list, so
            // both pass. Otherwise the join makes a second selected file fail the comparison.
            if (c.selected.isEmpty())
                EXPECT_TRUE(dialog.selectedFiles().value(0).isEmpty() ||
                            QFileInfo(dialog.selectedFiles().value(0)).isDir());
            else
                EXPECT_EQ(dialog.selectedFiles().join('|').toStdString(), c.selected.toStdString());
        }
    }
}

} // namespace
} // namespace orv
