// A whole session clicked through the real window, on virtual time: pages, what covers what,
// keyboard focus, colours seen on screen, and the record saved when the window closes.
#include "platform/core/Files.h"
#include "qt/QtShutdownRequests.h"
#include "qt/QtText.h"
#include "qt/view/Form1Window.h"
#include "session/Journal.h"
#include "support/Materials.h"
#include "support/PressCases.h"
#include "support/Session.h"
#include "support/VirtualTicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace orv {
namespace {

using test::FakeServices;
using test::VirtualTicks;

// A feedback picture of one plain colour, so that the screen shows which one is up.
void writePicture(const std::filesystem::path& path, Qt::GlobalColor colour) {
    QImage img(121, 121, QImage::Format_RGB888);
    img.fill(colour);
    ASSERT_TRUE(img.save(QString::fromStdString(path.string()), "JPG"));
}

class SessionWindow : public ::testing::Test, protected FakeServices {
protected:
    // before runs on the program folder before the program starts.
    void start(bool withRecordFolder = true,
               const std::function<void(const Bytes&)>& before = nullptr) {
        dir = std::make_unique<test::TempDir>();
        test::Materials m;
        m.happyPicture = m.angryPicture = false;
        m.registro = withRecordFolder;
        m.writeTo(*dir);
        writePicture(dir->path() / "fbfeliz.jpg", Qt::yellow);
        writePicture(dir->path() / "fbbravo.jpg", Qt::red);
        if (before) before(dir->folder());
        form = std::make_unique<TForm1>(services(dir->folder()));
        auto source = std::make_unique<VirtualTicks>(clock);
        ticks = source.get();
        window = std::make_unique<Form1Window>(*form, std::move(source));
        finished = std::make_unique<QSignalSpy>(window.get(), &Form1Window::finished);
        shutdown =
            std::make_unique<QtShutdownRequests>([this] { return window->requestShutdown(); });
        form->locale = LocaleFormat{};
        window->create();
        window->showOnScreen();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        ticks->advance(10); // the book is centred
    }

    QDir records() const {
        return QDir(QString::fromStdString((dir->path() / "registro").string()));
    }
    QWidget* w(const char* name) const { return window->view().widget(name); }
    TControl* c(const char* name) const { return form->find(name); }
    QPoint centreOf(const char* name) const {
        return w(name)->mapTo(window.get(), w(name)->rect().center());
    }
    // The control that a pointer reaches at a window point: the topmost one there.
    TControl* reachedAt(QPoint p) const { return window->view().control(window->childAt(p)); }
    static bool within(const TControl* c, const TControl* ancestor) {
        for (; c; c = c->parent())
            if (c == ancestor) return true;
        return false;
    }
    bool reaches(const char* name) const { return reachedAt(centreOf(name)) == c(name); }
    // Clicks where the control lies on screen, as a pointer would.
    void click(const char* name) {
        const QPoint p = centreOf(name);
        QWidget* top = window->childAt(p);
        ASSERT_EQ(window->view().control(top), c(name)) << name << " is covered";
        QTest::mouseClick(top, Qt::LeftButton, {}, top->mapFrom(window.get(), p));
    }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // Through the instructions and the first rating to the first item, as a participant clicks.
    void toFirstItem() {
        click("BitBtn2");
        click("Button13");
        click("Button14");
        ASSERT_EQ(form->fase, phase::Humanismo);
    }
    TControl* focused() const { return window->view().control(QApplication::focusWidget()); }
    // The colour on screen at a point given inside a control.
    QColor seen(const char* name, QPoint local) const {
        return window->grab().toImage().pixelColor(w(name)->mapTo(window.get(), local));
    }
    Bytes lastLine(int back = 0) const {
        return form->regmemo->Lines.get(form->regmemo->Lines.count() - 1 - back);
    }

    // One item: "SIM", "Confirmar", then the three timed steps.
    void answerItem(bool checkFirstTrial = false);

    std::unique_ptr<test::TempDir> dir; // the program folder
    std::unique_ptr<TForm1> form;
    std::unique_ptr<Form1Window> window;
    std::unique_ptr<QSignalSpy> finished;
    std::unique_ptr<QtShutdownRequests> shutdown;
    VirtualTicks* ticks = nullptr;
};

// A shutdown signal as the program receives it: the loop then reads it.
void sendShutdownSignal() {
    std::raise(SIGTERM);
    QCoreApplication::processEvents();
}

void SessionWindow::answerItem(bool checkFirstTrial) {
    ASSERT_TRUE(reaches("Button16")) << "SIM is not reachable";
    click("Button16");
    // The confirmation panel lies over both answers.
    const QRect panel(w("confirmpanel")->mapTo(window.get(), QPoint()), w("confirmpanel")->size());
    EXPECT_TRUE(
        panel.contains(QRect(w("Button16")->mapTo(window.get(), QPoint()), w("Button16")->size())));
    EXPECT_TRUE(within(reachedAt(centreOf("Button16")), c("confirmpanel")));
    EXPECT_TRUE(within(reachedAt(centreOf("Button17")), c("confirmpanel")));

    click("confirmar");
    EXPECT_EQ(focused(), c("confirmar"));
    EXPECT_EQ(seen("fbpanel1", QPoint(400, 80)), QColor(Qt::black)) << "pre-feedback";
    EXPECT_FALSE(reaches("confirmar"));
    if (checkFirstTrial) {
        // The covered button keeps the focus and still answers the keyboard.
        const int lines = form->regmemo->Lines.count();
        key(Qt::Key_Space);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + 1);
        EXPECT_EQ(lastLine(), lastLine(1));
    }

    const std::size_t sounds = sound.played.size();
    ticks->advance(1000);
    EXPECT_EQ(sound.played.size(), sounds + 1);
    EXPECT_EQ(seen("fbpanel2", QPoint(720, 130)), QColor(Qt::white)) << "feedback";
    const QColor face = seen("fbpic", QPoint(60, 60));
    EXPECT_TRUE(face.red() > 200 && face.blue() < 60) << "feedback picture";

    ticks->advance(3000);
    EXPECT_EQ(seen("titpanel", QPoint(700, 50)), QColor(Qt::black)) << "blackout";
    EXPECT_TRUE(within(reachedAt(centreOf("Button16")), c("blackout")));

    ticks->advance(1000);
}

TEST_F(SessionWindow, RunsAWholeSessionFromSetupToTheSavedRecord) {
    start();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->geometry(), screen);
    EXPECT_EQ(w("aabook")->pos(), QPoint((screen.width() - 777) / 2, (screen.height() - 553) / 2));
    EXPECT_TRUE(w("config")->isVisible());
    EXPECT_EQ(window->windowTitle(), "Orvalen 1.0");

    QTest::keyClicks(w("partnome"), "Ana");
    EXPECT_EQ(c("partnome")->Caption, "Ana");

    click("BitBtn2");
    EXPECT_TRUE(w("instru")->isVisible());
    EXPECT_FALSE(w("config")->isVisible());
    EXPECT_EQ(focused(), c("Button13"));

    click("Button13");
    EXPECT_TRUE(w("orvalens")->isVisible());
    EXPECT_EQ(focused(), c("humanbar"));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(form->humanbar->Position, 2);
    for (const char* next : {"behaviorbar", "psicabar", "Button14"}) {
        key(Qt::Key_Tab);
        EXPECT_EQ(focused(), c(next));
    }

    click("Button14");
    EXPECT_TRUE(w("tarefa")->isVisible());
    EXPECT_EQ(focused(), c("Button16"));
    EXPECT_FALSE(w("confirmpanel")->isVisible());
    EXPECT_FALSE(w("fbpanel1")->isVisible());
    EXPECT_EQ(seen("tarefa", QPoint(5, 300)), QColor(Qt::white));

    const QColor bands[] = {QColor(0xEB, 0xF7, 0xFE), QColor(0xFA, 0xF8, 0xD3),
                            QColor(0xFE, 0xE0, 0xE3)};
    for (int block = 0; block < 3; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(form->fase, phase::Humanismo + block);
        EXPECT_EQ(seen("titpanel", QPoint(700, 50)), bands[block]);
        answerItem(block == 0);
        answerItem();
    }

    EXPECT_EQ(form->fase, phase::FinalRating);
    EXPECT_TRUE(w("orvalens")->isVisible());
    EXPECT_EQ(form->humanbar->Position, 0);
    click("Button14");
    EXPECT_TRUE(w("end")->isVisible());
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::black));
    const QRect title(w("Label31")->mapTo(window.get(), QPoint()), w("Label31")->size());
    int white = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            white += shot.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 0) << "white text on the black end page";
    EXPECT_EQ(shot.pixelColor(title.topLeft()), QColor(Qt::black));

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    const QStringList saved = records().entryList({"Ana*.txt"});
    ASSERT_EQ(saved.size(), 1);
    // The Windows window's test writes this record too, byte for byte.
    EXPECT_EQ(readWholeFile(dir->file({"registro", saved[0].toStdString()})),
              test::recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "window-session" /
                                       "Ana1.txt",
                                   dir->folder()))
        << "the record differs from the one the Windows window writes";
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(SessionWindow, AFailedSaveKeepsTheWindowOpenUntilTheRecordCanBeWritten) {
    start(false);
    QTest::keyClicks(w("partnome"), "Bia");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Cannot create file"), Bytes::npos);
    // The session goes on behind the error.
    click("Button16");
    EXPECT_TRUE(w("confirmpanel")->isVisible());

    dir->mkdir("registro");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(records().entryList({"Bia*.txt"}).size(), 1);
}

// A covered button that kept the keyboard focus still answers its key; once its panel is gone,
// it no longer holds the focus.
TEST_F(SessionWindow, KeyboardPressesOfACoveredButton) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    const int start = form->regmemo->Lines.count();

    // SIM under the confirmation panel: one more answer line.
    click("Button16");
    ASSERT_EQ(focused(), c("Button16"));
    ASSERT_FALSE(reaches("Button16"));
    key(Qt::Key_Space);
    EXPECT_EQ(form->regmemo->Lines.count(), start + 2);
    EXPECT_EQ(lastLine(), lastLine(1));

    // Confirmar during pre-feedback: one more confirmation line, nothing else.
    click("confirmar");
    key(Qt::Key_Space);
    EXPECT_EQ(form->regmemo->Lines.count(), start + 4);
    EXPECT_EQ(lastLine(), lastLine(1));
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    ticks->advance(1000);
    EXPECT_EQ(form->fbfase, step::Feedback);

    // During the feedback: back to pre-feedback, then the same kind again with a new draw.
    key(Qt::Key_Space);
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    EXPECT_FALSE(w("fbpanel2")->isVisible());
    ticks->advance(1000);
    EXPECT_EQ(form->fbfase, step::Feedback);
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0], sound.played[1]);

    // The blackout hides the panel: the key reaches no button of it.
    ticks->advance(3000);
    EXPECT_EQ(form->fbfase, step::Blackout);
    EXPECT_NE(focused(), c("confirmar"));
    const int lines = form->regmemo->Lines.count();
    QWidget* holder = QApplication::focusWidget();
    QTest::keyClick(holder ? holder : window.get(), Qt::Key_Space);
    EXPECT_EQ(form->regmemo->Lines.count(), lines);
    EXPECT_EQ(form->fbfase, step::Blackout);
}

TEST_F(SessionWindow, AShutdownSignalDuringTheSaveErrorWaitsUntilTheRecordIsSaved) {
    start(false);
    QTest::keyClicks(w("partnome"), "Bia");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());

    // Alt+F4 cannot save, and a SIGTERM comes while its error box is open; the program's loop
    // must still be running afterwards.
    dialogs.whileBoxOpen = sendShutdownSignal;
    bool loopRanOn = false;
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(window->close());
        QTimer::singleShot(0, [&] {
            loopRanOn = true;
            QCoreApplication::exit();
        });
    });
    QCoreApplication::exec();
    dialogs.whileBoxOpen = nullptr;
    EXPECT_TRUE(loopRanOn) << "the program ended with the record unsaved";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished->count(), 0);
    EXPECT_EQ(dialogs.errors.size(), 1u) << "the signal joins the close under way";
    EXPECT_TRUE(records().entryList(QDir::Files).isEmpty());

    // Once the folder is back, the next request saves and ends.
    dir->mkdir("registro");
    sendShutdownSignal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(records().entryList({"Bia*.txt"}).size(), 1);
}

TEST_F(SessionWindow, AShutdownSignalWhileABoxIsOpenIsActedOnAfterIt) {
    start();
    QTest::keyClicks(w("partnome"), "Caio");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    // The box of a failing editor save stands in for any box a handler opens.
    dialogs.whileBoxOpen = [&] {
        sendShutdownSignal();
        EXPECT_TRUE(window->isVisible()) << "closed inside the box";
    };
    window->runEvent([&] { form->Button12Click(); });
    dialogs.whileBoxOpen = nullptr;
    EXPECT_EQ(finished->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(records().entryList({"Caio*.txt"}).size(), 1);
}

TEST_F(SessionWindow, AShutdownSignalDuringTheRecoveredBoxEndsTheProgramAfterIt) {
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
    EXPECT_FALSE(window->isVisible()) << "the setup page was shown and the program ran on";
    EXPECT_EQ(finished->count(), 1);
    EXPECT_EQ(records().entryList({"Ana*.txt"}).size(), 1);
}

TEST_F(SessionWindow, ClosingBeforeTheFirstRatingSavesNothing) {
    start();
    click("BitBtn2");
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(records().entryList(QDir::Files).isEmpty());
}

// The design wires a hand edit of the item editor to its line count.
TEST_F(SessionWindow, TypingInTheItemEditorCountsItsLines) {
    start();
    click("CheckBox1");
    ASSERT_TRUE(w("itensmemo")->isEnabled());
    QTest::keyClicks(w("itensmemo"), "um");
    QTest::keyClick(w("itensmemo"), Qt::Key_Return);
    QTest::keyClicks(w("itensmemo"), "dois");
    EXPECT_EQ(c("itemlinecount")->Caption, "2 itens");
    EXPECT_EQ(static_cast<QLabel*>(w("itemlinecount"))->text(), "2 itens");
}

// A double-click on a button that changes the page or shows a panel is one click: its second
// press does not reach the control the first click uncovered under the pointer. A click after the
// double-click interval does.
TEST_F(SessionWindow, ADoubleClickDoesNotSkipAStep) {
    // A page's widgets are made when it is first shown.
    const auto visible = [this](const char* name) { return w(name) && w(name)->isVisible(); };
    for (const test::DoubleClickCase& k : test::doubleClickCases()) {
        SCOPED_TRACE(k.pressed);
        window.reset(); // before the form it draws
        start();
        for (const char* name : k.before)
            click(name);
        const QPoint at = w("aabook")->mapTo(window.get(), QPoint(k.at.x, k.at.y));
        ASSERT_EQ(reachedAt(at), c(k.pressed));

        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(visible(k.shows)) << "the second press reached " << k.uncovered;
        ASSERT_EQ(reachedAt(at), c(k.uncovered)) << "the second press had a control to reach";

        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(visible(k.shows)) << "a later click goes through";
    }
}

// A quick participant's next press counts, wherever a double-click could not have put it. After a
// click that showed or hid something, only a press that forms a double-click with that click's
// press by the system's rule (within its interval and its distance) is kept from the control the
// click uncovered; a press on another control, however soon, goes through. Every press here comes
// through the window with its own time stamp, as the window system gives it.
TEST_F(SessionWindow, AQuickPressElsewhereIsNotTakenForADoubleClick) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    ASSERT_GT(hints->mouseDoubleClickInterval(), 250);
    ASSERT_GE(hints->mouseDoubleClickDistance(), 3);
    ASSERT_LT(hints->mouseDoubleClickDistance(), 18);
    const auto visible = [this](const char* name) { return w(name) && w(name)->isVisible(); };
    // 3 px lies within the distance asserted above.
    for (const test::QuickPressCase& k :
         test::quickPressCases(hints->mouseDoubleClickInterval(), 3)) {
        SCOPED_TRACE(k.what);
        window.reset(); // before the form it draws
        start();
        ASSERT_NO_FATAL_FAILURE(toFirstItem());
        const int first = QTest::lastMouseTimestamp + 1000;
        int lines = 0;
        for (const test::QuickPressCase::Click& click : k.clicks) {
            const QPoint at = w("aabook")->mapTo(window.get(), QPoint(click.at.x, click.at.y));
            lines = form->regmemo->Lines.count();
            QTest::lastMouseTimestamp = first + click.ms - 1; // the press comes 1 ms later
            QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
        }
        EXPECT_EQ(visible(k.shows), k.goesThrough);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + (k.goesThrough ? 1 : 0))
            << "the last press's line in the record";
    }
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
TEST_F(SessionWindow, AStepsPanelIsDrawnWholeBeforeItsPictureIsHandedOver) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    const struct {
        const char* step;
        std::function<void()> run;
        const char* panel;
    } steps[] = {
        {"SIM", [&] { click("Button16"); }, "confirmpanel"},
        {"Confirmar", [&] { click("confirmar"); }, "fbpanel1"},
        {"feedback", [&] { ticks->advance(1000); }, "fbpanel2"},
        {"blackout", [&] { ticks->advance(3000); }, "blackout"},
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
TEST_F(SessionWindow, AClickedButtonIsDrawnReleasedWithTheClicksChange) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    auto* sim = static_cast<QAbstractButton*>(w("Button16"));
    const QPoint at = centreOf("Button16");
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(sim->isDown());
    const PaintedArea early(sim, [&] { return !form->confirmpanel->Visible(); });
    bool panelWasUp = false;
    ticks->onShown = [&] { panelWasUp = form->confirmpanel->Visible(); };
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, at);
    ticks->onShown = nullptr;
    EXPECT_TRUE(panelWasUp) << "the click ran";
    EXPECT_TRUE(early.painted().isEmpty()) << "drawn before the click's change";
    EXPECT_FALSE(sim->isDown());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sim->updatesEnabled());
}

// A path field shows its start; the whole path, as set or as typed, is its tooltip, disabled or
// not.
TEST_F(SessionWindow, PathFieldsShowTheWholePathAsTheirTooltip) {
    start();
    for (const char* field :
         {"instrufile", "humanfile", "psicafile", "behaviorfile", "configfile", "itensfile"}) {
        SCOPED_TRACE(field);
        QWidget* edit = w(field);
        const QString path = fromCp1252(c(field)->Caption);
        EXPECT_EQ(edit->toolTip().toStdString(), path.toStdString());
        if (path.isEmpty()) continue;
        const QPoint at = edit->rect().center();
        QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), path.toStdString());
        QToolTip::hideText();
    }
    EXPECT_FALSE(w("humanfile")->isEnabled());
    EXPECT_TRUE(w("humanfile")->toolTip().endsWith("humanismo.txt"));

    QTest::keyClicks(w("configfile"), "x");
    EXPECT_EQ(w("configfile")->toolTip(), fromCp1252(c("configfile")->Caption));
    c("itensfile")->Caption = W("/pasta/de/itens/longa/lista é.txt");
    window->runEvent([] {});
    EXPECT_EQ(w("itensfile")->toolTip(), QString::fromUtf8("/pasta/de/itens/longa/lista é.txt"));
}

// The rating bars' thumb is as wide as a standard scroll bar is high, at either end.
TEST_F(SessionWindow, TheRatingBarsThumbIsSeventeenPixelsWide) {
    start();
    click("BitBtn2");
    click("Button13");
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

// Every byte an edited file holds is saved as it was read, whatever the editor widget makes of
// it on screen. A NUL ends the text and a lone CR or LF ends a line, as loading does.
TEST_F(SessionWindow, TypingInAnEditorKeepsEveryOtherByteOfItsFile) {
    start();
    click("CheckBox1");
    auto* editor = static_cast<QPlainTextEdit*>(w("instrumemo1"));
    const Bytes path = dir->folder() + "bytes.txt";
    for (int b = 0; b < 256; ++b) {
        const Bytes held = Bytes("a") + static_cast<char>(b) + "z\r\nfim";
        writeWholeFile(path, held);
        dialogs.answers.push_back(path);
        click("Button7");
        ASSERT_TRUE(dialogs.errors.empty()) << b;
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_X);
        click("Button9");
        Bytes expected = held + "x";
        if (b == 0) expected = "ax";
        if (b == '\r' || b == '\n') expected = "a\r\nz\r\nfimx";
        EXPECT_EQ(readWholeFile(path), expected) << "byte " << b;
    }
}

} // namespace
} // namespace orv
