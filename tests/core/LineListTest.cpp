/*
 * Checks how two line stores split, count, change and write back text. MemoLines is driven from
 * literals and from files in a temporary folder, and its joined text is compared after each step,
 * because that text shows whether the last line ends in a break. ListLines gets one test for its
 * stricter reading: an index outside its lines raises an error, where MemoLines gives an empty
 * line.
 */
#include "platform/core/LineList.h"
#include "platform/core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::TempDir;

struct LoadCase {
    const char* name;
    std::string bytes;
    // Breaks, plus one if text follows the last of them: "a\r\n\nb\rc" has three breaks and a
    // tail, so 4. The empty piece after a final break is not counted, though it can be read.
    int count;
    std::vector<Bytes> lines; // the first lines read back
    std::string saved;        // the text written back
};

TEST(MemoLines, LoadingCountsAndNormalisesLineBreaks) {
    const LoadCase cases[] = {
        {"crlf", "a\r\nb\r\n", 2, {"a", "b", ""}, "a\r\nb\r\n"},
        {"no final break", "a\r\nb", 2, {"a", "b"}, "a\r\nb"},
        {"extra break", "a\r\nb\r\n\r\n", 3, {"a", "b", ""}, "a\r\nb\r\n\r\n"},
        {"lf", "a\nb\n", 2, {"a", "b"}, "a\r\nb\r\n"},
        {"cr", "a\rb\r", 2, {"a", "b"}, "a\r\nb\r\n"},
        {"mixed", "a\r\n\nb\rc", 4, {"a", "", "b", "c"}, "a\r\n\r\nb\r\nc"},
        {"lf cr is two breaks", "a\n\rb", 3, {"a", "", "b"}, "a\r\n\r\nb"},
        {"empty", "", 0, {""}, ""},
        {"one break", "\r\n", 1, {"", ""}, "\r\n"},
        {"nul ends the text", std::string("a\r\nb\0c\r\nd", 9), 2, {"a", "b", ""}, "a\r\nb"},
        {"middle blank counts", "a\r\n\r\nc\r\n", 3, {"a", "", "c"}, "a\r\n\r\nc\r\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        dir.write("in.txt", c.bytes);
        MemoLines m;
        // The name is joined on directly, so the folder's path must already end in a separator.
        m.loadFromFile(dir.folder() + "in.txt");
        EXPECT_EQ(m.count(), c.count) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(m.get(i), c.lines[i]) << c.name;
        m.saveToFile(dir.folder() + "out.txt");
        EXPECT_EQ(dir.read("out.txt"), c.saved) << c.name;
    }
}

TEST(MemoLines, ReadsPastTheEndAsEmptyAndCutsLongLines) {
    MemoLines m("a\r\nb\r\nc");
    EXPECT_EQ(m.get(5), "");
    EXPECT_EQ(m.get(-1), "");
    // The 4096-character cut applies to reading a line only; the stored text keeps all 5000.
    MemoLines longLine(std::string(5000, 'x') + "\r\ny");
    EXPECT_EQ(longLine.get(0), std::string(4096, 'x'));
    EXPECT_EQ(longLine.get(1), "y");
    // Saving keeps the whole line.
    EXPECT_EQ(longLine.text().size(), 5000u + 2 + 1);
}

TEST(MemoLines, ReplaceChangesOnlyExistingPieces) {
    MemoLines m;
    m.assignLines({"0", "1", "2", "3", "4", "5", "6", "7"});
    // Eight lines with a final break make nine pieces, 0 to 8, the last one empty. Index 10 is
    // past them and changes nothing, while index 8 fills the empty piece, so the text then ends
    // without a break.
    m.set(10, "x");
    EXPECT_EQ(m.text(), "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    m.set(8, "eight");
    EXPECT_EQ(m.count(), 9);
    EXPECT_EQ(m.text(), "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\neight");
}

TEST(MemoLines, AppendKeepsTheFinalBreakAsTheTextHadIt) {
    // Lines appended to an empty store each get their own break, even an empty one.
    MemoLines built;
    built.append("a");
    built.append("");
    built.append("b");
    EXPECT_EQ(built.text(), "a\r\n\r\nb\r\n");
    EXPECT_EQ(built.count(), 3);

    MemoLines loaded("a\r\nb");
    loaded.append("c");
    EXPECT_EQ(loaded.text(), "a\r\nb\r\nc");
    // An empty line appended to such a text only ends its last line.
    loaded.append("");
    EXPECT_EQ(loaded.text(), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(loaded.count(), 3);
}

TEST(MemoLines, CopyAppendsEachLineOfTheSource) {
    MemoLines source("x\r\ny");
    MemoLines copy("old");
    // The old content goes first. The source has no final break, but the copy gains one because
    // its lines are appended one by one to an emptied store.
    copy.assign(source);
    EXPECT_EQ(copy.text(), "x\r\ny\r\n");
    copy.assign(MemoLines());
    EXPECT_EQ(copy.text(), "");
}

TEST(MemoLines, FileErrorsLeaveTheStoreAsItWas) {
    TempDir dir;
    MemoLines m("kept");
    try {
        m.loadFromFile(dir.folder() + "missing.txt");
        ADD_FAILURE();
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.folder() + "missing.txt");
    }
    // A failed load must not clear the store first, or "kept" would be lost.
    EXPECT_THROW(m.loadFromFile(dir.folder()), EError); // a folder is no file
    EXPECT_EQ(m.text(), "kept");
    try {
        m.saveToFile(dir.file({"no", "such", "folder.txt"}));
        ADD_FAILURE();
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file " + dir.file({"no", "such", "folder.txt"}));
    }
    EXPECT_THROW(m.saveToFile(""), EError);
}

TEST(ListLines, ReadingOutsideTheLinesIsAnError) {
    ListLines l;
    l.append("1");
    l.append("0");
    l.append("1");
    EXPECT_EQ(l.get(2), "1");
    // With three lines the last valid index is 2, so 3 is the first one refused; the message
    // repeats the index asked for, negative or not.
    for (long long i : {3LL, 5LL, -1LL}) {
        try {
            l.get(i);
            ADD_FAILURE() << i;
        } catch (const EError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "List index out of bounds (" + std::to_string(i) + ")");
        }
    }
}

} // namespace
} // namespace orv
