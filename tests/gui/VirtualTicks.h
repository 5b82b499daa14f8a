#pragma once

// The window's timers on virtual time, as tests/support/VirtualTimers runs them, but each tick
// goes through the window (dispatch, then redraw) like a real one.

#include "platform/qt/TickSource.h"
#include "tests/support/Fakes.h"

namespace orv::test {

class VirtualTicks : public TickSource {
public:
    explicit VirtualTicks(FakeClock& clock) : clock_(clock) {}

    void attach(std::vector<Timer> timers) override {
        for (Timer& t : timers) {
            const std::uint64_t period = t.model->period();
            timers_.push_back({std::move(t), period, 0, 0});
        }
    }

    // A period restarted by the event just run starts now (inside a tick: at its due moment).
    void update() override {
        for (auto& t : timers_)
            if (t.timer.model->period() != t.period) {
                t.period = t.timer.model->period();
                t.start = now_;
                t.ticks = 0;
            }
    }

    // Delivers every tick due up to now + ms, in time order.
    void advance(long long ms) {
        update();
        const long long target = now_ + ms;
        for (;;) {
            Tracked* next = nullptr;
            long long due = 0;
            for (auto& t : timers_) {
                if (!t.timer.model->Enabled()) continue;
                const long long step = t.timer.model->Interval() < 1 ? 0 : t.timer.model->Interval();
                const long long d = t.start + (t.ticks + 1) * step;
                if (!next || d < due) {
                    next = &t;
                    due = d;
                }
            }
            if (!next || due > target) break;
            move(due);
            ++next->ticks;
            next->timer.tick();
        }
        move(target);
    }

private:
    struct Tracked {
        Timer timer;
        std::uint64_t period;
        long long start;
        long long ticks;
    };
    void move(long long to) {
        clock_.advanceMs(to - now_);
        now_ = to;
    }

    FakeClock& clock_;
    std::vector<Tracked> timers_;
    long long now_ = 0;
};

} // namespace orv::test
