// The Windows window on the monitor --tela chose: it covers that monitor's whole area, wherever
// on the desktop it lies, and the book is centred in it. Under Wine the monitors are those Wine
// reports (one for the X server's screen); a monitor right of the primary is given by its area.
#include "support/Fakes.h"
#include "support/Materials.h"
#include "support/TempDir.h"
#include "support/VirtualTicks.h"
#include "win32/WinMonitors.h"
#include "win32/view/WinForm1Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace orv {
namespace {

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class WinMonitorWindow : public ::testing::Test, protected test::FakeServices {
protected:
    // The window on the materials, told to show on a monitor (the primary when none is given),
    // before the size timer's first tick.
    struct Opened {
        test::TempDir dir;
        std::unique_ptr<TForm1> form;
        test::VirtualTicks* ticks = nullptr;
        std::unique_ptr<WinForm1Window> window; // goes before the form it draws
    };
    void open(Opened& o, const std::optional<Monitor>& monitor) {
        test::Materials().writeTo(o.dir);
        o.form = std::make_unique<TForm1>(services(o.dir.folder()));
        auto source = std::make_unique<test::VirtualTicks>(clock);
        o.ticks = source.get();
        o.window = std::make_unique<WinForm1Window>(*o.form, std::move(source));
        o.window->create();
        o.window->showOnScreen(monitor);
        pump();
    }
    // The window shown on a monitor, its book centred; returns the window's and the book's
    // rectangles on the desktop.
    void show(const std::optional<Monitor>& monitor, RECT& placed, RECT& book) {
        Opened o;
        open(o, monitor);
        o.ticks->advance(10); // the book is centred
        pump();
        GetWindowRect(o.window->hwnd(), &placed);
        GetWindowRect(o.window->view().window("aabook"), &book);
    }
};

TEST_F(WinMonitorWindow, FillsTheMonitorWithTheBookInItsMiddle) {
    const std::vector<Monitor> reported = winMonitors();
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(reported.front().primary);
    std::vector<std::optional<Monitor>> cases(reported.begin(), reported.end());
    cases.emplace_back(std::nullopt); // no --tela: the primary
    // Right of a primary of 1920 x 1080, a monitor of 1280 x 1024; and one reaching left of it.
    cases.emplace_back(Monitor{"", 1920, 0, 1280, 1024, false, 0});
    cases.emplace_back(Monitor{"", -1024, 56, 1024, 768, false, 0});
    for (const auto& monitor : cases) {
        const Monitor m = monitor ? *monitor : reported.front();
        SCOPED_TRACE(std::to_string(m.left) + "," + std::to_string(m.top));
        RECT placed{}, book{};
        show(monitor, placed, book);
        EXPECT_EQ(placed.left, m.left);
        EXPECT_EQ(placed.top, m.top);
        EXPECT_EQ(placed.right - placed.left, m.width);
        EXPECT_EQ(placed.bottom - placed.top, m.height);
        EXPECT_EQ(book.left, m.left + (m.width - 777) / 2);
        EXPECT_EQ(book.top, m.top + (m.height - 553) / 2);
    }
}

TEST_F(WinMonitorWindow, AppearsOnlyOnceTheBookIsCentred) {
    // Drawn once, in its place: not first with the book at the design's corner.
    Opened o;
    open(o, std::nullopt);
    WinForm1Window& window = *o.window;
    EXPECT_FALSE(IsWindowVisible(window.hwnd())) << "shown before the book was centred";
    o.ticks->advance(10);
    pump();
    ASSERT_TRUE(IsWindowVisible(window.hwnd()));
    RECT placed{}, book{};
    GetWindowRect(window.hwnd(), &placed);
    GetWindowRect(window.view().window("aabook"), &book);
    EXPECT_EQ(book.left - placed.left, (placed.right - placed.left - 777) / 2);
    EXPECT_EQ(book.top - placed.top, (placed.bottom - placed.top - 553) / 2);
    EXPECT_EQ(GetActiveWindow(), window.hwnd());
}

} // namespace
} // namespace orv
