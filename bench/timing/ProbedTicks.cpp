/*
 * Wraps each timer's tick in clock readings and passes the calls on to inner_. While an input's
 * event runs, its time stands at the back of inputs_, and shown() moves it forward to the
 * display's moment. An update() within that event uses it to date the periods it finds started.
 */
#include "ProbedTicks.h"

namespace orv::bench {

void ProbedTicks::attach(std::vector<Timer> timers) {
    seen_.clear();
    for (Timer& t : timers) {
        seen_.push_back({t.model, t.model->period(), false});
        const TTimer* model = t.model;
        auto tick = std::move(t.tick);
        // The hooks are looked up at each tick, so they can be set or cleared after attach().
        t.tick = [this, model, tick] {
            if (beforeTick) beforeTick(*model, Steady::now());
            tick();
            if (afterTick) afterTick(*model, Steady::now());
        };
    }
    inner_.attach(std::move(timers));
}

void ProbedTicks::input(const std::function<void()>& event) {
    inputs_.push_back(Steady::now());
    inner_.input(event);
    inputs_.pop_back();
}

void ProbedTicks::shown() {
    const Steady::time_point now = Steady::now();
    if (!inputs_.empty()) inputs_.back() = now;
    if (shownAt) shownAt(now);
    inner_.shown();
}

void ProbedTicks::update() {
    inner_.update();
    const auto t = inputs_.empty() ? Steady::now() : inputs_.back();
    for (Seen& s : seen_) {
        // Switching on counts as a start, and so does a changed period while on.
        const bool started = s.model->Enabled() && (!s.enabled || s.period != s.model->period());
        s.enabled = s.model->Enabled();
        s.period = s.model->period();
        if (started && periodStarted) periodStarted(*s.model, t);
    }
}

} // namespace orv::bench
