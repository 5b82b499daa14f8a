#pragma once

#include "PaintLead.h"
#include "TickSource.h"

#include <chrono>
#include <cstdint>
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

// The form's timers against absolute deadlines on the monotonic clock, whatever the toolkit. The
// toolkit gives each timer an alarm that wakes its event loop a little before a deadline; the
// tick handler then starts at the deadline itself, the rest being waited out: a loop's own
// millisecond timers come up to two milliseconds late, and restarting them each step would add
// that up. A tick that changes the screen starts earlier, by what its step's drawing takes
// (PaintLead), and a tick of another timer due before it or with it comes first, at that moment:
// the order of the ticks stays that of their deadlines (tickGoesFirst).
class DeadlineTicks : public TickSource {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    // Wakes the event loop at an absolute moment of the clock, then calls rang.
    class Alarm {
    public:
        explicit Alarm(std::function<void()> rang) : rang_(std::move(rang)) {}
        virtual ~Alarm() = default;
        virtual void set(std::chrono::nanoseconds at) = 0;
        virtual void cancel() = 0;
        // How long before a deadline the alarm is set, the rest being waited out: waking from
        // sleep takes a tenth of a millisecond and more, which would make every step that much
        // longer.
        virtual std::chrono::nanoseconds lead() const = 0;

    protected:
        std::function<void()> rang_;
    };
    // Makes the alarm of one timer, whose ringing calls rang.
    using AlarmMaker = std::function<std::unique_ptr<Alarm>(std::function<void()> rang)>;

    // clock: the monotonic clock the deadlines are on; the steady clock when empty (tests give
    // their own).
    explicit DeadlineTicks(AlarmMaker alarms, Clock clock = {});
    ~DeadlineTicks() override;
    DeadlineTicks(const DeadlineTicks&) = delete;
    DeadlineTicks& operator=(const DeadlineTicks&) = delete;

    void attach(std::vector<Timer> timers) override;
    void update() override;
    void input(const std::function<void()>& event) override;
    void shown() override;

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

    AlarmMaker alarms_;
    Clock clock_;
    std::vector<std::unique_ptr<Running>> timers_;
    // The deadline of the tick, or the moment of the input, innermost last.
    std::vector<Origin> origins_;
    std::optional<Drawing> drawing_;
    PaintLead lead_;
};

} // namespace orv
