#include "win32/WinText.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace {

TEST(WinText, EveryByteOfWindows1252SurvivesTheWayToTheApiAndBack) {
    Bytes all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::wstring wide = wideFromCp1252(all);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(wide[0xC3], L'\u00C3'); // Ã, as in "NÃO"
    EXPECT_EQ(wide[0x80], L'\u20AC'); // the euro sign, which Latin-1 does not hold
    EXPECT_EQ(wide[0x93], L'\u201C'); // a curly quote
    EXPECT_EQ(cp1252FromWide(wide), all);
}

TEST(WinText, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    struct Case {
        std::wstring wide;
        Bytes expected;
    };
    const Case cases[] = {
        {L"Come\u00E7ar", "Come\xE7"
                          "ar"},
        {L"\u0413", "?"},                                // Cyrillic
        {L"a\U0001F600b", "a?b"},                        // a pair of surrogates is one character
        {std::wstring(1, wchar_t(0xD800)) + L"x", "?x"}, // a lone surrogate
    };
    for (const auto& c : cases)
        EXPECT_EQ(cp1252FromWide(c.wide), c.expected);
}

TEST(WinText, PathsKeepCharactersOutsideTheCodePage) {
    const NativePath utf8 = "C:\\estudos\\\xD0\x93rupo \xE2\x82\xAC\\registro";
    const std::wstring wide = wideFromPath(utf8);
    EXPECT_EQ(wide, L"C:\\estudos\\\u0413rupo \u20AC\\registro");
    EXPECT_EQ(pathFromWide(wide), utf8);
    EXPECT_EQ(pathFromWide(L"a\U0001F600"), "a\xF0\x9F\x98\x80");
}

} // namespace
} // namespace orv
