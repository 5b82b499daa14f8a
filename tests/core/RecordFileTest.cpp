// Where records go: names, taken names, hostile names, and disks that fail.
#include "session/RecordFile.h"
#include "platform/core/Error.h"
#include "platform/core/FilesNative.h"
#include "support/FailingDisk.h"
#include "support/Fakes.h"
#include "support/FileKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orv::test {
namespace {

namespace fs = std::filesystem;

TEST(RecordFile, NameIsTheParticipantFollowedByTheNumber) {
    struct Case {
        const char* participant;
        std::int32_t n;
        const char* file;
    };
    const Case cases[] = {{"Ana", 7, "Ana7.txt"},
                          {"Ana", 0, "Ana0.txt"},
                          {"Ana", 999, "Ana999.txt"},
                          {"Ana Souza", 12, "Ana Souza12.txt"},
                          {"", 5, "5.txt"},
                          {"Jo\xE3o", 3, "João3.txt"},
                          {".Ana", 343, "_Ana343.txt"},
                          {"..", 245, "__245.txt"}};
    for (const auto& c : cases) {
        TempDir dir;
        dir.mkdir("registro");
        Draws d{{c.n}};
        const Bytes path = recordfile::save(dir.folder(), c.participant, "x\r\n", std::ref(d));
        EXPECT_EQ(path, dir.file({"registro", c.file}));
        EXPECT_EQ(names(dir.path() / "registro"), std::set<std::string>{c.file});
        EXPECT_EQ(dir.read(pathIn({"registro", c.file})), "x\r\n");
    }
}

// A name gives a file that Windows makes, whichever system saves it, since a study folder may be
// copied from one to the other: no device name, none of the characters Windows refuses, no dot
// or blank at the end. Each is a real save, on this system's disk.
TEST(RecordFile, EveryNameGivesAFileWindowsMakes) {
    const struct {
        const char* participant; // Windows-1252
        std::int32_t n;
        const char* file; // UTF-8
    } cases[] = {
        {"AUX.txt", 928, "AUX_.txt928.txt"},
        {"NUL.x", 913, "NUL_.x913.txt"},
        {"CON .a", 5, "CON_ .a5.txt"},
        {"PRN.doc", 1, "PRN_.doc1.txt"},
        {"prn.tar.gz", 2, "prn_.tar.gz2.txt"},
        {"COM1.a", 7, "COM1_.a7.txt"},
        {"lpt9.x", 8, "lpt9_.x8.txt"},
        {"LPT9.", 913, "LPT9_913.txt"},
        {"Com\xB9.b", 3, "Com¹_.b3.txt"},
        {"LPT\xB3.b", 4, "LPT³_.b4.txt"},
        {"LPT", 1, "LPT_1.txt"},
        {"com", 9, "com_9.txt"},
        {"COM", 10, "COM_10.txt"}, // whatever number is drawn
        // Not device names: kept as they are.
        {"nul", 3, "nul3.txt"},
        {"COM10.a", 4, "COM10.a4.txt"},
        {"COM0.a", 4, "COM0.a4.txt"},
        {"CONSOLE.x", 6, "CONSOLE.x6.txt"},
        {"Aux Silva", 2, "Aux Silva2.txt"},
        {"LPT 1", 2, "LPT 12.txt"},
        // The characters Windows refuses, and dots and blanks at the end.
        {"a<b>c:d\"e|f?g*h", 2, "a_b_c_d_e_f_g_h2.txt"},
        {"Ana.", 6, "Ana_6.txt"},
        {"Ana  ", 6, "Ana__6.txt"},
        {"Ana . ", 6, "Ana___6.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.participant);
        TempDir dir;
        dir.mkdir("registro");
        Draws d{{c.n}};
        const Bytes path = recordfile::save(dir.folder(), c.participant, "x\r\n", std::ref(d));
        EXPECT_EQ(path, dir.file({"registro", c.file}));
        EXPECT_EQ(names(dir.path() / "registro"), std::set<std::string>{c.file});
        EXPECT_EQ(dir.read(pathIn({"registro", c.file})), "x\r\n");
    }
}

TEST(RecordFile, HostileNamesStayInsideTheRecordsFolder) {
    const std::string longName(300, 'a');
    // The name with control characters is split into two literals because "\x01b" would be read as
    // the single byte 0x1B. The last name is 300 bytes of "ç" in Windows-1252 but 600 in UTF-8, so
    // a length limit applied before the conversion would not be enough.
    for (const Bytes& participant : std::vector<Bytes>{"../x", "a/b", "a\\b", "..", ".", "/", "   ",
                                                       "a\x01"
                                                       "b\tc",
                                                       longName, std::string(300, '\xE7')}) {
        TempDir dir;
        dir.mkdir("registro");
        Draws d{{42}};
        const Bytes path = recordfile::save(dir.folder(), participant, "r\r\n", std::ref(d));
        const auto files = names(dir.path() / "registro");
        // A fatal check, since the next step dereferences the first element and an empty set has
        // none.
        ASSERT_EQ(files.size(), 1u) << participant;
        const std::string file = *files.begin();
        EXPECT_LE(file.size(), 255u);
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(toNative(path).parent_path(), dir.path() / "registro");
        // Taken literally, "../x" would put a file beside registro, so the parent folder must
        // still hold nothing else.
        EXPECT_EQ(names(dir.path()), std::set<std::string>{"registro"}) << participant;
    }
    // The leading dot and the slash turn into underscores; the second dot is kept.
    EXPECT_EQ(recordfile::safeName("../x"), "_._x");
    EXPECT_EQ(recordfile::safeName("a\\b\x1F"), "a_b_");
}

TEST(RecordFile, ATakenNameIsNeverReplaced) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write(pathIn({"registro", "Ana5.txt"}), "earlier session");
    // The first draw, 5, meets a taken name and the second gives 0, so the save has to draw again
    // instead of replacing the file or giving up.
    Draws d{{5, 0}};
    const Bytes path = recordfile::save(dir.folder(), "Ana", "new\r\n", std::ref(d));
    EXPECT_EQ(dir.read(pathIn({"registro", "Ana5.txt"})), "earlier session");
    EXPECT_EQ(path, dir.file({"registro", "Ana0.txt"}));
}

TEST(RecordFile, ThousandAndOneSessionsOfOneNameGiveThousandAndOneFiles) {
    TempDir dir;
    dir.mkdir("registro");
    Draws d;
    for (int i = 0; i < 1001; ++i) {
        // 7919 and 1000 share no factor, so i from 0 to 999 draws each number from 0 to 999 once.
        // The last round gives 1000 * 7919 % 1000 = 0, which is taken like the other 999 numbers,
        // and the save must then go past 999 to Ana1000.txt.
        d.values.push_back((i * 7919) % 1000);
        static_cast<void>(
            recordfile::save(dir.folder(), "Ana", std::to_string(i) + "\r\n", std::ref(d)));
    }
    const auto files = names(dir.path() / "registro");
    EXPECT_EQ(files.size(), 1001u);
    EXPECT_TRUE(files.count("Ana1000.txt"));
    std::set<std::string> contents;
    for (const auto& f : files)
        contents.insert(dir.read(pathIn({"registro", f})));
    // Each save wrote its own i, so 1001 different contents prove that no record overwrote
    // another.
    EXPECT_EQ(contents.size(), 1001u);
}

TEST(RecordFile, MissingFolderNamesTheDrawnPath) {
    TempDir dir;
    // The folder registro is left out on purpose. The message must name the record itself,
    // Ana17.txt, and not a temporary file.
    Draws d{{17}};
    try {
        static_cast<void>(recordfile::save(dir.folder(), "Ana", "x", std::ref(d)));
        // Reached when save returns normally; without it the test would pass although nothing was
        // thrown.
        ADD_FAILURE();
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file " + dir.file({"registro", "Ana17.txt"}));
    }
}

TEST(RecordFile, AFullDiskLeavesNoPartialRecord) {
    TempDir dir;
    dir.mkdir("registro");
    FailingDisk disk;
    // The record has 100 bytes and the disk takes 10, so the write breaks off partway. The error
    // must reach the caller and the file begun must be gone.
    disk.room = 10;
    // Declared after disk and so destroyed before it: the fake disk outlives the scope that uses
    // it.
    ScopedFileSystem use(disk);
    Draws d{{3}};
    try {
        static_cast<void>(
            recordfile::save(dir.folder(), "Ana", std::string(100, 'x'), std::ref(d)));
        ADD_FAILURE();
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()), "Stream write error");
    }
    EXPECT_TRUE(names(dir.path() / "registro").empty());
}

// FAT, exFAT and many network shares offer neither a rename that refuses to replace nor hard
// links: the record is then created under its own name and written there.
TEST(RecordFile, SavesWhereNoNameCanBeGivenWithoutReplacing) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write(pathIn({"registro", "Ana5.txt"}), "earlier session");
    FailingDisk disk;
    // With this answer to the rename, save falls back to creating the record under its final name.
    // Refusing to replace then depends on that creation, which is why Ana5.txt is taken here too.
    disk.renameFails = FileSystem::Result::Unsupported;
    ScopedFileSystem use(disk);
    Draws d{{5, 0}};
    const Bytes path = recordfile::save(dir.folder(), "Ana", "new\r\n", std::ref(d));
    EXPECT_EQ(path, dir.file({"registro", "Ana0.txt"}));
    EXPECT_EQ(names(dir.path() / "registro"), (std::set<std::string>{"Ana0.txt", "Ana5.txt"}));
    EXPECT_EQ(dir.read(pathIn({"registro", "Ana5.txt"})), "earlier session");
    EXPECT_EQ(dir.read(pathIn({"registro", "Ana0.txt"})), "new\r\n");
}

TEST(RecordFile, AFullDiskWithoutRenameLeavesNoPartialRecord) {
    TempDir dir;
    dir.mkdir("registro");
    FailingDisk disk;
    disk.renameFails = FileSystem::Result::Unsupported;
    disk.room = 150; // the temporary copy fits, the record in place does not
    ScopedFileSystem use(disk);
    Draws d{{3}};
    // The temporary copy uses 100 of the 150 bytes, which leaves 50 for a record of 100. Both
    // files have to be removed after the failure, the half-written record included.
    EXPECT_THROW(static_cast<void>(
                     recordfile::save(dir.folder(), "Ana", std::string(100, 'x'), std::ref(d))),
                 EError);
    EXPECT_TRUE(names(dir.path() / "registro").empty());
}

// Another program's save in the same folder at the same moment is left alone.
TEST(RecordFile, EachSaveHasATemporaryFileOfItsOwn) {
    TempDir dir;
    dir.mkdir("registro");
    // One name has no numbers and the other has the numbered form that removeLeftovers clears. A
    // save must neither reuse nor delete either of them.
    const std::set<std::string> others = {".orvalen-saving.tmp", ".orvalen-saving-1-2-3.tmp"};
    for (const auto& other : others)
        dir.write(pathIn({"registro", other}), "another program's record");
    Draws d{{1}};
    // The folder's names are what is checked.
    static_cast<void>(recordfile::save(dir.folder(), "Ana", "mine\r\n", std::ref(d)));
    std::set<std::string> expected = others;
    expected.insert("Ana1.txt");
    EXPECT_EQ(names(dir.path() / "registro"), expected);
    for (const auto& other : others)
        EXPECT_EQ(dir.read(pathIn({"registro", other})), "another program's record");
}

// The folder's listing only guides the draw: a name the disk refuses (FAT compares names without
// case, a share may list late) is never drawn again.
TEST(RecordFile, ANameTheDiskRefusesIsNotDrawnAgain) {
    TempDir dir;
    dir.mkdir("registro");
    for (const char* taken : {"Ana0.txt", "Ana1.txt", "Ana2.txt"})
        dir.write(pathIn({"registro", taken}), "earlier");
    FailingDisk disk;
    // With an empty listing 0, 1 and 2 look free although the disk refuses them. Unless each
    // refusal is remembered, a draw of the first free number would return to 0 forever; with it
    // the tries run 0, 1, 2, 3.
    disk.listsNothing = true;
    ScopedFileSystem use(disk);
    Draws d; // always the first free number
    EXPECT_EQ(recordfile::save(dir.folder(), "Ana", "new\r\n", std::ref(d)),
              dir.file({"registro", "Ana3.txt"}));
    for (const char* taken : {"Ana0.txt", "Ana1.txt", "Ana2.txt"})
        EXPECT_EQ(dir.read(pathIn({"registro", taken})), "earlier");
}

// A save killed before it ended leaves its temporary file; one still running holds it.
TEST(RecordFile, LeftoversOfKilledSavesAreRemoved) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write(pathIn({"registro", ".orvalen-saving-1-2-3.tmp"}), "killed save");
    dir.write(pathIn({"registro", ".orvalen-saving-4-5-6.tmp"}), "running save");
    dir.write(pathIn({"registro", "Ana1.txt"}), "record");
    NativeFileSystem disk;
    // Holding the file plays the part of the save still running. The handle must live until
    // removeLeftovers has returned, or the file would count as a leftover.
    const auto running = disk.takeHeld(dir.file({"registro", ".orvalen-saving-4-5-6.tmp"}));
    ASSERT_NE(running, nullptr);
    recordfile::removeLeftovers(dir.folder());
    EXPECT_EQ(names(dir.path() / "registro"),
              (std::set<std::string>{".orvalen-saving-4-5-6.tmp", "Ana1.txt"}));
}

// A symbolic link where the program creates a file never sends data outside the folder.
TEST(RecordFile, CreatedFilesNeverFollowALink) {
    TempDir dir;
    dir.mkdir("registro");
    dir.write("outside.txt", "kept");
    const std::string why = linkToFile(dir.path() / "outside.txt", dir.at({"registro", "link"}));
    // An empty string means the link was made; otherwise it says why this machine could not make
    // one, and the test is skipped instead of failing.
    if (!why.empty()) GTEST_SKIP() << why;
    NativeFileSystem disk;
    const Bytes link = dir.file({"registro", "link"});
    EXPECT_EQ(disk.write(link, "data", true, false), FileSystem::Result::Exists);
    // Starts as Ok, so the Exists checked below has to come from createHeld.
    FileSystem::Result r = FileSystem::Result::Ok;
    EXPECT_EQ(disk.createHeld(link, r), nullptr);
    EXPECT_EQ(r, FileSystem::Result::Exists);
    EXPECT_EQ(disk.takeHeld(link), nullptr);
    EXPECT_EQ(dir.read("outside.txt"), "kept");
}

} // namespace
} // namespace orv::test
