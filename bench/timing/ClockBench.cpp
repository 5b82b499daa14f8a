// The decisecond count of the first ratings page, on the window's real timers, against the
// monotonic clock: idle, loaded, and with handlers that hold the event loop up.
#include "Benches.h"
#include "CpuLoad.h"
#include "Report.h"
#include "Summary.h"
#include "WindowRig.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace orv::bench {
namespace {

using std::chrono::milliseconds;

double msOf(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
long long dsOf(Steady::duration d) {
    return d / milliseconds(100);
}

struct ClockRun {
    long long maxLead = LLONG_MIN; // ticks counted beyond the elapsed deciseconds
    long long maxLag = 0;          // elapsed deciseconds not yet counted
    long long finalDiff = 0;       // count minus elapsed deciseconds at the end
    long long ticks = 0;
    std::vector<double> lateness; // tick handler start after its deadline, without hold-ups
};

enum class Hold { None, Block, Modal };

// Counts on the first ratings page for the given time. Block: every 1.03 s (so that the hold-ups
// fall at every phase of the tick) an event blocks the loop for holdMs, as a slow disk does.
// Modal: every tenth tick opens a box that runs its own loop for holdMs.
ClockRun runClock(const Options& o, double seconds, Hold hold, milliseconds holdMs) {
    WindowRig rig(10, o.loopTimers ? Wakeup::LoopTimer : bestWakeup());
    rig.start();
    TForm1& form = rig.form();
    ClockRun run;
    Steady::time_point startAt{};
    bool counting = false, finished = false;

    // The count starts with the click on "Button13" ("Continuar").
    rig.ticks().periodStarted = [&](const TTimer& t, Steady::time_point at) {
        if (&t != &form.duratimer || counting) return;
        startAt = at;
        counting = true;
    };
    rig.ticks().beforeTick = [&](const TTimer& t, Steady::time_point at) {
        if (&t != &form.duratimer || !counting) return;
        // Just before a tick is handled the count is at its furthest behind.
        run.maxLag = std::max(run.maxLag, dsOf(at - startAt) - form.tempogasto);
        if (hold == Hold::None)
            run.lateness.push_back(msOf(at - startAt - (form.tempogasto + 1) * milliseconds(100)));
    };
    bool boxOpen = false;
    rig.ticks().afterTick = [&](const TTimer& t, Steady::time_point at) {
        if (&t != &form.duratimer || !counting) return;
        // Just after, it is at its furthest ahead.
        ++run.ticks;
        run.maxLead = std::max(run.maxLead, form.tempogasto - dsOf(at - startAt));
        // A box opened inside a tick, as an error in a handler opens one: the loop it runs must
        // go on delivering ticks, this timer's too.
        if (hold == Hold::Modal && !boxOpen && run.ticks % 10 == 5) {
            boxOpen = true;
            QEventLoop box;
            QTimer::singleShot(holdMs, Qt::PreciseTimer, &box, &QEventLoop::quit);
            box.exec();
            boxOpen = false;
        }
    };

    rig.goTo("orvalens");
    if (!counting) throw std::runtime_error("the decisecond count did not start");

    QTimer holdups;
    holdups.setTimerType(Qt::PreciseTimer);
    QObject::connect(&holdups, &QTimer::timeout,
                     [&] { rig.window().runEvent([&] { std::this_thread::sleep_for(holdMs); }); });
    if (hold == Hold::Block) holdups.start(1030);

    // The last reading falls between two deadlines, where a tick late by design cannot hide.
    const auto end =
        startAt +
        std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds)) +
        milliseconds(50);
    QTimer last;
    last.setTimerType(Qt::PreciseTimer);
    last.setSingleShot(true);
    QObject::connect(&last, &QTimer::timeout, [&] {
        run.finalDiff = form.tempogasto - dsOf(Steady::now() - startAt);
        finished = true;
    });
    last.start(std::chrono::duration_cast<milliseconds>(end - Steady::now()));
    rig.runUntil([&] { return finished; },
                 milliseconds(static_cast<long long>(seconds * 1000) + 10000));
    holdups.stop();
    rig.checkNoBoxes();
    return run;
}

// The machine's own floor: how late a bare timer descriptor wakes a waiting thread, without Qt
// and without any work, at deadlines 10 ms apart.
std::vector<double> osWakeLateness(int wakes) {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("no timer descriptor");
    std::vector<double> late;
    auto due = Steady::now() + milliseconds(10);
    for (int i = 0; i < wakes; ++i, due += milliseconds(10)) {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
        itimerspec when{};
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, -1);
        const auto at = Steady::now();
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) != sizeof expirations) continue;
        late.push_back(msOf(at - due));
    }
    ::close(fd);
    return late;
}

std::string signedTicks(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+lld", v);
    return buf;
}

} // namespace

void clockBench(const Options& o) {
    CpuLoad load(o.load);
    const std::string c = o.loadName();
    const std::string part = "P1 ds clock";
    {
        std::vector<double> late = osWakeLateness(500);
        std::sort(late.begin(), late.end());
        const Summary s = Summary::of(late);
        Report::row(part,
                    "machine floor: bare timer fd wake-up after deadline, 500 wakes: "
                    "median / 99th pct / max",
                    c,
                    Report::ms(s.median, 3) + " / " + Report::ms(late[late.size() * 99 / 100], 3) +
                        " / " + Report::ms(s.max, 3),
                    "-", "-");
    }
    {
        const ClockRun r = runClock(o, o.clockSeconds, Hold::None, milliseconds(0));
        const std::string span = Report::num(o.clockSeconds) + " s";
        Report::row(part, "max lead over floor(elapsed/100 ms), " + span, c,
                    signedTicks(r.maxLead) + " ticks", "<= 0", Report::met(r.maxLead <= 0));
        Report::row(part, "max lag behind floor(elapsed/100 ms), " + span, c,
                    std::to_string(r.maxLag) + " ticks", "<= 1", Report::met(r.maxLag <= 1));
        Report::row(part, "count - floor(elapsed/100 ms) after " + span, c,
                    signedTicks(r.finalDiff) + " ticks (" + std::to_string(r.ticks) + " ticks)",
                    "-1..0", Report::met(r.finalDiff <= 0 && r.finalDiff >= -1));
        const Summary late = Summary::of(r.lateness);
        Report::row(part, "tick handler start after its deadline: median / max", c,
                    Report::ms(late.median, 3) + " / " + Report::ms(late.max, 3), "-", "-");
    }
    const struct {
        Hold hold;
        int ms;
        const char* name;
        bool bound; // whether the goal holds through these hold-ups
    } holdups[] = {
        {Hold::Block, 50, "handler blocking 50 ms", true},
        {Hold::Block, 250, "handler blocking 250 ms", false},
        {Hold::Modal, 250, "modal box open 250 ms in every 10th tick", true},
    };
    for (const auto& h : holdups) {
        const ClockRun r = runClock(o, o.holdupSeconds, h.hold, milliseconds(h.ms));
        const std::string what = std::string(h.name) +
                                 (h.hold == Hold::Block ? " every 1.03 s, " : ", ") +
                                 Report::num(o.holdupSeconds) + " s: ";
        const bool ok = r.maxLead <= 0 && r.maxLag <= 1 && r.finalDiff <= 0 && r.finalDiff >= -1;
        Report::row(part, what + "max lead / max lag / final", c,
                    signedTicks(r.maxLead) + " / " + std::to_string(r.maxLag) + " / " +
                        signedTicks(r.finalDiff) + " ticks",
                    h.bound ? "<= 0 / <= 1 / -1..0" : "-", h.bound ? Report::met(ok) : "-");
    }
}

} // namespace orv::bench
