#include "WinLocale.h"

#include "WideText.h"

#include <windows.h>

#include <vector>

namespace orv {

namespace {

// One element of a picture: a run of one format letter, quoted text, or a single other
// character.
struct Token {
    std::wstring text;
    bool quoted = false;
};

bool isFormatLetter(wchar_t c) {
    return std::wstring_view(L"hHmstdMy").find(c) != std::wstring_view::npos;
}

std::vector<Token> tokenize(const std::wstring& picture) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const wchar_t c = picture[i];
        if (c == L'\'') {
            std::size_t end = picture.find(L'\'', i + 1);
            if (end == std::wstring::npos) end = picture.size();
            out.push_back({picture.substr(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        std::size_t run = 1;
        if (isFormatLetter(c))
            while (i + run < picture.size() && picture[i + run] == c)
                ++run;
        out.push_back({picture.substr(i, run), false});
        i += run;
    }
    return out;
}

bool is(const Token& t, wchar_t letter) {
    return !t.quoted && !t.text.empty() && t.text[0] == letter;
}
bool isHour(const Token& t) {
    return is(t, L'h') || is(t, L'H');
}
bool isDateField(const Token& t) {
    return is(t, L'd') || is(t, L'M') || is(t, L'y');
}

// Whether the record can hold a text as it is: every character has a Windows-1252 byte.
bool writable(const std::wstring& text) {
    return wideFromCp1252(cp1252FromWide(text)) == text;
}

std::wstring localeInfo(LCTYPE type) {
    const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size) <= 0) return {};
    text.resize(static_cast<std::size_t>(size - 1)); // the NUL at its end
    return text;
}

} // namespace

LocaleFormat localeFormatFromPictures(const std::wstring& timeFormat, const std::wstring& shortDate,
                                      const std::wstring& am, const std::wstring& pm) {
    LocaleFormat out;
    // Designators the record cannot hold, or cannot tell apart, would leave morning and
    // afternoon the same; the record then says AM and PM.
    if (writable(am) && writable(pm) && !am.empty() && !pm.empty() && am != pm) {
        out.amDesignator = cp1252FromWide(am);
        out.pmDesignator = cp1252FromWide(pm);
    }

    const std::vector<Token> time = tokenize(timeFormat);
    std::size_t hourAt = time.size(), designatorAt = time.size();
    for (std::size_t i = 0; i < time.size(); ++i) {
        if (hourAt == time.size() && isHour(time[i])) hourAt = i;
        if (designatorAt == time.size() && is(time[i], L't')) designatorAt = i;
    }
    // A picture's hour letter says the clock: h for 12 hours, H for 24.
    if (hourAt < time.size()) {
        const Token& hour = time[hourAt];
        out.hour24 = hour.text[0] == L'H';
        out.hourLeadingZero = hour.text.size() >= 2;
        // A separator with no Windows-1252 form would come out as "?": ":" stands in for it.
        if (hourAt + 1 < time.size() && !time[hourAt + 1].text.empty() &&
            writable(time[hourAt + 1].text.substr(0, 1)))
            out.timeSeparator = cp1252FromWide(time[hourAt + 1].text.substr(0, 1));
    }
    out.designatorFirst = !out.hour24 && designatorAt < hourAt;

    // The first character between fields is the separator; "/" stands for it in the pattern.
    // Text the record cannot hold would come out as "?", which reads like an unknown digit: it is
    // left out, and where it alone stood between two fields the separator takes its place.
    std::wstring separator;
    std::wstring pattern;
    bool apart = true;    // something written since the last field (or no field yet)
    bool dropped = false; // text left out since the last field
    for (const Token& t : tokenize(shortDate)) {
        if (isDateField(t)) {
            if (dropped && !apart) pattern += L'/';
            const wchar_t c = t.text[0];
            if (c == L'y')
                pattern += t.text.size() <= 2 ? L"yy" : L"yyyy";
            else
                pattern += std::wstring(t.text.size() >= 2 ? 2 : 1, c);
            apart = false;
            dropped = false;
            continue;
        }
        if (!writable(t.text)) {
            dropped = true;
            continue;
        }
        if (t.quoted) {
            pattern += L'\'' + t.text + L'\'';
        } else {
            if (separator.empty()) separator = t.text;
            pattern += t.text == separator ? std::wstring(L"/") : t.text;
        }
        apart = true;
    }
    if (!separator.empty()) out.dateSeparator = cp1252FromWide(separator);
    out.shortDateFormat = cp1252FromWide(pattern);
    return out;
}

LocaleFormat readLocaleFormat() {
    return localeFormatFromPictures(localeInfo(LOCALE_STIMEFORMAT), localeInfo(LOCALE_SSHORTDATE),
                                    localeInfo(LOCALE_S1159), localeInfo(LOCALE_S2359));
}

} // namespace orv
