// The session record: the text of every line, appended in the order the session produces them,
// and its saving when the window closes.
#include "form/TForm1.h"

#include "session/Journal.h"
#include "session/RecordFile.h"

namespace orv {

namespace {

const Bytes& separatorLine() {
    static const Bytes line(40, '-');
    return line;
}

} // namespace

Bytes TForm1::timeStamp() {
    return formatTime(locale, services_.clock.now());
}

void TForm1::appendRecord(const Bytes& line) {
    regmemo->Lines.append(line);
    journal().append(line);
}

void TForm1::appendSeparator() {
    appendRecord(separatorLine());
}

void TForm1::appendItemLine() {
    appendRecord(timeStamp() + " " + itemcap->Caption);
}

void TForm1::appendHeader() {
    // Date and time are two readings of the clock, as the record has always had them.
    const Bytes date = formatDate(locale, services_.clock.now());
    const Bytes time = timeStamp();
    appendRecord(W("Orvalen 1.0"));
    appendRecord(W("Participante: ") + partnome->Caption + ", " + partidade->Caption + " anos, " +
                 partcurso->Caption);
    appendRecord(W("Pesquisador: ") + pesquisador->Caption);
    appendRecord(W("Sessão realizada em: ") + date + " " + time);
    appendSeparator();
    appendRecord(W("Configuração: ") + configfile->Caption);
    appendRecord(W("Humanismo: ") + humanfile->Caption + " (" + humanperc->Caption + "%)");
    appendRecord(W("Behaviorismo: ") + behaviorfile->Caption + " (" + behaviorperc->Caption + "%)");
    appendRecord(W("Psicanálise: ") + psicafile->Caption + " (" + psicaperc->Caption + "%)");
    appendRecord(W("Instruções: ") + instrufile->Caption);
    appendRecord(W("Tempo pré-feedback: ") + tfb1->Caption + "ds");
    appendRecord(W("Tempo feedback: ") + tfb2->Caption + "ds");
    appendRecord(W("Tempo pós-feedback: ") + tfb3->Caption + "ds");
    appendSeparator();
}

void TForm1::appendRatingBlock(bool final) {
    if (final) appendSeparator();
    appendRecord(final ? "ORVALENS FINAIS" : "ORVALENS INICIAIS");
    appendRecord(W("Humanismo: ") + std::to_string(humanbar->Position));
    appendRecord(W("Behaviorismo: ") + std::to_string(behaviorbar->Position));
    appendRecord(W("Psicanálise: ") + std::to_string(psicabar->Position));
    appendRecord(W("Tempo gasto: ") + std::to_string(tempogasto) + "ds");
    appendSeparator();
}

void TForm1::saveRecord() {
    const Bytes text = regmemo->Lines.text();
    savedRecordPath_ = recordfile::save(
        pastaprog, partnome->Caption, text,
        [this](std::int32_t bound) { return services_.random.next(bound); },
        [this](const Bytes& path) { journal().noteSaving(path); });
    // The record is safe under its own name: the journal has done its work.
    journal().discard();
}

} // namespace orv
