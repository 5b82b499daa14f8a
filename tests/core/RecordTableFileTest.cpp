// A record saved with its trial table: one number for both names, never a replaced file, and a
// table that cannot be written leaving the record saved.
#include "platform/core/Error.h"
#include "session/RecordFile.h"
#include "support/FailingDisk.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

// Saves records through recordfile::save together with a trial table, then compares the returned
// paths, the folder listing and the file bytes with what is expected. Each test first makes a
// TempDir with a "registro" folder in it. Draws supplies the numbers for the names, so the file
// names are known in advance. Disk faults are set on a FailingDisk, which ScopedFileSystem puts in
// use for the rest of the scope. The expected table bytes come from the same small table that is
// handed to the save.
TrialTable smallTable() {
    TrialTable t;
    t.session.sessionId = "s-1";
    t.session.participant = "João";
    t.session.programVersion = "1.0";
    TrialItem i;
    i.itemText = "Uma frase; com separador";
    i.firstAnswer = i.finalAnswer = Answer::Sim;
    i.firstAnswerMs = 1234;
    // Both items are copies of one answer, so only the second needs its number set. The text holds
    // a semicolon and the participant an accent, so the table is not plain ASCII words.
    t.items = {i, i};
    t.items[1].itemNumber = 2;
    return t;
}

// The bytes the table should have under a record's file name.
std::string tableFor(const std::string& recordName) {
    // The tests pass save a table whose recordFile is not set, while the bytes expected here have
    // it. They match only if save fills in the name it finally chose.
    TrialTable t = smallTable();
    t.session.recordFile = recordName;
    return trialTableBytes(t);
}

TEST(RecordTable, TheTableTakesTheRecordsNumber) {
    const struct {
        const char* what;
        bool noNamingWithoutReplace;
    } disks[] = {{"rename that refuses to replace", false}, {"written in place (FAT)", true}};
    for (const auto& c : disks) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.mkdir("registro");
        FailingDisk disk;
        // Unsupported says the disk has no rename that refuses to replace, so save must reach the
        // same result another way.
        if (c.noNamingWithoutReplace) disk.renameFails = FileSystem::Result::Unsupported;
        ScopedFileSystem use(disk);
        Draws d{{417}};
        const TrialTable table = smallTable();
        const recordfile::Saved saved =
            recordfile::save(dir.folder(), W("João"), "rec\r\n", std::ref(d), {}, &table);
        EXPECT_EQ(saved.record, dir.file({"registro", "João417.txt"}));
        EXPECT_EQ(saved.table, dir.file({"registro", "João417.csv"}));
        EXPECT_FALSE(saved.tableFailure);
        // Comparing the whole set of names also catches a temporary file left behind.
        EXPECT_EQ(names(dir.path() / "registro"),
                  (std::set<std::string>{"João417.txt", "João417.csv"}));
        EXPECT_EQ(dir.read(pathIn({"registro", "João417.txt"})), "rec\r\n");
        EXPECT_EQ(dir.read(pathIn({"registro", "João417.csv"})), tableFor("João417.txt"));
    }
}

// A number is taken when either of its names is: a record of an earlier version (no table), or
// a table left without its record. Whichever is met first, neither file changes.
TEST(RecordTable, ANumberIsFreeOnlyWhenBothNamesAre) {
    const struct {
        const char* what;
        // The first draw is the number itself; after a clash, the second is an index into the free
        // numbers. With 417 and 418 gone these run 0 to 416, then 419, so index 417 gives 419. If
        // only the .txt names counted, it would give 418.
        std::vector<std::int32_t> draws;
        const char* expected;
    } cases[] = {
        // 417 is a record's, 418 a table's; the free numbers then skip both (index 417 is 419).
        {"record taken", {417, 417}, "Ana419"},
        {"table taken", {418, 417}, "Ana419"},
        {"free at once", {5}, "Ana5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.mkdir("registro");
        dir.write(pathIn({"registro", "Ana417.txt"}), "earlier record");
        dir.write(pathIn({"registro", "Ana418.csv"}), "earlier table");
        Draws d{c.draws};
        std::vector<Bytes> claimed;
        const TrialTable table = smallTable();
        const recordfile::Saved saved = recordfile::save(
            dir.folder(), "Ana", "new\r\n", std::ref(d),
            [&](const Bytes& path) { claimed.push_back(path); }, &table);
        EXPECT_EQ(saved.record, dir.file({"registro", std::string(c.expected) + ".txt"}));
        EXPECT_EQ(saved.table, dir.file({"registro", std::string(c.expected) + ".csv"}));
        // Only the last path claimed is compared, so claims on names that turned out to be taken
        // are allowed.
        EXPECT_EQ(claimed.back(), saved.record);
        EXPECT_EQ(dir.read(pathIn({"registro", "Ana417.txt"})), "earlier record");
        EXPECT_EQ(dir.read(pathIn({"registro", "Ana418.csv"})), "earlier table");
        // A number half taken must stay so: a new table beside the old record, or a new record
        // beside the old table, would look like its pair.
        EXPECT_FALSE(fs::exists(dir.at({"registro", "Ana417.csv"})));
        EXPECT_FALSE(fs::exists(dir.at({"registro", "Ana418.txt"})));
        EXPECT_EQ(dir.read(pathIn({"registro", std::string(c.expected) + ".csv"})),
                  tableFor(std::string(c.expected) + ".txt"));
    }
}

TEST(RecordTable, ATableThatCannotBeWrittenLeavesTheRecordSaved) {
    const struct {
        const char* what;
        bool refuseTableName;
        const char* failure;
    } cases[] = {
        {"table name refused", true, "Cannot create file @"},
        {"disk full after the record", false, "Stream write error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.mkdir("registro");
        FailingDisk disk;
        // The first case refuses just the .csv name. The second fills the disk once the .txt has
        // its name, so the record is already complete when writing the table fails.
        if (c.refuseTableName)
            disk.refusesName = [](const Bytes& to) { return to.ends_with(".csv"); };
        else
            disk.fullOnceNamed = [](const Bytes& to) { return to.ends_with(".txt"); };
        ScopedFileSystem use(disk);
        Draws d{{7}};
        const TrialTable table = smallTable();
        const recordfile::Saved saved =
            recordfile::save(dir.folder(), "Ana", "rec\r\n", std::ref(d), {}, &table);
        EXPECT_EQ(saved.record, dir.file({"registro", "Ana7.txt"}));
        // The save returns normally here, since the record is on disk; an empty table path and the
        // text in tableFailure report the loss.
        EXPECT_TRUE(saved.table.empty());
        std::string failure = c.failure;
        // The @ stands for the table's full path, known only once the temporary folder exists. The
        // "Stream write error" text has none and is compared as it is.
        if (const auto at = failure.find('@'); at != std::string::npos)
            failure.replace(at, 1, dir.file({"registro", "Ana7.csv"}));
        EXPECT_EQ(saved.tableFailure, failure);
        // The record whole, no table and no temporary file left behind.
        EXPECT_EQ(names(dir.path() / "registro"), std::set<std::string>{"Ana7.txt"});
        EXPECT_EQ(dir.read(pathIn({"registro", "Ana7.txt"})), "rec\r\n");
    }
}

TEST(RecordTable, ARecordThatCannotBeWrittenGetsNoTable) {
    TempDir dir;
    dir.mkdir("registro");
    FailingDisk disk;
    // The record is 8 bytes with its CR LF, so room for 3 runs out partway through it. Unlike a
    // failed table, this must throw.
    disk.room = 3;
    ScopedFileSystem use(disk);
    Draws d{{7}};
    const TrialTable table = smallTable();
    EXPECT_THROW(static_cast<void>(
                     recordfile::save(dir.folder(), "Ana", "record\r\n", std::ref(d), {}, &table)),
                 EError);
    EXPECT_TRUE(names(dir.path() / "registro").empty());
}

TEST(RecordTable, ATableBesideARecordNeverReplacesOne) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write(pathIn({"registro", "Ana3.txt"}), "record");
    dir.write(pathIn({"registro", "Ana3.csv"}), "someone's table");
    const Bytes record = dir.file({"registro", "Ana3.txt"});
    EXPECT_EQ(recordfile::tablePathOf(record), dir.file({"registro", "Ana3.csv"}));
    try {
        // The table's name follows from the record's, so no other number can be drawn, and a name
        // already taken has to be an error.
        static_cast<void>(recordfile::saveTableBeside(record, smallTable()));
        ADD_FAILURE();
    } catch (const EError& e) {
        EXPECT_EQ(e.message(), "Cannot create file " + dir.file({"registro", "Ana3.csv"}));
    }
    EXPECT_EQ(dir.read(pathIn({"registro", "Ana3.csv"})), "someone's table");
    EXPECT_EQ(names(dir.path() / "registro"), (std::set<std::string>{"Ana3.txt", "Ana3.csv"}));
}

} // namespace
} // namespace orv::test
