#pragma once

// What a test asks of a program window, on whatever toolkit draws it: put it on screen, click,
// type and press keys as a participant does, see what it shows and where the focus is, and close
// it. Each window's test program implements it once (tests/gui, tests/win32); the session script
// in SessionWindow.h is written against it alone, so both windows run the same script.
#include "form/TForm1.h"
#include "platform/core/TickSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv::test {

// A point or a rectangle in the coordinates of the window's own area (the full-screen window).
struct WindowPoint {
    int x = 0;
    int y = 0;
};
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    WindowPoint centre() const { return {left + width / 2, top + height / 2}; }
    bool contains(const WindowRect& r) const {
        return r.left >= left && r.top >= top && r.left + r.width <= left + width &&
               r.top + r.height <= top + height;
    }
};

enum class Key { Space, Return, Tab, Right };

class WindowUnderTest {
public:
    virtual ~WindowUnderTest() = default;

    // Makes the window for form, runs its create event and shows it on the primary screen as the
    // active window; the form's timers run on ticks.
    virtual void open(TForm1& form, std::unique_ptr<TickSource> ticks) = 0;
    // Runs what the window's loop has waiting.
    virtual void pump() = 0;
    // One event, as the window runs it: through the form's error handler, then the redraw.
    virtual void runEvent(const std::function<void()>& event) = 0;

    // The window on screen, and the primary screen's size.
    virtual bool isOpen() const = 0;
    virtual WindowRect frame() const = 0;
    virtual WindowRect screen() const = 0;
    // The window's title, UTF-8.
    virtual std::string title() const = 0;
    // How many times the window has said that it closed for good.
    virtual int finished() const = 0;

    // The control's native part has been made and is visible.
    virtual bool visible(const char* name) const = 0;
    virtual bool enabled(const char* name) const = 0;
    // Where the control lies on the window.
    virtual WindowRect rect(const char* name) const = 0;
    // The text a control shows, in Windows-1252.
    virtual Bytes shownText(const char* name) const = 0;
    // The thumb position a scroll bar shows.
    virtual int shownPosition(const char* name) const = 0;
    // The tooltip the pointer finds at the control's centre; empty for none.
    virtual Bytes tipAt(const char* name) = 0;
    // The control that a pointer reaches at a point: the topmost one there.
    virtual TControl* reachedAt(WindowPoint p) const = 0;
    // The control that holds the keyboard focus.
    virtual TControl* focused() const = 0;
    // The colours on screen in a rectangle, row by row, as 0xRRGGBB.
    virtual std::vector<Color> seen(const WindowRect& r) = 0;

    // A click on the control where it lies on screen, as a pointer makes it (a second after the
    // last press: no double-click).
    virtual void click(const char* name) = 0;
    // A press and release at a point, the press at a time in ms on the input's clock.
    virtual void clickAt(WindowPoint p, std::int64_t ms) = 0;
    // A double-click at a point, as the system delivers one.
    virtual void doubleClickAt(WindowPoint p) = 0;
    // The time in ms of the last press on the input's clock.
    virtual std::int64_t inputClock() const = 0;
    // The system's double-click interval in ms and distance in pixels, known before open().
    virtual int doubleClickInterval() const = 0;
    virtual int doubleClickDistance() const = 0;
    // A key pressed and let go on the control that has the focus (on the window when none has).
    virtual void key(Key k) = 0;
    // Text (UTF-8; "\r" is the Enter key) typed into a control; with no name, into the control
    // that has the focus, or the window when none has.
    virtual void type(const char* name, std::string_view text) = 0;
    // An editor's caret to the end of its text.
    virtual void caretToEnd(const char* name) = 0;
    // The system's close command, as Alt+F4 gives it: true once the window has gone.
    virtual bool close() = 0;
};

// Made by each window's test program.
std::unique_ptr<WindowUnderTest> makeWindowUnderTest();

} // namespace orv::test
