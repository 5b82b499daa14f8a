// Whole sessions of the real program: the setup page, the instructions, the first rating, every
// item of the three blocks (SIM, Confirmar, then the three timed steps), the final rating; then
// the program is asked to end as the desktop would, and its trial table is read back.
#include "Layout.h"
#include "Probe.h"
#include "Processes.h"
#include "ScreenWatch.h"
#include "Stats.h"
#include "timing/Report.h"

#include "session/TrialTable.h"
#include "support/Materials.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace orv::screen {

namespace {

constexpr int kHoldMs = 40;   // a click, from press to release
constexpr int kQuietMs = 300; // a page counts as drawn once nothing has changed for this long
// How long past its programmed end a step may take before the run counts as failed.
constexpr std::int64_t kSlack = 5000 * kMs;

// Divides as a double, so parts of a millisecond survive: 1,500,000 ns gives 1.5.
double ms(std::int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// Works the program through one session: it clicks at places given in the layout and searches the
// watcher's frames for the picture each click or timer should bring. scan_ and shown_ index
// frames() from 0, and watch() starts that list afresh, so a Driver serves one session. It keeps
// references to the watcher, the layout and the child, which must outlive it.
class Driver {
public:
    Driver(ScreenWatch& w, const Layout& l, Child& program, std::string log, bool verbose)
        : w_(w), l_(l), program_(program), log_(std::move(log)), verbose_(verbose),
          start_(nowNs()) {}

    Point at(const Rect& r) const { return l_.inWindow(r.centre(), w_.width(), w_.height()); }
    // Needs at least one frame, so it may be called only after watch(), which reads the points at
    // once.
    Step now() const { return l_.classify(w_.frames().back().colours); }

    std::int64_t click(const Rect& r) {
        // The pause goes through pumpUntil rather than a sleep because a frame's time is the
        // moment its notice is read: a picture arriving during the pause would otherwise be
        // stamped late.
        w_.pumpUntil(nowNs() + kThinkMs * kMs);
        return w_.click(at(r), kHoldMs);
    }

    // A picture: when it was seen, where it is among the frames, and when its drawing began.
    struct Seen {
        std::int64_t at = 0;
        std::int64_t began = 0;
        // An index into frames(), not a pointer, since the list grows while the probe waits.
        std::size_t index = 0;
    };
    // The picture on screen now.
    Seen current() const {
        const std::size_t i = w_.frames().size() - 1;
        // When this picture's drawing began is not worked out here, so began simply equals at. As
        // the previous picture of a waitFor, only its index is used.
        return {w_.frames()[i].seenNs, w_.frames()[i].seenNs, i};
    }

    // The first picture seen at or after `from` that shows step s (or, with leave, any other
    // step). A picture drawn in several parts shows the step only once its last watched part is
    // in; its drawing began with the first change after the last frame that still showed the
    // previous picture.
    Seen waitFor(Step s, bool leave, const Seen& previous, std::int64_t from, std::int64_t deadline,
                 const std::string& what) {
        // The reference stays good while pumpUntil adds frames, because it names the watcher's
        // vector itself; elements are looked up by index each time for the same reason.
        const std::vector<Frame>& f = w_.frames();
        // scan_ moves forward only, so frames passed over are never looked at again and successive
        // calls must ask for pictures in the order they come. On a match it stays on the matching
        // frame, so the next call may accept that same frame if it fits.
        const auto look = [&] {
            // With leave false the test is "shows s"; with leave true the != turns it into "does
            // not show s". A frame seen before from is passed over even if it shows the right
            // step.
            for (; scan_ < f.size(); ++scan_)
                if (f[scan_].seenNs >= from && (l_.classify(f[scan_].colours) == s) != leave)
                    return true;
            return false;
        };
        const bool ok = w_.pumpUntil(deadline, look);
        show();
        if (!ok) fail(what + " did not come in time; the screen shows " + stepName(now()));
        Seen seen{f[scan_].seenNs, f[scan_].seenNs, scan_};
        // If the match is the previous picture itself, no drawing lies between them and began
        // stays equal to at; the guard also keeps last + 1 from pointing past the match.
        if (previous.index < scan_) {
            std::size_t last = previous.index;
            // Takes the last frame with the previous colours, not the first that differs. With
            // previous 10 and match 13, if 11 and 12 are partly drawn, began is the time of 11; if
            // 12 went back to the colours of 10, began is the time of 13.
            for (std::size_t i = previous.index; i < scan_; ++i)
                if (f[i].colours == f[previous.index].colours) last = i;
            seen.began = f[last + 1].seenNs;
        }
        return seen;
    }

    void settle(std::int64_t after, bool needDamage, const std::string& what) {
        const bool ok = w_.settle(after, kQuietMs, needDamage, nowNs() + 15'000 * kMs);
        show();
        if (!ok) fail(what + " did not come in time");
    }

    [[noreturn]] void fail(const std::string& why) const {
        std::string state;
        // A deadline of 0 is long past, so this merely checks whether the program has already
        // ended, and its exit is added to the message only then.
        if (program_.waitUntil(0)) state = "; orvalen " + program_.howEnded();
        throw std::runtime_error(why + state + " (orvalen's last message: " + lastLine(log_) + ")");
    }

private:
    // Every picture not yet shown, with --verbose.
    void show() {
        if (!verbose_) return;
        const std::vector<Frame>& f = w_.frames();
        // shown_ is separate from scan_, so the printout also covers frames that a search skipped
        // or that came during a settle.
        for (; shown_ < f.size(); ++shown_) {
            std::fprintf(stderr, "%10.3f ms  %-12s", ms(f[shown_].seenNs - start_),
                         stepName(l_.classify(f[shown_].colours)));
            for (Rgb c : f[shown_].colours)
                std::fprintf(stderr, " %06X", c);
            std::fprintf(stderr, "  (read in %.3f ms)\n", ms(f[shown_].readNs - f[shown_].seenNs));
        }
    }

    ScreenWatch& w_;
    const Layout& l_;
    Child& program_;
    std::string log_;
    bool verbose_;
    std::int64_t start_;
    std::size_t scan_ = 0;
    std::size_t shown_ = 0;
};

// The moments of one item, as the probe saw them.
struct Trial {
    std::int64_t simRelease = 0, confirmSeen = 0, confirmarRelease = 0;
    // Each step's picture, and the picture after the blackout (the next item or the rating).
    Driver::Seen pre, feedback, blackout, next;
};

// trials and rows run in parallel: the same index must mean the same item in both, which
// runSession checks before returning.
struct Session {
    std::vector<Trial> trials;
    std::vector<TrialItem> rows; // the program's own trial table
};

std::vector<TrialItem> readTable(const std::filesystem::path& registro) {
    std::vector<std::filesystem::path> found;
    for (const auto& e : std::filesystem::directory_iterator(registro))
        if (e.path().extension() == ".csv") found.push_back(e.path());
    // The folder belongs to one fresh run, so no table or several means the session was not
    // recorded as expected, and picking one would compare the wrong figures.
    if (found.size() != 1)
        throw std::runtime_error("expected one trial table in registro/, found " +
                                 std::to_string(found.size()));
    std::string error;
    const auto tables = readTrialTables(test::TempDir::readPath(found[0]), &error);
    if (!tables || tables->size() != 1)
        throw std::runtime_error("cannot read the trial table " + found[0].filename().string() +
                                 ": " + (error.empty() ? "not one session" : error));
    return tables->front().items;
}

Session runSession(const Options& o, const std::string& display, ScreenWatch& w, const Layout& l) {
    const int perBlock = (o.trials + 2) / 3;
    test::TempDir dir;
    test::Materials m = test::Materials::samples();
    m.config =
        test::crlf({"humanismo.txt", "50", "psicanalise.txt", "50", "behaviorismo.txt", "50",
                    "instrucoes.txt", std::to_string(kPreDs).c_str(),
                    std::to_string(kFeedbackDs).c_str(), std::to_string(kBlackoutDs).c_str()});
    m.humanismo = m.behaviorismo = m.psicanalise = test::numberedItems(perBlock);
    m.sounds = true;
    m.writeTo(dir);

    const std::string log = (dir.path() / "orvalen.log").string();
    Child::Setup setup;
    setup.argv = {o.program, "--pasta", dir.path().string()};
    setup.setEnv = {"DISPLAY=" + display};
    if (!o.wine.empty()) {
        // Wine shows the machine's root as drive Z:.
        std::string folder = "Z:" + dir.path().string();
        std::replace(folder.begin(), folder.end(), '/', '\\');
        setup.argv = {o.wine, o.program, "--pasta", folder};
        setup.setEnv.emplace_back("WINEDEBUG=-all");
    }
    setup.unsetEnv = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LD_PRELOAD"};
    setup.logFile = log;
    Child program(setup);
    const std::int64_t started = nowNs();
    Driver d(w, l, program, log, o.verbose);
    try {
        w.attach(program.pid(), started + 30'000 * kMs);
    } catch (const std::exception& e) {
        d.fail(e.what());
    }
    w.watch(l.watched(w.width(), w.height()));
    d.settle(started, false, "the setup page");
    // Once its first page is up the program loads its sound playback; a participant arrives
    // later than that.
    if (!waitIdle(program.pid(), kQuietMs, nowNs() + 30'000 * kMs))
        d.fail("orvalen did not come to rest after its start");
    if (o.verbose) std::fprintf(stderr, "at rest %.3f ms after its start\n", ms(nowNs() - started));

    w.click(d.at(l.name), kHoldMs);
    w.type(o.name);
    d.settle(d.click(l.start), true, "the instructions");
    d.settle(d.click(l.instructionsStart), true, "the first rating");
    d.settle(d.click(l.ratingsConfirm), true, "the first item");
    if (d.now() != Step::Item)
        d.fail(std::string("the first item is not on screen: ") + stepName(d.now()));

    Session s;
    const int trials = perBlock * 3;
    for (int k = 0; k < trials; ++k) {
        const std::string item = "item " + std::to_string(k + 1) + ": ";
        Trial t;
        Driver::Seen shown = d.current();
        t.simRelease = d.click(l.sim);
        const Driver::Seen confirmation =
            d.waitFor(Step::Confirm, false, shown, t.simRelease, t.simRelease + kSlack,
                      item + "the confirmation panel");
        t.confirmSeen = confirmation.at;
        shown = d.current();
        t.confirmarRelease = d.click(l.confirmar);
        const std::int64_t c = t.confirmarRelease;
        t.pre =
            d.waitFor(Step::PreFeedback, false, shown, c, c + kSlack, item + "the pre-feedback");
        t.feedback = d.waitFor(Step::Feedback, false, t.pre, t.pre.at,
                               c + kPreDs * 100 * kMs + kSlack, item + "the feedback");
        t.blackout =
            d.waitFor(Step::Blackout, false, t.feedback, t.feedback.at,
                      c + (kPreDs + kFeedbackDs) * 100 * kMs + kSlack, item + "the blackout");
        t.next = d.waitFor(Step::Blackout, true, t.blackout, t.blackout.at,
                           c + (kPreDs + kFeedbackDs + kBlackoutDs) * 100 * kMs + kSlack,
                           item + "the end of the blackout");
        s.trials.push_back(t);
        // The next item, or after the last one the final rating.
        if (k + 1 < trials)
            d.waitFor(Step::Item, false, t.next, t.next.at, t.next.at + kSlack,
                      item + "the next item");
    }
    d.settle(s.trials.back().next.at, false, "the final rating");
    d.settle(d.click(l.ratingsConfirm), true, "the closing page");

    // Ended as the desktop's logout would (under Wine, as Alt+F4 does): the record and its table
    // are saved, then it exits.
    const std::string how = o.wine.empty() ? "SIGTERM" : "Alt+F4";
    if (o.wine.empty())
        program.signal(SIGTERM);
    else
        w.chord({"Alt_L", "F4"});
    const auto status = program.waitUntil(nowNs() + 20'000 * kMs);
    if (!status) d.fail("orvalen did not end within 20 s of " + how);
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        d.fail("orvalen " + program.howEnded() + " after " + how);
    s.rows = readTable(dir.path() / "registro");
    if (!o.records.empty()) {
        // Kept for reading, beside the records of the other runs; an earlier file is kept too.
        std::filesystem::create_directories(o.records);
        for (const auto& e : std::filesystem::directory_iterator(dir.path() / "registro"))
            std::filesystem::copy_file(e.path(),
                                       std::filesystem::path(o.records) / e.path().filename(),
                                       std::filesystem::copy_options::skip_existing);
    }
    if (s.rows.size() != s.trials.size())
        throw std::runtime_error("the trial table has " + std::to_string(s.rows.size()) +
                                 " rows for " + std::to_string(s.trials.size()) + " items");
    for (std::size_t k = 0; k < s.rows.size(); ++k)
        if (s.rows[k].blockOrder != static_cast<int>(k) / perBlock + 1 ||
            s.rows[k].itemNumber != static_cast<int>(k) % perBlock + 1)
            throw std::runtime_error("the trial table's row " + std::to_string(k + 1) +
                                     " is not that item");
    return s;
}

} // namespace

void sessionProbe(const Options& o, const std::string& display) {
    const Layout l = designLayout();
    ScreenWatch w(display);
    const double preMs = kPreDs * 100.0, feedbackMs = kFeedbackDs * 100.0,
                 blackoutMs = kBlackoutDs * 100.0;
    // What a measure should keep within, in ms; a limit of 0 is none.
    struct Goal {
        double median = 0, p95 = 0, extreme = 0;
    };
    // Each measure's values, session by session.
    struct Series {
        std::string measure;
        bool deviation; // goes either way
        Goal goal;
        std::vector<std::vector<double>> runs;
    };
    const Goal onScreen{0.5, 1.5, o.load ? 8.0 : 5.0}, response{1.5, 3, 0}, agree{0, 1, 0};
    std::vector<Series> series = {
        {"pre-feedback on screen minus " + bench::Report::num(preMs) + " ms", true, onScreen, {}},
        {"feedback on screen minus " + bench::Report::num(feedbackMs) + " ms", true, onScreen, {}},
        {"blackout on screen minus " + bench::Report::num(blackoutMs) + " ms", true, onScreen, {}},
        {"SIM release to confirmation panel on screen", false, response, {}},
        {"Confirmar release to pre-feedback panel on screen", false, response, {}},
        {"step on screen after its deadline (counted from the Confirmar release)", true, {}, {}},
        {"trial table's prefeedback_ms minus the probe's", true, agree, {}},
        {"trial table's feedback_ms minus the probe's", true, agree, {}},
        {"trial table's blackout_ms minus the probe's", true, agree, {}},
        {"a step's picture drawn in parts, first to last watched part", false, {}, {}},
    };
    std::FILE* out = nullptr;
    if (!o.trialsOut.empty()) {
        out = std::fopen(o.trialsOut.c_str(), "w");
        if (!out) throw std::runtime_error("cannot write " + o.trialsOut);
        std::fprintf(out, "run,item,sim_to_confirmation_ms,confirmar_to_prefeedback_ms,"
                          "prefeedback_ms,feedback_ms,blackout_ms,table_prefeedback_ms,"
                          "table_feedback_ms,table_blackout_ms,prefeedback_parts_ms,"
                          "feedback_parts_ms,blackout_parts_ms,next_parts_ms\n");
    }
    std::size_t items = 0;
    for (int run = 0; run < o.runs; ++run) {
        const Session s = runSession(o, display, w, l);
        items = s.trials.size();
        for (Series& x : series)
            x.runs.emplace_back();
        const auto add = [&](std::size_t at, double v) { series[at].runs.back().push_back(v); };
        for (std::size_t k = 0; k < s.trials.size(); ++k) {
            const Trial& t = s.trials[k];
            const double seenPre = ms(t.feedback.at - t.pre.at),
                         seenFeedback = ms(t.blackout.at - t.feedback.at),
                         seenBlackout = ms(t.next.at - t.blackout.at);
            add(0, seenPre - preMs);
            add(1, seenFeedback - feedbackMs);
            add(2, seenBlackout - blackoutMs);
            add(3, ms(t.confirmSeen - t.simRelease));
            add(4, ms(t.pre.at - t.confirmarRelease));
            // The steps' deadlines, counted from the release of Confirmar: the program starts its
            // period when it handles the click, a little later, so these are upper bounds.
            const double c = ms(t.confirmarRelease);
            add(5, ms(t.feedback.at) - (c + preMs));
            add(5, ms(t.blackout.at) - (c + preMs + feedbackMs));
            add(5, ms(t.next.at) - (c + preMs + feedbackMs + blackoutMs));
            const TrialItem& row = s.rows[k];
            const Whole* table[] = {&row.prefeedbackMs, &row.feedbackMs, &row.blackoutMs};
            const double seen[] = {seenPre, seenFeedback, seenBlackout};
            for (std::size_t i = 0; i < 3; ++i)
                if (*table[i]) add(6 + i, static_cast<double>(**table[i]) - seen[i]);
            const Driver::Seen* pictures[] = {&t.pre, &t.feedback, &t.blackout, &t.next};
            for (const Driver::Seen* p : pictures)
                add(9, ms(p->at - p->began));
            if (!out) continue;
            std::fprintf(out, "%d,%zu,%.3f,%.3f,%.3f,%.3f,%.3f", run + 1, k + 1,
                         ms(t.confirmSeen - t.simRelease), ms(t.pre.at - t.confirmarRelease),
                         seenPre, seenFeedback, seenBlackout);
            for (const Whole* v : table) {
                std::fputc(',', out);
                if (*v) std::fprintf(out, "%lld", static_cast<long long>(**v));
            }
            for (const Driver::Seen* p : pictures)
                std::fprintf(out, ",%.3f", ms(p->at - p->began));
            std::fputc('\n', out);
        }
    }
    if (out) std::fclose(out);

    using bench::Report;
    const std::string c = (o.wine.empty() ? "" : "Windows build under Wine, ") + o.loadName() +
                          ", " + std::to_string(o.runs) + " x " + std::to_string(items) + " items";
    for (const Series& x : series) {
        std::vector<double> all;
        std::string medians;
        for (const std::vector<double>& r : x.runs) {
            all.insert(all.end(), r.begin(), r.end());
            if (r.empty()) continue;
            const double m = Spread::of(r).median;
            medians += (medians.empty() ? "" : ", ") +
                       std::string(x.deviation && m >= 0 ? "+" : "") + Report::num(m, 3);
        }
        const Spread spread = Spread::of(all);
        std::string result = spread.text(x.deviation);
        if (x.runs.size() > 1 && !medians.empty()) result += "; each session's median " + medians;
        std::string goal;
        bool ok = true;
        const auto limit = [&](const char* what, double most, double value) {
            if (most <= 0) return;
            goal += std::string(goal.empty() ? "" : ", ") + what + " " + Report::num(most, 1);
            ok = ok && std::fabs(value) <= most;
        };
        limit("median", x.goal.median, spread.median);
        limit("p95", x.goal.p95, spread.p95Abs);
        limit("max", x.goal.extreme, spread.extreme);
        const bool judged = !goal.empty() && spread.n > 0;
        Report::row(
            "Screen",
            x.measure + (x.deviation ? ": median / p95 |dev| / max" : ": median / p95 / max"), c,
            result, judged ? "within " + goal + " ms" : "-", judged ? Report::met(ok) : "-");
    }
}

} // namespace orv::screen
