// How close to their deadlines the Windows program's timer ticks come: a timer of each interval
// ticks on a message loop for a while, and each tick's moment is taken against its deadline
// (the period's start plus whole intervals; a tick more than an interval late makes the timer
// skip the deadlines it passed, which are counted). Also the processor time the process took
// meanwhile, which waiting out the last part of each wait costs.
//
//   orvalen_tick_bench.exe [seconds per interval, 10 by default]
#include "win32/WinClock.h"
#include "win32/WinTicks.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using std::chrono::nanoseconds;

double microseconds(nanoseconds t) {
    return static_cast<double>(t.count()) / 1000.0;
}

std::int64_t processorTime100ns() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto value = [](const FILETIME& f) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(f.dwHighDateTime) << 32) |
                                         f.dwLowDateTime);
    };
    return value(kernel) + value(user);
}

void measure(int intervalMs, int seconds) {
    const int count = std::max(1, seconds * 1000 / intervalMs);
    orv::TTimer timer("bench", true, intervalMs);
    std::vector<nanoseconds> late;
    late.reserve(static_cast<std::size_t>(count));
    nanoseconds start{0};
    long long skipped = 0;
    long long due = 1; // the deadline of the next tick, in intervals from the start
    const nanoseconds interval = std::chrono::milliseconds(intervalMs);
    orv::WinTicks ticks;
    ticks.attach({{&timer, [&] {
                       const nanoseconds now = orv::performanceCounterNow();
                       late.push_back(now - start - due * interval);
                       // As the timer goes on: the next deadline, unless it is more than an
                       // interval gone already; then the last one gone, the others skipped.
                       const long long gone = (now - start) / interval;
                       skipped += std::max(0LL, gone - due - 1);
                       due = gone > due + 1 ? gone : due + 1;
                       if (static_cast<int>(late.size()) == count) {
                           timer.setEnabled(false);
                           PostQuitMessage(0);
                       }
                   }}});
    const std::int64_t cpuBefore = processorTime100ns();
    start = orv::performanceCounterNow();
    ticks.update();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    const nanoseconds wall = orv::performanceCounterNow() - start;
    const std::int64_t cpu = processorTime100ns() - cpuBefore;

    const long early =
        std::count_if(late.begin(), late.end(), [](nanoseconds t) { return t < nanoseconds(0); });
    std::sort(late.begin(), late.end());
    const auto at = [&](double q) {
        return late[static_cast<std::size_t>(q * static_cast<double>(late.size() - 1))];
    };
    std::printf("interval %4d ms, %5d ticks: late by median %7.1f us, p95 %7.1f us, max %8.1f "
                "us; early %ld; deadlines skipped %lld; processor %.1f %% of the time\n",
                intervalMs, count, microseconds(at(0.5)), microseconds(at(0.95)),
                microseconds(late.back()), early, skipped,
                100.0 * static_cast<double>(cpu) * 100.0 / static_cast<double>(wall.count()));
}

} // namespace

int main(int argc, char* argv[]) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    for (const int interval : {10, 100, 1000})
        measure(interval, interval == 1000 ? std::max(seconds, 3) : seconds);
    return 0;
}
