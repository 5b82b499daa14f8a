// The Windows clock: local time, its distance from UTC and the performance counter, read from
// the system (under Wine here, which takes the zone from the machine it runs on).
#include "win32/WinClock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <limits>

namespace orv {
namespace {

TEST(WinClock, OffsetCountsTheBiasOfTheSeasonInEffect) {
    struct Case {
        const char* zone;
        ZoneState state;
        long bias, standardBias, daylightBias;
        int offset;
    };
    const Case cases[] = {
        {"Brasília, no summer time", ZoneState::Unknown, 180, 0, 0, -180},
        {"Berlin in winter", ZoneState::Standard, -60, 0, -60, 60},
        {"Berlin in summer", ZoneState::Daylight, -60, 0, -60, 120},
        {"New York in summer", ZoneState::Daylight, 300, 0, -60, -240},
        {"India", ZoneState::Unknown, -330, 0, 0, 330},
        // A zone whose rules give its standard time a bias of its own.
        {"a standard bias", ZoneState::Standard, 0, 30, -30, -30},
        // Without summer time in effect a daylight bias given by the zone does not count.
        {"summer time not in effect", ZoneState::Unknown, 180, 0, -60, -180},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utcOffsetFromBiases(c.state, c.bias, c.standardBias, c.daylightBias), c.offset)
            << c.zone;
}

TEST(WinClock, CounterReadingsBecomeMicrosecondsWithoutOverflow) {
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max() / 2;
    EXPECT_EQ(counterMicroseconds(10'000'000, 10'000'000), 1'000'000);
    EXPECT_EQ(counterMicroseconds(15, 10'000'000), 1); // 1.5 µs, rounded down
    EXPECT_EQ(counterMicroseconds(big, 10'000'000), big / 10);
    // A counter at a processor's 3 GHz, after a year of running.
    constexpr std::int64_t year = 3'000'000'000LL * 86400 * 365;
    EXPECT_EQ(counterMicroseconds(year + 3000, 3'000'000'000LL), 86400LL * 365 * 1'000'000 + 1);
}

TEST(WinClock, LocalTimeIsUtcMovedByTheOffset) {
    WinClock clock;
    // The offset read on both sides of the two clock readings: a change of season between them
    // is seen.
    const int before = clock.utcOffsetMinutes();
    const DateTime local = clock.now();
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    const int after = clock.utcOffsetMinutes();
    ASSERT_EQ(before, after);

    const SYSTEMTIME asSystem{static_cast<WORD>(local.year),
                              static_cast<WORD>(local.month),
                              0,
                              static_cast<WORD>(local.day),
                              static_cast<WORD>(local.hour),
                              static_cast<WORD>(local.minute),
                              static_cast<WORD>(local.second),
                              static_cast<WORD>(local.millisecond)};
    FILETIME l, u;
    ASSERT_TRUE(SystemTimeToFileTime(&asSystem, &l));
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &u));
    const auto ticks = [](const FILETIME& f) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) |
                                         f.dwLowDateTime);
    };
    constexpr std::int64_t perMinute = 600'000'000; // 100 ns units
    const std::int64_t apart = ticks(l) - ticks(u);
    // The two readings are microseconds apart: rounded to the minute they differ by the offset.
    const std::int64_t minutes = (apart + (apart < 0 ? -perMinute : perMinute) / 2) / perMinute;
    EXPECT_EQ(minutes, before);
}

TEST(WinClock, MonotonicMicrosecondsAreThePerformanceCounter) {
    WinClock clock;
    std::int64_t last = clock.monotonicMicroseconds();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t first = clock.monotonicMicroseconds();
        const auto counter = performanceCounterNow().count();
        const std::int64_t second = clock.monotonicMicroseconds();
        ASSERT_LE(last, first);
        ASSERT_LE(first * 1000, counter);
        ASSERT_LE(counter, second * 1000 + 999);
        last = second;
    }
}

} // namespace
} // namespace orv
