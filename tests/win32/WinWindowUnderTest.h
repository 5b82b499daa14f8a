#pragma once

// The Windows window under the session script: real window messages to the real controls, sights
// from the screen.
#include "WindowInput.h"

#include "win32/view/WinForm1Window.h"
#include "window/WindowUnderTest.h"

#include <windows.h>

#include <memory>

namespace orv::test {

class WinWindowUnderTest : public WindowUnderTest {
public:
    void open(TForm1& form, std::unique_ptr<TickSource> ticks) override;
    void pump() override { test::pump(); }
    void runEvent(const std::function<void()>& event) override { window_->runEvent(event); }

    bool isOpen() const override;
    WindowRect frame() const override;
    WindowRect screen() const override;
    std::string title() const override;
    int finished() const override { return finished_; }

    bool visible(const char* name) const override;
    bool enabled(const char* name) const override;
    WindowRect rect(const char* name) const override;
    Bytes shownText(const char* name) const override;
    int shownPosition(const char* name) const override;
    Bytes tipAt(const char* name) override;
    TControl* reachedAt(WindowPoint p) const override;
    TControl* focused() const override;
    std::vector<Color> seen(const WindowRect& r) override;

    void click(const char* name) override;
    void clickAt(WindowPoint p, std::int64_t ms) override;
    void doubleClickAt(WindowPoint p) override;
    std::int64_t inputClock() const override { return static_cast<std::int64_t>(pressTime_); }
    int doubleClickInterval() const override;
    int doubleClickDistance() const override;
    void key(Key k) override;
    void type(const char* name, std::string_view text) override;
    void caretToEnd(const char* name) override;
    bool close() override;

    WinForm1Window& window() { return *window_; }
    HWND w(const char* name) const { return window_->view().window(name); }
    // A window point on the screen.
    POINT onScreen(WindowPoint p) const;

private:
    WindowRect rectOf(const TControl* c) const;
    // A press of the left button at a screen point, sent to the window the system gives it to.
    void press(POINT at, bool doubleClick = false);
    // The release goes to the window that captured the mouse on the press, if any.
    void release(POINT at);

    TForm1* form_ = nullptr;
    std::unique_ptr<WinForm1Window> window_;
    // Presses come a second apart unless a test says otherwise: none forms a double-click.
    std::uint64_t pressTime_ = 100000;
    int finished_ = 0;
};

} // namespace orv::test
