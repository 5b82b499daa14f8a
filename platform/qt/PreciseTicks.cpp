#include "PreciseTicks.h"

namespace orv {

using std::chrono::nanoseconds;

long long nextTickDelay(nanoseconds start, long long& ticks, int intervalMs, nanoseconds now) {
    if (intervalMs < 1) return 0;
    const nanoseconds step = std::chrono::milliseconds(intervalMs);
    if (start + (ticks + 1) * step < now - step) ticks = (now - start) / step - 1;
    const nanoseconds wait = start + (ticks + 1) * step - now;
    if (wait <= nanoseconds(0)) return 0;
    return (wait.count() + 999'999) / 1'000'000;
}

nanoseconds PreciseTicks::now() {
    return std::chrono::duration_cast<nanoseconds>(Steady::now().time_since_epoch());
}

void PreciseTicks::attach(std::vector<Timer> timers) {
    timers_.clear();
    for (Timer& t : timers) {
        auto r = std::make_unique<Running>();
        r->timer = std::move(t);
        r->qt.setSingleShot(true);
        r->qt.setTimerType(Qt::PreciseTimer);
        Running* raw = r.get();
        QObject::connect(&r->qt, &QTimer::timeout, this, [this, raw] { fire(*raw); });
        timers_.push_back(std::move(r));
    }
}

void PreciseTicks::update() {
    const nanoseconds t = now();
    for (auto& r : timers_) {
        const TTimer& m = *r->timer.model;
        if (!m.Enabled()) {
            r->qt.stop();
            r->active = false;
            continue;
        }
        if (r->active && r->period == m.period() && r->interval == m.Interval()) {
            if (!r->qt.isActive()) schedule(*r);
            continue;
        }
        // A restart inside a tick counts from that tick's deadline, unless the tick came so
        // late that the whole new period would already be gone.
        const nanoseconds step = std::chrono::milliseconds(m.Interval() < 1 ? 0 : m.Interval());
        r->start = tickDue_ && t - *tickDue_ < step ? *tickDue_ : t;
        r->ticks = 0;
        r->period = m.period();
        r->interval = m.Interval();
        r->active = true;
        schedule(*r);
    }
}

void PreciseTicks::schedule(Running& r) {
    r.qt.start(static_cast<int>(nextTickDelay(r.start, r.ticks, r.interval, now())));
}

void PreciseTicks::fire(Running& r) {
    if (!r.active) return;
    ++r.ticks;
    const nanoseconds due = r.start + r.ticks * std::chrono::milliseconds(r.interval);
    // The next deadline is set before the handler, so that a modal box it opens keeps it ticking.
    schedule(r);
    const auto outer = tickDue_;
    tickDue_ = due;
    r.timer.tick();
    tickDue_ = outer;
    update();
}

} // namespace orv
