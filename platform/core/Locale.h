#pragma once

#include "Services.h"
#include "Text.h"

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
    // d, dd day; M, MM (or m, mm) month; yy, yyyy year; "/" stands for dateSeparator; text in
    // quotes and any other character is copied.
    Bytes shortDateFormat = "dd/MM/yyyy";
    Bytes dateSeparator = "/";
};

// The settings from a locale's long time format and short date format and its designators, all in
// UTF-8. The formats are in the language Qt and Windows share: h and H the hour (h for a 12-hour
// clock, when a designator is shown too), m minutes, s seconds, d day, M month, y year, text in
// single quotes; designatorLetters names the letters that show the designator ("aA" for Qt's AP,
// "t" for Windows' tt). What Windows-1252 cannot hold is left out or replaced, so that every
// stamp stays readable.
[[nodiscard]] LocaleFormat localeFormatFromFormats(const std::string& timeFormat,
                                                   const std::string& dateFormat,
                                                   const std::string& am, const std::string& pm,
                                                   std::string_view designatorLetters);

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
