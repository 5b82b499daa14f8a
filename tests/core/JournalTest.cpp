// The journal keeps a session's record on disk while it runs, and the next start saves it.
#include "engine/Journal.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

Bytes journalOf(const Session& s) {
    return Journal::journalPath(s.dir.folder() + "registro/");
}

void toFirstBlock(Session& s) {
    s.create();
    s.form->partnome->Caption = "Ana";
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
}

TEST(Journal, StartsWithTheFirstBlockAndGrowsLineByLine) {
    Session s;
    s.create();
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    EXPECT_FALSE(fileSystem().exists(journalOf(s)));
    s.run(&TForm1::Button14Click);
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
    s.run(&TForm1::Button16Click);
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
}

TEST(Journal, AsksToReachTheDiskWhenTheBlackoutStarts) {
    Session s;
    toFirstBlock(s);
    Journal& journal = s.form->journal();
    EXPECT_FALSE(journal.takeSyncRequest());
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    s.timers->advance(1000);
    EXPECT_FALSE(journal.takeSyncRequest()); // the feedback is on screen: not now
    s.timers->advance(3000);
    EXPECT_TRUE(s.form->blackout->Visible());
    EXPECT_TRUE(journal.takeSyncRequest());
    EXPECT_FALSE(journal.takeSyncRequest());
}

TEST(Journal, ANormalSaveRemovesIt) {
    Session s;
    toFirstBlock(s);
    ASSERT_TRUE(s.form->closeRequest());
    EXPECT_FALSE(fileSystem().exists(journalOf(s)));
    EXPECT_EQ(s.savedRecords().size(), 1u);
}

TEST(Journal, AFailedSaveKeepsIt) {
    Session s;
    toFirstBlock(s);
    FileSystem& real = fileSystem();
    struct NoRename : NativeFileSystem {
        Result renameNew(const Bytes&, const Bytes&) override { return Result::CannotCreate; }
    } broken;
    {
        ScopedFileSystem use(broken);
        EXPECT_FALSE(s.form->closeRequest());
    }
    EXPECT_TRUE(real.exists(journalOf(s)));
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
    EXPECT_TRUE(s.savedRecords().empty());
}

TEST(Journal, AKilledSessionIsRecoveredAtTheNextStart) {
    auto first = std::make_unique<Session>();
    toFirstBlock(*first);
    first->run(&TForm1::Button17Click);
    const Bytes lines = first->form->regmemo->Lines.text();
    // The process dies: no close, no save. The journal is all that is left.
    first->form.reset();
    const TempDir* folder = &first->dir;
    ASSERT_TRUE(fileSystem().exists(journalOf(*first)));

    // The next start, in the same folder.
    FakeServices fakes;
    fakes.random.script = {321};
    ScriptedDialogs& dialogs = fakes.dialogs;
    TForm1 next(fakes.services(folder->folder()));
    next.dispatch([&] { next.FormCreate(); });
    EXPECT_TRUE(dialogs.errors.empty());
    ASSERT_EQ(dialogs.infos.size(), 1u);
    const auto saved = first->savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].filename().string(), "Ana321.txt");
    EXPECT_NE(dialogs.infos[0].find(utf8ToCp1252(saved[0].string())), Bytes::npos);
    // Every line the session had, and no end line.
    EXPECT_EQ(TempDir::readPath(saved[0]), lines);
    EXPECT_EQ(lines.find(W("FIM DA SESSÃO")), Bytes::npos);
    EXPECT_FALSE(fileSystem().exists(journalOf(*first)));
    // Start-up went on as usual.
    EXPECT_EQ(next.configfile->Caption, folder->folder() + "configpadrao.txt");
}

TEST(Journal, ARecordAlreadySavedIsNotRecoveredAgain) {
    auto first = std::make_unique<Session>();
    toFirstBlock(*first);
    // Killed right after the record took its name, before the journal was removed.
    struct KilledAfterTheSave : NativeFileSystem {
        Bytes journals;
        void remove(const Bytes& path) override {
            if (path.rfind(journals, 0) != 0) NativeFileSystem::remove(path);
        }
    } killed;
    killed.journals = first->dir.folder() + "registro/.orvalen-session";
    {
        ScopedFileSystem use(killed);
        ASSERT_TRUE(first->form->closeRequest());
    }
    first->form.reset();
    ASSERT_TRUE(fileSystem().exists(journalOf(*first)));
    ASSERT_EQ(first->savedRecords().size(), 1u);

    FakeServices fakes;
    TForm1 next(fakes.services(first->dir.folder()));
    next.dispatch([&] { next.FormCreate(); });
    EXPECT_TRUE(fakes.dialogs.errors.empty());
    EXPECT_TRUE(fakes.dialogs.infos.empty());
    EXPECT_EQ(first->savedRecords().size(), 1u) << "the session was kept twice";
    EXPECT_FALSE(fileSystem().exists(journalOf(*first)));
}

TEST(Journal, ALineCutShortByTheCrashIsKept) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write("registro/.orvalen-session.journal", "Orvalen 1.0\r\n10:00:01 12 ds S");
    dir.write("registro/.orvalen-session.name", "Bia");
    const Bytes path = Journal::recover(dir.folder(), [](std::int32_t) { return 5; });
    EXPECT_EQ(path, dir.folder() + "registro/Bia5.txt");
    EXPECT_EQ(dir.read("registro/Bia5.txt"), "Orvalen 1.0\r\n10:00:01 12 ds S\r\n");
    EXPECT_EQ(Journal::recover(dir.folder(), [](std::int32_t) { return 5; }), "");
}

} // namespace
} // namespace orv::test
