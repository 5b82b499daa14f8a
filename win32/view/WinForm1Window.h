#pragma once

#include "form/FormDriver.h"
#include "form/TForm1.h"
#include "platform/core/Locale.h"
#include "platform/core/TickSource.h"
#include "session/Monitors.h"
#include "win32/WinShutdownRequests.h"
#include "win32/view/WinFormView.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orv {

// The program's one window on the Windows API: a borderless pop-up as large as the monitor, black
// around the page book. Every click, keystroke, close request and timer tick runs through the
// form's driver (form/FormDriver.h), as one event through TForm1::dispatch, and is then drawn; the
// window only does the Windows API's part.
class WinForm1Window : private FormHost {
public:
    // readLocale: the user's time and date settings, read at start and again when the system
    // announces a change; empty leaves the form's as they are.
    WinForm1Window(TForm1& form, std::unique_ptr<TickSource> ticks,
                   std::function<LocaleFormat()> readLocale = nullptr);
    ~WinForm1Window() override;
    WinForm1Window(const WinForm1Window&) = delete;
    WinForm1Window& operator=(const WinForm1Window&) = delete;

    // The create event, before the window is shown.
    void create();
    // Fills the monitor (the primary one when none is given) and starts the timers; the book is
    // centred in that monitor. The window appears once the book is centred (the size timer's
    // first tick), drawn whole in one go.
    void showOnScreen(const std::optional<Monitor>& monitor = std::nullopt);
    // One event: the model change through the form's error handler, then the redraw.
    void runEvent(const std::function<void()>& event) {
        static_cast<void>(driver_->runEvent(event));
    }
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
    // Puts the window over the whole of that area of the desktop, in the system's pixels: the
    // form's window size is the area's.
    void placeOnMonitor(const RECT& area);
    // Shows the window once the book is in its place, with everything on it drawn at once.
    void reveal();
    static LRESULT CALLBACK proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT message(UINT msg, WPARAM wp, LPARAM lp);
    void sync() override;
    // Draws what the event changed at once, before anything else, and hands it to the display:
    // the moment a step is noted as on screen.
    bool paintNow() override;
    // A timer of the window's for a delay, a posted message for none.
    void callLater(int ms, std::function<void()> f) override;
    // Posted: the close command comes from the loop, once the event under way is done.
    void closeCommand() override;
    // Runs a call made through callLater, once.
    void called(UINT_PTR id);
    // The window has become active: the focus goes to the model's control, the first time to
    // the first control in tab order.
    void activated();
    // The window's size in the model, in model pixels.
    void takeSize(int width, int height);
    // The monitor's scale has changed (WM_DPICHANGED), or the window has moved to a monitor of
    // another scale.
    void scaleChanged(WinScale scale, const RECT& suggested);

    TForm1& form_;
    HWND hwnd_ = nullptr;
    std::unique_ptr<WinFormView> view_;
    std::unique_ptr<FormDriver> driver_;
    // The end of the user's session, as the close command.
    std::unique_ptr<WinShutdownRequests> shutdown_;
    std::function<LocaleFormat()> readLocale_;
    bool closed_ = false;
    bool shown_ = false;
    bool revealed_ = false, revealPosted_ = false;
    // The calls waiting in the loop, by their timer's number.
    std::map<UINT_PTR, std::function<void()>> calls_;
    UINT_PTR nextCall_ = 1;
};

} // namespace orv
