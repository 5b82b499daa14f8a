// The real disk's file layer, on every system it is built for: a taken name is never replaced, a
// held file is seen held, nothing goes through a link, names outside the ANSI code page work, and
// no file beyond the limit is read.
#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "support/FileKinds.h"
#include "support/OpenElsewhere.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace orv::test {
namespace {

using R = FileSystem::Result;
using Read = FileSystem::ReadResult;

// A taken name, whatever takes it, is refused by every way of making a new file, and what holds
// it stays as it was.
TEST(NativeFiles, ANewFileNeverTakesTheNameOfAnother) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        TempDir dir;
        NativeFileSystem disk;
        const Bytes taken = dir.file({"Ana5.txt"});
        if (folder)
            dir.mkdir(pathIn({"Ana5.txt", "inside"}));
        else
            dir.write("Ana5.txt", "earlier session");
        for (const bool durable : {false, true})
            EXPECT_EQ(disk.write(taken, "new", true, durable), R::Exists);
        R created = R::Ok;
        EXPECT_EQ(disk.createHeld(taken, created), nullptr);
        EXPECT_EQ(created, R::Exists);
        dir.write("from.txt", "new");
        EXPECT_EQ(disk.renameNew(dir.file({"from.txt"}), taken), R::Exists);
        EXPECT_EQ(dir.read("from.txt"), "new");
        if (folder)
            EXPECT_EQ(names(dir.path() / "Ana5.txt"), std::set<std::string>{"inside"});
        else
            EXPECT_EQ(dir.read("Ana5.txt"), "earlier session");
    }
}

TEST(NativeFiles, AFreeNameIsMadeWholeAndOnlyAReplaceReplaces) {
    TempDir dir;
    NativeFileSystem disk;
    for (const bool durable : {false, true}) {
        const Bytes name = durable ? "durable.txt" : "plain.txt";
        ASSERT_EQ(disk.write(dir.file({name}), "first", true, durable), R::Ok);
        EXPECT_EQ(dir.read(name), "first");
        ASSERT_EQ(disk.write(dir.file({name}), "2nd", false, durable), R::Ok);
        EXPECT_EQ(dir.read(name), "2nd");
    }
    ASSERT_EQ(disk.renameNew(dir.file({"plain.txt"}), dir.file({"renamed.txt"})), R::Ok);
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"durable.txt", "renamed.txt"}));
    EXPECT_EQ(dir.read("renamed.txt"), "2nd");
    ASSERT_EQ(disk.append(dir.file({"renamed.txt"}), ", 3rd", false), R::Ok);
    ASSERT_EQ(disk.append(dir.file({"renamed.txt"}), ", 4th", true), R::Ok);
    EXPECT_EQ(dir.read("renamed.txt"), "2nd, 3rd, 4th");
    EXPECT_EQ(disk.write(dir.file({"no folder", "x.txt"}), "x", true, false), R::CannotCreate);
    EXPECT_EQ(disk.write("", "x", false, false), R::CannotCreate);
}

// What a held file is: written, cut and read through its handle, and held for every other
// opener (another program's, or this one's) until it is let go; what it holds can still be read.
TEST(NativeFiles, AHeldFileIsSeenHeldUntilItIsLetGo) {
    TempDir dir;
    NativeFileSystem disk;
    const Bytes path = dir.file({".orvalen-t1.journal"});
    R created = R::CannotCreate;
    auto held = disk.createHeld(path, created);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(created, R::Ok);
    EXPECT_EQ(held->writeAt(0, "line 1\r\nline 2\r\n"), 16u);
    EXPECT_EQ(held->writeAt(8, "LINE"), 4u);
    EXPECT_TRUE(held->truncate(14));
    EXPECT_TRUE(held->sync());
    EXPECT_EQ(held->size(), 14u);
    Bytes text;
    ASSERT_TRUE(held->readAll(text));
    EXPECT_EQ(text, "line 1\r\nLINE 2");

    EXPECT_EQ(disk.takeHeld(path), nullptr);
    EXPECT_EQ(disk.createHeld(path, created), nullptr);
    EXPECT_EQ(created, R::Exists);
    Bytes seen;
    EXPECT_EQ(disk.read(path, seen, FileSystem::kNoLimit), Read::Ok);
    EXPECT_EQ(seen, "line 1\r\nLINE 2");

    held.reset();
    auto taken = disk.takeHeld(path);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(disk.takeHeld(path), nullptr);
    ASSERT_TRUE(taken->readAll(text));
    EXPECT_EQ(text, "line 1\r\nLINE 2");
}

// A file held by a program of the other system on one folder (a Windows program under Wine on a
// Linux disk, a Linux program beside a Windows one) is seen held too: its journal is not taken.
TEST(NativeFiles, AFileTheOtherSystemsProgramHoldsIsSeenHeld) {
    TempDir dir;
    NativeFileSystem disk;
    const Bytes path = dir.file({".orvalen-t1.journal"});
    writeWholeFile(path, "line 1\r\n");
    {
        const LockedElsewhere other(toNative(path));
        EXPECT_EQ(disk.takeHeld(path), nullptr);
    }
    EXPECT_NE(disk.takeHeld(path), nullptr);
}

// A journal left behind as a file that cannot be written is still taken, to be read, and removed
// once its record is saved: else each start would save it again.
TEST(NativeFiles, AFileThatCannotBeWrittenIsTakenToBeReadAndRemoved) {
    TempDir dir;
    NativeFileSystem disk;
    dir.write("old.journal", "line\r\n");
    const auto file = dir.at({"old.journal"});
    namespace fs = std::filesystem;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(file, write, fs::perm_options::remove);
    auto taken = disk.takeHeld(dir.file({"old.journal"}));
    Bytes text;
    const bool read = taken && taken->readAll(text);
    const bool heldForOthers = disk.takeHeld(dir.file({"old.journal"})) == nullptr;
    disk.remove(dir.file({"old.journal"}));
    taken.reset();
    const bool removed = !fs::exists(file);
    if (!removed) fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(read);
    EXPECT_EQ(text, "line\r\n");
    EXPECT_TRUE(heldForOthers);
    EXPECT_TRUE(removed);
}

// A link to a folder elsewhere (a junction, on Windows) where the program creates a file or takes
// one left behind: nothing is made or read there.
TEST(NativeFiles, NothingGoesThroughALinkToAFolder) {
    TempDir dir;
    dir.mkdir("outside");
    dir.mkdir("registro");
    const std::string why = linkToFolder(dir.path() / "outside", dir.at({"registro", "link"}));
    if (!why.empty()) GTEST_SKIP() << why;
    NativeFileSystem disk;
    const Bytes link = dir.file({"registro", "link"});
    EXPECT_NE(disk.write(link, "data", true, true), R::Ok);
    R created = R::Ok;
    EXPECT_EQ(disk.createHeld(link, created), nullptr);
    EXPECT_NE(created, R::Ok);
    EXPECT_EQ(disk.takeHeld(link), nullptr);
    Bytes out = "kept";
    EXPECT_EQ(disk.read(link, out, FileSystem::kNoLimit), Read::CannotOpen);
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(names(dir.path() / "outside").empty());
}

// Every operation under names the ANSI code page cannot hold (Greek, Japanese, a character beyond
// the 16-bit range) as under one it can: the file on the disk has the name given.
TEST(NativeFiles, NamesOutsideTheAnsiCodePageWork) {
    for (const char* name : {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.txt", // Greek
                             "\xE6\x97\xA5\xE6\x9C\xAC.txt",                 // Japanese
                             "nota \xF0\x9F\x98\x80.txt",                    // an emoji
                             "Jo\xC3\xA3o.txt"}) {
        SCOPED_TRACE(name);
        TempDir dir("pasta \xCE\xA9");
        NativeFileSystem disk;
        const Bytes path = dir.file({name});
        const Bytes moved = dir.file({std::string("2 ") + name});
        ASSERT_EQ(disk.write(path, "a", true, true), R::Ok);
        EXPECT_EQ(names(dir.path()), std::set<std::string>{name});
        EXPECT_EQ(disk.append(path, "b", false), R::Ok);
        Bytes text;
        EXPECT_EQ(disk.read(path, text, FileSystem::kNoLimit), Read::Ok);
        EXPECT_EQ(text, "ab");
        EXPECT_TRUE(disk.exists(path));
        EXPECT_EQ(disk.list(dir.folder()), std::vector<Bytes>{name});
        EXPECT_TRUE(disk.isDirectory(fromNative(dir.path())));
        ASSERT_EQ(disk.renameNew(path, moved), R::Ok);
        EXPECT_FALSE(disk.exists(path));
        auto taken = disk.takeHeld(moved);
        ASSERT_NE(taken, nullptr);
        ASSERT_TRUE(taken->readAll(text));
        EXPECT_EQ(text, "ab");
        taken.reset();
        disk.remove(moved);
        R created = R::CannotCreate;
        EXPECT_NE(disk.createHeld(path, created), nullptr);
        EXPECT_EQ(names(dir.path()), std::set<std::string>{name});
        // A C stream, for what writes through one, under the same name.
        disk.remove(path);
        std::FILE* out = openCFile(path, "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_GE(std::fputs("cd", out), 0);
        EXPECT_EQ(std::fclose(out), 0);
        EXPECT_EQ(names(dir.path()), std::set<std::string>{name});
        std::FILE* in = openCFile(path, "rb");
        ASSERT_NE(in, nullptr);
        char got[4] = {};
        EXPECT_EQ(std::fread(got, 1, sizeof got, in), 2u);
        EXPECT_EQ(std::fclose(in), 0);
        EXPECT_EQ(std::string(got), "cd");
    }
}

// Only a regular file is read, and none larger than the limit, whose content is left unread.
TEST(NativeFiles, ReadsOnlyARegularFileUpToTheLimit) {
    TempDir dir;
    NativeFileSystem disk;
    dir.write("limit.txt", std::string(1000, 'x'));
    dir.write("over.txt", std::string(1001, 'x'));
    dir.mkdir("folder");
    const struct {
        const char* what;
        Bytes path;
        Read result;
    } cases[] = {
        {"as large as the limit", dir.file({"limit.txt"}), Read::Ok},
        {"one byte over", dir.file({"over.txt"}), Read::TooLarge},
        {"a folder", dir.file({"folder"}), Read::CannotOpen},
        {"a missing file", dir.file({"missing.txt"}), Read::CannotOpen},
        {"no name", "", Read::CannotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out = "before";
        EXPECT_EQ(disk.read(c.path, out, 1000), c.result);
        EXPECT_EQ(out, c.result == Read::Ok ? std::string(1000, 'x') : "before");
    }
}

// The start of a file: as many bytes as asked, all of a shorter file, nothing of what is no file.
TEST(NativeFiles, ReadsTheStartOfARegularFile) {
    TempDir dir;
    NativeFileSystem disk;
    dir.write("long.txt", "Orvalen 1.0\r\nParticipante: Ana, 21 anos\r\n");
    dir.write("empty.txt", "");
    dir.mkdir("folder");
    const struct {
        const char* what;
        Bytes path;
        std::size_t count;
        std::optional<Bytes> read; // nothing: it cannot be read
    } cases[] = {
        {"the first bytes", dir.file({"long.txt"}), 13, "Orvalen 1.0\r\n"},
        {"all of a shorter file", dir.file({"long.txt"}), 4096,
         "Orvalen 1.0\r\nParticipante: Ana, 21 anos\r\n"},
        {"an empty file", dir.file({"empty.txt"}), 10, ""},
        {"a folder", dir.file({"folder"}), 10, std::nullopt},
        {"a missing file", dir.file({"missing.txt"}), 10, std::nullopt},
        {"no name", "", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes out = "before";
        EXPECT_EQ(disk.readStart(c.path, out, c.count), c.read.has_value());
        EXPECT_EQ(out, c.read.value_or("before"));
    }
}

} // namespace
} // namespace orv::test
