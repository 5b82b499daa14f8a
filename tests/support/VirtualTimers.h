#pragma once

// Timers on virtual time: no test or benchmark waits for a timer, it moves the time on.

#include "Fakes.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace orv::test {

// Ticks come exactly when they are due, and a period that restarts inside a tick starts at that
// tick's moment. With a clock, the clock moves along.
class VirtualSchedule {
public:
    explicit VirtualSchedule(FakeClock* clock = nullptr) : clock_(clock) {}

    long long now() const { return now_; }

    void track(TTimer& timer, std::function<void()> fire);
    // Runs f once, ms from now, as the loop runs a call made for later; a call due with a tick
    // runs first.
    void callLater(long long ms, std::function<void()> f);
    // Notes period restarts made by an event outside a tick (a click), at the current moment.
    void sync();
    // Runs every tick due up to now + ms, in time order.
    void advance(long long ms);
    // Fires one tick of a timer at once, as the loop would deliver it (tests of single steps).
    void fireNow(TTimer& timer);

private:
    struct Tracked {
        TTimer* timer;
        std::function<void()> fire;
        std::uint64_t period;
        long long start;
        long long ticks;
    };
    struct Call {
        long long due;
        std::function<void()> f;
    };
    void move(long long to);

    FakeClock* clock_;
    std::vector<Tracked> timers_;
    std::vector<Call> calls_; // in the order they were made
    long long now_ = 0;
};

// The form's three timers on virtual time, each tick run through the form's error handler.
class VirtualTimers {
public:
    explicit VirtualTimers(TForm1& form, FakeClock* clock = nullptr);

    long long now() const { return schedule_.now(); }
    void sync() { schedule_.sync(); }
    void advance(long long ms) { schedule_.advance(ms); }
    void tick(TTimer& timer) { schedule_.fireNow(timer); }

private:
    void track(TForm1& form, TTimer& timer, void (TForm1::*handler)());

    VirtualSchedule schedule_;
};

} // namespace orv::test
