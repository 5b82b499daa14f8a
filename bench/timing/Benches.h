#pragma once

#include <string>

namespace orv::bench {

struct Options {
    double clockSeconds = 60;  // the decisecond clock's run
    double holdupSeconds = 20; // each hold-up kind's run
    int trials = 100;          // feedback cycles
    int clicks = 1000;         // response clicks
    int runs = 10;             // start-ups of each program
    bool load = false;         // one core kept busy throughout
    std::string program;       // the program, the bare window and the paint probe to start
    std::string bare;
    std::string probe;
    std::string platform = "offscreen";
    bool loopTimers = false; // the portable wake-up instead of timer descriptors

    std::string loadName() const {
        return std::string(load ? "loaded" : "idle") + (loopTimers ? ", loop timers" : "");
    }
};

void clockBench(const Options& o);
void feedbackBench(const Options& o);
void responseBench(const Options& o);
void startupBench(const Options& o);
// The controls the window's first sync makes, and how often it syncs them.
void firstSyncBench(const Options& o);

} // namespace orv::bench
