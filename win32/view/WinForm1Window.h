#pragma once

#include "form/TForm1.h"
#include "platform/core/Locale.h"
#include "platform/core/TickSource.h"
#include "win32/view/WinFormView.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace orv {

// The program's one window on the Windows API: a borderless pop-up as large as the monitor, black
// around the page book. Every click, keystroke, close request and timer tick runs as one event
// through TForm1::dispatch and is then drawn.
class WinForm1Window {
public:
    // readLocale: the user's time and date settings, read at start and again when the system
    // announces a change; empty leaves the form's as they are.
    WinForm1Window(TForm1& form, std::unique_ptr<TickSource> ticks,
                   std::function<LocaleFormat()> readLocale = nullptr);
    ~WinForm1Window();
    WinForm1Window(const WinForm1Window&) = delete;
    WinForm1Window& operator=(const WinForm1Window&) = delete;

    // The create event, before the window is shown.
    void create();
    // Fills the monitor the window is on and starts the timers.
    void showOnScreen();
    // One event: the model change through the form's error handler, then the redraw.
    void runEvent(const std::function<void()>& event);
    // Runs the thread's message loop until the window has closed; returns the program's exit code.
    int run();

    HWND hwnd() const { return hwnd_; }
    // The window has closed for good (its close request saved the record, or had nothing to save).
    bool closed() const { return closed_; }
    WinFormView& view() { return *view_; }
    TForm1& form() { return form_; }

    // Called once the window has closed for good: the program ends.
    std::function<void()> finished;

private:
    static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);
    void afterEvent();
    // Draws what the event changed at once, before anything else, and hands it to the display:
    // the moment a step is noted as on screen.
    void paintNow();
    // Runs an event of the window's own, counting it as one under way.
    void running(const std::function<void()>& event);
    // The form's close request, as the system's close command makes it: true once the window
    // may close (the record saved, or nothing to save).
    bool closeRequest();
    // Whether the window may close now: true once it is closing, or the form's close request has
    // let it; a request while an event is under way is made again once the event is done.
    bool mayClose();
    // The user's session is ending (WM_QUERYENDSESSION, then WM_ENDSESSION).
    LRESULT sessionEnding(bool query, bool ending);

    TForm1& form_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<WinFormView> view_;
    std::unique_ptr<TickSource> ticks_;
    std::function<LocaleFormat()> readLocale_;
    bool ticking_ = false;
    bool closing_ = false;
    bool closed_ = false;
    int eventsUnderWay_ = 0;
    // A request to end that came while an event (and any box it opened) was under way.
    bool closePending_ = false;
};

} // namespace orv
