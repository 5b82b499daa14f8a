/*
 * Reads the performance counter for steady time and the system's local clock for dates and the UTC
 * offset. Counter readings go through one scaling helper, to nanoseconds for durations and to
 * microseconds for the clock class. The offset arithmetic is separate from the system query, so it
 * depends on its arguments alone.
 */
#include "WinClock.h"

#include <windows.h>

namespace orv {

namespace {

std::int64_t counterFrequency() {
    // Fixed at boot: read once.
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    return frequency;
}

std::int64_t counterNow() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<std::int64_t>(c.QuadPart);
}

// count / frequency seconds in the unit of perSecond, split so that count * perSecond never
// overflows.
std::int64_t scaled(std::int64_t count, std::int64_t frequency, std::int64_t perSecond) {
    // Whole seconds are scaled first, then the remainder, which is below frequency. At 10,000,000
    // Hz a count of 25,000,001 in microseconds gives 2,000,000 + 500,000, the fraction cut off.
    // The frequency must not be zero.
    return count / frequency * perSecond + count % frequency * perSecond / frequency;
}

} // namespace

std::chrono::nanoseconds performanceCounterNow() {
    return std::chrono::nanoseconds(scaled(counterNow(), counterFrequency(), 1'000'000'000));
}

std::int64_t counterMicroseconds(std::int64_t count, std::int64_t frequency) {
    return scaled(count, frequency, 1'000'000);
}

// A bias of -60 with a daylight bias of -60 totals -120 in summer, hence 120 minutes ahead of UTC.
// In the Unknown state the base bias counts alone.
int utcOffsetFromBiases(ZoneState state, long bias, long standardBias, long daylightBias) {
    long total = bias;
    if (state == ZoneState::Daylight) total += daylightBias;
    if (state == ZoneState::Standard) total += standardBias;
    return static_cast<int>(-total);
}

DateTime WinClock::now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return DateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

int WinClock::utcOffsetMinutes() {
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    const DWORD state = GetDynamicTimeZoneInformation(&zone);
    // A failed query reports local time as equal to UTC.
    if (state == TIME_ZONE_ID_INVALID) return 0;
    const ZoneState z = state == TIME_ZONE_ID_DAYLIGHT   ? ZoneState::Daylight
                        : state == TIME_ZONE_ID_STANDARD ? ZoneState::Standard
                                                         : ZoneState::Unknown;
    return utcOffsetFromBiases(z, zone.Bias, zone.StandardBias, zone.DaylightBias);
}

std::int64_t WinClock::monotonicMicroseconds() {
    return counterMicroseconds(counterNow(), counterFrequency());
}

} // namespace orv
