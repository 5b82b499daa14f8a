// The feedback cycle's three timed steps in the real window on its real timers: "SIM",
// "Confirmar", then pre-feedback, feedback and blackout, trial after trial.
#include "Benches.h"
#include "CpuLoad.h"
#include "Report.h"
#include "Summary.h"
#include "WindowRig.h"

#include <cstdio>

namespace orv::bench {
namespace {

double msOf(Steady::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Step {
    const char* name;
    double programmedMs;
    std::vector<double> deviations;        // from redraw done to redraw done
    std::vector<double> handlerDeviations; // from handler start to handler start
};

} // namespace

void feedbackBench(const Options& o) {
    CpuLoad load(o.load);
    WindowRig rig(o.trials + 1, o.loopTimers ? Wakeup::LoopTimer : bestWakeup());
    rig.start();
    TForm1& form = rig.form();
    rig.goTo("tarefa");

    Steady::time_point confirmAt{}, tickAt{};
    std::vector<Steady::time_point> ticks;
    std::vector<double> handlerMs;
    FormView& view = rig.window().view();
    auto clicked = view.clicked;
    bool confirming = false;
    Steady::time_point confirmDrawnAt{};
    std::vector<Steady::time_point> drawn;
    view.clicked = [&, clicked](TControl& c) {
        if (c.name() == "confirmar") {
            confirmAt = Steady::now();
            confirming = true;
        }
        clicked(c);
    };
    // Each step from the moment its picture was on the display, as the program counts.
    Steady::time_point shownAt{};
    rig.ticks().shownAt = [&](Steady::time_point at) { shownAt = at; };
    auto runEvent = view.runEvent;
    view.runEvent = [&, runEvent](const std::function<void()>& event) {
        runEvent(event);
        if (confirming) confirmDrawnAt = shownAt;
        confirming = false;
    };
    std::vector<Steady::time_point> countTicks;
    rig.ticks().beforeTick = [&](const TTimer& t, Steady::time_point at) {
        if (&t == &form.duratimer) countTicks.push_back(at);
        if (&t != &form.Timer1) return;
        ticks.push_back(at);
        tickAt = at;
    };
    rig.ticks().afterTick = [&](const TTimer& t, Steady::time_point at) {
        if (&t != &form.Timer1) return;
        handlerMs.push_back(msOf(at - tickAt));
        drawn.push_back(shownAt);
    };
    const bool verbose = qEnvironmentVariableIsSet("ORVALEN_TIMING_VERBOSE");

    Step steps[] = {
        {"pre-feedback", 1000, {}, {}}, {"feedback", 3000, {}, {}}, {"blackout", 1000, {}, {}}};
    std::vector<double> trialEnd; // last tick after the click, beyond the programmed 5 s
    double total = 0;
    for (int trial = 0; trial < o.trials; ++trial) {
        ticks.clear();
        drawn.clear();
        rig.click("Button16");
        rig.click("confirmar");
        rig.runUntil([&] { return !form.Timer1.Enabled() && form.fbfase == step::Answering; },
                     std::chrono::seconds(10));
        if (ticks.size() != 3) throw std::runtime_error("a trial did not take three ticks");
        // Each step from the redraw that showed it to the next: the window hands its picture
        // over then, and a tick is handled early for that.
        const Steady::time_point ends[] = {confirmDrawnAt, drawn[0], drawn[1], drawn[2]};
        for (int s = 0; s < 3; ++s) {
            const double shown = msOf(ends[s + 1] - ends[s]);
            steps[s].deviations.push_back(shown - steps[s].programmedMs);
            total += shown;
        }
        trialEnd.push_back(msOf(drawn[2] - confirmDrawnAt) - 5000);
        // The same steps from the click and from the start of one handler to the next.
        const Steady::time_point edges[] = {confirmAt, ticks[0], ticks[1], ticks[2]};
        for (int s = 0; s < 3; ++s)
            steps[s].handlerDeviations.push_back(msOf(edges[s + 1] - edges[s]) -
                                                 steps[s].programmedMs);
        if (verbose) {
            // Where the time goes: each tick after its deadline from the click, each handler
            // with its redraw, and the count's ticks around the trial's last tick.
            const auto ms = std::chrono::milliseconds(1);
            std::fprintf(stderr, "trial %d: ticks late %.3f %.3f %.3f, handlers", trial,
                         msOf(ticks[0] - confirmAt - 1000 * ms),
                         msOf(ticks[1] - confirmAt - 4000 * ms),
                         msOf(ticks[2] - confirmAt - 5000 * ms));
            for (std::size_t i = handlerMs.size() - 3; i < handlerMs.size(); ++i)
                std::fprintf(stderr, " %.3f", handlerMs[i]);
            for (const auto& at : countTicks)
                if (at > ticks[2] - 300 * ms && at < ticks[2] + 300 * ms)
                    std::fprintf(stderr, " | ds %+.3f", msOf(at - ticks[2]));
            std::fprintf(stderr, "\n");
        }
        countTicks.clear();
    }
    rig.checkNoBoxes();

    const std::string c = o.loadName();
    const std::string part = "P2 feedback";
    const std::string n = std::to_string(o.trials) + " trials";
    for (const Step& s : steps) {
        const Summary d = Summary::of(s.deviations);
        const std::string what = std::string(s.name) + " " + Report::num(s.programmedMs) + " ms";
        Report::row(part, what + ": median deviation, " + n, c, Report::ms(d.median, 3),
                    "|x| <= 0.5 ms", Report::met(std::fabs(d.median) <= 0.5));
        Report::row(part, what + ": max deviation, " + n, c,
                    Report::ms(d.min, 3) + " .. " + Report::ms(d.max, 3), "|x| <= 3 ms",
                    Report::met(d.maxAbs <= 3));
        const Summary e = Summary::of(s.handlerDeviations);
        Report::row(part, what + ": handler to handler, median / min .. max deviation", c,
                    Report::ms(e.median, 3) + " / " + Report::ms(e.min, 3) + " .. " +
                        Report::ms(e.max, 3),
                    "-", "-");
    }
    const double programmed = 5000.0 * o.trials;
    Report::row(part,
                "sum of " + std::to_string(3 * o.trials) + " steps - programmed " +
                    Report::num(programmed / 1000) + " s",
                c, Report::ms(total - programmed, 3), "|x| <= 10 ms",
                Report::met(std::fabs(total - programmed) <= 10));
    const Summary end = Summary::of(trialEnd);
    Report::row(part, "trial end (3rd redraw) after the click's + 5 s: median / max", c,
                Report::ms(end.median, 3) + " / " + Report::ms(end.max, 3),
                "max <= 3 ms (no build-up)", Report::met(end.maxAbs <= 3));
    const Summary h = Summary::of(handlerMs);
    Report::row(part, "Timer1 tick handler with redraw: median / max", c,
                Report::ms(h.median, 3) + " / " + Report::ms(h.max, 3), "-", "-");
}

} // namespace orv::bench
