// The phases, the trial cycle and their failures, event by event.
#include "platform/core/Files.h"
#include "support/Session.h"

#include <gtest/gtest.h>

namespace orv::test {
namespace {

// Through "Começar", "Começar!" and the first "CONFIRMAR": block 1 with its first item shown.
void toFirstBlock(Session& s) {
    // Each handler depends on the phase the one before it left: Setup, Instructions, FirstRating,
    // then Humanismo. The order is therefore fixed, and create() has to come first because the
    // handlers work on the form.
    s.create();
    s.run(&TForm1::BitBtn2Click);
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
}

// Answer SIM and confirm, then let the three steps run.
void answerAndRun(Session& s) {
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    // 5000 ms is the sum of the default steps, 10 + 30 + 10 ds. The trial ends exactly on the last
    // millisecond, so the next item, or the next block, is ready when this returns. A test that
    // changes the times must advance the clock itself.
    s.timers->advance(5000);
}

TEST(Phases, OneConfirmOnTheRatingPageMovesExactlyOnePhase) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    // The rating confirm takes the phase from FirstRating to Humanismo and no further, although
    // one click also loads the block, sets its title and colour, and starts the response clock.
    EXPECT_EQ(f.fase, phase::Humanismo);
    EXPECT_EQ(f.aabook->activePage(), f.tarefa);
    EXPECT_FALSE(f.confirmpanel->Visible());
    EXPECT_FALSE(f.fbpanel1->Visible());
    EXPECT_EQ(f.linhatit->Caption, "Humanismo");
    EXPECT_EQ(f.titpanel->effectiveColor(), 0xEBF7FEu);
    EXPECT_EQ(f.itemcap->Caption, "Cada pessoa busca realizar o seu potencial.");
    EXPECT_TRUE(f.duratimer.Enabled());
}

TEST(Phases, BlocksRunInOrderOneSwitchAtATimeAndTheFinalRatingStartsAtZero) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    // A non-zero rating is put in place so that the later check for 0 proves a reset when the
    // final rating page opens; an untouched bar could pass by accident.
    f.humanbar->setPosition(80);
    const struct {
        std::int32_t fase;
        const char* title;
        Color colour;
    } blocks[] = {{phase::Behaviorismo, "Behaviorismo", 0xFAF8D3},
                  {phase::Psicanalise, "Psican\xE1lise", 0xFEE0E3}};
    // Each block holds two items, so every turn of this loop plays out the block before b and ends
    // on the switch to b.
    for (const auto& b : blocks) {
        answerAndRun(s);
        // The subtraction relies on the block phases being consecutive numbers in playing order,
        // with Humanismo just below Behaviorismo and Behaviorismo just below Psicanalise.
        EXPECT_EQ(f.fase, b.fase - 1); // one item done, the block still has one
        answerAndRun(s);
        EXPECT_EQ(f.fase, b.fase);
        EXPECT_EQ(f.linhatit->Caption, b.title);
        EXPECT_EQ(f.titpanel->effectiveColor(), b.colour);
    }
    // Two more trials use up Psicanalise, the last block, and lead to the final rating instead of
    // another block.
    answerAndRun(s);
    answerAndRun(s);
    EXPECT_EQ(f.fase, phase::FinalRating);
    EXPECT_EQ(f.aabook->activePage(), f.orvalens);
    EXPECT_EQ(f.humanbar->Position, 0);
    // The final rating counts from the moment the page is shown again.
    EXPECT_EQ(f.tempogasto, 0);
    // One second of virtual time is ten whole decisecond ticks, which shows that the clock runs
    // again on this page after being reset to 0.
    s.timers->advance(1000);
    EXPECT_EQ(f.tempogasto, 10);
    s.run(&TForm1::Button14Click);
    EXPECT_EQ(f.aabook->activePage(), f.end);
    EXPECT_FALSE(f.duratimer.Enabled());
    // A second click on the end page's hidden button does not start block 1 again.
    const auto lines = s.record().size();
    // The handler still writes its seven-line rating block to the record on this click; what stays
    // put is the phase.
    s.run(&TForm1::Button14Click);
    EXPECT_EQ(f.fase, phase::FinalRating);
    EXPECT_EQ(s.record().size(), lines + 7);
}

// Every decisecond figure of a whole session, against the virtual clock: each is the number of
// whole 100 ms periods since its count started (the rating page shown, CONFIRMAR for the first
// item, the blackout before every later item). Equal step times make the blackout's end fall
// due with a tick of the decisecond clock without a new interval in between.
TEST(Phases, EveryDecisecondFigureIsTheWholePeriodsSinceItsCountStarted) {
    struct Times {
        const char *pre, *fb, *post;
    };
    for (const Times t : {Times{"10", "30", "10"}, Times{"10", "10", "10"}, Times{"2", "5", "1"}}) {
        SCOPED_TRACE(std::string(t.pre) + "/" + t.fb + "/" + t.post);
        Session s;
        s.create();
        TForm1& f = *s.form;
        f.tfb1->Caption = t.pre;
        f.tfb2->Caption = t.fb;
        f.tfb3->Caption = t.post;
        s.run(&TForm1::BitBtn2Click);

        // Virtual time in milliseconds at which the count now running began. The clicks below are
        // measured from it, independently of the form's own counters.
        long long countFrom = 0;
        std::vector<long long> expected;
        // Lets time pass a millisecond at a time, noting when a count starts on screen.
        auto wait = [&](long long ms, const std::function<bool()>& until = nullptr) {
            // With a predicate, ms is ignored and the loop runs until the predicate holds, testing
            // it before each millisecond; one that never comes true would loop for ever. Without a
            // predicate, exactly ms milliseconds pass.
            for (long long i = 0; until ? !until() : i < ms; ++i) {
                // The state before the tick is kept so that the check after it catches only the
                // change itself, not every millisecond of a blackout already on screen.
                const bool blackout = f.blackout->Visible();
                const int fase = f.fase;
                // Single-millisecond steps make now() the exact moment of a transition; a larger
                // step could pass over it and shift every later expected figure.
                s.timers->advance(1);
                if ((f.blackout->Visible() && !blackout) ||
                    (f.fase == phase::FinalRating && fase != phase::FinalRating))
                    countFrom = s.timers->now();
            }
        };
        auto click = [&](long long after, void (TForm1::*handler)()) {
            wait(after);
            // The expected figure is taken before the handler runs, because the handler may stop
            // or restart the count. Integer division drops the unfinished period: 3763 ms gives
            // 37.
            expected.push_back((s.timers->now() - countFrom) / 100);
            s.run(handler);
        };

        s.run(&TForm1::Button13Click);
        // The count starts when the rating page appears, so this has to be read straight after the
        // click that shows it. The same holds after the confirm below, which starts the first
        // item.
        countFrom = s.timers->now();
        click(3763, &TForm1::Button14Click);
        countFrom = s.timers->now();
        // For the first item the four clicks fall at 599, 2599, 2600 and 2700 ms, giving 5, 25, 26
        // and 27. With times 10/30/10, the second item's count already includes its 1000 ms
        // blackout, so its first click at 1000 + 636 ms gives 16.
        for (long long item = 0; f.fase < phase::FinalRating; ++item) {
            // Delays off and on the decisecond, a tick due at the click counting before it.
            click(599 + 37 * item, &TForm1::Button16Click);
            click(2000, &TForm1::corrigirClick);
            click(1, &TForm1::Button17Click);
            click(100 + 13 * item, &TForm1::confirmarClick);
            // Confirming has already moved the step away from Answering, so this wait spans the
            // whole cycle. On the way it resets countFrom at the blackout and, after the last
            // item, again when the final rating appears.
            wait(0, [&] { return f.fbfase == step::Answering; });
        }
        f.humanbar->setPosition(40);
        click(2291, &TForm1::Button14Click);
        ASSERT_EQ(f.aabook->activePage(), f.end);

        std::vector<long long> figures;
        for (const Bytes& line : s.record()) {
            if (line.starts_with("Tempo gasto: ")) {
                // The prefix "Tempo gasto: " is 13 characters long, so the number starts at index
                // 13.
                figures.push_back(std::stoll(line.substr(13)));
            } else if (const auto ds = line.find(" ds "); ds != Bytes::npos) {
                // ds is the index of the space after the digits, so the search backwards starts
                // one before it and finds the space in front of them. If there were none, npos + 1
                // wraps to 0 and the number would start the line.
                const auto from = line.rfind(' ', ds - 1) + 1;
                figures.push_back(std::stoll(line.substr(from, ds - from)));
            }
        }
        // Two ratings, plus four clicks for each of six items (three blocks of two). Checking the
        // size first makes a missing or extra line easy to tell from a wrong figure.
        EXPECT_EQ(figures.size(), 2 + 4 * 6u);
        EXPECT_EQ(figures, expected);
    }
}

TEST(Phases, ClosingBeforeTheFirstBlockSavesNothing) {
    const std::int32_t phases[] = {phase::Setup, phase::Instructions, phase::FirstRating};
    for (int clicks = 0; clicks <= 2; ++clicks) {
        // A fresh session for each count of clicks, since a successful close ends the session. The
        // number of clicks made is also the index of the phase reached.
        Session s;
        s.create();
        if (clicks >= 1) s.run(&TForm1::BitBtn2Click);
        if (clicks >= 2) s.run(&TForm1::Button13Click);
        EXPECT_EQ(s.form->fase, phases[clicks]);
        EXPECT_TRUE(s.form->closeRequest());
        EXPECT_TRUE(s.savedRecords().empty()) << clicks;
    }
}

TEST(Phases, ClosingInTheMiddleOfABlockSavesWhatThereIs) {
    Session s;
    toFirstBlock(s);
    s.run(&TForm1::Button16Click);
    ASSERT_TRUE(s.form->closeRequest());
    const auto saved = s.savedRecords();
    ASSERT_EQ(saved.size(), 1u);
    // The record is read after the close, which appends the end line before saving. The answer is
    // therefore second to last, and the saved file has to match the memo with that end line
    // included.
    const auto rec = s.record();
    EXPECT_NE(rec[rec.size() - 2].find(" ds SIM"), Bytes::npos);
    EXPECT_NE(rec.back().find(W(" FIM DA SESSÃO")), Bytes::npos);
    EXPECT_EQ(TempDir::readPath(saved[0]), s.form->regmemo->Lines.text());
}

TEST(Phases, InstructionsAreTheEditorsLinesAtTheClick) {
    Session s;
    s.create();
    s.form->instrumemo1->Lines.setText("editado\r\nsem salvar");
    s.run(&TForm1::BitBtn2Click);
    // The text set above has no final line break, but the lines are given back with CR LF after
    // each one, so the copy ends in a break.
    EXPECT_EQ(s.form->instrumemo2->Lines.text(), "editado\r\nsem salvar\r\n");
    EXPECT_EQ(s.form->ActiveControl(), s.form->Button13);
}

TEST(Trial, FeedbackFollowsTheScheduleNotTheAnswer) {
    Session s;
    s.random.script = {0, 1}; // ListR = [1, 0]
    toFirstBlock(s);
    TForm1& f = *s.form;
    s.run(&TForm1::Button17Click); // NÃO
    s.run(&TForm1::confirmarClick);
    s.timers->advance(1000);
    // The first schedule entry is 1, which means positive feedback for the first item, even though
    // the answer given was NÃO.
    EXPECT_EQ(f.CORRETOERRADO->Caption, "CORRETO");
    EXPECT_EQ(f.CORRETOERRADO->effectiveFont().color, clGreen);
    EXPECT_EQ(f.fbpic->picture, f.feliz->picture);
    EXPECT_EQ(s.sound.played.back(), f.pastaprog + "correto.wav");
}

TEST(Trial, StepsShowWhatTheParticipantShouldSee) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    // 1230 ms holds twelve whole deciseconds; the remaining 30 ms are not counted, hence the 12
    // checked below.
    s.timers->advance(1230);
    s.run(&TForm1::Button16Click);
    EXPECT_TRUE(f.confirmpanel->Visible());
    EXPECT_EQ(f.respostacap->Caption, "SIM");
    s.run(&TForm1::corrigirClick);
    EXPECT_FALSE(f.confirmpanel->Visible());
    s.run(&TForm1::Button17Click);
    EXPECT_EQ(f.respostacap->Caption, W("NÃO"));
    s.run(&TForm1::confirmarClick);
    EXPECT_EQ(f.fbfase, step::PreFeedback);
    EXPECT_TRUE(f.fbpanel1->Visible());
    EXPECT_FALSE(f.fbpanel2->Visible());
    EXPECT_FALSE(f.duratimer.Enabled());
    const int frozen = f.temporesp;
    EXPECT_EQ(frozen, 12);

    // One millisecond short of the 10 ds step nothing may change; the next millisecond brings the
    // feedback. This pins the boundary, not just the order of the steps.
    s.timers->advance(999);
    EXPECT_EQ(f.fbfase, step::PreFeedback);
    s.timers->advance(1);
    EXPECT_EQ(f.fbfase, step::Feedback);
    EXPECT_TRUE(f.fbpanel2->Visible());
    s.timers->advance(3000);
    EXPECT_EQ(f.fbfase, step::Blackout);
    EXPECT_TRUE(f.blackout->Visible());
    EXPECT_TRUE(f.blackout->AlignClient);
    EXPECT_EQ(f.tarefa->children().back(), f.blackout);
    EXPECT_FALSE(f.SWITCH->Visible());
    // The next item is already loaded and its response count reset while the blackout covers the
    // page.
    EXPECT_EQ(f.itemcap->Caption, W("O crescimento pessoal depende da aceitação."));
    EXPECT_EQ(f.temporesp, 0);
    s.timers->advance(1000);
    EXPECT_EQ(f.fbfase, step::Answering);
    EXPECT_FALSE(f.blackout->Visible());
    EXPECT_FALSE(f.Timer1.Enabled());
    // The count restarted with the blackout, so its 1000 ms are part of the second item's response
    // time.
    EXPECT_EQ(f.temporesp, 10);

    const auto rec = s.record();
    // The last six lines are the four clicks followed by two lines from the steps. The clicks all
    // read 12 ds because no virtual time passes between them.
    const std::vector<Bytes> tail(rec.end() - 6, rec.end());
    EXPECT_NE(tail[0].find(" 12 ds SIM"), Bytes::npos);
    EXPECT_NE(tail[1].find(" 12 ds CORRIGIR"), Bytes::npos);
    EXPECT_NE(tail[2].find(W(" 12 ds NÃO")), Bytes::npos);
    EXPECT_NE(tail[3].find(" 12 ds CONFIRMAR"), Bytes::npos);
}

TEST(Trial, LastItemOfABlockShowsTheSwitchNoticeAndAnEmptyItemLine) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    answerAndRun(s);
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    // 4000 ms covers only the pre-feedback and feedback steps, so the trial stands at the start of
    // the blackout, with the block not yet switched.
    s.timers->advance(4000);
    EXPECT_TRUE(f.SWITCH->Visible());
    EXPECT_EQ(f.itemcap->Caption, "");
    const Bytes last = s.record().back();
    // The item line is still written when no item is left: the time and a space, followed by empty
    // text.
    EXPECT_EQ(last, formatTime(f.locale, s.clock.now()) + " ");
    EXPECT_EQ(f.fase, phase::Humanismo);
    s.timers->advance(1000);
    EXPECT_EQ(f.fase, phase::Behaviorismo);
}

TEST(Trial, TimesAreReadAgainAtEveryStep) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    // The captions are changed with the block already running. Each interval below is one of them
    // times 100, so no step uses a value kept from the start of the session.
    f.tfb1->Caption = "2";
    f.tfb2->Caption = "5";
    f.tfb3->Caption = "1";
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    EXPECT_EQ(f.Timer1.Interval(), 200);
    s.timers->advance(200);
    EXPECT_EQ(f.Timer1.Interval(), 500);
    s.timers->advance(500);
    EXPECT_EQ(f.Timer1.Interval(), 100);
    s.timers->advance(100);
    EXPECT_EQ(f.fbfase, step::Answering);
}

TEST(Trial, TimesBelowOneDecisecondStepAtTheNextTurn) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    f.tfb1->Caption = "0";
    f.tfb2->Caption = "-3";
    f.tfb3->Caption = "0";
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    // Advancing by 0 fires whatever is already due. All three steps follow one another without any
    // virtual time passing, and a negative time counts as zero.
    s.timers->advance(0);
    EXPECT_EQ(f.fbfase, step::Answering);
    EXPECT_EQ(f.itematual, 1);
    EXPECT_FALSE(f.Timer1.Enabled());
}

// 21,474,837 ds and more do not fit the timer's milliseconds: the step waits as long as the
// timer can hold rather than wrapping round to a negative or short interval.
TEST(Trial, TimesTooLongForTheTimerWaitAsLongAsItCan) {
    // 21474836 × 100 still fits in 32 signed bits, while 21474837 × 100 = 2147483700 exceeds
    // 2147483647. In 32-bit arithmetic 42949673 × 100 would wrap to 4 ms and the last case to
    // -100, so these two tell a cap from a wrap.
    const std::pair<const char*, int> cases[] = {{"21474836", 2147483600},
                                                 {"21474837", 2147483647},
                                                 {"42949673", 2147483647},
                                                 {"2147483647", 2147483647}};
    for (const auto& [time, ms] : cases) {
        SCOPED_TRACE(time);
        Session s;
        toFirstBlock(s);
        TForm1& f = *s.form;
        f.tfb1->Caption = time;
        s.run(&TForm1::Button16Click);
        s.run(&TForm1::confirmarClick);
        EXPECT_EQ(f.Timer1.Interval(), ms);
        s.timers->advance(ms - 1);
        EXPECT_EQ(f.fbfase, step::PreFeedback);
        EXPECT_TRUE(f.Timer1.Enabled());
        s.timers->advance(1);
        EXPECT_EQ(f.fbfase, step::Feedback);
        EXPECT_TRUE(s.dialogs.errors.empty());
    }
}

// "Começar" refuses such a rate (SetupCheckTest); the block start still stops part-way on one.
TEST(Failures, BadRateStopsTheBlockStartPartWay) {
    Session s;
    s.create();
    s.run(&TForm1::BitBtn2Click);
    TForm1& f = *s.form;
    // The value ends in the letter O, not a zero. It is set after "Começar" because that click
    // checks the rates.
    f.humanperc->Caption = "5O";
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    EXPECT_EQ(s.dialogs.errors[0], "'5O' is not a valid integer value.");
    // The checks below fix how far the start gets: phase, title and items are done before the rate
    // is read, while showing the item, hiding the confirm panel and starting the clock come after
    // it.
    EXPECT_EQ(f.fase, phase::Humanismo);
    EXPECT_EQ(f.linhatit->Caption, "Humanismo");
    EXPECT_EQ(f.memo2count->Lines.count(), 2); // items loaded
    EXPECT_EQ(f.itemcap->Caption, "itemcap");  // the rest not done
    EXPECT_TRUE(f.confirmpanel->Visible());
    EXPECT_FALSE(f.duratimer.Enabled());
    EXPECT_EQ(s.record().back(), Bytes(40, '-')); // the rating block is there
}

// An item file gone after "Começar" (from a share, say).
TEST(Failures, MissingItemFileNamesThePath) {
    Session s;
    s.create();
    s.run(&TForm1::BitBtn2Click);
    std::filesystem::remove(s.dir.path() / "behaviorismo.txt");
    s.run(&TForm1::Button13Click);
    s.run(&TForm1::Button14Click);
    // Two trials finish the first block, and the end of the second one is where the missing file
    // is opened.
    answerAndRun(s);
    answerAndRun(s);
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    EXPECT_EQ(s.dialogs.errors[0], "Cannot open file " + s.form->behaviorfile->Caption + ".");
    // The title changes before the file is read and the phase only afterwards, so a failed load
    // leaves the new title beside the old phase.
    EXPECT_EQ(s.form->linhatit->Caption, "Behaviorismo");
    EXPECT_EQ(s.form->fase, phase::Humanismo);
}

TEST(Failures, EmptyBlockIsOneTrialThatCannotReadItsSchedule) {
    Materials m;
    m.humanismo = "";
    Session s(m);
    toFirstBlock(s);
    TForm1& f = *s.form;
    EXPECT_EQ(f.itemcap->Caption, "");
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    s.timers->advance(1000);
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    // With no items there is no schedule entry 0 to read. The feedback panel is already showing by
    // then, but the sound comes after the read and is not played.
    EXPECT_EQ(s.dialogs.errors[0], "List index out of bounds (0)");
    EXPECT_TRUE(f.fbpanel2->Visible());
    EXPECT_EQ(f.CORRETOERRADO->Caption, "CORRETO"); // the page design's word
    EXPECT_TRUE(s.sound.played.empty());
    // Unlike an unreadable time, this error does not stop the step timer: the cycle goes on
    // through the blackout to the next block.
    s.timers->advance(3000);
    EXPECT_TRUE(f.SWITCH->Visible());
    EXPECT_EQ(f.fase, phase::Humanismo);
    s.timers->advance(1000);
    EXPECT_EQ(f.fase, phase::Behaviorismo);
}

TEST(Failures, BadPreFeedbackTimeFreezesTheResponseClock) {
    Session s;
    toFirstBlock(s);
    TForm1& f = *s.form;
    f.tfb1->Caption = "dez";
    s.run(&TForm1::Button16Click);
    s.run(&TForm1::confirmarClick);
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    // The response clock is stopped before the time is read, and the step timer and step change
    // only after it, so the failure leaves both clocks off with the step still at Answering.
    EXPECT_FALSE(f.duratimer.Enabled());
    EXPECT_FALSE(f.Timer1.Enabled());
    EXPECT_EQ(f.fbfase, step::Answering);
}

TEST(Failures, ABadTimeStopsTheCycleAtItsStepWithOneError) {
    struct Case {
        const char *prefb, *fb, *posfb;
        std::int32_t fbfase;
        bool blackout;
    };
    // Zero intervals would let a failing step come round at every turn of the loop.
    for (const Case c : {Case{"10", "trinta", "10", step::PreFeedback, false},
                         Case{"0", "x", "0", step::PreFeedback, false},
                         Case{"0", "0", "dez", step::Answering, true}}) {
        Session s;
        toFirstBlock(s);
        TForm1& f = *s.form;
        f.tfb1->Caption = c.prefb;
        f.tfb2->Caption = c.fb;
        f.tfb3->Caption = c.posfb;
        s.run(&TForm1::Button16Click);
        s.run(&TForm1::confirmarClick);
        s.timers->advance(60000);
        EXPECT_EQ(s.dialogs.errors.size(), 1u) << c.fb << c.posfb;
        EXPECT_FALSE(f.Timer1.Enabled());
        EXPECT_EQ(f.fbfase, c.fbfase);
        EXPECT_EQ(f.blackout->Visible(), c.blackout);
        // The record is still saved when the researcher closes the window.
        EXPECT_TRUE(f.closeRequest());
    }
}

TEST(Failures, FailedSaveKeepsTheWindowOpenAndEveryTryAddsAnEndLine) {
    Materials m;
    m.registro = false;
    Session s(m);
    s.random.script = {};
    toFirstBlock(s);
    EXPECT_FALSE(s.form->closeRequest());
    ASSERT_EQ(s.dialogs.errors.size(), 1u);
    const Bytes folder = s.dir.file({"registro"}) + nativeSeparator();
    EXPECT_EQ(s.dialogs.errors[0].rfind("Cannot create file " + folder, 0), 0u);
    EXPECT_FALSE(s.form->terminated());
    EXPECT_TRUE(s.form->duratimer.Enabled()); // the session goes on
    s.dir.mkdir("registro");
    EXPECT_TRUE(s.form->closeRequest());
    const auto rec = s.record();
    EXPECT_NE(rec[rec.size() - 2].find(W("FIM DA SESSÃO")), Bytes::npos);
    EXPECT_NE(rec.back().find(W("FIM DA SESSÃO")), Bytes::npos);
    ASSERT_EQ(s.savedRecords().size(), 1u);
}

} // namespace
} // namespace orv::test
