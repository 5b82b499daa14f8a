#pragma once

#include "platform/core/Locale.h"

#include <QString>

namespace orv {

// The time and date settings from a locale's long time format and short date format, written
// in Qt's format language ("HH:mm:ss", "h:mm:ss AP", "dd/MM/yyyy"), and its designators.
[[nodiscard]] LocaleFormat localeFormatFrom(const QString& timeFormat, const QString& dateFormat,
                                            const QString& am, const QString& pm);

// The settings of the user's locale as the system reports them now: the formats the C library
// keeps for the user's time settings (LC_ALL, LC_TIME, LANG), or, when it has no such locale,
// Qt's formats for it.
LocaleFormat systemLocaleFormat();

} // namespace orv
