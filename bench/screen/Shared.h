#pragma once

// What the probe and its flipper share: their clock, and the pixels of a true-colour visual.

#include <cstdint>
#include <ctime>

namespace orv::screen {

// The monotonic clock in nanoseconds: the one moment scale of the probe, the flipper and the
// program's own trial table.
inline std::int64_t nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// How far a colour channel's mask lies from bit 0.
inline int shiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace orv::screen
