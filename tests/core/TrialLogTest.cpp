// The trial log: how the events of an item make its row, the times it measures on the
// monotonic clock, and the table rebuilt from its journal lines.
#include "session/TrialLog.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <set>

namespace orv::test {
namespace {

TEST(TrialLog, SessionIdsAreRandomUuids) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = newSessionId();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t k : {8u, 13u, 18u, 23u})
            EXPECT_EQ(id[k], '-') << id;
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TrialSession fields() {
    TrialSession s;
    s.sessionId = "id-1";
    s.participant = "Ana; \"Nina\"\r\n%41"; // the separator, a line break, an escape's look
    s.age = "21";
    s.course = "Psicologia";
    s.researcher = "João";
    s.start = "2026-03-17T10:32:47";
    s.startUtcOffsetMin = -180;
    s.programVersion = "1.0";
    s.computer = "LAB-02; sala 3";
    s.configEdited = 1;
    s.itemFile = {"h.txt", "b.txt", "p.txt"};
    s.programmedPct = {50, std::nullopt, 75};
    s.prefeedbackDs = 10;
    s.feedbackDs = 30;
    s.blackoutDs = 10;
    return s;
}

// A short session on the fake clock: one block of two items, then the final rating. Returns
// the rows it should give.
std::vector<TrialItem> runSession(TrialLog& log, FakeClock& clock) {
    log.begin(fields());
    log.ratingsShown(false);
    clock.advanceMs(3456);
    log.ratingsConfirmed(false, {70, 45, 20}, 34);
    log.blockStarted(1);
    log.item(1, "Primeira; frase", true);
    clock.advanceMs(1200);
    log.press(Press::Sim, 12);
    clock.advanceMs(800);
    log.press(Press::Corrigir, 20);
    clock.advanceMs(300);
    log.press(Press::Nao, 23);
    clock.advanceMs(400);
    log.press(Press::Confirmar, 27);
    clock.advanceMs(500);
    log.press(Press::Sim, 32);       // after the confirmation: counted, the answer stays
    log.press(Press::Confirmar, 32); // the pre-feedback starts again here
    clock.advanceMs(1000);
    log.feedback(true, "Muito bem!");
    clock.advanceMs(3000);
    log.blackoutStarted();
    log.item(2, "Segunda", false);
    clock.advanceMs(1000);
    log.itemOnScreen();
    clock.advanceMs(650);
    log.press(Press::Sim, 16);
    clock.advanceMs(350);
    log.press(Press::Confirmar, 20);
    clock.advanceMs(1000);
    log.feedback(false, "Preste mais atenção.");
    clock.advanceMs(3000);
    log.blackoutStarted();
    clock.advanceMs(1000);
    log.itemOnScreen();
    log.ratingsShown(true);
    clock.advanceMs(2291);
    log.ratingsConfirmed(true, {65, 50, 30}, 22);
    log.ended();

    TrialItem a;
    a.itemNumber = 1;
    a.itemText = "Primeira; frase";
    a.firstAnswer = Answer::Sim;
    a.finalAnswer = Answer::Nao;
    a.corrections = 1;
    a.pressesAfterConfirm = 2;
    a.firstAnswerDs = 12;
    a.finalAnswerDs = 23;
    a.confirmDs = 27;
    a.firstAnswerMs = 1200;
    a.finalAnswerMs = 2300;
    a.confirmMs = 2700;
    a.feedback = Feedback::Correto;
    a.feedbackPhrase = "Muito bem!";
    a.prefeedbackMs = 1000;
    a.feedbackMs = 3000;
    a.blackoutMs = 1000;
    TrialItem b;
    b.itemNumber = 2;
    b.itemText = "Segunda";
    b.firstAnswer = b.finalAnswer = Answer::Sim;
    b.corrections = 0;
    b.pressesAfterConfirm = 0;
    b.firstAnswerDs = b.finalAnswerDs = 16;
    b.confirmDs = 20;
    b.firstAnswerMs = b.finalAnswerMs = 650; // from the end of the blackout
    b.confirmMs = 1000;
    b.feedback = Feedback::Errado;
    b.feedbackPhrase = "Preste mais atenção.";
    b.prefeedbackMs = 1000;
    b.feedbackMs = 3000;
    b.blackoutMs = 1000;
    return {a, b};
}

TEST(TrialLog, EachItemsEventsMakeItsRow) {
    FakeClock clock;
    clock.monotonicUs = 987'654'321; // any start: only differences count
    TrialLog log(clock);
    const auto expected = runSession(log, clock);
    const TrialTable& t = log.table();
    EXPECT_EQ(t.items, expected);
    TrialSession s = fields();
    s.complete = true;
    s.before = {{70, 45, 20}, 34, 3456};
    s.after = {{65, 50, 30}, 22, 2291};
    EXPECT_EQ(t.session, s);
}

TEST(TrialLog, AnItemLeftBeforeItsConfirmationHasNoFinalAnswer) {
    FakeClock clock;
    TrialLog log(clock);
    log.begin(fields());
    log.blockStarted(2);
    log.item(1, "x", true);
    clock.advanceMs(900);
    log.press(Press::Nao, 9);
    ASSERT_EQ(log.table().items.size(), 1u);
    const TrialItem& row = log.table().items[0];
    EXPECT_EQ(row.approach, Approach::Behaviorismo);
    EXPECT_EQ(row.blockOrder, 2);
    EXPECT_EQ(row.firstAnswer, Answer::Nao);
    EXPECT_EQ(row.firstAnswerMs, 900);
    EXPECT_EQ(row.finalAnswer, Answer::None);
    EXPECT_EQ(row.finalAnswerDs, std::nullopt);
    EXPECT_EQ(row.confirmDs, std::nullopt);
    EXPECT_EQ(row.feedback, Feedback::None);
    EXPECT_FALSE(log.table().session.complete);
}

TEST(TrialLog, TheJournalGivesTheSameTable) {
    FakeClock clock;
    TrialLog log(clock);
    runSession(log, clock);
    const std::string lines = log.takeJournalLines();
    EXPECT_TRUE(log.takeJournalLines().empty());
    EXPECT_EQ(lines.find('\r'), std::string::npos);
    EXPECT_EQ(TrialLog::fromJournal(lines), log.table());
    EXPECT_EQ(log.table().session.computer, "LAB-02; sala 3");
}

// A journal left by an earlier version, whose session line has no word on the configuration,
// or neither that nor the computer's name, still gives its table, with what it lacks unknown.
TEST(TrialLog, AnEarlierVersionsJournalGivesItsTableWithoutTheComputer) {
    FakeClock clock;
    TrialLog log(clock);
    runSession(log, clock);
    const std::string journal = log.takeJournalLines();
    const std::size_t end = journal.find('\n');
    const std::size_t configField = journal.rfind(';', end);
    const std::size_t computerField = journal.rfind(';', configField - 1);
    ASSERT_EQ(journal.substr(configField + 1, end - configField - 1), "1");
    ASSERT_EQ(journal.substr(computerField + 1, configField - computerField - 1),
              "LAB-02%3B sala 3");
    for (const bool withComputer : {true, false}) {
        SCOPED_TRACE(withComputer);
        std::string lines = journal;
        const std::size_t from = withComputer ? configField : computerField;
        lines.erase(from, end - from);
        const auto table = TrialLog::fromJournal(lines);
        ASSERT_TRUE(table);
        TrialTable expected = log.table();
        expected.session.configEdited.reset();
        if (!withComputer) expected.session.computer.clear();
        EXPECT_EQ(*table, expected);
    }
}

// A session line whose word on the configuration is neither 1, 0 nor empty is no session line.
TEST(TrialLog, AConfigurationFlagOtherThanOneOrZeroIsRefused) {
    FakeClock clock;
    TrialLog log(clock);
    runSession(log, clock);
    const std::string journal = log.takeJournalLines();
    const std::size_t end = journal.find('\n');
    for (const char* flag : {"", "0", "1", "2", "-1", "x"}) {
        SCOPED_TRACE(flag);
        std::string lines = journal;
        lines.replace(end - 1, 1, flag);
        const auto table = TrialLog::fromJournal(lines);
        const std::string f = flag;
        if (f.empty() || f == "0" || f == "1") {
            ASSERT_TRUE(table);
            EXPECT_EQ(table->session.configEdited, f.empty() ? Whole() : Whole(f == "1" ? 1 : 0));
        } else {
            EXPECT_FALSE(table);
        }
    }
}

// On a display each step counts from the paint that shows it, not from the handler that made
// it: here every paint comes a few ms after its handler, unevenly, and every duration is from
// paint to paint. The answers count from the item's paint to the press itself.
TEST(TrialLog, StepsAreTimedBetweenThePaintsThatShowThem) {
    FakeClock clock;
    TrialLog log(clock);
    auto paintAfter = [&](int ms) {
        clock.advanceMs(ms);
        log.painted();
    };
    log.begin(fields());
    log.ratingsShown(false);
    paintAfter(4);
    clock.advanceMs(3000);
    log.ratingsConfirmed(false, {70, 45, 20}, 30);
    log.blockStarted(1);
    log.item(1, "a", true);
    paintAfter(2);
    clock.advanceMs(1000);
    log.press(Press::Sim, 10);
    paintAfter(1); // the confirmation panel: no step of the table's
    clock.advanceMs(499);
    log.press(Press::Confirmar, 15);
    paintAfter(3);        // the pre-feedback's panel, 3 ms after the click
    clock.advanceMs(997); // its deadline, 1000 ms after the click
    log.feedback(true, "Bem");
    paintAfter(6);         // the feedback, 6 ms late
    clock.advanceMs(2994); // the blackout's deadline
    log.blackoutStarted();
    log.item(2, "b", false);
    paintAfter(1);
    clock.advanceMs(999);
    log.itemOnScreen();
    paintAfter(2);
    clock.advanceMs(700);
    log.press(Press::Nao, 7);
    const std::string lines = log.takeJournalLines();
    log.painted(); // nothing changed since the last paint
    EXPECT_TRUE(log.takeJournalLines().empty());

    const auto& rows = log.table().items;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(log.table().session.before.ms, 3000);
    EXPECT_EQ(rows[0].firstAnswerMs, 1000);
    EXPECT_EQ(rows[0].confirmMs, 1500);
    EXPECT_EQ(rows[0].prefeedbackMs, 1003); // 3 ms after the click to 6 ms after its deadline
    EXPECT_EQ(rows[0].feedbackMs, 2995);    // shortened by the late paint that began it
    EXPECT_EQ(rows[0].blackoutMs, 1001);
    EXPECT_EQ(rows[1].firstAnswerMs, 700);
    // The journal's paint lines give the recovered table the same times.
    EXPECT_EQ(TrialLog::fromJournal(lines), log.table());
}

// A kill cuts the journal anywhere: every complete line counts, the rest is left out.
TEST(TrialLog, AJournalCutShortGivesTheRowsOfItsCompleteLines) {
    FakeClock clock;
    TrialLog log(clock);
    runSession(log, clock);
    const std::string lines = log.takeJournalLines();
    // Where the second item's line ends: the journal up to there has both rows.
    const std::size_t second = lines.find("Segunda");
    ASSERT_NE(second, std::string::npos);
    const std::size_t secondEnd = lines.find('\n', second) + 1;
    const struct {
        const char* what;
        std::string journal;
        std::optional<std::size_t> rows; // nullopt: no table
    } cases[] = {
        {"empty", "", std::nullopt},
        {"cut in the first line", lines.substr(0, 10), std::nullopt},
        {"cut in the second item's line", lines.substr(0, secondEnd - 3), 1u},
        {"up to the second item's line", lines.substr(0, secondEnd), 2u},
        {"a stray line in the middle",
         lines.substr(0, secondEnd) + "Z;1;?\nP;x;SIM;1\n%%\n" + lines.substr(secondEnd), 2u},
        {"no session line", lines.substr(lines.find('\n') + 1), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto table = TrialLog::fromJournal(c.journal);
        ASSERT_EQ(table.has_value(), c.rows.has_value());
        if (!table) continue;
        EXPECT_EQ(table->session.sessionId, "id-1");
        EXPECT_EQ(table->session.participant, fields().participant);
        ASSERT_EQ(table->items.size(), *c.rows);
        for (std::size_t i = 0; i < table->items.size(); ++i)
            EXPECT_EQ(table->items[i].itemText, log.table().items[i].itemText);
    }
    // The stray lines change nothing.
    EXPECT_EQ(TrialLog::fromJournal(cases[4].journal), log.table());
}

} // namespace
} // namespace orv::test
