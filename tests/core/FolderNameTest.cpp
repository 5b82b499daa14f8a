// A program folder whose name holds characters outside Windows-1252: the files are found and
// written under their real names, while fields and record show the folder as Windows-1252 text.
#include "platform/core/FilesNative.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

struct FolderCase {
    const char* leaf;  // the folder's name on disk, UTF-8
    const char* shown; // as fields and record show it, Windows-1252
};

const FolderCase kFolders[] = {
    {"\xEC\x8B\xA4\xED\x97\x98", "??"}, // Korean
    {"A\xCC\x81rea", "A?rea"},          // "Área" with a combining accent
    {"\xC3\x81rea", "\xC1rea"},         // "Área" in one character
    {"lab \xE2\x82\xAC", "lab \x80"},   // the euro sign, which the code page holds
};

TEST(FolderNames, StartLoadsEverythingAndASessionIsSavedUnderItsRealName) {
    for (const FolderCase& f : kFolders) {
        SCOPED_TRACE(f.shown);
        Session s(Materials(), f.leaf);
        const Bytes shownFolder = pathText(fromNative(s.dir.path().parent_path())) +
                                  nativeSeparator() + f.shown + nativeSeparator();

        s.create();
        EXPECT_TRUE(s.dialogs.errors.empty()) << s.dialogs.errors.front();
        EXPECT_EQ(s.form->corretofblist->Lines.count(), 2);
        EXPECT_EQ(s.form->erradofblist->Lines.count(), 1);
        EXPECT_EQ(s.form->instrumemo1->Lines.get(2), "Boa sorte!");
        EXPECT_EQ(s.form->configfile->Caption, shownFolder + "configpadrao.txt");
        EXPECT_EQ(s.form->humanfile->Caption, shownFolder + "humanismo.txt");
        EXPECT_EQ(s.form->open.initialDir, s.dir.folder());

        // The configuration written back is the one read, byte for byte.
        const std::string config = s.dir.read("configpadrao.txt");
        ASSERT_TRUE(s.run(&TForm1::Button2Click));
        EXPECT_EQ(s.dir.read("configpadrao.txt"), config);

        s.form->partnome->Caption = W("João");
        s.run(&TForm1::BitBtn2Click);
        s.run(&TForm1::Button13Click);
        ASSERT_TRUE(s.run(&TForm1::Button14Click)) << s.dialogs.errors.front();
        EXPECT_EQ(s.form->itemcap->Caption, "Cada pessoa busca realizar o seu potencial.");
        s.run(&TForm1::Button16Click);
        s.run(&TForm1::confirmarClick);
        s.timers->advance(1000);
        ASSERT_EQ(s.sound.played.size(), 1u);
        EXPECT_EQ(s.sound.played[0].rfind(s.dir.folder(), 0), 0u) << s.sound.played[0];

        ASSERT_TRUE(s.form->closeRequest()) << s.dialogs.errors.front();
        const auto saved = s.savedRecords();
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_TRUE(fromNative(saved[0].filename()).starts_with("Jo\xC3\xA3o"));
        const std::string record = TempDir::readPath(saved[0]);
        EXPECT_EQ(record, s.form->regmemo->Lines.text());
        EXPECT_NE(record.find(W("Configuração: ") + shownFolder + "configpadrao.txt\r\n" +
                              "Humanismo: " + shownFolder + "humanismo.txt (50%)\r\n"),
                  std::string::npos);
    }
}

// A path typed into a field names the file of that text; the path a field was given stays the
// file it names only while the field still shows it.
TEST(FolderNames, ATypedPathNamesTheFileOfItsText) {
    Session s(Materials(), "\xEC\x8B\xA4\xED\x97\x98");
    s.create();
    TControl& field = *s.form->instrufile;
    EXPECT_EQ(pathOf(field), s.dir.folder() + "instrucoes.txt");

    const NativePath parent = fromNative(s.dir.path().parent_path());
    s.dir.write(pathIn({"..", "\xC3\x93timo.txt"}), crlf({"Outro texto"}));
    field.Caption = pathText(parent) + nativeSeparator() + W("Ótimo.txt");
    s.dialogs.answers.push_back(std::nullopt); // "Abrir..." cancelled reloads the field's file
    ASSERT_TRUE(s.run(&TForm1::Button7Click)) << s.dialogs.errors.front();
    EXPECT_EQ(s.form->instrumemo1->Lines.text(), crlf({"Outro texto"}));
}

} // namespace
} // namespace orv::test
