/*
 * Writes a time or a date as text by the user's settings. The time is put together from fixed
 * parts, while the date is made by walking the short date format one run of equal characters at a
 * time.
 */
#include "Locale.h"

namespace orv {

namespace {

// Keeps the last two digits only: 7 gives "07".
Bytes twoDigits(int v) {
    Bytes s;
    s += static_cast<char>('0' + (v / 10) % 10);
    s += static_cast<char>('0' + v % 10);
    return s;
}

} // namespace

Bytes formatTime(const LocaleFormat& locale, const DateTime& t) {
    int hour = t.hour;
    if (!locale.hour24) {
        // On a 12-hour clock 0 and 12 both show as 12, and 13 as 1.
        hour %= 12;
        if (hour == 0) hour = 12;
    }
    Bytes out = locale.hourLeadingZero ? twoDigits(hour) : std::to_string(hour);
    out += locale.timeSeparator + twoDigits(t.minute) + locale.timeSeparator + twoDigits(t.second);
    if (!locale.hour24) {
        // Chosen by t.hour, as hour has already lost the half of the day.
        const Bytes& designator = t.hour < 12 ? locale.amDesignator : locale.pmDesignator;
        out = locale.designatorFirst ? designator + " " + out : out + " " + designator;
    }
    return out;
}

Bytes formatDate(const LocaleFormat& locale, const DateTime& t) {
    const Bytes& f = locale.shortDateFormat;
    Bytes out;
    std::size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        std::size_t run = 1;
        while (i + run < f.size() && f[i + run] == c)
            ++run;
        switch (c) {
        case 'd':
            out += run >= 2 ? twoDigits(t.day) : std::to_string(t.day);
            break;
        case 'm':
        case 'M':
            out += run >= 2 ? twoDigits(t.month) : std::to_string(t.month);
            break;
        case 'y':
            // For 2024, "yy" gives "24" and "yyyy" gives "2024".
            out += run <= 2 ? twoDigits(t.year % 100) : std::to_string(t.year);
            break;
        case '/':
            for (std::size_t k = 0; k < run; ++k)
                out += locale.dateSeparator;
            break;
        case '\'':
        case '"': {
            // A quote left open takes the rest of the format. The index moves past the closing
            // quote here, so the step by run below is skipped.
            const std::size_t end = f.find(c, i + 1);
            const std::size_t stop = end == Bytes::npos ? f.size() : end;
            out += f.substr(i + 1, stop - i - 1);
            i = stop == f.size() ? stop : stop + 1;
            continue;
        }
        default:
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

} // namespace orv
