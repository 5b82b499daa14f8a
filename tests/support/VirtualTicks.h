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
    void update() override {
        schedule_.sync();
        if (onUpdate) onUpdate();
    }

    long long now() const { return schedule_.now(); }
    // Delivers every tick and every call due up to now + ms, in time order.
    void advance(long long ms) { schedule_.advance(ms); }
    // Fires one tick of a timer at once, as the loop would deliver it (tests of single steps).
    void tick(TTimer& timer) { schedule_.fireNow(timer); }
    // Notes period restarts made outside a tick, at the current moment.
    void sync() { schedule_.sync(); }
    // A call of the window's for later, on the same virtual time as the ticks.
    void callLater(long long ms, std::function<void()> f) { schedule_.callLater(ms, std::move(f)); }

    void shown() override {
        if (onShown) onShown();
    }
    // Called each time the window has handed an event's change to the display.
    std::function<void()> onShown;
    // Called each time the window has had the timers look at the model again.
    std::function<void()> onUpdate;

private:
    VirtualSchedule schedule_;
};

} // namespace orv::test
