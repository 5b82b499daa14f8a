#include "QtLocale.h"

#include <QLocale>

namespace orv {

LocaleFormat localeFormatFrom(const QString& timeFormat, const QString& dateFormat,
                              const QString& am, const QString& pm) {
    // "AP", "ap", "A" and "a" show the designator; Qt's "t" is the time zone, which no stamp shows.
    return localeFormatFromFormats(timeFormat.toStdString(), dateFormat.toStdString(),
                                   am.toStdString(), pm.toStdString(), "aA");
}

LocaleFormat systemLocaleFormat() {
    // The system's own formats where the C library keeps them (the user's LC_TIME), as the
    // Windows build reads Windows' own; Qt's for a locale the C library lacks.
    if (const auto own = cLibraryLocaleFormat({})) return *own;
    const QLocale l = QLocale::system();
    return localeFormatFrom(l.timeFormat(QLocale::LongFormat), l.dateFormat(QLocale::ShortFormat),
                            l.amText(), l.pmText());
}

} // namespace orv
