#pragma once

#include "platform/core/Services.h"

namespace orv {

// The system's local clock.
class QtClock : public Clock {
public:
    DateTime now() override;
};

} // namespace orv
