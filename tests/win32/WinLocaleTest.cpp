// The user's time and date settings, read from Windows format pictures.
#include "win32/WinLocale.h"
#include "support/Session.h"
#include "win32/WinText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace orv {
namespace {

TEST(WinLocale, PicturesBecomeTheLocaleSettings) {
    struct Case {
        const char* locale;
        const wchar_t *time, *date, *am, *pm;
        bool hour24, leadingZero, designatorFirst;
        const char *separator, *shortDate, *dateSeparator, *amDesignator;
    };
    const Case cases[] = {
        {"pt-BR", L"HH:mm:ss", L"dd/MM/yyyy", L"", L"", true, true, false, ":", "dd/MM/yyyy", "/",
         "AM"},
        {"en-US", L"h:mm:ss tt", L"M/d/yyyy", L"AM", L"PM", false, false, false, ":", "M/d/yyyy",
         "/", "AM"},
        {"de-DE", L"HH:mm:ss", L"dd.MM.yyyy", L"", L"", true, true, false, ":", "dd/MM/yyyy", ".",
         "AM"},
        {"Japanese-like, designator first", L"tt h:mm:ss", L"yyyy/MM/dd", L"\u5348\u524D",
         L"\u5348\u5F8C", false, false, true, ":", "yyyy/MM/dd", "/", "AM"},
        // A two-digit year is widened: the record always has the century.
        {"one-letter designator", L"hh:mm:ss t", L"yy-MM-dd", L"a", L"p", false, true, false, ":",
         "yyyy/MM/dd", "-", "a"},
        {"Portuguese designators", L"h:mm:ss tt", L"dd/MM/yy", L"da manh\u00E3", L"da tarde", false,
         false, false, ":", "dd/MM/yyyy", "/", "da manh\xE3"},
        {"quoted text", L"HH'h'mm'm'ss's'", L"d 'de' MMMM 'de' yyyy", L"", L"", true, true, false,
         "h", "d/'de'/MM/'de'/yyyy", " ", "AM"},
        {"dots", L"H.mm.ss", L"d.M.yyyy", L"", L"", true, false, false, ".", "d/M/yyyy", ".", "AM"},
        // The record cannot write these: the date separator stands between the fields instead.
        {"characters outside the code page", L"H\u2236mm\u2236ss", L"yyyy\u5E74M\u6708d\u65E5", L"",
         L"", true, false, false, ":", "yyyy/M/d", "/", "AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const LocaleFormat f = localeFormatFromPictures(c.time, c.date, c.am, c.pm);
        EXPECT_EQ(f.hour24, c.hour24);
        EXPECT_EQ(f.hourLeadingZero, c.leadingZero);
        EXPECT_EQ(f.designatorFirst, c.designatorFirst);
        EXPECT_EQ(f.timeSeparator, c.separator);
        EXPECT_EQ(f.shortDateFormat, c.shortDate);
        EXPECT_EQ(f.dateSeparator, c.dateSeparator);
        EXPECT_EQ(f.amDesignator, c.amDesignator);
    }
}

TEST(WinLocale, StampsComeOutAsTheLocaleWritesThem) {
    const DateTime morning{2026, 3, 7, 9, 5, 40, 0};
    const DateTime afternoon{2026, 3, 7, 15, 5, 40, 0};
    const LocaleFormat us = localeFormatFromPictures(L"h:mm:ss tt", L"M/d/yyyy", L"AM", L"PM");
    EXPECT_EQ(formatTime(us, morning), "9:05:40 AM");
    EXPECT_EQ(formatTime(us, afternoon), "3:05:40 PM");
    EXPECT_EQ(formatDate(us, morning), "3/7/2026");
    const LocaleFormat ja =
        localeFormatFromPictures(L"tt h:mm:ss", L"yyyy/MM/dd", L"\u5348\u524D", L"\u5348\u5F8C");
    EXPECT_EQ(formatTime(ja, afternoon), "PM 3:05:40");
    const LocaleFormat br = localeFormatFromPictures(L"HH:mm:ss", L"dd/MM/yyyy", L"", L"");
    EXPECT_EQ(formatTime(br, morning), "09:05:40");
    EXPECT_EQ(formatDate(br, morning), "07/03/2026");
}

// The user's short date picture with every year of one or two letters ("yy") made four.
std::wstring widenedShortDate() {
    wchar_t picture[128] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, picture, 128) <= 0) return {};
    std::wstring out;
    bool quoted = false;
    for (const wchar_t* p = picture; *p;) {
        if (*p == L'\'') quoted = !quoted;
        if (quoted || *p != L'y') {
            out += *p++;
            continue;
        }
        std::size_t run = 0;
        while (p[run] == L'y')
            ++run;
        out += run <= 2 ? L"yyyy" : std::wstring(run, L'y');
        p += run;
    }
    return out;
}

// What the system itself writes with the user's formats, the year in four digits, for a morning and
// an afternoon: the settings read from it must write the same. Under Wine the user's locale follows
// LANG (pt_BR, en_US, de_DE and ja_JP tried here).
TEST(WinLocale, TheUsersSettingsWriteWhatWindowsWrites) {
    const LocaleFormat f = readLocaleFormat();
    for (const DateTime& t :
         {DateTime{2026, 3, 7, 9, 5, 40, 0}, DateTime{2026, 12, 24, 21, 0, 3, 0}}) {
        SYSTEMTIME s{};
        s.wYear = static_cast<WORD>(t.year);
        s.wMonth = static_cast<WORD>(t.month);
        s.wDay = static_cast<WORD>(t.day);
        s.wHour = static_cast<WORD>(t.hour);
        s.wMinute = static_cast<WORD>(t.minute);
        s.wSecond = static_cast<WORD>(t.second);
        wchar_t time[128] = {};
        wchar_t date[128] = {};
        ASSERT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &s, nullptr, time, 128), 0);
        ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &s, widenedShortDate().c_str(), date,
                                  128, nullptr),
                  0);
        // Where the code page cannot hold what Windows writes, the stamps keep to what it can
        // (the table above); the comparison is for the locales it can.
        for (const std::wstring& written : {std::wstring(time), std::wstring(date)})
            if (wideFromCp1252(cp1252FromWide(written)) != written)
                GTEST_SKIP() << "the user's locale writes outside Windows-1252";
        EXPECT_EQ(formatTime(f, t), cp1252FromWide(time));
        EXPECT_EQ(formatDate(f, t), cp1252FromWide(date));
    }
}

// Whether the program runs under Wine, whose tables of the locales are its own.
bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// What "Começar" writes on header line 4 at 17:15:04 on 4 January 2027 with the settings Windows
// gives for the locales of the labs and for its invariant locale: the year in four digits in
// every one. Wine 8 writes de-DE's short date d.M.yyyy, Windows dd.MM.yyyy.
TEST(WinLocale, TheLocalesGiveTheHeadersDateAndTime) {
    const struct {
        const wchar_t* locale;
        const char *line, *wineLine; // UTF-8; wineLine when Wine's tables differ
    } cases[] = {
        {L"", "Sessão realizada em: 01/04/2027 17:15:04", nullptr},
        {L"pt-BR", "Sessão realizada em: 04/01/2027 17:15:04", nullptr},
        {L"en-US", "Sessão realizada em: 1/4/2027 5:15:04 PM", nullptr},
        {L"de-DE", "Sessão realizada em: 04.01.2027 17:15:04",
         "Sessão realizada em: 4.1.2027 17:15:04"},
    };
    const bool wine = underWine();
    for (const auto& c : cases) {
        SCOPED_TRACE(cp1252FromWide(c.locale));
        test::Session s;
        s.create();
        s.form->locale = readLocaleFormatOf(c.locale);
        s.clock.t = {2027, 1, 4, 17, 15, 4, 0};
        s.run(&TForm1::BitBtn2Click);
        ASSERT_GT(s.record().size(), 3U);
        EXPECT_EQ(s.record()[3], W(wine && c.wineLine ? c.wineLine : c.line));
    }
}

} // namespace
} // namespace orv
