// The journal keeps a session's record on disk while it runs, and the next start saves it.
#include "session/Journal.h"
#include "platform/core/FilesNative.h"
#include "support/FailingDisk.h"
#include "support/FileKinds.h"
#include "support/Session.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

Bytes journalOf(const Session& s) {
    return s.form->journal().path();
}

void toFirstBlock(Session& s, const Bytes& name = "Ana") {
    s.create();
    s.form->partnome->Caption = name;
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
}

// Another start of the program on the same folder: what it recovered and what it said.
struct NextStart {
    FakeServices fakes;
    std::unique_ptr<TForm1> form;
    // draw: the record's number for the first recovery (-1: none scripted).
    explicit NextStart(const TempDir& dir, std::int32_t draw = 321) {
        if (draw >= 0) fakes.random.script = {draw};
        form = std::make_unique<TForm1>(fakes.services(dir.folder()));
        // A failed start shows in the dialogs, which the tests read.
        static_cast<void>(form->dispatch([&] { form->FormCreate(); }));
    }
};

// The files in a folder whose names start with ".orvalen-".
std::vector<std::string> journalFiles(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (fromNative(e.path().filename()).starts_with(".orvalen-"))
            out.push_back(fromNative(e.path().filename()));
    return out;
}

TEST(Journal, StartsWithTheFirstBlockAndGrowsLineByLine) {
    Session s;
    s.create();
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    EXPECT_TRUE(journalOf(s).empty());
    s.run(&TForm1::Button14Click);
    EXPECT_EQ(journalOf(s).rfind(s.dir.file({"registro", ".orvalen-"}), 0), 0u);
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
    s.run(&TForm1::Button16Click);
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
}

TEST(Journal, AsksToReachTheDiskWhenTheBlackoutStarts) {
    Session s;
    toFirstBlock(s);
    Journal& journal = s.form->journal();
    EXPECT_FALSE(journal.takeSyncRequest());
    // The window takes the request after the event that made it and syncs a moment later.
    const auto syncsAsked = [&] {
        return std::count(s.host->asked.begin(), s.host->asked.end(), "later 30");
    };
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    s.timers->advance(1000);
    EXPECT_EQ(syncsAsked(), 0); // the feedback is on screen: not now
    s.timers->advance(3000);
    EXPECT_TRUE(s.form->blackout->Visible());
    EXPECT_EQ(syncsAsked(), 1);
    EXPECT_FALSE(journal.takeSyncRequest());
}

TEST(Journal, ANormalSaveRemovesIt) {
    Session s;
    toFirstBlock(s);
    const Bytes journal = journalOf(s);
    ASSERT_TRUE(s.form->closeRequest());
    EXPECT_FALSE(fileSystem().exists(journal));
    EXPECT_EQ(s.savedRecords().size(), 1u);
}

TEST(Journal, AFailedSaveKeepsIt) {
    Session s;
    toFirstBlock(s);
    FileSystem& real = fileSystem();
    FailingDisk broken;
    broken.renameFails = FileSystem::Result::CannotCreate;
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
    const Bytes journal = journalOf(*first);
    // The process dies: no close, no save. The journal is all that is left.
    first->form.reset();
    const TempDir* folder = &first->dir;
    ASSERT_TRUE(fileSystem().exists(journal));

    // The next start, in the same folder.
    FakeServices fakes;
    fakes.random.script = {321};
    ScriptedDialogs& dialogs = fakes.dialogs;
    TForm1 next(fakes.services(folder->folder()));
    // The boxes it showed are what is checked.
    static_cast<void>(next.dispatch([&] { next.FormCreate(); }));
    EXPECT_TRUE(dialogs.errors.empty());
    ASSERT_EQ(dialogs.infos.size(), 1u);
    const auto saved = first->savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(fromNative(saved[0].filename()), "Ana321.txt");
    EXPECT_NE(dialogs.infos[0].find(pathText(fromNative(saved[0]))), Bytes::npos);
    // Every line the session had, and no end line.
    EXPECT_EQ(TempDir::readPath(saved[0]), lines);
    EXPECT_EQ(lines.find(W("FIM DA SESSÃO")), Bytes::npos);
    EXPECT_FALSE(fileSystem().exists(journal));
    // Start-up went on as usual.
    EXPECT_EQ(next.configfile->Caption, folder->folder() + "configpadrao.txt");
}

TEST(Journal, RecoveryTakesEveryCompleteLineAndNothingElse) {
    const struct {
        const char* journal;
        const char* record; // nullptr: no record, and the journal is gone
    } cases[] = {
        {"Orvalen 1.0\r\nA\r\n", "Orvalen 1.0\r\nA\r\n"},
        {"Orvalen 1.0\r\n10:00:01 12 ds S", "Orvalen 1.0\r\n"},
        {"Orvalen 1.0\r\nA\r", "Orvalen 1.0\r\n"}, // cut inside its CR LF
        {"", nullptr},
        {"Orvalen 1.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.journal);
        TempDir dir;
        dir.mkdir("registro");
        // The name an earlier version gave its one journal is taken too.
        dir.write(pathIn({"registro", ".orvalen-session.journal"}), c.journal);
        dir.write(pathIn({"registro", ".orvalen-session.name"}), "Bia");
        const auto recovery = Journal::recover(dir.folder(), [](std::int32_t) { return 5; });
        EXPECT_FALSE(recovery.failure);
        if (c.record) {
            EXPECT_EQ(recovery.saved, std::vector<Bytes>{dir.file({"registro", "Bia5.txt"})});
            EXPECT_EQ(dir.read(pathIn({"registro", "Bia5.txt"})), c.record);
        } else {
            EXPECT_TRUE(recovery.saved.empty());
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "registro"),
                                std::filesystem::directory_iterator()),
                  c.record ? 1 : 0);
        EXPECT_TRUE(Journal::recover(dir.folder(), [](std::int32_t) { return 5; }).saved.empty());
    }
}

TEST(Journal, TwoProgramsOnOneFolderKeepTheirOwnJournals) {
    Session a;
    toFirstBlock(a, "Ana");
    // A second program starts while the first runs: it must not take the running journal.
    NextStart b(a.dir, -1);
    EXPECT_TRUE(b.fakes.dialogs.infos.empty());
    EXPECT_TRUE(b.fakes.dialogs.errors.empty());
    a.run(&TForm1::Button16Click);
    EXPECT_EQ(readWholeFile(journalOf(a)), a.form->regmemo->Lines.text());
    b.form->partnome->Caption = "Bia";
    // The second program's session runs; what counts is the first one's journal.
    static_cast<void>(b.form->dispatch([&] { b.form->BitBtn2Click(); }));
    static_cast<void>(b.form->dispatch([&] { b.form->Button13Click(); }));
    static_cast<void>(b.form->dispatch([&] { b.form->Button14Click(); }));
    const Bytes journalA = journalOf(a), journalB = b.form->journal().path();
    EXPECT_NE(journalA, journalB);
    EXPECT_EQ(readWholeFile(journalA), a.form->regmemo->Lines.text());
    EXPECT_EQ(readWholeFile(journalB), b.form->regmemo->Lines.text());

    // Both are killed: the next start recovers both sessions.
    const Bytes linesA = a.form->regmemo->Lines.text(), linesB = b.form->regmemo->Lines.text();
    a.form.reset();
    b.form.reset();
    NextStart c(a.dir);
    EXPECT_EQ(c.fakes.dialogs.infos.size(), 2u);
    std::multiset<std::string> contents;
    for (const auto& p : a.savedRecords())
        contents.insert(TempDir::readPath(p));
    EXPECT_EQ(contents, (std::multiset<std::string>{linesA, linesB}));
    EXPECT_TRUE(journalFiles(a.dir.path() / "registro").empty());
}

TEST(Journal, AFailedRecoveryKeepsTheJournalUntilANextStartSavesIt) {
    auto first = std::make_unique<Session>();
    toFirstBlock(*first);
    const Bytes linesA = first->form->regmemo->Lines.text();
    first->form.reset();
    const TempDir& dir = first->dir;
    // A disk that takes journals but no record: a record is written to a temporary file first.
    FailingDisk disk;
    disk.cannotCreate = [](const Bytes& path) { return path.find(".tmp") != Bytes::npos; };
    Bytes linesB;
    {
        ScopedFileSystem use(disk);
        NextStart failed(dir);
        EXPECT_TRUE(failed.fakes.dialogs.infos.empty());
        EXPECT_EQ(failed.fakes.dialogs.errors.size(), 1u); // said once
        // A new session on that start must not replace the journal left behind.
        failed.form->partnome->Caption = "Bia";
        // A start that failed its recovery still runs a session; its errors are not checked here.
        static_cast<void>(failed.form->dispatch([&] { failed.form->BitBtn2Click(); }));
        static_cast<void>(failed.form->dispatch([&] { failed.form->Button13Click(); }));
        static_cast<void>(failed.form->dispatch([&] { failed.form->Button14Click(); }));
        linesB = failed.form->regmemo->Lines.text();
        failed.form.reset(); // killed too
    }
    EXPECT_TRUE(first->savedRecords().empty());
    NextStart next(dir);
    EXPECT_TRUE(next.fakes.dialogs.errors.empty());
    EXPECT_EQ(next.fakes.dialogs.infos.size(), 2u);
    std::multiset<std::string> contents;
    for (const auto& p : first->savedRecords())
        contents.insert(TempDir::readPath(p));
    EXPECT_EQ(contents, (std::multiset<std::string>{linesA, linesB}));
}

// Killed right after the record reached its name, before the journal was removed.
TEST(Journal, ASessionAlreadySavedIsNotRecoveredAgain) {
    Session s;
    toFirstBlock(s);
    // The journal's files stay; the save's own temporary file goes as usual.
    FailingDisk disk;
    disk.removalLost = [](const Bytes& path) {
        return path.find(".orvalen-") != Bytes::npos && path.find(".orvalen-saving") == Bytes::npos;
    };
    {
        ScopedFileSystem use(disk);
        ASSERT_TRUE(s.form->closeRequest());
    }
    ASSERT_EQ(s.savedRecords().size(), 1u);
    s.form.reset();
    NextStart next(s.dir);
    EXPECT_TRUE(next.fakes.dialogs.infos.empty());
    EXPECT_TRUE(next.fakes.dialogs.errors.empty());
    EXPECT_EQ(s.savedRecords().size(), 1u);
    EXPECT_TRUE(journalFiles(s.dir.path() / "registro").empty());
}

// What the start finds where the record was claimed decides whether it is saved again.
TEST(Journal, RecoveryTellsItsRecordFromAHalfOneAndFromAnother) {
    const Bytes lines = "Orvalen 1.0\r\nParticipante: Bia, 20 anos, X\r\n";
    const struct {
        const char* onDisk;
        bool savedAgain;
        bool kept; // the claimed file is still there
    } cases[] = {
        {"Orvalen 1.0\r\nParticipante: Bia, 20 anos, X\r\n", false, true}, // saved already
        {"Orvalen 1.0\r\nPartic", true, false},                            // half written
        {"another session\r\n", true, true},                               // someone else's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        TempDir dir;
        dir.mkdir("registro");
        dir.write(pathIn({"registro", ".orvalen-t1.journal"}), lines);
        // No name file: the participant comes from the header.
        dir.write(pathIn({"registro", ".orvalen-t1.saving"}), dir.file({"registro", "Bia9.txt"}));
        dir.write(pathIn({"registro", "Bia9.txt"}), c.onDisk);
        const auto recovery = Journal::recover(dir.folder(), [](std::int32_t) { return 4; });
        EXPECT_FALSE(recovery.failure);
        EXPECT_EQ(std::filesystem::exists(dir.at({"registro", "Bia9.txt"})), c.kept);
        if (c.kept) {
            EXPECT_EQ(dir.read(pathIn({"registro", "Bia9.txt"})), c.onDisk);
        }
        EXPECT_EQ(recovery.saved.size(), c.savedAgain ? 1u : 0u);
        if (c.savedAgain) {
            EXPECT_EQ(dir.read(pathIn({"registro", "Bia4.txt"})), lines);
        }
        EXPECT_TRUE(journalFiles(dir.path() / "registro").empty());
    }
}

// Writes cut short and a disk that fills up: every line in the journal whole, in order, header
// first, once the disk takes them.
TEST(Journal, LinesReachTheJournalWholeOnAFailingDisk) {
    const struct {
        const char* what;
        std::size_t writeLimit;
        std::uint64_t roomAtStart;
        bool readOnlyAtStart;
    } cases[] = {
        {"short writes", 7, FileSystem::kNoLimit, false},
        {"full in the header", 0, 100, false},
        {"full at once", 0, 0, false},
        {"read-only at the first block", 0, FileSystem::kNoLimit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.create();
        s.form->partnome->Caption = "Ana";
        s.run(&TForm1::BitBtn2Click);
        s.run(&TForm1::Button13Click);
        FailingDisk disk;
        disk.writeLimit = c.writeLimit;
        disk.room = c.roomAtStart;
        disk.readOnly = c.readOnlyAtStart;
        ScopedFileSystem use(disk);
        s.run(&TForm1::Button14Click);
        s.run(&TForm1::Button16Click); // this line meets the full disk too
        // The disk has room again (the researcher freed some); the next line brings all.
        disk.room = FileSystem::kNoLimit;
        disk.readOnly = false;
        s.run(&TForm1::corrigirClick);
        s.run(&TForm1::Button17Click);
        EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
        const auto files = journalFiles(s.dir.path() / "registro");
        EXPECT_EQ(files.size(), 3u); // the journal, its name and its trial lines
    }
}

// Killed while the disk was full: the next start saves the complete lines, header first.
TEST(Journal, AKillOnAFullDiskRecoversTheCompleteLines) {
    auto s = std::make_unique<Session>();
    const TempDir& dir = s->dir;
    s->create();
    s->form->partnome->Caption = "Ana";
    s->run(&TForm1::BitBtn2Click);
    s->run(&TForm1::Button13Click);
    FailingDisk disk;
    {
        ScopedFileSystem use(disk);
        s->run(&TForm1::Button14Click);
        disk.room = 10; // the answer line fits only in part
        s->run(&TForm1::Button16Click);
        s->run(&TForm1::corrigirClick);
    }
    const auto lines = s->record();
    s->form.reset();
    NextStart next(dir);
    const auto saved = s->savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    Bytes expected;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i)
        expected += lines[i] + "\r\n";
    EXPECT_EQ(TempDir::readPath(saved[0]), expected);
}

// No records folder at the first block: the journal waits beside the program, and the session
// is saved once the folder is there.
TEST(Journal, AMissingRecordsFolderKeepsTheJournalBesideTheProgram) {
    Materials m;
    m.registro = false;
    auto s = std::make_unique<Session>(m);
    toFirstBlock(*s);
    const Bytes lines = s->form->regmemo->Lines.text();
    EXPECT_EQ(journalOf(*s).rfind(s->dir.folder() + ".orvalen-", 0), 0u);
    EXPECT_EQ(readWholeFile(journalOf(*s)), lines);
    s->form.reset();
    {
        NextStart stillMissing(s->dir);
        EXPECT_EQ(stillMissing.fakes.dialogs.errors.size(), 1u);
        EXPECT_TRUE(stillMissing.fakes.dialogs.infos.empty());
    }
    s->dir.mkdir("registro");
    NextStart next(s->dir);
    EXPECT_TRUE(next.fakes.dialogs.errors.empty());
    const auto saved = s->savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(TempDir::readPath(saved[0]), lines);
    EXPECT_TRUE(journalFiles(s->dir.path()).empty());
}

// A link where an earlier version kept its journal: nothing goes where it points.
TEST(Journal, ALinkInTheJournalsPlaceSendsNothingOutside) {
    Session s;
    s.dir.write("outside.txt", "");
    for (const char* name : {".orvalen-session.journal", ".orvalen-session.name"}) {
        const std::string why =
            linkToFile(s.dir.path() / "outside.txt", s.dir.at({"registro", name}));
        if (!why.empty()) GTEST_SKIP() << why;
    }
    toFirstBlock(s);
    s.run(&TForm1::Button16Click);
    EXPECT_EQ(s.dir.read("outside.txt"), "");
    EXPECT_EQ(readWholeFile(journalOf(s)), s.form->regmemo->Lines.text());
}

} // namespace
} // namespace orv::test
