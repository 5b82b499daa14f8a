/*
 * Splits a single reading of the local time, so date and time cannot straddle midnight.
 */
#include "QtClock.h"

#include <QDateTime>

namespace orv {

DateTime QtClock::now() {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return DateTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()};
}

} // namespace orv
