// The session record as the session produces it: each line appended to regmemo and the journal,
// and the save when the window closes. What each line says is in session/RecordLines.
#include "form/TForm1.h"

#include "session/Journal.h"
#include "session/RecordFile.h"
#include "session/RecordLines.h"

namespace orv {

Bytes TForm1::timeStamp() {
    return formatTime(locale, services_.clock.now());
}

void TForm1::appendRecord(const Bytes& line) {
    regmemo->Lines.append(line);
    journal().append(line);
}

void TForm1::appendRecord(const std::vector<Bytes>& lines) {
    for (const Bytes& line : lines)
        appendRecord(line);
}

void TForm1::appendSeparator() {
    appendRecord(recordline::separator());
}

void TForm1::appendItemLine() {
    appendRecord(recordline::item(timeStamp(), itemcap->Caption));
}

void TForm1::appendAnswerLine(const Bytes& word) {
    appendRecord(recordline::answer(timeStamp(), temporesp, word));
}

void TForm1::appendHeader() {
    recordline::Header h;
    // Date and time are two readings of the clock, as the record has always had them.
    h.date = formatDate(locale, services_.clock.now());
    h.time = timeStamp();
    h.participant = partnome->Caption;
    h.age = partidade->Caption;
    h.course = partcurso->Caption;
    h.researcher = pesquisador->Caption;
    h.configFile = configfile->Caption;
    h.humanFile = humanfile->Caption;
    h.humanPercent = humanperc->Caption;
    h.behaviorFile = behaviorfile->Caption;
    h.behaviorPercent = behaviorperc->Caption;
    h.psicaFile = psicafile->Caption;
    h.psicaPercent = psicaperc->Caption;
    h.instructionsFile = instrufile->Caption;
    h.preFeedback = tfb1->Caption;
    h.feedback = tfb2->Caption;
    h.postFeedback = tfb3->Caption;
    appendRecord(recordline::header(h));
}

void TForm1::appendRatingBlock(bool final) {
    appendRecord(recordline::ratingBlock(
        final, {humanbar->Position, behaviorbar->Position, psicabar->Position, tempogasto}));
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
