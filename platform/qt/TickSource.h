#pragma once

#include "platform/core/Timer.h"

#include <functional>
#include <vector>

namespace orv {

// Delivers the ticks of the form's timers. After every event the window calls update(), and the
// source starts, restarts or stops each timer as its model now says.
class TickSource {
public:
    struct Timer {
        TTimer* model;
        std::function<void()> tick;
    };

    virtual ~TickSource() = default;
    virtual void attach(std::vector<Timer> timers) = 0;
    virtual void update() = 0;
    // Runs an event of the user's input. A period it starts counts from the moment the input
    // came, not from the end of its handler and redraw, as one restarted inside a tick counts
    // from the tick's deadline.
    virtual void input(const std::function<void()>& event) { event(); }
};

} // namespace orv
