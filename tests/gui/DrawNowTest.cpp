// When the window waits for the display server: only after a pass that drew something.
#include "qt/QtDisplayFlush.h"

#include <QCoreApplication>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace orv {
namespace {

// The window waits for the display server only after a pass that drew something: a change, a
// widget just shown, a widget hidden. A pass with nothing to draw (a decisecond tick) returns
// without waiting.
TEST(DrawNow, TellsWhetherThePassDrewAnything) {
    QWidget window;
    window.resize(300, 200);
    auto* label = new QLabel(QStringLiteral("a"), &window);
    auto* panel = new QWidget(&window);
    panel->setGeometry(10, 100, 100, 50);
    panel->setAutoFillBackground(true);
    panel->hide();
    window.show();
    QCoreApplication::processEvents();
    static_cast<void>(drawNow(window));

    struct Case {
        const char* name;
        std::function<void()> change;
        bool drew;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a text changed", [&] { label->setText(QStringLiteral("b")); }, true},
        {"a panel shown", [&] { panel->show(); }, true},
        {"the same text set again", [&] { label->setText(QStringLiteral("b")); }, false},
        {"a panel hidden", [&] { panel->hide(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(drawNow(window), c.drew);
        // What was drawn is not drawn again.
        EXPECT_FALSE(drawNow(window));
    }
}

} // namespace
} // namespace orv
