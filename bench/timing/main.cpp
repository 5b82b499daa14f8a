// The timing benchmarks of the window, its timers and its start-up. Prints the rows of the
// result table as tab-separated lines; scripts/bench.sh runs every part and prints the table.
//
//   orvalen_timing clock|feedback|response|startup [--load] [--seconds S] [--holdup-seconds S]
//                  [--trials N] [--clicks N] [--runs N] [--platform offscreen|xcb]
//                  [--program PATH] [--bare PATH] [--probe PATH] [--loop-timers] [--header]
#include "Benches.h"
#include "Report.h"
#include "qt/view/Form1Window.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

int main(int argc, char* argv[]) {
    using namespace orv::bench;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s clock|feedback|response|startup|first-sync [options]\n",
                     argv[0]);
        return 2;
    }
    const std::string part = argv[1];
    Options o;
    bool header = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
            return argv[++i];
        };
        try {
            if (a == "--load")
                o.load = true;
            else if (a == "--header")
                header = true;
            else if (a == "--seconds")
                o.clockSeconds = std::stod(value());
            else if (a == "--holdup-seconds")
                o.holdupSeconds = std::stod(value());
            else if (a == "--trials")
                o.trials = std::stoi(value());
            else if (a == "--clicks")
                o.clicks = std::stoi(value());
            else if (a == "--runs")
                o.runs = std::stoi(value());
            else if (a == "--platform")
                o.platform = value();
            else if (a == "--program")
                o.program = value();
            else if (a == "--bare")
                o.bare = value();
            else if (a == "--probe")
                o.probe = value();
            else if (a == "--loop-timers")
                o.loopTimers = true;
            else
                throw std::invalid_argument("unknown option " + a);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
    }
    if (header) Report::header();

    try {
        if (part == "startup") {
            startupBench(o);
            return 0;
        }
        // The window runs headless unless told otherwise.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        orv::Form1Window::useFormStyle();
        if (part == "clock")
            clockBench(o);
        else if (part == "feedback")
            feedbackBench(o);
        else if (part == "response")
            responseBench(o);
        else if (part == "first-sync")
            firstSyncBench(o);
        else {
            std::fprintf(stderr, "unknown part %s\n", part.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", part.c_str(), e.what());
        return 1;
    }
    return 0;
}
