#pragma once

#include <string>

namespace orv::screen {

// A session's pace: the programmed step times, in deciseconds as the configuration holds them,
// and the participant's pause before each click. The pause is longer than a double-click interval
// (Qt's 400 ms by default): the window drops a press that comes sooner after the press of a click
// that changed the screen, so that a double click cannot reach what the first click uncovered.
constexpr int kPreDs = 10, kFeedbackDs = 30, kBlackoutDs = 10;
constexpr int kThinkMs = 500;

struct Options {
    std::string display; // an X server to use; empty: the probe starts an Xvfb of its own
    std::string program; // the program, for session runs and start-ups
    std::string bare;    // the bare full-screen window its start-up is compared with
    // Wine, when the program is the Windows build: it is started as `wine program`, its study
    // folder given as Wine names it (Z:\...), and it is ended with Alt+F4, since a signal ends a
    // Windows program under Wine without a word to its window.
    std::string wine;
    std::string flipper;   // the flipper, for the self-test
    std::string qtFlipper; // the bare Qt window, for the self-test's Qt rows (optional)
    int runs = 2;          // sessions, each a fresh start of the program
    int trials = 36;       // items per session, split evenly over the three blocks
    int changes = 300;     // the flipper's colour changes
    // The flippers change at a session's pace (its steps and the pause before a click) instead
    // of ten times faster: a machine idle for seconds between steps wakes up more slowly.
    bool sessionPace = false;
    bool load = false;          // one core kept busy throughout
    bool verbose = false;       // every picture seen, on stderr
    std::string trialsOut;      // a CSV file of every item's figures, when given
    std::string name = "sonda"; // the participant's name typed on the setup page
    std::string records; // a folder to copy each session's record and trial table into, when given

    std::string loadName() const { return load ? "loaded" : "idle"; }
};

// Whole sessions of the real program, driven and watched from outside; prints their rows.
void sessionProbe(const Options& o, const std::string& display);
// Starts of the program and of the bare window in turns, each to its screen fully drawn; prints
// their rows.
void startupProbe(const Options& o, const std::string& display);
// The flipper watched the same way: the probe's own resolution; prints its rows.
void selfTest(const Options& o, const std::string& display);

} // namespace orv::screen
