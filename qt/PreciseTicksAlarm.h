#pragma once

// What PreciseTicks shares with its platform parts: the alarm that wakes the loop.

#include "PreciseTicks.h"

#include <chrono>
#include <functional>
#include <memory>

namespace orv {

// Wakes the event loop at an absolute moment of the steady clock, then calls rang.
class PreciseTicks::Alarm {
public:
    explicit Alarm(std::function<void()> rang) : rang_(std::move(rang)) {}
    virtual ~Alarm() = default;
    virtual void set(std::chrono::nanoseconds at) = 0;
    virtual void cancel() = 0;
    // How long before a deadline the alarm is set, the rest being waited out: waking from sleep
    // takes a tenth of a millisecond and more, which would make every step that much longer.
    virtual std::chrono::nanoseconds lead() const = 0;

protected:
    std::function<void()> rang_;
};

// An alarm on a timer descriptor (Wakeup::TimerDescriptor); nothing where the system has none.
std::unique_ptr<PreciseTicks::Alarm> descriptorAlarm(std::function<void()> rang);

} // namespace orv
