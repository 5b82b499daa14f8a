#pragma once

// What PreciseTicks shares with its platform parts: the alarm that wakes the loop.

#include "PreciseTicks.h"

#include <functional>
#include <memory>

namespace orv {

// An alarm on a timer descriptor (Wakeup::TimerDescriptor); nothing where the system has none.
std::unique_ptr<DeadlineTicks::Alarm> descriptorAlarm(std::function<void()> rang);

} // namespace orv
