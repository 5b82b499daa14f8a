#include "DeadlineTicks.h"

#include <algorithm>
#include <utility>

namespace orv {

using std::chrono::nanoseconds;

namespace {

nanoseconds steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

} // namespace

nanoseconds nextTickDeadline(nanoseconds start, long long& ticks, int intervalMs, nanoseconds now) {
    if (intervalMs < 1) return now;
    const nanoseconds step = std::chrono::milliseconds(intervalMs);
    if (start + (ticks + 1) * step < now - step) ticks = (now - start) / step - 1;
    const nanoseconds due = start + (ticks + 1) * step;
    return due > now ? due : now;
}

DeadlineTicks::DeadlineTicks(AlarmMaker alarms, Clock clock)
    : alarms_(std::move(alarms)), clock_(clock ? std::move(clock) : Clock(steadyNow)) {}

DeadlineTicks::~DeadlineTicks() = default;

void DeadlineTicks::attach(std::vector<Timer> timers) {
    timers_.clear();
    for (Timer& t : timers) {
        auto r = std::make_unique<Running>();
        r->timer = std::move(t);
        Running* raw = r.get();
        r->alarm = alarms_([this, raw] { fire(*raw); });
        timers_.push_back(std::move(r));
    }
}

void DeadlineTicks::update() {
    const nanoseconds t = now();
    for (auto& r : timers_) {
        const TTimer& m = *r->timer.model;
        if (!m.Enabled()) {
            stop(*r);
            r->active = false;
            continue;
        }
        if (r->active && r->period == m.period() && r->interval == m.Interval()) {
            // A tick armed before its handler drew (the screen now on another step, or the
            // step's drawing timed again) is set again for what its step now asks.
            const bool moved = r->timer.step && r->deliverAt != r->due - lead_.of(r->timer.step());
            if (!r->armed || moved) schedule(*r);
            continue;
        }
        // A restart inside a tick counts from that tick's deadline, and one by input from the
        // moment its picture was shown (without a display, the input's moment), unless the event
        // came so late that the whole new period is gone.
        const nanoseconds step = std::chrono::milliseconds(m.Interval() < 1 ? 0 : m.Interval());
        r->start = !origins_.empty() && t - origins_.back().at < step ? origins_.back().at : t;
        r->ticks = 0;
        r->period = m.period();
        r->interval = m.Interval();
        r->active = true;
        schedule(*r);
    }
}

void DeadlineTicks::input(const std::function<void()>& event) {
    origins_.push_back({now(), true});
    // Input inside a tick's handler (a box it opened) is not part of that tick's drawing.
    const std::optional<Drawing> outer = std::exchange(drawing_, std::nullopt);
    event();
    drawing_ = outer;
    origins_.pop_back();
}

void DeadlineTicks::shown() {
    const nanoseconds t = now();
    // Only the tick's first picture counts; a later one in the same handler is not its step.
    if (drawing_) {
        lead_.note(drawing_->step, t - drawing_->plannedAt);
        drawing_.reset();
    }
    if (!origins_.empty() && origins_.back().input) {
        Origin& o = origins_.back();
        if (!o.drawn) lead_.noteInput(t - o.at);
        o.drawn = true;
        o.at = t;
    }
}

void DeadlineTicks::schedule(Running& r) {
    const nanoseconds t = now();
    r.due = nextTickDeadline(r.start, r.ticks, r.interval, t);
    r.step = r.timer.step ? r.timer.step() : 0;
    r.deliverAt = r.timer.step ? r.due - lead_.of(r.step) : r.due;
    r.alarm->set(std::max(r.deliverAt - r.alarm->lead(), t));
    r.armed = true;
}

void DeadlineTicks::stop(Running& r) {
    if (!r.armed) return;
    r.alarm->cancel();
    r.armed = false;
}

void DeadlineTicks::fire(Running& r) {
    r.armed = false;
    if (!r.active) return;
    const nanoseconds rang = r.deliverAt;
    // Of the ticks due by now, the one that goes first is delivered; this one may wait its turn.
    // One due before this tick, or with it, goes first even when this tick is handled early:
    // it is handled at this tick's moment.
    Running* first = nullptr;
    for (auto& o : timers_) {
        if (o.get() != &r && (!o->armed || !o->active)) continue;
        if (!first || tickGoesFirst(o->due, o->interval, first->due, first->interval))
            first = o.get();
    }
    const nanoseconds at = std::min(first->deliverAt, rang);
    if (first != &r) {
        schedule(r);
        // Its alarm may have rung already, unseen: it must not deliver this tick again.
        stop(*first);
    }
    while (now() < at) {
    }
    deliver(*first);
}

void DeadlineTicks::deliver(Running& r) {
    ++r.ticks;
    const nanoseconds due = r.start + r.ticks * std::chrono::milliseconds(r.interval);
    // What the drawing takes counts from the moment the tick was to be handled: a tick handled
    // a little later (after one due with it, or woken late) is then handled that much earlier.
    const Drawing drawing{r.step, r.deliverAt};
    // The next deadline is set before the handler, so that a modal box it opens keeps it ticking.
    schedule(r);
    origins_.push_back({due, false});
    std::optional<Drawing> outer = std::exchange(drawing_, std::nullopt);
    if (r.timer.step) drawing_ = drawing;
    r.timer.tick();
    drawing_ = outer;
    origins_.pop_back();
    update();
}

} // namespace orv
