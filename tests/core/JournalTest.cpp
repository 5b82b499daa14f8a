// The journal keeps a session's record on disk while it runs, and the next start saves it.
#include "session/Journal.h"
#include "platform/core/FilesNative.h"
#include "platform/core/Machine.h"
#include "session/RecordFile.h"
#include "support/FailingDisk.h"
#include "support/Fakes.h"
#include "support/FileKinds.h"
#include "support/OpenElsewhere.h"
#include "support/Session.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace orv::test {
namespace {

Bytes journalOf(const Session& s) {
    return s.form->journal().path();
}

// Up to the first rating, whose CONFIRMAR starts the journal.
void toFirstRating(Session& s, const Bytes& name = "Ana") {
    s.create();
    s.form->partnome->Caption = name;
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
}

void toFirstBlock(Session& s, const Bytes& name = "Ana") {
    toFirstRating(s, name);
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

// A journal that stays after its session was saved, because another program keeps it open (a
// virus scanner, a backup, a sync client) or its removal failed, is removed by a later start and
// never saved again: the session has exactly one record, whether it stayed at the program's own
// save or at the recovery of a killed session.
TEST(Journal, AJournalThatStaysAfterItsSaveIsNeverSavedAgain) {
    using Hold = std::function<std::shared_ptr<void>(const Bytes& journal)>;
    struct LostRemoval {
        explicit LostRemoval(const Bytes& journal) {
            disk.removalLost = [journal](const Bytes& path) { return path == journal; };
        }
        FailingDisk disk;
        ScopedFileSystem use{disk};
    };
    const struct {
        const char* how;
        Hold hold;
    } ways[] = {
        {"kept open by another program",
         [](const Bytes& journal) { return std::make_shared<OpenElsewhere>(toNative(journal)); }},
        {"its removal fails",
         [](const Bytes& journal) { return std::make_shared<LostRemoval>(journal); }},
    };
    for (const auto& way : ways) {
        for (const bool atRecovery : {false, true}) {
            SCOPED_TRACE(std::string(way.how) +
                         (atRecovery ? ", at the recovery" : ", at the save"));
            Session s;
            toFirstBlock(s);
            s.run(&TForm1::Button17Click);
            const Bytes journal = journalOf(s);
            {
                const auto held = way.hold(journal);
                if (atRecovery) {
                    s.form.reset(); // killed
                    NextStart recovering(s.dir);
                    EXPECT_EQ(recovering.fakes.dialogs.infos.size(), 1u);
                } else {
                    ASSERT_TRUE(s.form->closeRequest());
                    s.form.reset();
                }
                EXPECT_EQ(s.savedRecords().size(), 1u);
                // Starts while it stays save nothing and say nothing.
                for (int start = 0; start < 2; ++start) {
                    NextStart next(s.dir);
                    EXPECT_TRUE(next.fakes.dialogs.infos.empty());
                    EXPECT_TRUE(next.fakes.dialogs.errors.empty());
                }
                EXPECT_EQ(s.savedRecords().size(), 1u);
            }
            // Let go: the next start removes what is left.
            NextStart after(s.dir);
            EXPECT_TRUE(after.fakes.dialogs.infos.empty());
            EXPECT_EQ(s.savedRecords().size(), 1u);
            EXPECT_TRUE(journalFiles(s.dir.path() / "registro").empty());
        }
    }
}

// The UTC date and time of a count of seconds since 1970.
DateTime utcDate(std::int64_t seconds) {
    const std::int64_t days = seconds / 86400 + 719468;
    const std::int64_t era = days / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    DateTime t;
    t.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    t.year = static_cast<int>(yearOfEra + era * 400 + (t.month <= 2 ? 1 : 0));
    const std::int64_t inDay = seconds % 86400;
    t.hour = static_cast<int>(inDay / 3600);
    t.minute = static_cast<int>(inDay / 60 % 60);
    t.second = static_cast<int>(inDay % 60);
    return t;
}

// A journal names its computer and system. A start recovers only its own computer's journals: one
// of another computer is left alone (its program may run there still, and a share need not pass
// its lock on), and named once unchanged for longer than any session lasts; --recuperar saves it
// here. An earlier version's journal, which names no computer, counts as this computer's.
TEST(Journal, ASessionOfAnotherComputerIsLeftToIt) {
    constexpr std::int64_t kDay = Journal::kLongestSessionSeconds;
    const struct {
        const char* what;
        const char* host; // nullptr: no host file
        std::int64_t age;
        bool everyComputer;
        bool saved, named;
    } cases[] = {
        {"this computer's", "LAB-02\r\nLinux\r\n", 60, false, true, false},
        {"this computer's, named by the other system", "lab-02\r\nWindows\r\n", 60, false, true,
         false},
        {"an earlier version's", nullptr, 60, false, true, false},
        {"another computer's, running", "LAB-07\r\nWindows\r\n", 60, false, false, false},
        {"another computer's, a day old", "LAB-07\r\nWindows\r\n", kDay - 60, false, false, false},
        {"another computer's, left behind", "LAB-07\r\nWindows\r\n", kDay + 60, false, false, true},
        {"another computer's, --recuperar", "LAB-07\r\nLinux\r\n", 60, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.mkdir("registro");
        dir.write(pathIn({"registro", ".orvalen-t1.journal"}), "Orvalen 1.0\r\nA\r\n");
        dir.write(pathIn({"registro", ".orvalen-t1.name"}), "Bia");
        if (c.host) dir.write(pathIn({"registro", ".orvalen-t1.host"}), c.host);
        // The clock now is the journal's last change and its age.
        const auto changed =
            fileSystem().modifiedSeconds(dir.file({"registro", ".orvalen-t1.journal"}));
        ASSERT_TRUE(changed);
        const std::int64_t now = *changed + c.age;
        const auto recovery = Journal::recover(dir.folder(), [](std::int32_t) { return 5; },
                                               {"LAB-02", c.everyComputer, now});
        EXPECT_FALSE(recovery.failure);
        EXPECT_EQ(recovery.saved.size(), c.saved ? 1u : 0u);
        EXPECT_EQ(journalFiles(dir.path() / "registro").empty(), c.saved);
        ASSERT_EQ(recovery.elsewhere.size(), c.named ? 1u : 0u);
        if (c.named) {
            EXPECT_EQ(recovery.elsewhere[0].computer, "LAB-07");
            EXPECT_EQ(recovery.elsewhere[0].journal, dir.file({"registro", ".orvalen-t1.journal"}));
        }
    }
}

// The journal names the computer it runs on and the system, and the box of a start elsewhere says
// whose the session is and how to recover it.
TEST(Journal, NamesItsComputerAndAStartElsewhereSaysWhose) {
    auto s = std::make_unique<Session>();
    toFirstBlock(*s);
    const Bytes journal = journalOf(*s);
    const Bytes host = journal.substr(0, journal.size() - Bytes(".journal").size()) + ".host";
    EXPECT_EQ(readWholeFile(host), "LAB-02\r\n" + systemName() + "\r\n");
    s->form.reset(); // killed
    // A start on another computer, in Brasília's local time, 23 hours after the journal's last
    // change and then 25 hours after it.
    const auto changed = fileSystem().modifiedSeconds(journal);
    ASSERT_TRUE(changed);
    constexpr std::int64_t kHour = 60 * 60;
    const auto startElsewhere = [&](FakeServices& fakes, std::int64_t hours) {
        fakes.clock.utcOffset = -180;
        fakes.clock.t = utcDate(*changed + hours * kHour - 3 * kHour);
        TForm1::Services other = fakes.services(s->dir.folder());
        other.computerName = "LAB-07";
        TForm1 elsewhere(other);
        static_cast<void>(elsewhere.dispatch([&] { elsewhere.FormCreate(); }));
    };
    FakeServices early;
    startElsewhere(early, 23);
    EXPECT_TRUE(early.dialogs.infos.empty());
    EXPECT_TRUE(early.dialogs.errors.empty());
    FakeServices fakes;
    startElsewhere(fakes, 25);
    ASSERT_EQ(fakes.dialogs.infos.size(), 1u);
    EXPECT_EQ(fakes.dialogs.infos[0],
              W("Uma sessão de outro computador (LAB-02) está guardada sem ter sido salva:\n") +
                  pathText(journal) +
                  W("\nPara salvá-la, abra o programa naquele computador, ou abra-o aqui com "
                    "orvalen --recuperar se aquele computador não a salvará mais."));
    EXPECT_TRUE(s->savedRecords().empty());
    EXPECT_TRUE(fileSystem().exists(journal));
    // Asked to, it saves it here.
    FakeServices asked;
    TForm1::Services every = asked.services(s->dir.folder());
    every.computerName = "LAB-07";
    every.recoverEveryComputer = true;
    TForm1 recovering(every);
    static_cast<void>(recovering.dispatch([&] { recovering.FormCreate(); }));
    EXPECT_EQ(asked.dialogs.infos.size(), 1u);
    EXPECT_EQ(s->savedRecords().size(), 1u);
    EXPECT_FALSE(fileSystem().exists(journal));
}

// Removes a folder and all it holds through the program's own file layer, which takes paths of
// any length.
void removeTree(const Bytes& folder) {
    FileSystem& fs = fileSystem();
    for (const Bytes& name : fs.list(folder)) {
        const Bytes path = folder + name;
        if (fs.isDirectory(path))
            removeTree(path + nativeSeparator());
        else
            fs.remove(path);
    }
    fs.remove(folder);
}

// A study folder deeper than the 260 characters older Windows calls take: a session killed there
// is recovered by the next start, and a record is saved there.
TEST(Journal, AFolderOfAnyDepthSavesAndRecovers) {
    TempDir root;
    Bytes folder = root.folder();
    while (folder.size() < 300) {
        folder += std::string(40, 'p') + nativeSeparator();
        ASSERT_TRUE(std::filesystem::create_directory(systemPath(folder)));
    }
    ASSERT_TRUE(std::filesystem::create_directory(systemPath(folder + "registro")));
    const Bytes records = recordfile::folderOf(folder);
    ASSERT_GE(records.size(), 300u);
    const Bytes lines = "Orvalen 1.0\r\nParticipante: Ana, 20 anos, X\r\n";
    {
        Journal journal;
        journal.start(folder, "Ana", MemoLines(lines));
        journal.append("10:00:01 12 ds SIM");
        ASSERT_TRUE(journal.path().starts_with(records));
    } // killed: the journal stays
    const auto recovery = Journal::recover(folder, [](std::int32_t) { return 7; });
    EXPECT_FALSE(recovery.failure);
    EXPECT_EQ(recovery.saved, std::vector<Bytes>{records + "Ana7.txt"});
    Bytes text;
    EXPECT_TRUE(fileSystem().read(records + "Ana7.txt", text));
    EXPECT_EQ(text, lines + "10:00:01 12 ds SIM\r\n");
    Draws d{{3}};
    EXPECT_EQ(recordfile::save(folder, "Bia", "x\r\n", std::ref(d)), records + "Bia3.txt");
    auto listed = fileSystem().list(records);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<Bytes>{"Ana7.txt", "Bia3.txt"}));
    removeTree(root.folder());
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
        toFirstRating(s);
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
        // The journal, its name, its computer and its trial lines.
        EXPECT_EQ(files.size(), 4u);
    }
}

// Lines that had to wait in memory because the disk took nothing for a while (a share gone, a
// full disk) from the first block on: the record is whole, and at the save the researcher is told
// that a kill then would have lost lines; a disk that only takes short writes loses nothing and
// says nothing.
TEST(Journal, TheSaveTellsOfATimeTheJournalCouldNotBeWritten) {
    const struct {
        const char* what;
        std::size_t writeLimit;
        std::uint64_t room;
        bool told;
    } cases[] = {
        {"a disk that takes everything", 0, FileSystem::kNoLimit, false},
        {"short writes", 7, FileSystem::kNoLimit, false},
        {"no room for the first lines", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        toFirstRating(s);
        FailingDisk disk;
        disk.writeLimit = c.writeLimit;
        disk.room = c.room;
        ScopedFileSystem use(disk);
        s.run(&TForm1::Button14Click);
        s.run(&TForm1::Button16Click);
        // The share is back: the next line brings all.
        disk.room = FileSystem::kNoLimit;
        s.run(&TForm1::corrigirClick);
        ASSERT_TRUE(s.form->closeRequest());
        ASSERT_EQ(s.savedRecords().size(), 1u);
        EXPECT_EQ(TempDir::readPath(s.savedRecords().front()), s.form->regmemo->Lines.text());
        EXPECT_TRUE(s.dialogs.errors.empty());
        const bool told =
            std::any_of(s.dialogs.infos.begin(), s.dialogs.infos.end(), [](const Bytes& text) {
                return text.find(W("deixou de aceitar a gravação")) != Bytes::npos;
            });
        EXPECT_EQ(told, c.told);
    }
}

// Killed while the disk was full: the next start saves the complete lines, header first.
TEST(Journal, AKillOnAFullDiskRecoversTheCompleteLines) {
    auto s = std::make_unique<Session>();
    const TempDir& dir = s->dir;
    toFirstRating(*s);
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
