// A whole session clicked through the real window on virtual time, the same script on every
// toolkit's window: pages, what covers what, keyboard focus, colours seen on screen, and the
// record saved when the window closes.
#include "window/SessionWindow.h"
#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "session/Phase.h"
#include "support/PressCases.h"
#include "support/Session.h"

#include <algorithm>

namespace orv::test {
namespace {

TEST_F(SessionWindow, RunsAWholeSessionFromSetupToTheSavedRecord) {
    start();
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const WindowRect screen = window->screen(), frame = window->frame();
    EXPECT_EQ(frame.left, screen.left);
    EXPECT_EQ(frame.top, screen.top);
    EXPECT_EQ(frame.width, screen.width);
    EXPECT_EQ(frame.height, screen.height);
    const WindowRect book = window->rect("aabook");
    EXPECT_EQ(book.left, (screen.width - 777) / 2);
    EXPECT_EQ(book.top, (screen.height - 553) / 2);
    EXPECT_TRUE(window->visible("config"));
    EXPECT_EQ(window->title(), "Orvalen 1.0");
    EXPECT_EQ(seen("aabook", {-2, -2}), 0x000000u) << "black around the book";

    window->type("partnome", "Ana");
    EXPECT_EQ(c("partnome")->Caption, "Ana");

    window->click("BitBtn2");
    EXPECT_TRUE(window->visible("instru"));
    EXPECT_FALSE(window->visible("config"));
    EXPECT_EQ(window->focused(), c("Button13"));

    window->click("Button13");
    EXPECT_TRUE(window->visible("orvalens"));
    EXPECT_EQ(window->focused(), c("humanbar"));
    window->key(Key::Right);
    window->key(Key::Right);
    EXPECT_EQ(form->humanbar->Position, 2);
    EXPECT_EQ(window->shownPosition("humanbar"), 2);
    for (const char* next : {"behaviorbar", "psicabar", "Button14"}) {
        window->key(Key::Tab);
        EXPECT_EQ(window->focused(), c(next));
    }

    window->click("Button14");
    EXPECT_TRUE(window->visible("tarefa"));
    EXPECT_EQ(window->focused(), c("Button16"));
    EXPECT_FALSE(window->visible("confirmpanel"));
    EXPECT_FALSE(window->visible("fbpanel1"));
    EXPECT_EQ(seen("tarefa", {5, 300}), 0xFFFFFFu);

    const Color bands[] = {0xEBF7FE, 0xFAF8D3, 0xFEE0E3};
    for (int block = 0; block < 3; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(form->fase, phase::Humanismo + block);
        EXPECT_EQ(seen("titpanel", {700, 50}), bands[block]);
        answerItem(block == 0);
        answerItem();
    }

    EXPECT_EQ(form->fase, phase::FinalRating);
    EXPECT_TRUE(window->visible("orvalens"));
    EXPECT_EQ(form->humanbar->Position, 0);
    EXPECT_EQ(window->shownPosition("humanbar"), 0);
    window->click("Button14");
    EXPECT_TRUE(window->visible("end"));
    EXPECT_EQ(seen("end", {2, 2}), 0x000000u);
    EXPECT_EQ(window->seen({2, 2, 1, 1}).at(0), 0x000000u);
    const WindowRect title = window->rect("Label31");
    const std::vector<Color> shot = window->seen(title);
    EXPECT_GT(std::count(shot.begin(), shot.end(), 0xFFFFFFu), 0)
        << "white text on the black end page";
    EXPECT_EQ(shot.at(0), 0x000000u);

    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(window->finished(), 1);
    const auto files = saved("Ana");
    ASSERT_EQ(files.size(), 1u);
    // Every window writes this record, byte for byte.
    EXPECT_EQ(
        readWholeFile(fromNative(files[0])),
        recordFromData(std::filesystem::path(ORVALEN_TEST_DATA) / "window-session" / "Ana1.txt",
                       dir->folder()))
        << "the record differs from the one every window writes";
    EXPECT_TRUE(dialogs.errors.empty());
}

// When the window first becomes active the keyboard focus is on the first field in tab order,
// the participant's name: what is typed right away lands there, and one Tab goes on to the age.
TEST_F(SessionWindow, TheKeyboardFocusStartsOnTheNameField) {
    start();
    EXPECT_EQ(window->focused(), c("partnome"));
    window->type(nullptr, "Xq");
    EXPECT_EQ(c("partnome")->Caption, "Xq");
    EXPECT_EQ(window->shownText("partnome"), "Xq");
    window->key(Key::Tab);
    EXPECT_EQ(window->focused(), c("partidade"));
}

TEST_F(SessionWindow, AFailedSaveKeepsTheWindowOpenUntilTheRecordCanBeWritten) {
    start(false);
    window->type("partnome", "Bia");
    ASSERT_NO_FATAL_FAILURE(toFirstItem());

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isOpen());
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find("Cannot create file"), Bytes::npos);
    // The session goes on behind the error.
    window->click("Button16");
    EXPECT_TRUE(window->visible("confirmpanel"));

    dir->mkdir("registro");
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isOpen());
    EXPECT_EQ(window->finished(), 1);
    EXPECT_EQ(saved("Bia").size(), 1u);
}

// A covered button that kept the keyboard focus still answers its key; once its panel is gone,
// it no longer holds the focus.
TEST_F(SessionWindow, KeyboardPressesOfACoveredButton) {
    start();
    ASSERT_NO_FATAL_FAILURE(toFirstItem());
    const int first = form->regmemo->Lines.count();

    // SIM under the confirmation panel: one more answer line.
    window->click("Button16");
    ASSERT_EQ(window->focused(), c("Button16"));
    ASSERT_FALSE(reaches("Button16"));
    window->key(Key::Space);
    EXPECT_EQ(form->regmemo->Lines.count(), first + 2);
    EXPECT_EQ(lastLine(), lastLine(1));

    // Confirmar during pre-feedback: one more confirmation line, nothing else.
    window->click("confirmar");
    window->key(Key::Space);
    EXPECT_EQ(form->regmemo->Lines.count(), first + 4);
    EXPECT_EQ(lastLine(), lastLine(1));
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    advance(1000);
    EXPECT_EQ(form->fbfase, step::Feedback);

    // During the feedback: back to pre-feedback, then the same kind again with a new draw.
    window->key(Key::Space);
    EXPECT_EQ(form->fbfase, step::PreFeedback);
    EXPECT_FALSE(window->visible("fbpanel2"));
    advance(1000);
    EXPECT_EQ(form->fbfase, step::Feedback);
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_EQ(sound.played[0], sound.played[1]);

    // The blackout hides the panel: the keys reach no button of it.
    advance(3000);
    EXPECT_EQ(form->fbfase, step::Blackout);
    EXPECT_NE(window->focused(), c("confirmar"));
    const int lines = form->regmemo->Lines.count();
    window->key(Key::Space);
    window->key(Key::Return);
    EXPECT_EQ(form->regmemo->Lines.count(), lines);
    EXPECT_EQ(form->fbfase, step::Blackout);
}

TEST_F(SessionWindow, ClosingBeforeTheFirstRatingSavesNothing) {
    start();
    window->click("BitBtn2");
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(saved().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

// The design wires a hand edit of the item editor to its line count.
TEST_F(SessionWindow, TypingInTheItemEditorCountsItsLines) {
    start();
    window->click("CheckBox1");
    ASSERT_TRUE(window->enabled("itensmemo"));
    window->type("itensmemo", "um\rdois");
    EXPECT_EQ(c("itemlinecount")->Caption, "2 itens");
    EXPECT_EQ(window->shownText("itemlinecount"), "2 itens");
}

// Every byte an edited file holds is saved as it was read, whatever the editor makes of it on
// screen: the code page's holes, a non-breaking space, the euro sign. A NUL ends the text and a
// lone CR or LF ends a line, as loading does.
TEST_F(SessionWindow, TypingInAnEditorKeepsEveryOtherByteOfItsFile) {
    start();
    window->click("CheckBox1");
    const Bytes path = dir->folder() + "bytes.txt";
    for (int b = 0; b < 256; ++b) {
        const Bytes held = Bytes("a") + static_cast<char>(b) + "z\r\nfim";
        writeWholeFile(path, held);
        dialogs.answers.push_back(path);
        window->click("Button7");
        ASSERT_TRUE(dialogs.errors.empty()) << b;
        window->caretToEnd("instrumemo1");
        window->type("instrumemo1", "x");
        window->click("Button9");
        Bytes expected = held + "x";
        if (b == 0) expected = "ax";
        if (b == '\r' || b == '\n') expected = "a\r\nz\r\nfimx";
        EXPECT_EQ(readWholeFile(path), expected) << "byte " << b;
    }
}

// A path field shows its start; the whole path, as set or as typed, is its tooltip, which the
// pointer finds on a disabled field too.
TEST_F(SessionWindow, PathFieldsShowTheWholePathAsTheirTooltip) {
    start();
    for (const char* field :
         {"instrufile", "humanfile", "psicafile", "behaviorfile", "configfile", "itensfile"}) {
        SCOPED_TRACE(field);
        EXPECT_EQ(window->tipAt(field), c(field)->Caption);
    }
    EXPECT_FALSE(window->enabled("humanfile"));
    EXPECT_TRUE(window->tipAt("humanfile").ends_with("humanismo.txt"));

    window->type("configfile", "x");
    EXPECT_EQ(window->tipAt("configfile"), c("configfile")->Caption);
    c("itensfile")->Caption = W("/pasta/de/itens/longa/lista é.txt");
    window->runEvent([] {});
    EXPECT_EQ(window->tipAt("itensfile"), W("/pasta/de/itens/longa/lista é.txt"));
}

// A double-click on a button that changes the page or shows a panel is one click: its second
// press does not reach the control the first click uncovered under the pointer. A click after the
// double-click interval does.
TEST_F(SessionWindow, ADoubleClickDoesNotSkipAStep) {
    for (const DoubleClickCase& k : doubleClickCases()) {
        SCOPED_TRACE(k.pressed);
        start();
        for (const char* name : k.before)
            window->click(name);
        const WindowPoint at = onBook({k.at.x, k.at.y});
        ASSERT_EQ(window->reachedAt(at), c(k.pressed));

        window->doubleClickAt(at);
        EXPECT_FALSE(window->visible(k.shows)) << "the second press reached " << k.uncovered;
        ASSERT_EQ(window->reachedAt(at), c(k.uncovered))
            << "the second press had a control to reach";

        window->clickAt(at, window->inputClock() + window->doubleClickInterval() + 1);
        EXPECT_TRUE(window->visible(k.shows)) << "a later click goes through";
    }
}

// A quick participant's next press counts, wherever a double-click could not have put it. After a
// click that showed or hid something, only a press that forms a double-click with that click's
// press by the system's rule (within its interval and its distance) is kept from the control the
// click uncovered; a press on another control, however soon, goes through. Every press comes
// through the window with its own time stamp, as the window system gives it.
TEST_F(SessionWindow, AQuickPressElsewhereIsNotTakenForADoubleClick) {
    const auto system = makeWindowUnderTest();
    const int interval = system->doubleClickInterval();
    const int distance = system->doubleClickDistance();
    ASSERT_GT(interval, 250);
    ASSERT_GE(distance, 1);
    ASSERT_LT(distance, 18);
    for (const QuickPressCase& k : quickPressCases(interval, std::min(distance, 3))) {
        SCOPED_TRACE(k.what);
        start();
        ASSERT_NO_FATAL_FAILURE(toFirstItem());
        const std::int64_t first = window->inputClock() + 1000;
        int lines = 0;
        for (const QuickPressCase::Click& each : k.clicks) {
            lines = form->regmemo->Lines.count();
            window->clickAt(onBook({each.at.x, each.at.y}), first + each.ms);
        }
        EXPECT_EQ(window->visible(k.shows), k.goesThrough);
        EXPECT_EQ(form->regmemo->Lines.count(), lines + (k.goesThrough ? 1 : 0))
            << "the last press's line in the record";
    }
}

} // namespace
} // namespace orv::test
