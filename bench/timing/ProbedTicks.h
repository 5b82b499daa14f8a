#pragma once

#include "qt/QtTicks.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace orv::bench {

using Steady = std::chrono::steady_clock;

// The window's own precise timers, watched: the hooks see the moment each tick's handler starts
// and ends, and the moment a timer's new period was set going: for a period started by input,
// the moment its change was shown (or, offscreen, the moment the input reached the timers), each
// a fraction of a microsecond before the timers read their clock; otherwise the end of the update
// that started it.
class ProbedTicks : public TickSource {
public:
    using Hook = std::function<void(const TTimer&, Steady::time_point)>;
    Hook beforeTick;
    Hook afterTick;
    Hook periodStarted;
    // The moment the window handed an event's picture to the display.
    std::function<void(Steady::time_point)> shownAt;

    explicit ProbedTicks(Wakeup wakeup = bestWakeup()) : inner_(wakeup) {}

    void attach(std::vector<Timer> timers) override;
    void update() override;
    void input(const std::function<void()>& event) override;
    void shown() override;

private:
    QtTicks inner_;
    struct Seen {
        const TTimer* model;
        std::uint64_t period;
        bool enabled;
    };
    std::vector<Seen> seen_;
    std::vector<Steady::time_point> inputs_;
};

} // namespace orv::bench
