#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>

namespace orv {

// How long before its deadline a tick that changes the screen is delivered. Its handler, the
// drawing and the display server's drawing of it take a millisecond or two, and the participant
// is to see the new step at the deadline itself. Each step is learned from what its latest ticks
// took: the steps differ (a panel shown over the page, or the whole page uncovered), while one
// step takes much the same each time.
class PaintLead {
public:
    // A tick is never delivered earlier than this: a stall during one drawing, or a machine far
    // too slow, must not pull a step's end forward by more.
    static constexpr std::chrono::nanoseconds kMost = std::chrono::milliseconds(8);
    // Enough ticks that a stall now and then hardly moves the lead.
    static constexpr std::size_t kKept = 15;
    // How far above the median a cost counts: an ordinary drawing varies by less.
    static constexpr std::chrono::nanoseconds kSpread = std::chrono::milliseconds(1);

    // A tick ending the step took cost from its delivery to its picture drawn by the display
    // server.
    void note(int step, std::chrono::nanoseconds cost);
    // A piece of input took cost from its coming to its picture drawn by the display server.
    void noteInput(std::chrono::nanoseconds cost);
    // The mean of the step's latest costs, each at most kSpread above their median, and the
    // whole at most kMost. Worked out when a cost is noted, once a drawing, as the tick source
    // asks for it after every event. Before the step's first tick, what the latest input's
    // drawing took: a click's change, a panel shown or hidden, is drawn much as a step's is, and
    // without a lead the session's first step would show a whole drawing too long.
    std::chrono::nanoseconds of(int step) const;

private:
    struct Step {
        std::deque<std::chrono::nanoseconds> costs;
        std::chrono::nanoseconds lead{0};
    };
    std::map<int, Step> steps_;
    std::chrono::nanoseconds input_{0};
};

} // namespace orv
