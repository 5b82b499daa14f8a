/*
 * Checks how a moment becomes the date and time text of a record under given locale settings.
 * Settings filled in by hand go straight to formatTime and formatDate, and settings worked out
 * from strftime formats by localeFormatFromCFormats go through the same two functions. Settings
 * that cLibraryLocaleFormat reads from the C library are instead put on a session's form, and the
 * line its record then holds is compared. Each test builds its own settings and moments, so none
 * depends on another having run.
 */
#include "platform/core/Locale.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TimeCase {
    const char* name;
    LocaleFormat locale;
    DateTime at;
    const char* time;
    const char* date;
};

// The designators have defaults because a 24-hour row never shows them: the first row keeps AM and
// PM in its settings and still expects a bare 09:05:07.
LocaleFormat make(bool h24, bool zero, const char* sep, bool first, const char* dateFormat,
                  const char* dateSep, const char* am = "AM", const char* pm = "PM") {
    LocaleFormat l;
    l.hour24 = h24;
    l.hourLeadingZero = zero;
    l.timeSeparator = sep;
    l.designatorFirst = first;
    l.shortDateFormat = dateFormat;
    l.dateSeparator = dateSep;
    l.amDesignator = am;
    l.pmDesignator = pm;
    return l;
}

TEST(LocaleFormat, TimeAndDateStamps) {
    // One-digit hour, minute and second show which zeros the settings govern: without the hour's
    // zero the time is 9:05:07, the minute and second keeping theirs.
    const DateTime morning{2026, 3, 17, 9, 5, 7, 0};
    const DateTime afternoon{2026, 3, 7, 15, 45, 0, 0};
    // Midnight and noon are the edges of the 12-hour clock: hour 0 is written as 12 with AM, and
    // hour 12 stays 12 with PM.
    const DateTime midnight{2026, 12, 1, 0, 0, 9, 0};
    const DateTime noon{2026, 12, 1, 12, 30, 0, 0};
    // A slash in the date picture stands for the separator setting, so yyyy/MM/dd with "-" gives
    // 2026-03-17, while text in single quotes is copied without its quotes.
    const TimeCase cases[] = {
        {"24h pt-BR", make(true, true, ":", false, "dd/MM/yyyy", "/"), morning, "09:05:07",
         "17/03/2026"},
        {"24h no zero", make(true, false, ":", false, "d/M/yyyy", "/"), morning, "9:05:07",
         "17/3/2026"},
        {"12h after", make(false, false, ":", false, "M/d/yy", "/"), afternoon, "3:45:00 PM",
         "3/7/26"},
        {"12h first", make(false, true, ":", true, "yyyy/MM/dd", "-", "AM", "PM"), morning,
         "AM 09:05:07", "2026-03-17"},
        {"12h midnight", make(false, false, ":", false, "dd.MM.yyyy", "."), midnight, "12:00:09 AM",
         "01.12.2026"},
        {"12h noon", make(false, false, ".", false, "dd/MM/yyyy", "/"), noon, "12.30.00 PM",
         "01/12/2026"},
        {"literal text", make(true, true, ":", false, "dd 'de' MM", "/"), morning, "09:05:07",
         "17 de 03"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatTime(c.locale, c.at), c.time) << c.name;
        EXPECT_EQ(formatDate(c.locale, c.at), c.date) << c.name;
    }
}

// The formats a C library keeps for a locale, in strftime's language, give the same settings as
// the system's pictures do: the hour's zero from the conversion, the designator where %p stands,
// the year in four digits.
TEST(LocaleFormat, CLibraryFormatsBecomeTheStamps) {
    struct Case {
        const char *name, *date, *time, *ampm, *am, *pm;
        const char *morning, *afternoon, *dateStamp; // UTF-8
    };
    // An empty 12-hour format makes %r fall back on two-digit hours with AM or PM after them, %R
    // still gains seconds, and %P gives the designator in lower case. Formats with characters the
    // code page lacks give way as a whole to 09:05:07 and 2027/01/04.
    const Case cases[] = {
        {"pt_BR", "%d/%m/%Y", "%T", "", "", "", "09:05:07", "17:15:04", "04/01/2027"},
        {"en_US", "%m/%d/%Y", "%r", "%I:%M:%S %p", "AM", "PM", "09:05:07 AM", "05:15:04 PM",
         "01/04/2027"},
        {"de_DE", "%d.%m.%Y", "%T", "", "", "", "09:05:07", "17:15:04", "04.01.2027"},
        {"C, a two-digit year", "%m/%d/%y", "%H:%M:%S", "%I:%M:%S %p", "AM", "PM", "09:05:07",
         "17:15:04", "01/04/2027"},
        {"no leading zeros", "%-d/%-m/%y", "%l:%M:%S %P", "", "AM", "PM", "9:05:07 am",
         "5:15:04 pm", "4/1/2027"},
        {"space-padded fields", "%e.%m.%Y", "%k.%M.%S", "", "", "", "9.05.07", "17.15.04",
         "4.01.2027"},
        {"%r without a 12-hour format", "%F", "%r", "", "", "", "09:05:07 AM", "05:15:04 PM",
         "2027-01-04"},
        {"designator first", "%Y/%m/%d", "%p %I:%M:%S", "", "da manhã", "da tarde",
         "da manhã 09:05:07", "da tarde 05:15:04", "2027/01/04"},
        {"%D and %R", "%D", "%R", "", "", "", "09:05:07", "17:15:04", "01/04/2027"},
        {"letters in the text", "%d de %m de %Y", "%Hh%Mmin", "", "", "", "09h05h07", "17h15h04",
         "04 de 01 de 2027"},
        {"modifiers and %%", "%Od%%%Om%%%EY", "%OH:%OM:%OS", "", "", "", "09:05:07", "17:15:04",
         "04%01%2027"},
        {"characters outside the code page", "%Y年%m月%d日", "%H時%M分%S秒", "", "午前", "午後",
         "09:05:07", "17:15:04", "2027/01/04"},
    };
    // Day and month are different single digits, so a swapped order or a lost zero shows in the
    // stamp.
    const DateTime morning{2027, 1, 4, 9, 5, 7, 0};
    const DateTime afternoon{2027, 1, 4, 17, 15, 4, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One conversion serves both moments, so the designator and the 12-hour value must be
        // chosen when the time is formatted: 17 becomes 05 with PM.
        const LocaleFormat f = localeFormatFromCFormats(c.date, c.time, c.ampm, c.am, c.pm);
        EXPECT_EQ(formatTime(f, morning), W(c.morning));
        EXPECT_EQ(formatTime(f, afternoon), W(c.afternoon));
        EXPECT_EQ(formatDate(f, morning), W(c.dateStamp));
    }
}

// What "Começar" writes on header line 4 at 17:15:04 on 4 January 2027 with the settings the
// C library keeps for the locales of the labs and for C: the year in four digits in every one.
TEST(LocaleFormat, TheCLibrarysLocalesGiveTheHeadersDateAndTime) {
    if (!cLibraryLocaleFormat("C"))
        GTEST_SKIP() << "this C runtime keeps no formats; the Windows build reads the system's";
    const struct {
        const char *locale, *line; // UTF-8
    } cases[] = {
        {"C", "Sessão realizada em: 01/04/2027 17:15:04"},
        {"pt_BR.UTF-8", "Sessão realizada em: 04/01/2027 17:15:04"},
        {"en_US.UTF-8", "Sessão realizada em: 01/04/2027 05:15:04 PM"},
        {"de_DE.UTF-8", "Sessão realizada em: 04.01.2027 17:15:04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto f = cLibraryLocaleFormat(c.locale);
        // Stops the test here, since the settings are dereferenced below.
        ASSERT_TRUE(f) << c.locale
                       << " is not generated on this machine (scripts/install-deps.sh does it)";
        test::Session s;
        s.create();
        // The settings and the clock must be in place before the click, which writes the header
        // from them.
        s.form->locale = *f;
        s.clock.t = {2027, 1, 4, 17, 15, 4, 0};
        s.run(&TForm1::BitBtn2Click);
        ASSERT_GT(s.record().size(), 3U);
        EXPECT_EQ(s.record()[3], W(c.line));
    }
    // A locale the C library lacks gives nothing: the window then reads its toolkit's formats.
    EXPECT_FALSE(cLibraryLocaleFormat("xx_XX.UTF-8"));
}

} // namespace
} // namespace orv
