#pragma once

#include <string>

namespace orv::screen {

struct Options {
    std::string display;   // an X server to use; empty: the probe starts an Xvfb of its own
    std::string program;   // the program, for session runs
    std::string flipper;   // the flipper, for the self-test
    std::string qtFlipper; // the bare Qt window, for the self-test's Qt rows (optional)
    int runs = 2;          // sessions, each a fresh start of the program
    int trials = 36;       // items per session, split evenly over the three blocks
    int changes = 300;     // the flipper's colour changes
    bool load = false;     // one core kept busy throughout
    bool verbose = false;  // every picture seen, on stderr
    std::string trialsOut; // a CSV file of every item's figures, when given

    std::string loadName() const { return load ? "loaded" : "idle"; }
};

// Whole sessions of the real program, driven and watched from outside; prints their rows.
void sessionProbe(const Options& o, const std::string& display);
// The flipper watched the same way: the probe's own resolution; prints its rows.
void selfTest(const Options& o, const std::string& display);

} // namespace orv::screen
