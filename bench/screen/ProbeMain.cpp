// Measures what the participant sees, from outside the program: an X client of its own starts
// the real program under an Xvfb, clicks through whole sessions with XTest and watches the window
// with Damage, timing each step by the first picture that shows it. Prints the rows of the result
// table as tab-separated lines (scripts/bench.sh prints the table).
//
//   orvalen_screen_probe session --program PATH [--runs N] [--trials N] [--load]
//                        [--trials-out FILE] (every item's figures as CSV)
//                        [--wine PATH] (the program is orvalen.exe, run under this Wine)
//                        [--name NAME] (the participant's name typed; "sonda" without it)
//                        [--records DIR] (each session's record and trial table copied there)
//   orvalen_screen_probe startup --program PATH --bare PATH [--runs N] [--load] [--wine PATH]
//                        (each started in turns, to its screen fully drawn; N pairs)
//   orvalen_screen_probe selftest --flipper PATH [--qt-flipper PATH] [--changes N] [--load]
//                        [--session-pace] (the flippers change at a session's pace)
//   common options: [--display :N] (an X server already running) [--verbose] [--header]
#include "Probe.h"
#include "Processes.h"
#include "timing/CpuLoad.h"
#include "timing/Report.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

int main(int argc, char* argv[]) {
    using namespace orv::screen;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s session|startup|selftest [options]\n", argv[0]);
        return 2;
    }
    const std::string part = argv[1];
    Options o;
    bool header = false;
    try {
        for (int i = 2; i < argc; ++i) {
            const std::string a = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--display")
                o.display = value();
            else if (a == "--program")
                o.program = value();
            else if (a == "--wine")
                o.wine = value();
            else if (a == "--bare")
                o.bare = value();
            else if (a == "--flipper")
                o.flipper = value();
            else if (a == "--qt-flipper")
                o.qtFlipper = value();
            else if (a == "--runs")
                o.runs = std::stoi(value());
            else if (a == "--trials")
                o.trials = std::stoi(value());
            else if (a == "--changes")
                o.changes = std::stoi(value());
            else if (a == "--session-pace")
                o.sessionPace = true;
            else if (a == "--load")
                o.load = true;
            else if (a == "--trials-out")
                o.trialsOut = value();
            else if (a == "--name")
                o.name = value();
            else if (a == "--records")
                o.records = value();
            else if (a == "--verbose")
                o.verbose = true;
            else if (a == "--header")
                header = true;
            else
                throw std::invalid_argument("unknown option " + a);
        }
        if (part != "session" && part != "selftest" && part != "startup")
            throw std::invalid_argument("unknown part " + part);
        if (part == "session" && o.program.empty())
            throw std::invalid_argument("session needs --program");
        if (part == "startup" && (o.program.empty() || o.bare.empty()))
            throw std::invalid_argument("startup needs --program and --bare");
        if (part == "selftest" && o.flipper.empty())
            throw std::invalid_argument("selftest needs --flipper");
        if (o.runs < 1 || o.trials < 3 || o.changes < 3)
            throw std::invalid_argument("at least 1 run, 3 trials and 3 changes");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    if (header) orv::bench::Report::header();

    const std::filesystem::path xvfbLog =
        std::filesystem::temp_directory_path() /
        ("orvalen-screen-probe-" + std::to_string(::getpid()) + "-xvfb.log");
    int status = 0;
    try {
        // The screen is the size of a lab computer's, so the page book sits as it would there.
        std::optional<Xvfb> server;
        if (o.display.empty()) server.emplace(1024, 768, xvfbLog.string());
        const std::string display = server ? server->display() : o.display;
        orv::bench::CpuLoad load(o.load);
        if (part == "session")
            sessionProbe(o, display);
        else if (part == "startup")
            startupProbe(o, display);
        else
            selfTest(o, display);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", part.c_str(), e.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove(xvfbLog, ignored);
    return status;
}
