/*
 * Checks the text made for times and dates under different locale settings. Each case pairs a
 * LocaleFormat, built by a helper from positional arguments, with one of four fixed moments, and
 * one loop formats both stamps and compares them with the expected text.
 */
#include "platform/core/Locale.h"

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

// The two adjacent flags are easy to swap: 24-hour clock first, then the hour's leading zero. That
// zero concerns the hour alone; minutes and seconds keep two digits, as in "9:05:07".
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
    const DateTime morning{2026, 3, 17, 9, 5, 7, 0};
    const DateTime afternoon{2026, 3, 7, 15, 45, 0, 0};
    // Hours 0 and 12 are the edges of the 12-hour clock: both print as 12, with AM and PM
    // respectively.
    const DateTime midnight{2026, 12, 1, 0, 0, 9, 0};
    const DateTime noon{2026, 12, 1, 12, 30, 0, 0};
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
        // A "/" in the date format stands for the locale's separator, so "yyyy/MM/dd" with "-"
        // gives "2026-03-17"; quoted text is copied without its quotes.
        EXPECT_EQ(formatDate(c.locale, c.at), c.date) << c.name;
    }
}

} // namespace
} // namespace orv
