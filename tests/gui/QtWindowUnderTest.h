/*
 * Declares the script's window interface as carried out by a real Form1Window. Calls that need one
 * line go straight to the window here, and the rest are defined in the source file. Until open has
 * run the pointers are null, so the window calls must wait for it.
 */
#pragma once

// The Qt window under the session script: input through QTest, sights from the window's grab.
#include "qt/QtShutdownRequests.h"
#include "qt/view/Form1Window.h"
#include "window/WindowUnderTest.h"

#include <QSignalSpy>

#include <memory>

namespace orv::test {

class QtWindowUnderTest : public WindowUnderTest {
public:
    void open(TForm1& form, std::unique_ptr<TickSource> ticks) override;
    void pump() override;
    // Goes through the window's own runEvent, so the event is handled as the window handles its
    // own.
    void runEvent(const std::function<void()>& event) override { window_->runEvent(event); }

    bool isOpen() const override { return window_->isVisible(); }
    WindowRect frame() const override;
    WindowRect screen() const override;
    std::string title() const override { return window_->windowTitle().toStdString(); }
    int finished() const override { return static_cast<int>(finished_->count()); }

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
    std::int64_t inputClock() const override;
    int doubleClickInterval() const override;
    int doubleClickDistance() const override;
    void key(Key k) override;
    void type(const char* name, std::string_view text) override;
    void caretToEnd(const char* name) override;
    bool close() override { return window_->close(); }

    Form1Window& window() { return *window_; }
    // The result is used unchecked by centreOf, so a name passed there must exist.
    QWidget* w(const char* name) const { return window_->view().widget(name); }
    QPoint centreOf(const char* name) const {
        return w(name)->mapTo(window_.get(), w(name)->rect().center());
    }

private:
    TForm1* form_ = nullptr;
    // Members are destroyed from the last up: the shutdown requests, whose callback uses the
    // window, go first, then the spy, then the window.
    std::unique_ptr<Form1Window> window_;
    std::unique_ptr<QSignalSpy> finished_;
    std::unique_ptr<QtShutdownRequests> shutdown_;
};

} // namespace orv::test
