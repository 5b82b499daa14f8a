#pragma once

#include "Services.h"
#include "Text.h"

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

// The long time format: hour, separator, two-digit minutes and seconds, and for a 12-hour clock
// the designator before or after.
Bytes formatTime(const LocaleFormat& locale, const DateTime& t);
Bytes formatDate(const LocaleFormat& locale, const DateTime& t);

} // namespace orv
