/*
 * Keeps timers and one-off calls on a time that moves only when a test asks. Advancing repeatedly
 * picks the earliest due tick or call, moves the time and any clock there, runs it, then looks for
 * restarted periods, since what just ran may have changed the schedule. The form's timers use this
 * same schedule, their handlers wrapped in the form's dispatch.
 */
#include "VirtualTimers.h"

namespace orv::test {

void VirtualSchedule::track(TTimer& timer, std::function<void()> fire) {
    timers_.push_back({&timer, std::move(fire), timer.period(), now_, 0});
}

void VirtualSchedule::callLater(long long ms, std::function<void()> f) {
    calls_.push_back({now_ + (ms < 0 ? 0 : ms), std::move(f)});
}

// A changed period number marks a restart: ticks are then counted afresh from the current moment.
void VirtualSchedule::sync() {
    for (auto& t : timers_) {
        if (t.timer->period() != t.period) {
            t.period = t.timer->period();
            t.start = now_;
            t.ticks = 0;
        }
    }
}

void VirtualSchedule::advance(long long ms) {
    sync();
    const long long target = now_ + ms;
    for (;;) {
        // The same order as the window's real ticks: see tickGoesFirst.
        Tracked* next = nullptr;
        long long due = 0;
        for (auto& t : timers_) {
            if (!t.timer->Enabled()) continue;
            const long long step = t.timer->Interval() < 1 ? 0 : t.timer->Interval();
            // Reckoned from the period's start: start 0, interval 10 and two ticks done give 30.
            const long long d = t.start + (t.ticks + 1) * step;
            if (!next || tickGoesFirst(d, t.timer->Interval(), due, next->timer->Interval())) {
                next = &t;
                due = d;
            }
        }
        // The first of the calls due soonest.
        auto call = calls_.end();
        for (auto c = calls_.begin(); c != calls_.end(); ++c)
            if (c->due <= target && (call == calls_.end() || c->due < call->due)) call = c;
        if (call != calls_.end() && (!next || call->due <= due)) {
            move(call->due);
            // Taken out of the list before it runs, as it may itself add calls and so move the
            // list's elements.
            const std::function<void()> f = std::move(call->f);
            calls_.erase(call);
            f();
            sync();
            continue;
        }
        if (!next || due > target) break;
        move(due);
        // Counted before the handler runs, so a sync from inside it that resets the count is not
        // followed by a stray increment.
        ++next->ticks;
        next->fire();
        sync();
    }
    // Time ends at the target even between ticks: 25 ms with a 10 ms timer ticks at 10 and 20.
    move(target);
}

// Time and tick count stay as they are, so the next scheduled tick is still due unless the handler
// restarts or stops the timer; a disabled timer does nothing.
void VirtualSchedule::fireNow(TTimer& timer) {
    for (auto& t : timers_)
        if (t.timer == &timer && timer.Enabled()) {
            t.fire();
            sync();
        }
}

void VirtualSchedule::move(long long to) {
    if (clock_) clock_->advanceMs(to - now_);
    now_ = to;
}

VirtualTimers::VirtualTimers(TForm1& form, FakeClock* clock) : schedule_(clock) {
    track(form, form.sizetimer, &TForm1::sizetimerTimer);
    track(form, form.duratimer, &TForm1::duratimerTimer);
    track(form, form.Timer1, &TForm1::Timer1Timer);
}

void VirtualTimers::track(TForm1& form, TTimer& timer, void (TForm1::*handler)()) {
    // A tick whose handler fails shows the error box, as on screen; the tests read the box.
    schedule_.track(
        timer, [&form, handler] { static_cast<void>(form.dispatch([&] { (form.*handler)(); })); });
}

} // namespace orv::test
