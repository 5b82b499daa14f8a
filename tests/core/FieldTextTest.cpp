// What a one-line field keeps of the text it holds, and where its caret goes, on every toolkit.
#include "platform/core/FieldText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv {
namespace {

TEST(FieldText, EachCharacterTheCodePageCannotHoldBecomesOneQuestionMark) {
    const struct {
        const char* what;
        std::u16string held;
        Bytes kept;
    } cases[] = {
        {"Portuguese", u"João Conceição", W("João Conceição")},
        {"the code page's own signs", u"Zé€ – “x”", W("Zé€ – “x”")},
        {"Greek", u"Ελένη", "?????"},
        {"Japanese", u"山田太郎", "????"},
        {"outside the Basic Multilingual Plane", u"Bia 😀", "Bia ?"},
        {"a lone high surrogate", std::u16string(u"Bia ") + char16_t(0xD83D), "Bia ?"},
        {"a lone low surrogate", std::u16string(u"a") + char16_t(0xDE00) + u"b", "a?b"},
        {"mixed", u"Zoë Łukasz", W("Zoë ?ukasz")},
        {"pasted line breaks", u"Ana\r\nSouza\nX\rY", "Ana Souza X Y"},
        {"empty", u"", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(fieldKeeps(k.held), k.kept);
    }
}

// A paste into a one-line field holds what the model keeps of it: a blank for each line break,
// never the text cut at the first one.
TEST(FieldText, APasteGetsABlankForEachLineBreak) {
    const struct {
        const char* what;
        std::u16string pasted, line;
    } cases[] = {
        {"CR LF", u"Ana\r\nSouza", u"Ana Souza"},
        {"LF, CR", u"Ana\nSouza\rLima", u"Ana Souza Lima"},
        {"LF CR is two breaks", u"a\n\rb", u"a  b"},
        {"at the ends", u"\r\nAna\r\n", u" Ana "},
        {"none", u"Jo\u00E3o", u"Jo\u00E3o"},
        {"a surrogate pair stays whole", u"\U0001F600\n", u"\U0001F600 "},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(pastedLine(k.pasted), k.line);
        EXPECT_EQ(fieldKeeps(pastedLine(k.pasted)), fieldKeeps(k.pasted));
    }
}

TEST(FieldText, AFieldShowsTheModelsTextCharacterForCharacter) {
    Bytes every;
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    const std::u16string shown = fieldShows(every);
    ASSERT_EQ(shown.size(), every.size());
    EXPECT_EQ(shown.substr(0x80 - 1, 1), u"€");
    // Line breaks aside, what a field shows it keeps unchanged.
    Bytes noBreaks;
    for (const char c : every)
        if (c != '\r' && c != '\n') noBreaks += c;
    EXPECT_EQ(fieldKeeps(fieldShows(noBreaks)), noBreaks);
}

// A field goes on holding what was typed while that is what the model keeps, or while a character
// has come in its first half only.
TEST(FieldText, AFieldHoldsWhatWasTypedOnlyWhileTheModelKeepsIt) {
    const struct {
        const char* what;
        std::u16string held;
        bool asTyped;
    } cases[] = {
        {"text of the code page", u"Cláudia €", true},
        {"a character it cannot hold", u"Zoë Ł", false},
        {"a whole pair", u"Bia 😀", false},
        {"the first half of a pair, last", std::u16string(u"Bia ") + char16_t(0xD83D), true},
        {"the first half of a pair, inside", std::u16string(u"a") + char16_t(0xD83D) + u"b", true},
        {"a lone second half", std::u16string(u"a") + char16_t(0xDE00), false},
        {"a line break", u"a\nb", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(fieldHoldsAsTyped(k.held), k.asTyped);
    }
}

// Once the model's text replaces what was typed, the caret stays after the same characters.
TEST(FieldText, TheCaretStaysAfterTheSameCharacters) {
    const struct {
        const char* what;
        std::u16string held;
        std::size_t caret;
        std::u16string shows;
        std::optional<std::size_t> at;
    } cases[] = {
        {"after a character it cannot hold", u"a✓cb", 3, u"a?cb", 3},
        {"after a pair", u"a😀cb", 4, u"a?cb", 3},
        {"inside a pair", u"a😀b", 2, u"a?b", 2},
        {"after a line break pasted", u"Ana\r\nSouza", 5, u"Ana Souza", 4},
        {"after the code page's own signs", u"€ “x”", 4, u"€ “x”", 4},
        {"at the end", u"Ελένη", 5, u"?????", 5},
        {"at the start", u"Ελένη", 0, u"?????", 0},
        {"past the end", u"ab", 9, u"ab", 2},
        {"other text", u"abc", 2, u"xyz", std::nullopt},
        {"a path the code page cannot hold", u"/lab/실험", 6, u"/lab/실험", std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(fieldCaret(k.held, k.caret, k.shows), k.at);
    }
}

} // namespace
} // namespace orv
