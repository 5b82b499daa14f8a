#include "Locale.h"

#include <clocale>
#include <vector>

namespace orv {

namespace {

// One element of a format: a run of one letter, quoted text, or a single other character.
struct Token {
    std::string text; // UTF-8
    bool quoted = false;
};

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of the UTF-8 character that starts at i.
std::size_t characterLength(const std::string& text, std::size_t i) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

std::vector<Token> tokenize(const std::string& format) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '\'') {
            std::size_t end = format.find('\'', i + 1);
            if (end == std::string::npos) end = format.size();
            out.push_back({format.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        std::size_t run = characterLength(format, i);
        if (isAsciiLetter(c))
            while (i + run < format.size() && format[i + run] == c)
                ++run;
        out.push_back({format.substr(i, run), false});
        i += run;
    }
    return out;
}

bool startsWith(const Token& t, std::string_view letters) {
    return !t.quoted && !t.text.empty() && letters.find(t.text[0]) != std::string_view::npos;
}

// Whether the record can hold a text as it is: every character has a Windows-1252 byte.
bool writable(const std::string& text) {
    return cp1252ToUtf8(utf8ToCp1252(text)) == text;
}

// Keeps the last two digits only: 7 gives "07".
Bytes twoDigits(int v) {
    Bytes s;
    s += static_cast<char>('0' + (v / 10) % 10);
    s += static_cast<char>('0' + v % 10);
    return s;
}

} // namespace

LocaleFormat localeFormatFromFormats(const std::string& timeFormat, const std::string& dateFormat,
                                     const std::string& am, const std::string& pm,
                                     std::string_view designatorLetters) {
    LocaleFormat out;
    // Designators the record cannot hold, or cannot tell apart, would leave morning and
    // afternoon the same; the record then says AM and PM.
    if (writable(am) && writable(pm) && !am.empty() && !pm.empty() && am != pm) {
        out.amDesignator = utf8ToCp1252(am);
        out.pmDesignator = utf8ToCp1252(pm);
    }

    const std::vector<Token> time = tokenize(timeFormat);
    std::size_t hourAt = time.size(), designatorAt = time.size();
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (hourAt == time.size() && startsWith(time[i], "hH")) hourAt = i;
        if (designatorAt == time.size() && startsWith(time[i], designatorLetters)) designatorAt = i;
    }
    out.hour24 =
        designatorAt == time.size() || (hourAt < time.size() && time[hourAt].text[0] == 'H');
    if (hourAt < time.size()) {
        out.hourLeadingZero = time[hourAt].text.size() >= 2;
        // A separator with no Windows-1252 form would come out as "?": ":" stands in for it.
        if (hourAt + 1 < time.size() && !time[hourAt + 1].text.empty()) {
            const std::string& next = time[hourAt + 1].text;
            const std::string first = next.substr(0, characterLength(next, 0));
            if (writable(first)) out.timeSeparator = utf8ToCp1252(first);
        }
    }
    out.designatorFirst = !out.hour24 && designatorAt < hourAt;

    // The first character between fields is the separator; "/" stands for it in the pattern.
    // Text the record cannot hold would come out as "?", which reads like an unknown digit: it is
    // left out, and where it alone stood between two fields the separator takes its place.
    std::string separator;
    std::string pattern;
    bool apart = true;    // something written since the last field (or no field yet)
    bool dropped = false; // text left out since the last field
    for (const Token& t : tokenize(dateFormat)) {
        if (startsWith(t, "dMy")) {
            if (dropped && !apart) pattern += '/';
            const char c = t.text[0];
            if (c == 'y')
                pattern += "yyyy";
            else
                pattern += std::string(t.text.size() >= 2 ? 2 : 1, c);
            apart = false;
            dropped = false;
            continue;
        }
        if (!writable(t.text)) {
            dropped = true;
            continue;
        }
        if (t.quoted) {
            pattern += '\'' + t.text + '\'';
        } else {
            if (separator.empty()) separator = t.text;
            pattern += t.text == separator ? std::string("/") : t.text;
        }
        apart = true;
    }
    if (!separator.empty()) out.dateSeparator = utf8ToCp1252(separator);
    out.shortDateFormat = utf8ToCp1252(pattern);
    return out;
}

namespace {

// A strftime format in the picture language above: each conversion a stamp can show becomes its
// letters ("t" the designator), literal text with letters is quoted, and the rest (weekday, month
// name, time zone) is left out; %r stands for ampm, the locale's 12-hour time. lowerDesignator
// tells whether %P asked for the designator in lower case.
std::string pictureOfCFormat(std::string_view format, std::string_view ampm, bool& lowerDesignator,
                             int depth = 0) {
    std::string out;
    std::string literal;
    auto flush = [&] {
        bool letters = false;
        for (const char c : literal)
            letters = letters || isAsciiLetter(c);
        out += letters ? '\'' + literal + '\'' : literal;
        literal.clear();
    };
    auto field = [&](const char* picture) {
        flush();
        out += picture;
    };
    auto composite = [&](std::string_view expansion) {
        flush();
        if (depth < 2) out += pictureOfCFormat(expansion, ampm, lowerDesignator, depth + 1);
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            if (format[i] != '\'') literal += format[i];
            continue;
        }
        // Flags, a width and the E or O modifier: "-" and "_" leave out the leading zero, "0"
        // asks for it.
        bool noZero = false, zero = false;
        while (++i < format.size() &&
               std::string_view("-_0^#").find(format[i]) != std::string_view::npos) {
            noZero = noZero || format[i] == '-' || format[i] == '_';
            zero = zero || format[i] == '0';
        }
        while (i < format.size() && format[i] >= '0' && format[i] <= '9')
            ++i;
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
        if (i >= format.size()) break;
        auto padded = [&](const char* two, const char* one, bool padsWithZero) {
            field(!noZero && (padsWithZero || zero) ? two : one);
        };
        switch (format[i]) {
        case '%':
            literal += '%';
            break;
        case 'n': // a record line holds no line break or tab
        case 't':
            literal += ' ';
            break;
        case 'd':
            padded("dd", "d", true);
            break;
        case 'e':
            padded("dd", "d", false);
            break;
        case 'm':
            padded("MM", "M", true);
            break;
        case 'b':
        case 'B':
        case 'h':
            field("MMM");
            break;
        case 'y':
            field("yy");
            break;
        case 'Y':
            field("yyyy");
            break;
        case 'H':
            padded("HH", "H", true);
            break;
        case 'k':
            padded("HH", "H", false);
            break;
        case 'I':
            padded("hh", "h", true);
            break;
        case 'l':
            padded("hh", "h", false);
            break;
        case 'M':
            field("mm");
            break;
        case 'S':
            field("ss");
            break;
        case 'P':
            lowerDesignator = true;
            [[fallthrough]];
        case 'p':
            field("tt");
            break;
        case 'T':
            composite("%H:%M:%S");
            break;
        case 'R':
            composite("%H:%M");
            break;
        case 'D':
            composite("%m/%d/%y");
            break;
        case 'F':
            composite("%Y-%m-%d");
            break;
        case 'r':
            composite(ampm.empty() ? std::string_view("%I:%M:%S %p") : ampm);
            break;
        default:
            break;
        }
    }
    flush();
    return out;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

LocaleFormat localeFormatFromCFormats(const std::string& dateFormat, const std::string& timeFormat,
                                      const std::string& timeFormatAmPm, const std::string& am,
                                      const std::string& pm) {
    bool lower = false, unused = false;
    const std::string time = pictureOfCFormat(timeFormat, timeFormatAmPm, lower);
    const std::string date = pictureOfCFormat(dateFormat, timeFormatAmPm, unused);
    return localeFormatFromFormats(time, date, lower ? lowerAscii(am) : am,
                                   lower ? lowerAscii(pm) : pm, "t");
}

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

void keepNumbersInCLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace orv
