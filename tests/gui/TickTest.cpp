// The tick source: the timers' deadlines, how the loop is woken, and how early a tick that
// changes the screen is handled.
#include "qt/QtTicks.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace orv {
namespace {

// The wait from now to the next deadline in whole milliseconds, rounded up.
long long nextTickDelay(std::chrono::nanoseconds start, long long& ticks, int intervalMs,
                        std::chrono::nanoseconds now) {
    const std::chrono::nanoseconds wait = nextTickDeadline(start, ticks, intervalMs, now) - now;
    return (wait.count() + 999'999) / 1'000'000;
}

TEST(TickDeadlines, LatenessDoesNotAddUpAndMissedTicksCoalesce) {
    using ms = std::chrono::milliseconds;
    const struct {
        long long nowMs;
        long long ticks;
        int interval;
        long long delay;
        long long ticksAfter;
    } cases[] = {
        {0, 0, 100, 100, 0},  // a fresh period waits one interval
        {103, 1, 100, 97, 1}, // a tick 3 ms late: the next deadline stays at 200
        {199, 1, 100, 1, 1},  {250, 1, 100, 0, 1}, // half an interval late: due at once
        {1050, 1, 100, 0, 9}, // far behind: one tick now, then back on the grid
        {500, 3, 0, 0, 3},    // an interval under 1 ms ticks at the next turn of the loop
    };
    for (const auto& c : cases) {
        long long ticks = c.ticks;
        EXPECT_EQ(nextTickDelay(ms(0), ticks, c.interval, ms(c.nowMs)), c.delay) << c.nowMs;
        EXPECT_EQ(ticks, c.ticksAfter) << c.nowMs;
    }
}

// Both ways of waking the loop deliver, re-arm and stop. A zero interval is due at every turn of
// the loop, so nothing here waits for time to pass.
TEST(TickWakeups, DeliverRearmAndStopWithoutWaiting) {
    std::vector<Wakeup> wakeups = {Wakeup::LoopTimer};
    if (bestWakeup() != Wakeup::LoopTimer) wakeups.push_back(bestWakeup());
    for (Wakeup wakeup : wakeups) {
        QtTicks ticks(wakeup);
        TTimer timer("t", true, 0);
        int delivered = 0;
        ticks.attach({{&timer, [&] {
                           if (++delivered == 3) timer.setEnabled(false);
                       }}});
        ticks.update();
        for (int turn = 0; turn < 10000 && delivered < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 3) << static_cast<int>(wakeup);
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(delivered, 3) << "a stopped timer ticked, wake-up " << static_cast<int>(wakeup);
    }
}

// The real tick source on a clock of the test's own. Its alarms ring at the next turn of the
// loop (the test's moments are long past on the system's clock), and the clock moves on a
// microsecond at each reading, so that a tick waited for comes at its moment without real time.
class TestClockTicks {
public:
    explicit TestClockTicks(std::vector<TickSource::Timer> timers)
        : ticks(Wakeup::LoopTimer, [this] { return now += std::chrono::microseconds(1); }) {
        ticks.attach(std::move(timers));
    }
    void runUntil(const std::function<bool()>& done) {
        for (int turn = 0; turn < 100000 && !done(); ++turn)
            QCoreApplication::processEvents();
    }
    double ms() const { return std::chrono::duration<double, std::milli>(now).count(); }
    // A click that starts timer: its handler and drawing take the time given, and without a
    // display it shows nothing.
    void clickStarting(TTimer& timer, std::chrono::nanoseconds took, bool display = true) {
        ticks.input([&] {
            timer.setEnabled(true);
            now += took;
            if (display) ticks.shown();
            ticks.update();
        });
    }

    std::chrono::nanoseconds now{0};
    QtTicks ticks;
};

// A tick that changes the screen is handled early by what its step's drawing took the time
// before, counted from the moment the tick was to be handled, so that the drawing reaches the
// display at the deadline. A decisecond tick due with it is still handled first, and what that
// costs is made up for too.
TEST(TickDeadlines, AScreenStepIsHandledEarlyByWhatItsDrawingTakes) {
    using std::chrono::microseconds;
    TTimer step("Timer1", true, 1000);
    TTimer count("duratimer", true, 100);
    std::vector<std::pair<char, double>> handled;
    std::vector<double> pictures; // the moments the steps' drawings were handed over
    TestClockTicks* rig = nullptr;
    std::vector<TickSource::Timer> timers = {
        {&step,
         [&] {
             handled.emplace_back('S', rig->ms());
             rig->now += microseconds(2500); // the handler and its drawing
             rig->ticks.shown();
             pictures.push_back(rig->ms());
             if (pictures.size() == 3) step.setEnabled(false);
         },
         [] { return 3; }},
        {&count,
         [&] {
             handled.emplace_back('d', rig->ms());
             rig->now += microseconds(500);
         }},
    };
    TestClockTicks clock(std::move(timers));
    rig = &clock;
    clock.ticks.update();
    clock.runUntil([&] { return pictures.size() == 3; });
    ASSERT_EQ(pictures.size(), 3U);
    // The first step's drawing is not known yet: it is handled after the decisecond tick due
    // with it, and drawn 3 ms late.
    EXPECT_NEAR(pictures[0], 1003.0, 0.01);
    // After it, both ticks are handled 3 ms early, the decisecond first, and the picture comes
    // at the deadline.
    EXPECT_NEAR(pictures[1], 2000.0, 0.01);
    EXPECT_NEAR(pictures[2], 3000.0, 0.01);
    for (const double due : {2000.0, 3000.0}) {
        const auto at = std::find_if(handled.begin(), handled.end(),
                                     [&](const auto& h) { return h.second > due - 50; });
        ASSERT_NE(at, handled.end()) << due;
        EXPECT_EQ(at->first, 'd') << due;
        EXPECT_NEAR(at->second, due - 3.0, 0.01) << due;
        ASSERT_NE(at + 1, handled.end()) << due;
        EXPECT_EQ((at + 1)->first, 'S') << due;
    }
    // A decisecond tick with no step near is handled at its own deadline.
    const auto lone = std::find_if(handled.begin(), handled.end(),
                                   [](const auto& h) { return h.second > 2050 && h.first == 'd'; });
    ASSERT_NE(lone, handled.end());
    EXPECT_NEAR(lone->second, 2100.0, 0.01);
}

// A period that input starts counts from the moment its change was shown, and without a display
// from the moment of the input.
TEST(TickDeadlines, APeriodStartedByInputCountsFromItsPicture) {
    for (const bool display : {true, false}) {
        TTimer timer("Timer1", false, 500);
        double tickAt = -1;
        TestClockTicks* rig = nullptr;
        TestClockTicks clock({{&timer, [&] {
                                   tickAt = rig->ms();
                                   timer.setEnabled(false);
                               }}});
        rig = &clock;
        clock.now = std::chrono::milliseconds(10);
        clock.clickStarting(timer, std::chrono::milliseconds(3), display);
        clock.runUntil([&] { return tickAt >= 0; });
        EXPECT_NEAR(tickAt, display ? 513.0 : 510.0, 0.01) << display;
    }
}

// The session's first step is handled early by what the click that started its period took to
// draw, the step's own drawing not being known yet; each step's first tick likewise.
TEST(TickDeadlines, AStepNotTickedYetIsHandledEarlyByTheClicksDrawing) {
    using std::chrono::microseconds;
    TTimer timer("Timer1", false, 1000);
    int step = 1;
    std::vector<double> handled;
    std::vector<double> pictures;
    TestClockTicks* rig = nullptr;
    TestClockTicks clock({{&timer,
                           [&] {
                               handled.push_back(rig->ms());
                               rig->now += microseconds(2000); // this step's drawing
                               rig->ticks.shown();
                               pictures.push_back(rig->ms());
                               if (++step == 3) timer.setEnabled(false);
                           },
                           [&] { return step; }}});
    rig = &clock;
    clock.now = std::chrono::milliseconds(10);
    clock.clickStarting(timer, microseconds(1500));
    clock.runUntil([&] { return pictures.size() == 2; });
    ASSERT_EQ(pictures.size(), 2U);
    // The period counts from the click's picture (11.5 ms); both steps are new, so both are
    // handled 1.5 ms early and drawn half a millisecond late, not two.
    EXPECT_NEAR(handled[0], 1010.0, 0.01);
    EXPECT_NEAR(pictures[0], 1012.0, 0.01);
    EXPECT_NEAR(handled[1], 2010.0, 0.01);
    EXPECT_NEAR(pictures[1], 2012.0, 0.01);
}

} // namespace
} // namespace orv
