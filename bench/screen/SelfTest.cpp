// The probe's self-test: the flipper, a plain X client, changes its window's colour on known
// deadlines and notes when each fill was sent; the probe watches it exactly as it watches the
// program. Seen minus sent is the probe's own delay, and the floor under every figure it gives
// for the program.
#include "Probe.h"
#include "Processes.h"
#include "ScreenWatch.h"
#include "Stats.h"
#include "timing/Report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace orv::screen {

namespace {

// The flipper's pattern: three steps of the program's proportions, ten times shorter.
const std::vector<int> kPatternMs = {100, 300, 100};

struct Sent {
    int k = 0;
    Rgb rgb = 0;
    std::int64_t deadline = 0, sent = 0, synced = 0;
};

std::vector<Sent> parseLog(const std::string& text) {
    std::vector<Sent> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        Sent s;
        std::string rgb;
        long long deadline = 0, sent = 0, synced = 0;
        if (word != "change" || !(in >> s.k >> rgb >> deadline >> sent >> synced))
            throw std::runtime_error("the flipper's log cannot be read");
        s.rgb = static_cast<Rgb>(std::stoul(rgb, nullptr, 16));
        s.deadline = deadline;
        s.sent = sent;
        s.synced = synced;
        out.push_back(s);
    }
    return out;
}

} // namespace

void selfTest(const Options& o, const std::string& display) {
    std::string pattern;
    std::int64_t total = 0;
    for (int i = 0; i < o.changes; ++i)
        total += kPatternMs[static_cast<std::size_t>(i) % kPatternMs.size()] * kMs;
    for (int p : kPatternMs) {
        if (!pattern.empty()) pattern += ',';
        pattern += std::to_string(p);
    }

    Child::Setup setup;
    setup.argv = {o.flipper, "--changes", std::to_string(o.changes), "--pattern", pattern};
    setup.setEnv = {"DISPLAY=" + display};
    setup.pipeStdin = true;
    setup.pipeStdout = true;
    Child flipper(setup);

    ScreenWatch w(display);
    w.attach(flipper.pid(), nowNs() + 30'000 * kMs);
    w.watch({{w.width() / 2, w.height() / 2}});
    if (!w.settle(nowNs(), 200, false, nowNs() + 10'000 * kMs))
        throw std::runtime_error("the flipper's window did not settle");
    const std::size_t base = w.frames().size() - 1;
    if (::write(flipper.stdinFd(), "go\n", 3) != 3) throw std::runtime_error("the flipper is gone");
    flipper.closeStdin();
    const std::size_t want = base + static_cast<std::size_t>(o.changes) + 1;
    // Waits for every change, or until the time they take and 10 s more have passed.
    static_cast<void>(
        w.pumpUntil(nowNs() + total + 10'000 * kMs, [&] { return w.frames().size() >= want; }));
    const std::vector<Sent> log = parseLog(readAll(flipper.stdoutFd(), nowNs() + 10'000 * kMs));
    if (!flipper.waitUntil(nowNs() + 5'000 * kMs))
        throw std::runtime_error("the flipper did not end");
    if (log.size() != static_cast<std::size_t>(o.changes))
        throw std::runtime_error("the flipper logged " + std::to_string(log.size()) + " of " +
                                 std::to_string(o.changes) + " changes (flipper " +
                                 flipper.howEnded() + ")");

    // Each change is matched to the next picture in its colour. A change that the next one
    // replaced before the server showed it (the flipper held up past the next deadline) has no
    // picture of its own: it is counted as unseen, and no duration is taken across it.
    std::vector<double> seenAfterSent, durations;
    const std::vector<Frame>& frames = w.frames();
    std::size_t next = base + 1;
    std::optional<std::int64_t> lastSeen;
    int unseen = 0;
    for (std::size_t k = 0; k < log.size(); ++k) {
        if (next >= frames.size() || frames[next].colours.at(0) != log[k].rgb) {
            ++unseen;
            lastSeen.reset();
            continue;
        }
        const Frame& f = frames[next++];
        seenAfterSent.push_back(static_cast<double>(f.seenNs - log[k].sent) / 1e6);
        if (o.verbose)
            std::fprintf(
                stderr, "change %zu: sent %.3f ms after its deadline, seen %.3f ms after\n", k + 1,
                static_cast<double>(log[k].sent - log[k].deadline) / 1e6, seenAfterSent.back());
        if (lastSeen)
            durations.push_back(static_cast<double>(f.seenNs - *lastSeen) / 1e6 -
                                kPatternMs[(k - 1) % kPatternMs.size()]);
        lastSeen = f.seenNs;
    }
    // More unseen than one change in fifty (or than one, in a short run) is the watcher's fault,
    // not the flipper's.
    if (next != frames.size() || unseen > std::max(1, o.changes / 50))
        throw std::runtime_error("saw " + std::to_string(frames.size() - 1 - base) +
                                 " pictures of " + std::to_string(o.changes) + " changes, " +
                                 std::to_string(unseen) + " of them not matched");
    using bench::Report;
    std::string c = o.loadName() + ", " + std::to_string(o.changes) + " fills";
    if (unseen) c += ", " + std::to_string(unseen) + " replaced before shown";
    Report::row("Screen", "self-test: a plain X client's fill seen after sent: median / p95 / max",
                c, Spread::of(seenAfterSent).text(false), "-", "-");
    Report::row("Screen",
                "self-test: its seen durations minus programmed (" + pattern +
                    " ms): median / p95 |dev| / max",
                c, Spread::of(durations).text(true), "-", "-");
}

} // namespace orv::screen
