// What only the Qt window has to show beside the session script every window runs
// (tests/window): a shutdown signal at any moment of a session, the pictures handed to the
// display, and the look of Qt's own widgets.
#include "window/SessionWindow.h"
#include "gui/QtWindowUnderTest.h"
#include "session/Journal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace orv::test {
namespace {

class QtSessionWindow : public SessionWindow {
protected:
    QtWindowUnderTest& qt() const { return static_cast<QtWindowUnderTest&>(*window); }
    QWidget* w(const char* name) const { return qt().w(name); }
};

// A shutdown signal as the program receives it: the loop then reads it.
void sendShutdownSignal() {
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
}

TEST_F(QtSessionWindow, AShutdownSignalDuringTheSaveErrorWaitsUntilTheRecordIsSaved) {
    start(false);
    window->type("partnome", "Bia");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());

    // Alt+F4 cannot save, and a SIGTERM comes while its error box is open; the program's loop
    // must still be running afterwards.
    dialogs.whileBoxOpen = sendShutdownSignal;
    bool loopRanOn = false;
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(qt().window().close());
        QTimer::singleShot(0, [&] {
            loopRanOn = true;
            QCoreApplication::exit();
        });
    });
    QCoreApplication::exec();
    dialogs.whileBoxOpen = nullptr;
    EXPECT_TRUE(loopRanOn) << "the program ended with the record unsaved";
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->finished(), 0);
    EXPECT_EQ(dialogs.errors.size(), 1u) << "the signal joins the close under way";
    EXPECT_TRUE(saved().empty());

    // Once the folder is back, the next request saves and ends.
    dir->mkdir("registro");
    sendShutdownSignal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(window->finished(), 1);
    EXPECT_EQ(saved("Bia").size(), 1u);
}

TEST_F(QtSessionWindow, AShutdownSignalWhileABoxIsOpenIsActedOnAfterIt) {
    start();
    window->type("partnome", "Caio");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    // The box of a failing editor save stands in for any box a handler opens.
    dialogs.whileBoxOpen = [&] {
        sendShutdownSignal();
        EXPECT_TRUE(window->isOpen()) << "closed inside the box";
    };
    window->runEvent([&] { form->Button12Click(); });
    dialogs.whileBoxOpen = nullptr;
    EXPECT_EQ(window->finished(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(window->finished(), 1);
    EXPECT_EQ(saved("Caio").size(), 1u);
}

TEST_F(QtSessionWindow, AShutdownSignalDuringTheRecoveredBoxEndsTheProgramAfterIt) {
    dialogs.whileBoxOpen = sendShutdownSignal;
    start(true, [](const Bytes& folder) {
        // A session cut short by a crash: its journal is left behind.
        MemoLines record(W("Participante: Ana\r\n"));
        Journal journal;
        journal.start(folder, "Ana", record);
        journal.append("linha");
    });
    dialogs.whileBoxOpen = nullptr;
    ASSERT_EQ(dialogs.infos.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isOpen()) << "the setup page was shown and the program ran on";
    EXPECT_EQ(window->finished(), 1);
    EXPECT_EQ(saved("Ana").size(), 1u);
}

// What has been painted of a widget and of the widgets on it, in the widget's coordinates (Qt
// leaves opaque children out of their parent's paint); with a condition, only the paints made
// while it holds.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget* root, std::function<bool()> counts = nullptr)
        : root_(root), counts_(std::move(counts)) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    const QRegion& painted() const { return painted_; }
    bool whole() const { return (QRegion(root_->rect()) - painted_).isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && (!counts_ || counts_())) {
            auto* w = static_cast<QWidget*>(watched);
            painted_ +=
                static_cast<QPaintEvent*>(e)->region().translated(w->mapTo(root_, QPoint()));
        }
        return false;
    }

private:
    QWidget* root_;
    std::function<bool()> counts_;
    QRegion painted_;
};

// A panel that a step shows is drawn whole before the step's picture goes to the display, not on
// a later pass of the loop: the moment noted as the step's start is the moment it is seen.
TEST_F(QtSessionWindow, AStepsPanelIsDrawnWholeBeforeItsPictureIsHandedOver) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    const struct {
        const char* step;
        std::function<void()> run;
        const char* panel;
    } steps[] = {
        {"SIM", [&] { window->click("Button16"); }, "confirmpanel"},
        {"Confirmar", [&] { window->click("confirmar"); }, "fbpanel1"},
        {"feedback", [&] { advance(1000); }, "fbpanel2"},
        {"blackout", [&] { advance(3000); }, "blackout"},
    };
    for (const auto& s : steps) {
        const PaintedArea area(w(s.panel));
        bool whole = false;
        ticks->onShown = [&] { whole = area.whole(); };
        s.run();
        EXPECT_TRUE(whole) << s.step << ": " << s.panel << " was handed over with "
                           << area.painted().boundingRect().width() << " x "
                           << area.painted().boundingRect().height() << " of it drawn";
    }
    ticks->onShown = nullptr;
}

// The answer button's release is not drawn in a picture of its own before the click's change:
// the button draws nothing until the confirmation panel is up, and is drawn released after.
TEST_F(QtSessionWindow, AClickedButtonIsDrawnReleasedWithTheClicksChange) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    auto* sim = static_cast<QAbstractButton*>(w("Button16"));
    const QPoint at = qt().centreOf("Button16");
    QTest::mousePress(qt().window().windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(sim->isDown());
    const PaintedArea early(sim, [&] { return !form->confirmpanel->Visible(); });
    bool panelWasUp = false;
    ticks->onShown = [&] { panelWasUp = form->confirmpanel->Visible(); };
    QTest::mouseRelease(qt().window().windowHandle(), Qt::LeftButton, {}, at);
    ticks->onShown = nullptr;
    EXPECT_TRUE(panelWasUp) << "the click ran";
    EXPECT_TRUE(early.painted().isEmpty()) << "drawn before the click's change";
    EXPECT_FALSE(sim->isDown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->updatesEnabled());
}

// The rating bars' thumb is as wide as a standard scroll bar is high, at either end.
TEST_F(QtSessionWindow, TheRatingBarsThumbIsSeventeenPixelsWide) {
    start();
    window->click("BitBtn2");
    window->click("Button13");
    auto* bar = static_cast<QScrollBar*>(w("humanbar"));
    ASSERT_EQ(bar->size(), QSize(513, 33));
    const QImage atStart = bar->grab().toImage();
    bar->setValue(100);
    const QImage atEnd = bar->grab().toImage();
    // In the left half the two pictures differ exactly in the columns of the thumb at the start.
    int first = -1, last = -1;
    for (int x = 0; x < bar->width() / 2; ++x)
        for (int y = 0; y < bar->height(); ++y)
            if (atStart.pixel(x, y) != atEnd.pixel(x, y)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    ASSERT_GE(first, 0);
    EXPECT_EQ(last - first + 1, 17);
}

} // namespace
} // namespace orv::test
