#pragma once

#include "platform/core/DeadlineTicks.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>

namespace orv {

// Asks the system for timers of one millisecond for the object's lifetime: without it the
// multimedia timers, and every wait of the program, keep the system's default of up to 15.6 ms.
class TimerResolution {
public:
    TimerResolution();
    ~TimerResolution();
    TimerResolution(const TimerResolution&) = delete;
    TimerResolution& operator=(const TimerResolution&) = delete;

private:
    bool held_ = false;
};

// Where the alarms of WinTicks ring: a message-only window of the thread that made it, to which
// the system's timer thread posts, so that every tick is handled by that thread's message loop
// (a modal box's or dialog's loop included), between two events.
class AlarmWindow {
public:
    class Target {
    public:
        virtual ~Target() = default;
        // Sets the timer asked for by the set of that generation, unless another came since.
        virtual void armNow(std::uint32_t generation) = 0;
        // generation: that of the set whose multimedia timer rang; none for the loop's timer.
        virtual void rang(std::optional<std::uint32_t> generation) = 0;
    };

    AlarmWindow();
    ~AlarmWindow();
    AlarmWindow(const AlarmWindow&) = delete;
    AlarmWindow& operator=(const AlarmWindow&) = delete;

    HWND window() const { return window_; }
    // An alarm's number for its messages; a message for a number no longer listed is dropped.
    std::uint64_t add(Target& target);
    void remove(std::uint64_t id);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    TimerResolution resolution_;
    HWND window_ = nullptr;
    std::map<std::uint64_t, Target*> targets_;
    std::uint64_t next_ = 1;
};

// The form's timers on the Windows message loop: the deadlines, their order and the lead before
// a step are DeadlineTicks', on the performance counter; each timer's alarm is a one-shot
// multimedia timer that posts to the AlarmWindow a little before the deadline, the rest being
// waited out. Made and used on the GUI thread.
class WinTicks : private AlarmWindow, public DeadlineTicks {
public:
    WinTicks();
};

} // namespace orv
