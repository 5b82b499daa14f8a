#pragma once

#include "ProbedTicks.h"

#include "platform/core/FastRandom.h"
#include "qt/QtClock.h"
#include "qt/QtSound.h"
#include "qt/view/Form1Window.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orv::bench {

// The real window on the real precise timers, in a program folder of its own: the sample
// materials with item files of the given length and feedback times of 10, 30 and 10 ds. Only
// the boxes are faked: a box during a timing run is a failure of the run.
class WindowRig {
public:
    WindowRig(int itemsPerBlock, Wakeup wakeup);
    ~WindowRig();

    // The create event, the full-screen window, and the page book centred by its timer.
    void start();
    // Presses and releases the mouse on the control's widget, through the application.
    void click(const char* control);
    // Runs the event loop until done() holds; throws when that takes longer than limit.
    void runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // From the setup page to the given page: "orvalens" (the first ratings) or "tarefa".
    void goTo(const std::string& page);

    TForm1& form() { return *form_; }
    Form1Window& window() { return *window_; }
    ProbedTicks& ticks() { return *ticks_; }
    // Fails loudly when the window showed any box.
    void checkNoBoxes() const;

private:
    test::TempDir dir_;
    QtClock clock_;
    FastRandom random_;
    QtSound sound_{QCoreApplication::applicationDirPath()};
    test::ScriptedDialogs boxes_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<Form1Window> window_;
    ProbedTicks* ticks_ = nullptr;
};

} // namespace orv::bench
