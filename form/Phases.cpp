// The session's phases: start, ratings, block starts and switches, and the decisecond clock.
#include "form/TForm1.h"

#include "platform/core/Files.h"
#include "session/Journal.h"
#include "session/RecordFile.h"
#include "session/RecordLines.h"

namespace orv {

namespace {

struct BlockSettings {
    const char* title;
    const char* question;
    const char* heading;
};

const BlockSettings& blockSettings(int phase) {
    static const BlockSettings blocks[] = {
        {"Humanismo", "A frase acima representa adequadamente os preceitos do Humanismo?",
         "HUMANISMO"},
        {"Behaviorismo", "A frase acima representa adequadamente os preceitos do Behaviorismo?",
         "BEHAVIORISMO"},
        {"Psicanálise", "A frase acima representa adequadamente os preceitos da Psicanálise?",
         "PSICANÁLISE"},
    };
    return blocks[phase - 3];
}

} // namespace

void TForm1::BitBtn2Click() {
    select("instru");
    instrumemo2->Lines.assign(instrumemo1->Lines);
    Button13->SetFocus();
    fase = 1;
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
    fase = 2;
    tempogasto = 0;
    duratimer.setEnabled(true);
}

void TForm1::Button14Click() {
    if (fase == 6) {
        select("end");
        duratimer.setEnabled(false);
        appendRatingBlock(true);
    }
    if (fase == 2) {
        select("tarefa");
        fase = 3;
        duratimer.setEnabled(false);
        appendRatingBlock(false);
        // From here on the record is worth keeping: it also goes to the journal as it grows.
        journal().start(pastaprog, partnome->Caption, regmemo->Lines);
        startBlock(3);
        confirmpanel->setVisible(false);
        fbpanel1->setVisible(false);
        appendRecord(W(blockSettings(3).heading));
        appendItemLine();
        temporesp = 0;
        duratimer.setEnabled(true);
    }
}

void TForm1::startBlock(int phase) {
    const BlockSettings& block = blockSettings(phase);
    TControl* panel = phase == 3 ? Panel4 : phase == 4 ? Panel5 : Panel6;
    TControl* file = phase == 3 ? humanfile : phase == 4 ? behaviorfile : psicafile;
    TControl* perc = phase == 3 ? humanperc : phase == 4 ? behaviorperc : psicaperc;

    linhatit->Caption = W(block.title);
    titpanel->color = panel->effectiveColor();
    Label28->Caption = W(block.question);
    memo2count->loadFromFile(pathOf(*file));
    percacerto = StrToInt(perc->Caption);
    MontaSequencia();
    itematual = 0;
    itemcap->Caption = memo2count->Lines.get(itematual);
}

void TForm1::blockSwitch() {
    if (fase == 5) {
        fase = 6;
        humanbar->setPosition(0);
        behaviorbar->setPosition(0);
        psicabar->setPosition(0);
        tempogasto = 0;
        select("orvalens");
    }
    for (int from : {4, 3}) {
        if (fase != from) continue;
        startBlock(from + 1);
        appendSeparator();
        appendRecord(W(blockSettings(from + 1).heading));
        appendItemLine();
        fase = from + 1;
    }
}

void TForm1::duratimerTimer() {
    if (fase == 2 || fase == 6) ++tempogasto;
    if (fase >= 3 && fase <= 5) ++temporesp;
}

void TForm1::FormClose() {
    if (fase <= 2) {
        journal().discard();
        return;
    }
    appendRecord(recordline::end(timeStamp()));
    saveRecord();
}

} // namespace orv
