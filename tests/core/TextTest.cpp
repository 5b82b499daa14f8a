/*
 * Pins down the text helpers with tables of inputs and their exact outputs: integer parsing, code
 * page conversion, joining of lines and the wording of error boxes. The tests share no state and
 * can run in any order. The helpers treat bad input differently: parsing throws an EError that
 * quotes the text, while the conversion to the code page puts a question mark and goes on.
 */
#include "platform/core/Text.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

TEST(StrToInt, AcceptsWhatTheConversionAccepts) {
    // Hexadecimal text fills the 32 bits as a pattern, so $FFFFFFFF is -1, while decimal text must
    // lie in the signed range.
    const IntCase cases[] = {
        {"0", 0},
        {"10", 10},
        {"  30", 30},
        {"+7", 7},
        {"-10", -10},
        {"007", 7},
        {"$1F", 31},
        {"x1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesEverythingElseWithTheTextInTheMessage) {
    // Blanks are skipped only in front, and a tab is no blank. $100000000 needs 33 bits.
    for (const char* text : {"", " ", "3 0", "30 ", "1.5", "abc", "-", "+", "$", "0x", "--1",
                             "2147483648", "-2147483649", "$100000000", "1e3", "\t5"}) {
        try {
            static_cast<void>(StrToInt(text));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    // Byte 0 is left out. The others include values to which the code page assigns no character,
    // such as 0x81, and these must come back too.
    Bytes all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
    EXPECT_EQ(cp1252ToUtf8("\xE3"), "ã");
    EXPECT_EQ(cp1252ToUtf8("\x80"), "€");
    EXPECT_EQ(utf8ToCp1252("Sessão €"), "Sess\xE3o \x80");
    // Characters the code page cannot hold are written as "?".
    EXPECT_EQ(utf8ToCp1252("a😀b中"), "a?b?");
}

TEST(SingleLine, EachLineBreakBecomesOneBlank) {
    // CR LF is one break, so the four characters of the fourth row give three blanks.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"Ana\r\nSouza", "Ana Souza"}, {"Ana\nSouza", "Ana Souza"},
                 {"Ana\rSouza", "Ana Souza"},   {"\n\r\r\n", "   "},
                 {"Ana Souza", "Ana Souza"},    {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(singleLine(c.in), c.out) << c.in;
}

TEST(ErrorBox, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    // The last character is compared by its code: ")" (0x29) and the blank (0x20) lie below "."
    // (0x2E) and get nothing, while "/" (0x2F) and letters lie above it.
    EXPECT_EQ(errorBoxText("Cannot open file /x/a.txt"), "Cannot open file /x/a.txt.");
    EXPECT_EQ(errorBoxText("List index out of bounds (0)"), "List index out of bounds (0)");
    EXPECT_EQ(errorBoxText("'abc' is not a valid integer value"),
              "'abc' is not a valid integer value.");
    EXPECT_EQ(errorBoxText("Stream write error."), "Stream write error.");
    EXPECT_EQ(errorBoxText("ends with a blank "), "ends with a blank ");
    EXPECT_EQ(errorBoxText(""), "");
    EXPECT_EQ(errorBoxText("Cannot open file /pasta/"), "Cannot open file /pasta/.");
}

} // namespace
} // namespace orv
