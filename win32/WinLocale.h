#pragma once

#include "platform/core/Locale.h"

#include <string>

namespace orv {

// The time and date settings from a locale's long time format and short date format, written as
// Windows format pictures ("HH:mm:ss", "h:mm:ss tt", "dd/MM/yyyy", text in single quotes), and
// its morning and afternoon designators.
[[nodiscard]] LocaleFormat localeFormatFromPictures(const std::wstring& timeFormat,
                                                    const std::wstring& shortDate,
                                                    const std::wstring& am, const std::wstring& pm);

// The settings of the user's locale as the system reports them now; the window reads them again
// when the system announces a change of its settings (WM_SETTINGCHANGE).
[[nodiscard]] LocaleFormat readLocaleFormat();
// The settings of the locale named ("pt-BR"; "" the invariant one), as the user would have them
// with that locale chosen.
[[nodiscard]] LocaleFormat readLocaleFormatOf(const wchar_t* locale);

} // namespace orv
