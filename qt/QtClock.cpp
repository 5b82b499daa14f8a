/*
 * Reads local time and UTC offset through Qt, and monotonic time from std::chrono.
 */
#include "QtClock.h"

#include <QDateTime>

#include <chrono>

namespace orv {

DateTime QtClock::now() {
    // One reading supplies both parts, so midnight cannot fall between date and time.
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime h = t.time();
    return DateTime{d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec()};
}

int QtClock::utcOffsetMinutes() {
    // Seconds to minutes, negative west of Greenwich: -10800 gives -180.
    return QDateTime::currentDateTime().offsetFromUtc() / 60;
}

std::int64_t QtClock::monotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace orv
