#pragma once

#include "Timer.h"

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
        // For a timer whose ticks change what the participant sees: the step its next tick
        // ends. Such a tick is handled early by what that step's drawing has been taking, so that
        // its picture reaches the display at the deadline.
        std::function<int()> step = {};
    };

    virtual ~TickSource() = default;
    virtual void attach(std::vector<Timer> timers) = 0;
    virtual void update() = 0;
    // Runs an event of the user's input. A period it starts counts from the moment its change
    // reached the display (shown()), or without a display from the moment the input came; one
    // restarted inside a tick counts from the tick's deadline.
    virtual void input(const std::function<void()>& event) { event(); }
    // The display server has what the event being handled changed, from now on.
    virtual void shown() {}
};

} // namespace orv
