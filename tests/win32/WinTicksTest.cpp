// The form's timers on a real Windows message loop: multimedia timers post to the message-only
// window, and the loop delivers the ticks.
#include "win32/WinTicks.h"
#include "DialogWindows.h"
#include "win32/WinClock.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace orv {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

struct Tick {
    std::string timer;
    long long count; // of that timer's ticks, this one included
    nanoseconds at;
};

// Runs the thread's message loop until quit is posted.
void runLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

TEST(WinTicks, TicksComeOnTheLoopInTheOrderOfTheirDeadlinesAndNeverEarly) {
    TTimer fast("fast", true, 40);
    TTimer slow("slow", true, 100);
    std::vector<Tick> ticks;
    long long fastCount = 0, slowCount = 0;
    WinTicks source;
    const DWORD thread = GetCurrentThreadId();
    source.attach({
        {&fast,
         [&] {
             EXPECT_EQ(GetCurrentThreadId(), thread);
             ticks.push_back({"fast", ++fastCount, performanceCounterNow()});
         }},
        {&slow,
         [&] {
             ticks.push_back({"slow", ++slowCount, performanceCounterNow()});
             // The last tick stops both timers, as a handler that disables them does.
             if (slowCount == 3) {
                 fast.setEnabled(false);
                 slow.setEnabled(false);
                 PostQuitMessage(0);
             }
         }},
    });
    const nanoseconds start = performanceCounterNow();
    source.update();
    runLoop();

    // 300 ms: the fast timer's ticks at 40, 80 ... 280 and the slow one's at 100, 200, 300; at
    // 200, where both fall due, the shorter interval goes first.
    ASSERT_EQ(slowCount, 3);
    EXPECT_EQ(fastCount, 7);
    const auto deadline = [](const Tick& t) {
        return milliseconds((t.timer == "fast" ? 40 : 100) * t.count);
    };
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(ticks[i].timer + " " + std::to_string(ticks[i].count));
        EXPECT_GE(ticks[i].at - start, deadline(ticks[i]));
        if (i == 0) continue;
        const Tick& before = ticks[i - 1];
        EXPECT_TRUE(deadline(before) < deadline(ticks[i]) ||
                    (deadline(before) == deadline(ticks[i]) && before.timer == "fast"));
    }
}

// A message box's own loop dispatches the thread's messages: the ticks go on while it is open,
// as they go on behind the error box of a running session.
TEST(WinTicks, TicksGoOnInsideAMessageBoxLoop) {
    TTimer timer("timer", true, 10);
    int count = 0;
    WinTicks source;
    source.attach({{&timer, [&] {
                        // From the fifth tick on, once the box is there, the tick closes it.
                        if (++count < 5) return;
                        const std::vector<HWND> boxes = test::dialogsOfThisThread();
                        if (boxes.empty()) return;
                        timer.setEnabled(false);
                        PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
                    }}});
    source.update();
    EXPECT_EQ(MessageBoxW(nullptr, L"Os tempos continuam.", L"Orvalen", MB_OK), IDOK);
    EXPECT_GE(count, 5);
}

TEST(WinTicks, AStoppedTimerRingsNoMoreAndARestartedOneCountsAgain) {
    TTimer stopped("stopped", true, 90);
    TTimer restarted("restarted", true, 90);
    TTimer clock("clock", true, 30);
    int stoppedTicks = 0, restartedTicks = 0, clockTicks = 0;
    nanoseconds restartedAt{0};
    WinTicks source;
    source.attach({
        {&stopped, [&] { ++stoppedTicks; }},
        {&restarted,
         [&] {
             ++restartedTicks;
             restartedAt = performanceCounterNow();
         }},
        {&clock,
         [&] {
             // At 60 ms: one stops, the other's 90 ms start again (its next tick at 150 ms).
             if (++clockTicks == 2) {
                 stopped.setEnabled(false);
                 restarted.setInterval(91);
                 restarted.setInterval(90);
             }
             if (clockTicks == 6) {
                 clock.setEnabled(false);
                 restarted.setEnabled(false);
                 PostQuitMessage(0);
             }
         }},
    });
    const nanoseconds start = performanceCounterNow();
    source.update();
    runLoop();
    EXPECT_EQ(clockTicks, 6);
    EXPECT_EQ(stoppedTicks, 0);
    EXPECT_EQ(restartedTicks, 1);
    EXPECT_GE(restartedAt - start, milliseconds(150)); // not at 90
}

} // namespace
} // namespace orv
