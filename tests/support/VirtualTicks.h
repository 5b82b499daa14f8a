#pragma once

// The window's timers on virtual time, on the schedule of support/VirtualTimers.h, but each tick
// goes through the window (dispatch, then redraw) like a real one.

#include "VirtualTimers.h"
#include "platform/core/TickSource.h"

#include <functional>

namespace orv::test {

class VirtualTicks : public TickSource {
public:
    explicit VirtualTicks(FakeClock& clock) : schedule_(&clock) {}

    void attach(std::vector<Timer> timers) override {
        for (Timer& t : timers)
            schedule_.track(*t.model, std::move(t.tick));
    }

    // A period restarted by the event just run starts now (inside a tick: at its due moment).
    void update() override { schedule_.sync(); }

    // Delivers every tick due up to now + ms, in time order.
    void advance(long long ms) { schedule_.advance(ms); }

    void shown() override {
        if (onShown) onShown();
    }
    // Called each time the window has handed an event's change to the display.
    std::function<void()> onShown;

private:
    VirtualSchedule schedule_;
};

} // namespace orv::test
