// Start-up as the participant sees it, from outside the program: the moment of starting it to the
// last drawing of its first screen, beside a bare full-screen window started the same way, in
// turns in one run. Made for the Windows build under Wine, where no probe can be put inside the
// program; the Linux build's start-up is measured from inside (bench/timing/StartupBench.cpp).
#include "Probe.h"
#include "Processes.h"
#include "ScreenWatch.h"
#include "Stats.h"
#include "support/Materials.h"
#include "support/TempDir.h"
#include "timing/Report.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::screen {

namespace {

// How long the screen must stay unchanged for the start to count as drawn: longer than any pause
// between two drawings of one start, seen in runs of the program.
constexpr int kDrawnQuietMs = 1000;

double msOf(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

struct Start {
    double firstMs = 0; // to the first drawing
    double drawnMs = 0; // to the last drawing before the screen came to rest
    long drawings = 0;  // rectangles drawn until then
};

// One start of a program (with its study folder, for the program) until its screen is at rest;
// then it is ended as a person would, with Alt+F4 (a signal ends a Windows program under Wine
// without a word to its window).
Start startOnce(const Options& o, const std::string& display, ScreenWatch& w,
                const std::string& program, bool withFolder) {
    test::TempDir dir;
    test::Materials::samples().writeTo(dir);
    Child::Setup setup;
    setup.argv = {program};
    if (withFolder) {
        std::string folder = dir.path().string();
        if (!o.wine.empty()) {
            // Wine shows the machine's root as drive Z:.
            folder = "Z:" + folder;
            std::replace(folder.begin(), folder.end(), '/', '\\');
        }
        setup.argv.insert(setup.argv.end(), {"--pasta", folder});
    }
    if (!o.wine.empty()) setup.argv.insert(setup.argv.begin(), o.wine);
    setup.setEnv = {"DISPLAY=" + display, "WINEDEBUG=-all"};
    setup.unsetEnv = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LD_PRELOAD"};
    setup.logFile = (dir.path() / "start.log").string();

    w.watchScreen();
    const std::int64_t started = nowNs();
    Child child(setup);
    w.attach(child.pid(), started + 60'000 * kMs);
    if (!w.settleDrawings(kDrawnQuietMs, started + 60'000 * kMs))
        throw std::runtime_error(program + " did not come to rest within 60 s");
    const ScreenWatch::Drawings d = w.drawings();
    w.chord({"Alt_L", "F4"});
    if (!child.waitUntil(nowNs() + 20'000 * kMs)) {
        child.signal(SIGKILL);
        throw std::runtime_error(program + " did not end within 20 s of Alt+F4");
    }
    return {msOf(d.firstNs - started), msOf(d.lastNs - started), d.count};
}

} // namespace

void startupProbe(const Options& o, const std::string& display) {
    ScreenWatch w(display);
    // Once each unmeasured: the first start of a Wine program also starts Wine's server.
    startOnce(o, display, w, o.bare, false);
    startOnce(o, display, w, o.program, true);
    std::vector<Start> program, bare;
    for (int run = 0; run < o.runs; ++run) {
        // In turns, each first in every other pair, so that neither gains from the other's
        // leftovers.
        if (run % 2 == 0) {
            program.push_back(startOnce(o, display, w, o.program, true));
            bare.push_back(startOnce(o, display, w, o.bare, false));
        } else {
            bare.push_back(startOnce(o, display, w, o.bare, false));
            program.push_back(startOnce(o, display, w, o.program, true));
        }
        if (o.verbose)
            std::fprintf(stderr, "pair %d: program %.1f ms (%ld drawings), bare %.1f ms (%ld)\n",
                         run + 1, program.back().drawnMs, program.back().drawings,
                         bare.back().drawnMs, bare.back().drawings);
    }
    auto median = [](const std::vector<Start>& s, auto field) {
        std::vector<double> v;
        for (const Start& x : s)
            v.push_back(static_cast<double>(x.*field));
        return Spread::of(v).median;
    };
    using bench::Report;
    const std::string c = (o.wine.empty() ? "" : "Windows build under Wine, ") + o.loadName() +
                          ", " + std::to_string(w.width()) + " x " + std::to_string(w.height()) +
                          ", " + std::to_string(o.runs) + " pairs";
    const double drawn = median(program, &Start::drawnMs);
    const double bareDrawn = median(bare, &Start::drawnMs);
    const double ratio = bareDrawn > 0 ? drawn / bareDrawn : 0;
    Report::row("P3 start-up", "to the screen fully drawn, median (bare window)", c,
                Report::ms(drawn, 1) + " (" + Report::ms(bareDrawn, 1) + "), x" +
                    Report::num(ratio, 2),
                "x1.5", Report::met(ratio <= 1.5));
    Report::row("P3 start-up", "to the first drawing, median (bare window)", c,
                Report::ms(median(program, &Start::firstMs), 1) + " (" +
                    Report::ms(median(bare, &Start::firstMs), 1) + ")",
                "-", "-");
    Report::row("P3 start-up", "rectangles drawn until then, median (bare window)", c,
                Report::num(median(program, &Start::drawings)) + " (" +
                    Report::num(median(bare, &Start::drawings)) + ")",
                "-", "-");
}

} // namespace orv::screen
