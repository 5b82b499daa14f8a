#pragma once

#include "Services.h"
#include "Text.h"

#include <optional>
#include <string>
#include <string_view>

namespace orv {

// The user's time and date settings, read at start-up and again when the system announces a
// change.
struct LocaleFormat {
    bool hour24 = true;
    bool hourLeadingZero = true;
    Bytes timeSeparator = ":";
    Bytes amDesignator = "AM";
    Bytes pmDesignator = "PM";
    bool designatorFirst = false;
    // d, dd day; M, MM (or m, mm) month; yyyy year (yy two digits, which no locale's format read
    // below gives); "/" stands for dateSeparator; text in quotes and any other character is
    // copied.
    Bytes shortDateFormat = "dd/MM/yyyy";
    Bytes dateSeparator = "/";
};

// The settings from a locale's long time format and short date format and its designators, all in
// UTF-8. The formats are in the language Qt and Windows share: h and H the hour (h for a 12-hour
// clock, when a designator is shown too), m minutes, s seconds, d day, M month, y year, text in
// single quotes; designatorLetters names the letters that show the designator ("aA" for Qt's AP,
// "t" for Windows' tt). What Windows-1252 cannot hold is left out or replaced, so that every
// stamp stays readable. The year always has four digits: a format with a two-digit year (yy) is
// widened to yyyy, so that every build in every locale writes the century.
[[nodiscard]] LocaleFormat localeFormatFromFormats(const std::string& timeFormat,
                                                   const std::string& dateFormat,
                                                   const std::string& am, const std::string& pm,
                                                   std::string_view designatorLetters);

// The same from the formats a C library keeps for a locale, in strftime's language and UTF-8: its
// date format (D_FMT), time format (T_FMT), 12-hour time format (T_FMT_AMPM, which %r stands
// for) and designators (AM_STR, PM_STR). %I and %H are hours with a leading zero, %l, %k and
// %-H without; %p shows the designator, %P in lower case.
[[nodiscard]] LocaleFormat localeFormatFromCFormats(const std::string& dateFormat,
                                                    const std::string& timeFormat,
                                                    const std::string& timeFormatAmPm,
                                                    const std::string& am, const std::string& pm);

// The settings from the formats the C library keeps for the locale named ("de_DE.UTF-8"), or,
// for an empty name, for the user's time settings (LC_ALL, else LC_TIME, else LANG, else C).
// Nothing when the C library has no such locale, or keeps no formats (Windows' runtime; the
// Windows build reads the system's own).
[[nodiscard]] std::optional<LocaleFormat> cLibraryLocaleFormat(const std::string& name);

// The long time format: hour, separator, two-digit minutes and seconds, and for a 12-hour clock
// the designator before or after.
Bytes formatTime(const LocaleFormat& locale, const DateTime& t);
Bytes formatDate(const LocaleFormat& locale, const DateTime& t);

// Puts the C library's numbers back in the C locale (a full stop before the decimals, no
// grouping) whatever LANG, LC_ALL or LC_NUMERIC say, and leaves its other settings alone. Qt's
// application object takes every setting from the environment, and the libraries that write
// files (the workbook's) format numbers through it: each program calls this once, right after its
// application object.
void keepNumbersInCLocale();

} // namespace orv
