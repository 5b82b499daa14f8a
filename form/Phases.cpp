// The session's phases: start, ratings, block starts and switches, and the decisecond clock.
#include "form/TForm1.h"

#include "platform/core/Files.h"

#include "session/Blocks.h"
#include "session/EarlierRecords.h"
#include "session/Journal.h"
#include "session/Phase.h"
#include "session/RecordFile.h"
#include "session/RecordLines.h"
#include "session/TrialLog.h"
#include <array>

namespace orv {

void TForm1::BitBtn2Click() {
    // A setup that cannot run stops here, before anything is shown or written.
    checkSetup();
    // A returning participant (or a namesake): the researcher hears of it while still at the setup
    // page, and the session starts once the box is closed.
    const std::vector<earlier::Record> records = earlier::recordsOf(pastaprog, partnome->Caption);
    if (!records.empty()) services_.dialogs.showInfo(earlier::notice(partnome->Caption, records));
    select("instru");
    instrumemo2->Lines.assign(instrumemo1->Lines);
    Button13->SetFocus();
    fase = phase::Instructions;
    appendHeader();
    // Told now, before the participant arrives; the session starts all the same.
    const Bytes registro = recordfile::folderOf(pastaprog);
    switch (recordfile::recordsFolderState(pastaprog)) {
    case recordfile::FolderState::Missing:
        services_.dialogs.showInfo(
            W("A pasta de registros não existe:\n") + pathText(registro) +
            W("\nCrie essa pasta antes do fim da sessão: sem ela o registro não pode ser salvo."));
        break;
    case recordfile::FolderState::NotWritable:
        services_.dialogs.showInfo(
            W("Não é possível gravar na pasta de registros:\n") + pathText(registro) +
            W("\nCorrija isso antes do fim da sessão: sem isso o registro não pode ser salvo."));
        break;
    case recordfile::FolderState::Ready:
        break;
    }
}

void TForm1::Button13Click() {
    select("orvalens");
    trials_->ratingsShown(false);
    fase = phase::FirstRating;
    // duratimerTimer counts tempogasto only in a rating phase, so the phase is set and the count
    // zeroed before the timer starts.
    tempogasto = 0;
    duratimer.setEnabled(true);
}

void TForm1::Button14Click() {
    if (fase == phase::FinalRating) {
        select("end");
        duratimer.setEnabled(false);
        appendRatingBlock(true);
    }
    if (fase == phase::FirstRating) {
        select("tarefa");
        fase = phase::Humanismo;
        duratimer.setEnabled(false);
        appendRatingBlock(false);
        // From here on the record is worth keeping: it also goes to the journal as it grows.
        journal().setComputer(services_.computerName);
        journal().start(pastaprog, partnome->Caption, regmemo->Lines, trials_->takeJournalLines());
        startBlock(phase::Humanismo);
        confirmpanel->setVisible(false);
        fbpanel1->setVisible(false);
        trials_->blockStarted(1);
        appendRecord(W(blockSettings(phase::Humanismo).heading));
        appendItemLine();
        temporesp = 0;
        duratimer.setEnabled(true);
    }
}

void TForm1::startBlock(std::int32_t blockPhase) {
    const BlockSettings& block = blockSettings(blockPhase);
    // The block's colour, item file and rate: its row on the setup and rating pages.
    const int row = blockPhase - phase::Humanismo;
    TControl* panel = std::array{Panel4, Panel5, Panel6}[row];
    TControl* file = std::array{humanfile, behaviorfile, psicafile}[row];
    TControl* perc = std::array{humanperc, behaviorperc, psicaperc}[row];

    linhatit->Caption = W(block.title);
    titpanel->color = panel->effectiveColor();
    Label28->Caption = W(block.question);
    memo2count->loadFromFile(pathOf(*file));
    percacerto = StrToInt(perc->Caption);
    // Needs the item list and percacerto already in place, since it draws the feedback for that
    // many items at that rate.
    MontaSequencia();
    itematual = 0;
    itemcap->Caption = memo2count->Lines.get(itematual);
}

// Timer1Timer calls this when a blackout ends with itematual past the last item, for example 10 in
// a block of 10.
void TForm1::blockSwitch() {
    if (fase == phase::Psicanalise) {
        fase = phase::FinalRating;
        humanbar->setPosition(0);
        behaviorbar->setPosition(0);
        psicabar->setPosition(0);
        // duratimer has been running since the blackout began, so the final rating's time counts
        // from here without starting it again.
        tempogasto = 0;
        select("orvalens");
        trials_->ratingsShown(true);
    }
    // The later block is tested first because the body advances fase: the other way round, leaving
    // Humanismo would match again at Behaviorismo and skip that block.
    for (std::int32_t from : {phase::Behaviorismo, phase::Humanismo}) {
        if (fase != from) continue;
        startBlock(from + 1);
        appendSeparator();
        // Blocks are numbered from 1: leaving Humanismo gives 2, leaving Behaviorismo gives 3.
        trials_->blockStarted(from + 1 - phase::Humanismo + 1);
        appendRecord(W(blockSettings(from + 1).heading));
        appendItemLine();
        fase = from + 1;
    }
}

void TForm1::duratimerTimer() {
    if (fase == phase::FirstRating || fase == phase::FinalRating) ++tempogasto;
    // Timer1Timer zeroes temporesp as the blackout starts, so after the first item of a block an
    // answer's time includes the blackout: 10 ds of it plus 20 ds of thinking gives 30.
    if (fase >= phase::Humanismo && fase <= phase::Psicanalise) ++temporesp;
}

void TForm1::FormClose() {
    if (fase <= phase::FirstRating) {
        journal().discard();
        return;
    }
    // Comes before the end line because appendRecord passes the log's pending events to the
    // journal.
    trials_->ended();
    appendRecord(recordline::end(timeStamp()));
    saveRecord();
}

} // namespace orv
