// One item of a block: answer, correction, confirmation, then the timed steps of pre-feedback,
// feedback and the post-feedback blackout.
#include "form/TForm1.h"

#include "platform/core/Error.h"
#include "session/Journal.h"
#include "session/Phase.h"
#include "session/RecordLines.h"
#include "session/TrialLog.h"

#include <algorithm>
#include <limits>

namespace orv {

namespace {

// Setup times are deciseconds; the timer keeps its interval in milliseconds as a 32-bit number.
// A time longer than that can hold (21,474,837 ds and up, nearly 25 days) waits as long as it
// can: wrapped round, it would come out negative or short and run the step at once. A time that
// is no whole number stops the timer where it is: trying the same step again at every tick could
// only fail again, and with a zero interval it would hold the loop busy.
void setStepTime(TTimer& timer, const Bytes& deciseconds) {
    try {
        const long long ms = StrToInt(deciseconds) * 100LL;
        timer.setInterval(static_cast<int>(std::clamp<long long>(
            ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    } catch (const EError&) {
        timer.setEnabled(false);
        throw;
    }
}

} // namespace

void TForm1::Button16Click() {
    respostacap->Caption = "SIM";
    confirmpanel->setVisible(true);
    appendAnswerLine(Press::Sim);
}

void TForm1::Button17Click() {
    respostacap->Caption = W("NÃO");
    confirmpanel->setVisible(true);
    appendAnswerLine(Press::Nao);
}

void TForm1::corrigirClick() {
    confirmpanel->setVisible(false);
    appendAnswerLine(Press::Corrigir);
}

void TForm1::confirmarClick() {
    duratimer.setEnabled(false);
    setStepTime(Timer1, tfb1->Caption);
    Timer1.setEnabled(true);
    fbpanel1->setVisible(true);
    fbpanel2->setVisible(false);
    fbfase = step::PreFeedback;
    appendAnswerLine(Press::Confirmar);
}

void TForm1::Timer1Timer() {
    if (fbfase == step::Blackout) {
        blackout->setVisible(false);
        trials_->itemOnScreen();
        fbfase = step::Answering;
        Timer1.setEnabled(false);
        if (itematual > memo2count->Lines.count() - 1) blockSwitch();
    }
    if (fbfase == step::Feedback) {
        fbpanel1->setVisible(false);
        fbfase = step::Answering;
        confirmpanel->setVisible(false);
        ++itematual;
        itemcap->Caption = memo2count->Lines.get(itematual);
        blackout->BringToFront();
        blackout->setVisible(true);
        blackout->AlignClient = true;
        trials_->blackoutStarted();
        setStepTime(Timer1, tfb3->Caption);
        fbfase = step::Blackout;
        duratimer.setEnabled(true);
        temporesp = 0;
        appendItemLine();
        SWITCH->setVisible(false);
        if (itematual > memo2count->Lines.count() - 1) SWITCH->setVisible(true);
        // The blackout costs the participant nothing: a good moment to put the journal on disk.
        journal().requestSync();
    }
    if (fbfase == step::PreFeedback) {
        fbpanel2->setVisible(true);
        setStepTime(Timer1, tfb2->Caption);
        fbfase = step::Feedback;
        const bool correct = ListR->Items.get(itematual) == "1";
        somfile = pastaprog + (correct ? "correto.wav" : "errado.wav");
        services_.sound.play(somfile);
        CORRETOERRADO->Caption = correct ? "CORRETO" : "ERRADO";
        fbpic->assign((correct ? feliz : bravo)->picture);
        CORRETOERRADO->setFontColor(correct ? clGreen : clRed);
        const MemoLines& phrases = (correct ? corretofblist : erradofblist)->Lines;
        fbcaption->Caption = phrases.get(services_.random.next(phrases.count()));
        trials_->feedback(correct, cp1252ToUtf8(fbcaption->Caption));
        appendRecord(recordline::feedback(timeStamp(), CORRETOERRADO->Caption, fbcaption->Caption));
    }
}

} // namespace orv
