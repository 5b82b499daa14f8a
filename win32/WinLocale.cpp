/*
 * Asks Windows for a locale's time picture, short date picture and two designators as UTF-16,
 * turns them into UTF-8 and leaves their reading to localeFormatFromFormats. Nothing is kept
 * between calls, so a later call picks up changed settings.
 */
#include "WinLocale.h"

#include "WinText.h"

#include <windows.h>

namespace orv {

namespace {

std::wstring localeInfo(const wchar_t* locale, LCTYPE type) {
    // The first call only measures, NUL included: "HH:mm:ss" gives 9, and the text is cut to 8 at
    // the end. A failure of either call gives an empty text.
    const int size = GetLocaleInfoEx(locale, type, nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoEx(locale, type, text.data(), size) <= 0) return {};
    text.resize(static_cast<std::size_t>(size - 1)); // the NUL at its end
    return text;
}

} // namespace

LocaleFormat localeFormatFromPictures(const std::wstring& timeFormat, const std::wstring& shortDate,
                                      const std::wstring& am, const std::wstring& pm) {
    // "t" and "tt" show the designator.
    return localeFormatFromFormats(utf8FromWide(timeFormat), utf8FromWide(shortDate),
                                   utf8FromWide(am), utf8FromWide(pm), "t");
}

LocaleFormat readLocaleFormatOf(const wchar_t* locale) {
    return localeFormatFromPictures(
        localeInfo(locale, LOCALE_STIMEFORMAT), localeInfo(locale, LOCALE_SSHORTDATE),
        localeInfo(locale, LOCALE_S1159), localeInfo(locale, LOCALE_S2359));
}

LocaleFormat readLocaleFormat() {
    return readLocaleFormatOf(LOCALE_NAME_USER_DEFAULT);
}

} // namespace orv
