#pragma once

#include "form/TForm1.h"
#include "platform/core/TickSource.h"

#include <functional>
#include <memory>

namespace orv {

// What the driver asks of a window on one toolkit: the toolkit's part of running the form.
class FormHost {
public:
    virtual ~FormHost() = default;
    // Brings what the toolkit shows up to the model.
    virtual void sync() = 0;
    // Draws what the event changed at once and hands it to the display; false while the window is
    // not on screen, so that nothing has been shown.
    virtual bool paintNow() = 0;
    // Runs f from the toolkit's loop, ms milliseconds from now or later.
    virtual void callLater(int ms, std::function<void()> f) = 0;
    // The system's close command for the window, as the toolkit gives it: the driver's
    // mayClose() decides whether the window goes.
    virtual void closeCommand() = 0;
};

// Runs the form on a window: every input, tick and close request goes through it as one event
// through TForm1::dispatch, and after each one it has the window drawn, in one order for every
// toolkit. It decides when the window may close; the host only draws and carries out.
class FormDriver {
public:
    // Long enough for the step's screen to be drawn, short against a blackout of a decisecond or
    // more.
    static constexpr int kJournalSyncDelayMs = 30;

    // Attaches the form's timers to ticks.
    FormDriver(TForm1& form, std::unique_ptr<TickSource> ticks, FormHost& host);
    FormDriver(const FormDriver&) = delete;
    FormDriver& operator=(const FormDriver&) = delete;

    // The create event, before the window is shown.
    void create();
    // The window is on screen: the timers start, and the first page is drawn.
    void shown();
    // One event: the model change through the form's error handler, then the redraw. Returns
    // whether the handler ran to its end.
    bool runEvent(const std::function<void()>& event);
    // An event of the user's input: through the tick source, so that a period it starts counts
    // from the input, then as runEvent.
    void input(const std::function<void()>& event);
    // Inside an event: a control was clicked (after a check box was toggled) or a memo edited.
    static void clicked(TControl& c);
    static void edited(TControl& c);

    // The system's close command: whether the window may go now. True once it is closing, or the
    // form's close request (the record saved, or nothing to save) lets it. A request while an
    // event is under way, and with it any box or file dialog it opened, is made again from the
    // loop once the event is done; one that comes while a close is under way is answered by that
    // close: if its save fails, the window stays with the session.
    [[nodiscard]] bool mayClose();
    // A request to end the program from outside the window (a signal, the desktop's logout),
    // acted on as the close command through the host. Returns whether the window is closing by
    // now.
    [[nodiscard]] bool requestShutdown();
    // The system ends the program whatever the window answered: one more try when nothing runs.
    // Returns whether the window goes.
    [[nodiscard]] bool lastChance();
    bool closing() const { return closing_; }
    // The window has gone: an event run after it changes the model and draws nothing.
    void detach() { detached_ = true; }

    TickSource& ticks() { return *ticks_; }

private:
    void afterEvent();
    // Runs an event of the window's own, counting it as one under way.
    void running(const std::function<void()>& event);
    bool closeRequest();
    // Whether a request to close may be acted on now; one that must wait for the event under way
    // is noted, to be made again from the loop.
    bool mayActNow();

    TForm1& form_;
    std::unique_ptr<TickSource> ticks_;
    FormHost& host_;
    bool ticking_ = false;
    bool closing_ = false;
    bool inClose_ = false;
    bool detached_ = false;
    int eventsUnderWay_ = 0;
    // A close or shutdown request that came while an event was under way.
    bool closePending_ = false;
};

} // namespace orv
