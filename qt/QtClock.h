#pragma once

#include "platform/core/Services.h"

namespace orv {

// The system's local clock, and its steady clock (the one the timer deadlines count on).
class QtClock : public Clock {
public:
    DateTime now() override;
    int utcOffsetMinutes() override;
    std::int64_t monotonicMicroseconds() override;
};

} // namespace orv
