#pragma once

#include "platform/core/DeadlineTicks.h"

#include <QObject>

namespace orv {

// How the event loop is woken before a tick's deadline.
enum class Wakeup {
    // A timer file descriptor with an absolute deadline (Linux): the loop wakes within
    // microseconds of the moment asked for.
    TimerDescriptor,
    // The loop's own precise timer, for systems without timer descriptors: it wakes within a
    // millisecond or two, so it is set earlier and the rest is waited out.
    LoopTimer,
};
// Timer descriptors where the system has them.
Wakeup bestWakeup();

// The form's timers on Qt's event loop: the deadlines, their order and the lead before a step are
// DeadlineTicks'; this gives each timer the alarm that wakes the loop.
class QtTicks : public QObject, public DeadlineTicks {
public:
    // clock: the monotonic clock the deadlines are on (the steady clock, but for tests).
    explicit QtTicks(Wakeup wakeup = bestWakeup(), Clock clock = {});
};

} // namespace orv
