// The window on a desktop of two monitors: a real X server whose one screen is split into two
// RandR monitors (tests/scripts/TwoMonitorsTest.sh starts it), the left one the primary. The
// window fills the monitor --tela names, the primary without it, and the book is centred there.
#include "qt/QtMonitors.h"
#include "qt/view/Form1Window.h"
#include "support/Fakes.h"
#include "support/Materials.h"
#include "support/TempDir.h"
#include "support/VirtualTicks.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace orv {
namespace {

xcb_connection_t* connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Where the X server itself has put a widget's top left corner, on the desktop.
QPoint placedByServer(const QWidget& widget) {
    xcb_connection_t* c = connection();
    const auto window = static_cast<xcb_window_t>(widget.winId());
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!g) return {-1, -1};
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, g->root, 0, 0), nullptr);
    std::free(g);
    if (!t) return {-1, -1};
    const QPoint p(t->dst_x, t->dst_y);
    std::free(t);
    return p;
}

class TwoMonitors : public ::testing::Test, protected test::FakeServices {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP()
                << "needs an X server with two monitors (tests/scripts/TwoMonitorsTest.sh)";
    }
};

TEST_F(TwoMonitors, QtReportsThemNumberedFromThePrimary) {
    const std::vector<Monitor> monitors = qtMonitors();
    ASSERT_EQ(monitors.size(), 2U);
    EXPECT_EQ(monitors[0].name, "links");
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(QRect(monitors[0].left, monitors[0].top, monitors[0].width, monitors[0].height),
              QRect(0, 0, 1920, 1080));
    EXPECT_EQ(monitors[1].name, "direita");
    EXPECT_EQ(QRect(monitors[1].left, monitors[1].top, monitors[1].width, monitors[1].height),
              QRect(1920, 0, 1920, 1080));
    EXPECT_EQ(qtScreenOf(monitors[1])->name(), QStringLiteral("direita"));
}

// The monitor chosen as the program chooses it, the window shown on it, the sizing tick run.
TEST_F(TwoMonitors, TheWindowFillsTheChosenMonitorWithTheBookInItsMiddle) {
    struct Case {
        int asked;
        QRect monitor;
    };
    const Case cases[] = {
        {-1, {0, 0, 1920, 1080}},   // no --tela: the primary
        {0, {0, 0, 1920, 1080}},    // --tela 0
        {1, {1920, 0, 1920, 1080}}, // --tela 1: the participant's, on the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        test::TempDir dir;
        test::Materials().writeTo(dir);
        TForm1 form(services(dir.folder()));
        auto source = std::make_unique<test::VirtualTicks>(clock);
        test::VirtualTicks& ticks = *source;
        Form1Window window(form, std::move(source));
        const MonitorChoice choice = chooseMonitor(qtMonitors(), c.asked);
        ASSERT_TRUE(choice.monitor);
        window.create();
        window.showOnScreen(qtScreenOf(*choice.monitor));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ticks.advance(10); // the book is centred
        QCoreApplication::processEvents();

        EXPECT_EQ(window.screen()->geometry(), c.monitor);
        EXPECT_EQ(window.size(), c.monitor.size());
        EXPECT_EQ(placedByServer(window), c.monitor.topLeft());
        // (1920 - 777) / 2 and (1080 - 553) / 2 from the monitor's corner.
        QWidget* book = window.view().widget("aabook");
        ASSERT_TRUE(book);
        EXPECT_EQ(placedByServer(*book), c.monitor.topLeft() + QPoint(571, 263));
    }
}

} // namespace
} // namespace orv
