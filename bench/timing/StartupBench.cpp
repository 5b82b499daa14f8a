// Start-up of the program against a bare Qt window with one label, both started the same way:
// from the moment the process is spawned to its first painted window, and its peak memory.
#include "Benches.h"
#include "CpuLoad.h"
#include "Report.h"
#include "Summary.h"
#include "WindowRig.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace orv::bench {
namespace {

constexpr int kSettleMs = 1000;

long long monotonicNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

struct Launch {
    double ms;
    double rssMiB;
};

// Starts the program with the paint probe preloaded; the probe writes the moment of the first
// paint to fd 3 and ends the process, settleMs after that paint.
Launch launch(const Options& o, const std::string& program, int settleMs = 0) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        if (v.starts_with("QT_QPA_PLATFORM=") || v.starts_with("LD_PRELOAD=") ||
            v.starts_with("ORVALEN_PAINT_PROBE_FD=") ||
            v.starts_with("ORVALEN_PAINT_PROBE_SETTLE_MS="))
            continue;
        env.push_back(v);
    }
    env.push_back("QT_QPA_PLATFORM=" + o.platform);
    env.push_back("LD_PRELOAD=" + o.probe);
    env.push_back("ORVALEN_PAINT_PROBE_FD=3");
    env.push_back("ORVALEN_PAINT_PROBE_SETTLE_MS=" + std::to_string(settleMs));
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The read end may itself be descriptor 3: close it before the write end takes its place.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
    const long long start = monotonicNs();
    pid_t pid = 0;
    const int err = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(err));
    }

    std::string text;
    pollfd p{fds[0], POLLIN, 0};
    const long long giveUp = start + 30'000'000'000LL;
    bool gaveUp = false;
    for (;;) {
        const int wait = static_cast<int>((giveUp - monotonicNs()) / 1'000'000);
        if (wait <= 0 || ::poll(&p, 1, wait) <= 0) {
            ::kill(pid, SIGKILL);
            gaveUp = true;
            break;
        }
        char buf[64];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (text.empty()) {
        // Its own messages are on stderr; how it ended says which of them to look for.
        std::string how = "no paint within 30 s";
        if (!gaveUp && WIFEXITED(status))
            how = "exited with status " + std::to_string(WEXITSTATUS(status));
        else if (!gaveUp && WIFSIGNALED(status))
            how = std::string("ended by signal: ") + ::strsignal(WTERMSIG(status));
        throw std::runtime_error(program + " never painted a window (" + how + ")");
    }
    const long long painted = std::stoll(text);
    return {(painted - start) / 1e6, usage.ru_maxrss / 1024.0};
}

} // namespace

void startupBench(const Options& o) {
    CpuLoad load(o.load);
    std::vector<double> progMs, bareMs, progRss, bareRss;
    // One start of each first, so that both find their libraries in the page cache.
    launch(o, o.program);
    launch(o, o.bare);
    for (int i = 0; i < o.runs; ++i) {
        const Launch p = launch(o, o.program);
        const Launch b = launch(o, o.bare);
        progMs.push_back(p.ms);
        bareMs.push_back(b.ms);
        progRss.push_back(p.rssMiB);
        bareRss.push_back(b.rssMiB);
    }
    const Summary pm = Summary::of(progMs), bm = Summary::of(bareMs);
    const Summary pr = Summary::of(progRss), br = Summary::of(bareRss);
    const std::string c = o.loadName() + ", " + o.platform;
    const std::string n = "median of " + std::to_string(o.runs);
    const double timeRatio = pm.median / bm.median, rssRatio = pr.median / br.median;
    Report::row("P3 start-up", "spawn to setup page painted, " + n, c,
                Report::ms(pm.median, 1) + " (bare window " + Report::ms(bm.median, 1) + "): x" +
                    Report::num(timeRatio, 2),
                "<= x1.3", Report::met(timeRatio <= 1.3));
    Report::row("P3 start-up", "peak resident memory, " + n, c,
                Report::num(pr.median, 1) + " MiB (bare window " + Report::num(br.median, 1) +
                    " MiB): x" + Report::num(rssRatio, 2),
                "<= x1.3", Report::met(rssRatio <= 1.3));

    // The program loads its sound playback once the page is on screen: its memory a second later.
    std::vector<double> progLater, bareLater;
    const int laterRuns = std::max(1, o.runs / 3);
    for (int i = 0; i < laterRuns; ++i) {
        progLater.push_back(launch(o, o.program, kSettleMs).rssMiB);
        bareLater.push_back(launch(o, o.bare, kSettleMs).rssMiB);
    }
    const double later = Summary::of(progLater).median, bareAt = Summary::of(bareLater).median;
    Report::row("P3 start-up",
                "peak resident memory 1 s after the paint (sound loaded), median of " +
                    std::to_string(laterRuns),
                c,
                Report::num(later, 1) + " MiB (bare window " + Report::num(bareAt, 1) + " MiB): x" +
                    Report::num(later / bareAt, 2),
                "-", "-");
}

void firstSyncBench(const Options& o) {
    // In the program itself: the window's first sync, as it is made, makes the setup page's
    // controls, each synced once, as it is made (the create event's sync then compares each once).
    WindowRig rig(1, bestWakeup());
    const FormView& view = rig.window().view();
    const std::size_t made = view.controlsMade(), syncs = view.controlSyncs();
    Report::row("P3 start-up", "controls made by the first sync, and control syncs in it",
                o.loadName() + ", " + o.platform,
                std::to_string(made) + " controls, " + std::to_string(syncs) + " syncs",
                "one sync each", Report::met(syncs == made));
}

} // namespace orv::bench
