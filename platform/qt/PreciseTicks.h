#pragma once

#include "TickSource.h"

#include <QObject>
#include <QSocketNotifier>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

// The moment of the next tick of a period that started at start and has delivered ticks ticks.
// A timer more than a whole interval late skips the deadlines it missed (ticks grows) but still
// fires once at once, as a message-loop timer does; a deadline already past is now.
std::chrono::nanoseconds nextTickDeadline(std::chrono::nanoseconds start, long long& ticks,
                                          int intervalMs, std::chrono::nanoseconds now);
// The same wait from now in whole milliseconds, rounded up.
long long nextTickDelay(std::chrono::nanoseconds start, long long& ticks, int intervalMs,
                        std::chrono::nanoseconds now);

// The form's timers against absolute deadlines on the monotonic clock, each on a timer file
// descriptor that the event loop watches, set half a millisecond before the deadline: a tick
// comes microseconds after its deadline, where the loop's own millisecond timers come up to two
// milliseconds late.
class PreciseTicks : public QObject, public TickSource {
public:
    ~PreciseTicks() override;
    void attach(std::vector<Timer> timers) override;
    void update() override;
    void input(const std::function<void()>& event) override;

private:
    struct Running {
        Timer timer;
        int fd = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        bool armed = false;
        std::chrono::nanoseconds due{0}; // the deadline of the tick armed
        bool active = false;
        std::uint64_t period = 0;
        int interval = 0;
        std::chrono::nanoseconds start{0};
        long long ticks = 0;
    };

    static std::chrono::nanoseconds now();
    void schedule(Running& r);
    void stop(Running& r);
    void fire(Running& r);
    void deliver(Running& r);
    void release();

    std::vector<std::unique_ptr<Running>> timers_;
    // Where a period restarted by the event being handled starts: the deadline of the tick, or
    // the moment of the input, innermost last.
    std::vector<std::chrono::nanoseconds> origins_;
};

} // namespace orv
