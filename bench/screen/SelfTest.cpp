// The probe's self-test: the flipper, a plain X client, changes its window's colour on known
// deadlines and notes when each change was sent; the probe watches it exactly as it watches the
// program. Seen minus sent of a fill is the probe's own delay, and the floor under every figure
// it gives for the program. Images of the whole window and of a panel in turn, put as a toolkit
// puts its drawing, show what the server itself takes for a large change and a small one. A bare
// Qt window that hands its changes over as the program does (the Qt flipper), a page and a panel
// in turn, shows the floor under the program's steps; both flippers answering clicks show the
// floor under its input to screen.
#include "Probe.h"
#include "Processes.h"
#include "ScreenWatch.h"
#include "Stats.h"
#include "timing/Report.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace orv::screen {

namespace {

// The flippers' pace unless told to keep a session's: three steps of the program's proportions,
// ten times shorter, and between two clicks longer than a change takes to be seen.
const std::vector<int> kQuickPatternMs = {100, 300, 100};
constexpr int kQuickClickGapMs = 150;

struct Sent {
    int k = 0;
    Rgb rgb = 0;
    long pixels = 0;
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
        if (word != "change" || !(in >> s.k >> rgb >> s.pixels >> deadline >> sent >> synced))
            throw std::runtime_error("the flipper's log cannot be read");
        s.rgb = static_cast<Rgb>(std::stoul(rgb, nullptr, 16));
        s.deadline = deadline;
        s.sent = sent;
        s.synced = synced;
        out.push_back(s);
    }
    return out;
}

// One run of a flipper: what it sent, when the watcher saw each change (none for a change that
// the next one replaced before the server showed it) and, for changes made at clicks, when each
// click's release was sent.
struct Watched {
    std::vector<Sent> log;
    std::vector<std::optional<std::int64_t>> seen;
    std::vector<std::int64_t> released;
    int unseen = 0;
};

constexpr int kClickHoldMs = 30;

// Runs a flipper (argv: its path and options, without --changes) for the number of changes
// given. With a gap between clicks, the probe clicks the window's centre once per change, that
// long after the click before; otherwise the changes come on their own in the given total time.
Watched watchFlipper(const std::string& display, std::vector<std::string> argv, int changes,
                     std::int64_t total, int clickGapMs) {
    Child::Setup setup;
    argv.insert(argv.begin() + 1, {"--changes", std::to_string(changes)});
    setup.argv = argv;
    setup.setEnv = {"DISPLAY=" + display};
    setup.unsetEnv = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"};
    setup.pipeStdin = true;
    setup.pipeStdout = true;
    Child flipper(setup);

    ScreenWatch w(display);
    w.attach(flipper.pid(), nowNs() + 30'000 * kMs);
    const Point centre{w.width() / 2, w.height() / 2};
    w.watch({centre});
    if (!w.settle(nowNs(), 200, false, nowNs() + 10'000 * kMs))
        throw std::runtime_error("the flipper's window did not settle");
    const std::size_t base = w.frames().size() - 1;
    if (::write(flipper.stdinFd(), "go\n", 3) != 3) throw std::runtime_error("the flipper is gone");
    flipper.closeStdin();
    const std::size_t want = base + static_cast<std::size_t>(changes) + 1;
    Watched out;
    if (clickGapMs > 0) {
        for (int k = 0; k < changes; ++k) {
            w.pumpUntil(nowNs() + clickGapMs * kMs);
            out.released.push_back(w.click(centre, kClickHoldMs));
        }
        total = clickGapMs * kMs;
    }
    // Waits for every change, or until the time they take and 10 s more have passed.
    static_cast<void>(
        w.pumpUntil(nowNs() + total + 10'000 * kMs, [&] { return w.frames().size() >= want; }));
    out.log = parseLog(readAll(flipper.stdoutFd(), nowNs() + 10'000 * kMs));
    if (!flipper.waitUntil(nowNs() + 5'000 * kMs))
        throw std::runtime_error("the flipper did not end");
    if (out.log.size() != static_cast<std::size_t>(changes))
        throw std::runtime_error("the flipper logged " + std::to_string(out.log.size()) + " of " +
                                 std::to_string(changes) + " changes (flipper " +
                                 flipper.howEnded() + ")");

    // Each change is matched to the next picture in its colour.
    const std::vector<Frame>& frames = w.frames();
    std::size_t next = base + 1;
    for (const Sent& sent : out.log) {
        if (next >= frames.size() || frames[next].colours.at(0) != sent.rgb) {
            ++out.unseen;
            out.seen.emplace_back();
            continue;
        }
        out.seen.emplace_back(frames[next++].seenNs);
    }
    // More unseen than one change in fifty (or than one, in a short run) is the watcher's fault,
    // not the flipper's.
    if (next != frames.size() || out.unseen > std::max(1, changes / 50))
        throw std::runtime_error("saw " + std::to_string(frames.size() - 1 - base) +
                                 " pictures of " + std::to_string(changes) + " changes, " +
                                 std::to_string(out.unseen) + " of them not matched");
    return out;
}

double msBetween(std::int64_t from, std::int64_t to) {
    return static_cast<double>(to - from) / 1e6;
}

// A run whose odd changes are of one kind and even ones of another: each kind's changes seen
// after sent, and the steps that end with a change of each kind, seen minus what they should have
// lasted (expected(k): the step from change k + 1 to change k + 2).
struct ByKind {
    std::vector<double> oddSeen, evenSeen, toOdd, toEven;
};

ByKind byKind(const Watched& w, const std::function<double(std::size_t)>& expected) {
    ByKind out;
    for (std::size_t k = 0; k < w.log.size(); ++k) {
        if (!w.seen[k]) continue;
        const bool odd = k % 2 == 0; // change k + 1
        (odd ? out.oddSeen : out.evenSeen).push_back(msBetween(w.log[k].sent, *w.seen[k]));
        // No step is taken across a change that was not seen.
        if (k > 0 && w.seen[k - 1])
            (odd ? out.toOdd : out.toEven)
                .push_back(msBetween(*w.seen[k - 1], *w.seen[k]) - expected(k - 1));
    }
    return out;
}

} // namespace

void selfTest(const Options& o, const std::string& display) {
    const std::vector<int> steps =
        o.sessionPace ? std::vector<int>{kPreDs * 100, kFeedbackDs * 100, kBlackoutDs * 100}
                      : kQuickPatternMs;
    const int clickGapMs = o.sessionPace ? kThinkMs : kQuickClickGapMs;
    std::string pattern;
    std::int64_t total = 0;
    for (int i = 0; i < o.changes; ++i)
        total += steps[static_cast<std::size_t>(i) % steps.size()] * kMs;
    for (int p : steps) {
        if (!pattern.empty()) pattern += ',';
        pattern += std::to_string(p);
    }
    using bench::Report;
    const auto caseOf = [&](const Watched& w, const std::string& what) {
        std::string c = o.loadName() + (o.sessionPace ? ", at a session's pace, " : ", ") +
                        std::to_string(w.log.size()) + " " + what;
        if (w.unseen) c += ", " + std::to_string(w.unseen) + " replaced before shown";
        return c;
    };
    struct Row {
        std::string what;
        std::vector<double> values;
        bool deviation;
    };
    const auto print = [](const std::string& c, const std::vector<Row>& rows) {
        for (const Row& r : rows)
            Report::row("Screen",
                        "self-test: " + r.what +
                            (r.deviation ? ": median / p95 |dev| / max" : ": median / p95 / max"),
                        c, Spread::of(r.values).text(r.deviation), "-", "-");
    };
    const auto programmed = [&](std::size_t k) {
        return static_cast<double>(steps[k % steps.size()]);
    };

    // Fills done by the server: the watcher's own delay, the floor under every figure.
    {
        const Watched w = watchFlipper(display, {o.flipper, "--pattern", pattern, "--draw", "fill"},
                                       o.changes, total, 0);
        std::vector<double> seenAfterSent, durations;
        for (std::size_t k = 0; k < w.log.size(); ++k) {
            if (!w.seen[k]) continue;
            seenAfterSent.push_back(msBetween(w.log[k].sent, *w.seen[k]));
            if (o.verbose)
                std::fprintf(
                    stderr, "change %zu: sent %.3f ms after its deadline, seen %.3f ms after\n",
                    k + 1, msBetween(w.log[k].deadline, w.log[k].sent), seenAfterSent.back());
            // No duration is taken across a change that was not seen.
            if (k > 0 && w.seen[k - 1])
                durations.push_back(msBetween(*w.seen[k - 1], *w.seen[k]) - programmed(k - 1));
        }
        print(caseOf(w, "fills"),
              {{"a plain X client's fill seen after sent", seenAfterSent, false},
               {"its seen durations minus programmed (" + pattern + " ms)", durations, true}});
    }

    // Images put as a toolkit puts its drawing, the whole window and a panel in turn: the
    // server's own time for a large change against a small one, which no program can take from
    // a step that ends with a change of the whole window.
    {
        const Watched w = watchFlipper(
            display, {o.flipper, "--pattern", pattern, "--draw", "image"}, o.changes, total, 0);
        const ByKind b = byKind(w, programmed);
        print(caseOf(w, "shared-memory images") + " of " +
                  std::to_string(w.log.at(0).pixels / 1000) + " and " +
                  std::to_string(w.log.at(1).pixels / 1000) + " kpx",
              {{"an image of the whole window seen after sent", b.oddSeen, false},
               {"an image of a panel (2/5 of each side) seen after sent", b.evenSeen, false},
               {"from a panel to the whole window, seen minus programmed", b.toOdd, true},
               {"from the whole window to a panel, seen minus programmed", b.toEven, true}});
    }

    // A bare Qt window drawing its changes as the program does, the page and a panel in turn.
    // What the program can note of a step runs from the moment its drawing call returned to the
    // next one's; the rows give how far the steps seen differ from that, as the trial table's
    // figures differ from the probe's.
    if (!o.qtFlipper.empty()) {
        const Watched w =
            watchFlipper(display, {o.qtFlipper, "--pattern", pattern}, o.changes, total, 0);
        const ByKind b =
            byKind(w, [&](std::size_t k) { return msBetween(w.log[k].sent, w.log[k + 1].sent); });
        // The window starts each change at its deadline. Against the programmed times its steps
        // are off as a program's would be with any fixed lead: by how much longer one change
        // took to draw and be seen than the change before it.
        const ByKind p = byKind(w, programmed);
        print(caseOf(w, "changes of a bare Qt window"),
              {{"a Qt page change (777 x 553) seen after noted", b.oddSeen, false},
               {"a Qt panel change (729 x 137) seen after noted", b.evenSeen, false},
               {"a Qt step ending with the page, seen minus noted", b.toOdd, true},
               {"a Qt step ending with a panel, seen minus noted", b.toEven, true},
               {"a Qt step ending with the page, seen minus programmed", p.toOdd, true},
               {"a Qt step ending with a panel, seen minus programmed", p.toEven, true}});
    }

    // Changes made at clicks, as the program shows a panel at SIM and Confirmar: from the release
    // to the change seen, and to the moment the client had the release in hand.
    const int clicks = std::max(3, o.changes / 3);
    const auto inputRows = [&](const Watched& w, const std::string& who,
                               const std::string& change) {
        std::vector<double> toSeen, toHandled;
        for (std::size_t k = 0; k < w.log.size(); ++k) {
            toHandled.push_back(msBetween(w.released.at(k), w.log[k].deadline));
            if (w.seen[k]) toSeen.push_back(msBetween(w.released.at(k), *w.seen[k]));
        }
        print(caseOf(w, "clicks"), {{"release to " + change + " seen", toSeen, false},
                                    {"release to the " + who + " handling it", toHandled, false}});
    };
    inputRows(watchFlipper(display, {o.flipper, "--pattern", pattern, "--draw", "fill", "--react"},
                           clicks, 0, clickGapMs),
              "plain X client", "a plain X client's fill");
    if (!o.qtFlipper.empty())
        inputRows(watchFlipper(display, {o.qtFlipper, "--pattern", pattern, "--react"}, clicks, 0,
                               clickGapMs),
                  "bare Qt window", "a bare Qt window's page or panel");
}

} // namespace orv::screen
