// The window's driver, below every toolkit: what it asks of the window after an event, and when
// the window may close.
#include "support/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// Through "Começar", "Começar!" and the first "CONFIRMAR": block 1 with its first item shown.
void toFirstItem(Session& s) {
    s.create();
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
    ASSERT_EQ(s.form->fase, phase::Humanismo);
}

// The order after an event is one for every window: the toolkit brings its controls up to the
// model, draws them at once, the ticks and the trial log learn that they are on screen, the timers
// see the model, and only then does the journal's sync go to the loop.
TEST(FormDriver, AfterEachEventTheWindowDrawsThenTheTimersLookThenTheJournalSyncs) {
    struct Case {
        const char* what;
        bool onScreen;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"on screen", true, {"sync", "paint", "shown", "update", "later 30"}},
        {"not shown yet", false, {"sync", "paint", "update", "later 30"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Session s;
        s.host->onScreen = k.onScreen;
        s.timers->onShown = [&] { s.host->asked.emplace_back("shown"); };
        s.timers->onUpdate = [&] { s.host->asked.emplace_back("update"); };
        ASSERT_NO_FATAL_FAILURE(toFirstItem(s));
        s.run(&TForm1::Button16Click);
        s.run(&TForm1::confirmarClick);
        s.tick(s.form->Timer1); // the feedback
        s.host->asked.clear();
        s.tick(s.form->Timer1); // the blackout
        ASSERT_TRUE(s.form->blackout->Visible());
        EXPECT_EQ(s.host->asked, k.asked);
    }
}

// The two ways a window is asked to end: by the system's close command, and from outside the window
// (a signal, the desktop's logout).
struct Request {
    const char* what;
    std::function<bool(FormDriver&)> request;
};
const Request requests[] = {
    {"the close command", [](FormDriver& d) { return d.mayClose(); }},
    {"a shutdown request", [](FormDriver& d) { return d.requestShutdown(); }},
};

// "Sair" ends the form; the window follows from the loop, and its close asks the form nothing more.
TEST(FormDriver, SairClosesTheWindowFromTheLoop) {
    Session s;
    s.create();
    s.host->asked.clear();
    s.run(&TForm1::BitBtn1Click);
    ASSERT_TRUE(s.form->terminated());
    EXPECT_EQ(s.host->asked.back(), "close");
    EXPECT_FALSE(s.host->closed) << "closed inside the click";
    s.timers->advance(0);
    EXPECT_TRUE(s.host->closed);
    EXPECT_TRUE(s.savedRecords().empty());
    EXPECT_TRUE(s.dialogs.errors.empty());
}

// A request to end, by the system's close command or from outside the window (a signal, the
// desktop's logout), while a handler's box is open waits for the box: the record is saved once the
// handler is done, from the loop, not inside it.
TEST(FormDriver, ARequestToEndWhileABoxIsOpenSavesAfterIt) {
    for (const Request& k : requests) {
        SCOPED_TRACE(k.what);
        Session s;
        s.form->partnome->Caption = "Caio";
        ASSERT_NO_FATAL_FAILURE(toFirstItem(s));
        bool answer = true;
        // The box of a failing editor save stands in for any box a handler opens.
        s.dialogs.whileBoxOpen = [&] {
            answer = k.request(*s.driver);
            EXPECT_TRUE(s.savedRecords().empty()) << "saved inside the box";
        };
        s.run(&TForm1::Button12Click);
        s.dialogs.whileBoxOpen = nullptr;
        ASSERT_EQ(s.dialogs.errors.size(), 1u) << "the box did not open";
        EXPECT_FALSE(answer) << "the window may not go while the box is open";
        EXPECT_FALSE(s.host->closed);
        EXPECT_TRUE(s.savedRecords().empty());
        s.timers->advance(0);
        EXPECT_TRUE(s.host->closed);
        EXPECT_EQ(s.savedRecords().size(), 1u);
        EXPECT_EQ(s.dialogs.errors.size(), 1u);
    }
}

// A request that comes while a close is saving joins that close: if the save fails, the window
// stays with the session, one error shown, and the next request saves.
TEST(FormDriver, ARequestDuringTheSaveErrorJoinsTheCloseUnderWay) {
    for (const Request& k : requests) {
        SCOPED_TRACE(k.what);
        Materials m;
        m.registro = false;
        Session s(m);
        s.form->partnome->Caption = "Bia";
        ASSERT_NO_FATAL_FAILURE(toFirstItem(s));
        bool answer = true;
        s.dialogs.whileBoxOpen = [&] { answer = k.request(*s.driver); };
        EXPECT_FALSE(s.driver->mayClose());
        s.dialogs.whileBoxOpen = nullptr;
        EXPECT_FALSE(answer);
        s.timers->advance(0);
        EXPECT_FALSE(s.host->closed);
        EXPECT_FALSE(s.driver->closing());
        EXPECT_EQ(s.dialogs.errors.size(), 1u) << "the request joins the close under way";
        EXPECT_TRUE(s.form->duratimer.Enabled()); // the session goes on

        s.dir.mkdir("registro");
        static_cast<void>(s.driver->requestShutdown()); // its close command comes from the loop
        s.timers->advance(0);
        EXPECT_TRUE(s.host->closed);
        EXPECT_EQ(s.savedRecords().size(), 1u);
    }
}

} // namespace
} // namespace orv::test
