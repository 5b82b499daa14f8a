#pragma once

// What QtTicks shares with its platform parts: the alarm that wakes the loop.

#include "QtTicks.h"

#include <functional>
#include <memory>

namespace orv {

// An alarm on a timer descriptor (Wakeup::TimerDescriptor); nothing where the system has none.
std::unique_ptr<DeadlineTicks::Alarm> descriptorAlarm(std::function<void()> rang);

} // namespace orv
