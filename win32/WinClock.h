#pragma once

#include "platform/core/Services.h"

#include <chrono>
#include <cstdint>

namespace orv {

// The Windows performance counter, the one steady clock of the Windows program: the timers'
// deadlines and the trial log's moments are read on it. Nanoseconds since an arbitrary start.
std::chrono::nanoseconds performanceCounterNow();

// A performance counter reading in microseconds, without overflowing for counters that run at
// 10 MHz or at the processor's frequency.
[[nodiscard]] std::int64_t counterMicroseconds(std::int64_t count, std::int64_t frequency);

// How the system's time zone stands now, as GetDynamicTimeZoneInformation gives it.
enum class ZoneState { Unknown, Standard, Daylight };
// Local time's distance ahead of UTC in minutes: the biases are UTC minus local time, the daylight
// bias counting only while summer time is in effect and the standard bias only outside it.
[[nodiscard]] int utcOffsetFromBiases(ZoneState state, long bias, long standardBias,
                                      long daylightBias);

// The local clock of the system, and its performance counter.
class WinClock : public Clock {
public:
    DateTime now() override;
    int utcOffsetMinutes() override;
    std::int64_t monotonicMicroseconds() override;
};

} // namespace orv
