// The timers against absolute deadlines, as every window delivers them, on a clock and an event
// loop of the test's own: no toolkit and no real time.
#include "platform/core/DeadlineTicks.h"
#include "support/VirtualTimers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv::test {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The loop rings the alarm set for the earliest moment, the clock jumping there; the clock moves
// on a microsecond at each reading, so that what the ticks wait out passes without real time.
class LoopRig {
public:
    class Alarm : public DeadlineTicks::Alarm {
    public:
        using DeadlineTicks::Alarm::Alarm;
        void set(nanoseconds at) override { at_ = at; }
        void cancel() override { at_.reset(); }
        nanoseconds lead() const override { return microseconds(500); }
        void ring() {
            at_.reset();
            rang_();
        }
        std::optional<nanoseconds> at_;
    };

    LoopRig()
        : ticks(
              [this](std::function<void()> rang) {
                  auto alarm = std::make_unique<Alarm>(std::move(rang));
                  alarms.push_back(alarm.get());
                  return alarm;
              },
              [this] { return now += microseconds(1); }) {}

    // After every tick, as after every event, the window has the timers looked at again.
    void attach(std::vector<TickSource::Timer> timers) {
        for (TickSource::Timer& t : timers)
            t.tick = [this, tick = std::move(t.tick)] {
                tick();
                ticks.update();
            };
        alarms.clear();
        ticks.attach(std::move(timers));
        ticks.update();
    }
    // Runs the loop up to the moment: every alarm set before it rings in its turn. A handler may
    // run it too, as a box it opens does.
    void runUntil(long long ms) {
        const nanoseconds end = milliseconds(ms);
        for (;;) {
            Alarm* next = nullptr;
            for (Alarm* a : alarms)
                if (a->at_ && (!next || *a->at_ < *next->at_)) next = a;
            if (!next || *next->at_ > end) break;
            now = std::max(now, *next->at_);
            next->ring();
        }
        now = std::max(now, end);
    }
    long long ms() const {
        return std::llround(std::chrono::duration<double, std::milli>(now).count());
    }

    nanoseconds now{0};
    std::vector<Alarm*> alarms;
    DeadlineTicks ticks;
};

// Four timers whose ticks change one another, as the session's do: each tick is written down
// with its moment. spend is what a handler takes, where the clock can move.
struct Script {
    TTimer step{"T", true, 1000};
    TTimer count{"d", true, 500};
    TTimer slow{"e", true, 1500};
    TTimer quick{"c", false, 250};
    std::function<long long()> nowMs;
    std::function<void(milliseconds)> spend;
    std::string log;
    int steps = 0;

    void note(const TTimer& t) { log += t.name() + "@" + std::to_string(nowMs()) + " "; }
    std::vector<std::pair<TTimer*, std::function<void()>>> timers() {
        return {
            {&step,
             [this] {
                 note(step);
                 spend(milliseconds(7));
                 switch (++steps) {
                 case 1: // a new interval counts from this tick's deadline, not from now
                     step.setInterval(2500);
                     break;
                 case 2: // so does a timer this tick starts
                     quick.setEnabled(true);
                     step.setInterval(1000);
                     break;
                 default: // a timer due with this tick but after it does not tick
                     quick.setEnabled(false);
                     count.setEnabled(false);
                     slow.setEnabled(false);
                     step.setEnabled(false);
                 }
             }},
            {&count, [this] { note(count); }},
            {&slow, [this] { note(slow); }},
            {&quick, [this] { note(quick); }},
        };
    }
};

// Of ticks due together the shorter interval goes first (tickGoesFirst): d before T at 1000,
// c, d, T at 4500, where T stops e, due with it but after it.
const char* const kScriptLog =
    "d@500 d@1000 T@1000 d@1500 e@1500 d@2000 d@2500 d@3000 e@3000 d@3500 T@3500 c@3750 c@4000 "
    "d@4000 c@4250 c@4500 d@4500 T@4500 ";

TEST(DeadlineTicks, TicksComeAtTheirDeadlinesInTheOrderTheTestsVirtualTimeGives) {
    Script script;
    LoopRig rig;
    script.nowMs = [&] { return rig.ms(); };
    script.spend = [&](milliseconds ms) { rig.now += ms; };
    std::vector<TickSource::Timer> timers;
    for (auto& [model, tick] : script.timers())
        timers.push_back({model, tick});
    rig.attach(std::move(timers));
    rig.runUntil(6000);
    EXPECT_EQ(script.log, kScriptLog);

    // The tests' virtual timers, which run whole sessions, deliver the same ticks.
    Script virtualScript;
    VirtualSchedule schedule;
    virtualScript.nowMs = [&] { return schedule.now(); };
    virtualScript.spend = [](milliseconds) {};
    for (auto& [model, tick] : virtualScript.timers())
        schedule.track(*model, tick);
    schedule.advance(6000);
    EXPECT_EQ(virtualScript.log, kScriptLog);
}

// A tick's handler may open a box, whose own loop runs until it is closed: the other timers
// keep their deadlines meanwhile, and so does the timer that opened it, whose next tick was set
// before its handler ran: it comes inside the box, at its deadline, with no other tick to set it.
TEST(DeadlineTicks, ABoxOpenedByATickKeepsEveryTimerOnItsDeadlines) {
    const struct {
        bool counting;
        const char* log;
    } cases[] = {
        {true, "1 2 3 4 5 6 7 8 9 10 T@1000 box 11 12 13 14 15 16 17 18 19 20 T@2000 21 22 23 24 "
               "25 closed@2500 26 27 28 29 30 T@3000 "},
        {false, "T@1000 box T@2000 closed@2500 T@3000 "},
    };
    for (const auto& c : cases) {
        TTimer step("Timer1", true, 1000);
        TTimer count("duratimer", c.counting, 100);
        LoopRig rig;
        std::string log;
        int steps = 0;
        rig.attach({
            {&step,
             [&] {
                 log += "T@" + std::to_string(rig.ms()) + " ";
                 switch (++steps) {
                 case 1:
                     log += "box ";
                     rig.runUntil(rig.ms() + 1500);
                     log += "closed@" + std::to_string(rig.ms()) + " ";
                     break;
                 case 3:
                     step.setEnabled(false);
                     count.setEnabled(false);
                     break;
                 }
             }},
            {&count, [&] { log += std::to_string(rig.ms() / 100) + " "; }},
        });
        rig.runUntil(5000);
        EXPECT_EQ(log, c.log);
    }
}

} // namespace
} // namespace orv::test
