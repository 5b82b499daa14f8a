#pragma once

#include "platform/core/PaintLead.h"
#include "platform/core/TickSource.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orv {

// The moment of the next tick of a period that started at start and has delivered ticks ticks.
// A timer more than a whole interval late skips the deadlines it missed (ticks grows) but still
// fires once at once, as a message-loop timer does; a deadline already past is now.
std::chrono::nanoseconds nextTickDeadline(std::chrono::nanoseconds start, long long& ticks,
                                          int intervalMs, std::chrono::nanoseconds now);

// How the event loop is woken before a tick's deadline.
enum class Wakeup {
    // A timer file descriptor with an absolute deadline (Linux): the loop wakes within
    // microseconds of the moment asked for.
    TimerDescriptor,
    // The loop's own precise timer, for systems without timer descriptors: it wakes within a
    // millisecond or two, so it is set earlier and the rest is waited out.
    LoopTimer,
};
// Timer descriptors where the system has them.
Wakeup bestWakeup();

// The form's timers against absolute deadlines on the monotonic clock. The loop is woken a little
// before each deadline and the tick handler starts at the deadline itself: the loop's own
// millisecond timers alone come up to two milliseconds late, and restarting them each step
// would add that up. A tick that changes the screen starts earlier, by what its step's drawing
// takes (PaintLead), and a tick of another timer due before it or with it comes first, at that
// moment: the order of the ticks stays that of their deadlines.
class PreciseTicks : public QObject, public TickSource {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    // clock: the monotonic clock the deadlines are on (the steady clock, but for tests).
    explicit PreciseTicks(Wakeup wakeup = bestWakeup(), Clock clock = {});
    ~PreciseTicks() override;
    void attach(std::vector<Timer> timers) override;
    void update() override;
    void input(const std::function<void()>& event) override;
    void shown() override;

    class Alarm;

private:
    struct Running {
        Timer timer;
        std::unique_ptr<Alarm> alarm;
        bool armed = false;
        std::chrono::nanoseconds due{0};       // the deadline of the tick armed
        std::chrono::nanoseconds deliverAt{0}; // when it is handled: its deadline less the lead
        int step = 0;                          // the step that tick ends, for a screen timer
        bool active = false;
        std::uint64_t period = 0;
        int interval = 0;
        std::chrono::nanoseconds start{0};
        long long ticks = 0;
    };

    // Where a period restarted by the event being handled starts.
    struct Origin {
        std::chrono::nanoseconds at;
        bool input;         // input's moment, moved to the moment its change was shown
        bool drawn = false; // for input: its change has been shown
    };
    // The screen timer's tick being handled, until its first shown() notes what it took.
    struct Drawing {
        int step = 0;
        std::chrono::nanoseconds plannedAt{0}; // when the tick was to be handled
    };

    std::chrono::nanoseconds now() const { return clock_(); }
    void schedule(Running& r);
    void stop(Running& r);
    void fire(Running& r);
    void deliver(Running& r);

    Wakeup wakeup_;
    Clock clock_;
    std::vector<std::unique_ptr<Running>> timers_;
    // The deadline of the tick, or the moment of the input, innermost last.
    std::vector<Origin> origins_;
    std::optional<Drawing> drawing_;
    PaintLead lead_;
};

} // namespace orv
