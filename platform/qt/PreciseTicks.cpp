#include "PreciseTicks.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace orv {

using std::chrono::nanoseconds;

namespace {

const nanoseconds wakeEarly = std::chrono::microseconds(500);

} // namespace

nanoseconds nextTickDeadline(nanoseconds start, long long& ticks, int intervalMs, nanoseconds now) {
    if (intervalMs < 1) return now;
    const nanoseconds step = std::chrono::milliseconds(intervalMs);
    if (start + (ticks + 1) * step < now - step) ticks = (now - start) / step - 1;
    const nanoseconds due = start + (ticks + 1) * step;
    return due > now ? due : now;
}

long long nextTickDelay(nanoseconds start, long long& ticks, int intervalMs, nanoseconds now) {
    const nanoseconds wait = nextTickDeadline(start, ticks, intervalMs, now) - now;
    return (wait.count() + 999'999) / 1'000'000;
}

// The steady clock is the monotonic clock the timer descriptors count on.
nanoseconds PreciseTicks::now() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

PreciseTicks::~PreciseTicks() {
    release();
}

void PreciseTicks::release() {
    for (auto& r : timers_) {
        r->notifier.reset();
        if (r->fd >= 0) ::close(r->fd);
    }
    timers_.clear();
}

void PreciseTicks::attach(std::vector<Timer> timers) {
    release();
    for (Timer& t : timers) {
        auto r = std::make_unique<Running>();
        r->timer = std::move(t);
        r->fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (r->fd < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
        r->notifier = std::make_unique<QSocketNotifier>(r->fd, QSocketNotifier::Read);
        Running* raw = r.get();
        QObject::connect(r->notifier.get(), &QSocketNotifier::activated, this,
                         [this, raw] { fire(*raw); });
        timers_.push_back(std::move(r));
    }
}

void PreciseTicks::update() {
    const nanoseconds t = now();
    for (auto& r : timers_) {
        const TTimer& m = *r->timer.model;
        if (!m.Enabled()) {
            stop(*r);
            r->active = false;
            continue;
        }
        if (r->active && r->period == m.period() && r->interval == m.Interval()) {
            if (!r->armed) schedule(*r);
            continue;
        }
        // A restart inside a tick counts from that tick's deadline, and one by input from the
        // input's moment, unless the event came so late that the whole new period is gone.
        const nanoseconds step = std::chrono::milliseconds(m.Interval() < 1 ? 0 : m.Interval());
        r->start = !origins_.empty() && t - origins_.back() < step ? origins_.back() : t;
        r->ticks = 0;
        r->period = m.period();
        r->interval = m.Interval();
        r->active = true;
        schedule(*r);
    }
}

void PreciseTicks::input(const std::function<void()>& event) {
    origins_.push_back(now());
    event();
    origins_.pop_back();
}

void PreciseTicks::schedule(Running& r) {
    const nanoseconds t = now();
    r.due = nextTickDeadline(r.start, r.ticks, r.interval, t);
    // The thread is woken a little early and waits out the rest itself: waking from sleep takes
    // a tenth of a millisecond and more, which would make every step that much longer.
    const nanoseconds alarm = std::max(r.due - wakeEarly, t);
    itimerspec when{};
    // An absolute deadline already past expires at once; zero would disarm instead.
    const auto ns = std::max<std::int64_t>(alarm.count(), 1);
    when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    ::timerfd_settime(r.fd, TFD_TIMER_ABSTIME, &when, nullptr);
    r.armed = true;
}

void PreciseTicks::stop(Running& r) {
    if (!r.armed) return;
    const itimerspec off{};
    ::timerfd_settime(r.fd, 0, &off, nullptr);
    r.armed = false;
}

void PreciseTicks::fire(Running& r) {
    // A descriptor that the loop saw ready before its timer was stopped or set again has nothing
    // to read: no tick is due.
    std::uint64_t expirations = 0;
    if (::read(r.fd, &expirations, sizeof expirations) != sizeof expirations) return;
    r.armed = false;
    if (!r.active) return;
    // Ticks due together go in deadline order, and at the same deadline the longer interval
    // first: it ends a step on screen, where a short one only counts. This one waits its turn.
    Running* first = &r;
    for (auto& o : timers_) {
        if (!o->armed || !o->active) continue;
        if (o->due < first->due || (o->due == first->due && o->interval > first->interval))
            first = o.get();
    }
    if (first != &r) {
        schedule(r);
        if (::read(first->fd, &expirations, sizeof expirations) != sizeof expirations) stop(*first);
        first->armed = false;
    }
    while (now() < first->due) {
    }
    deliver(*first);
}

void PreciseTicks::deliver(Running& r) {
    ++r.ticks;
    const nanoseconds due = r.start + r.ticks * std::chrono::milliseconds(r.interval);
    // The next deadline is set before the handler, so that a modal box it opens keeps it ticking.
    schedule(r);
    origins_.push_back(due);
    r.timer.tick();
    origins_.pop_back();
    update();
}

} // namespace orv
