// The session record as the session produces it: each line appended to regmemo and the journal,
// and the save when the window closes. What each line says is in session/RecordLines. The trial
// table is fed at the same places, and saved beside the record.
#include "form/TForm1.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"
#include "session/Journal.h"
#include "session/RecordFile.h"
#include "session/RecordLines.h"
#include "session/TrialLog.h"

namespace orv {

namespace {

// A field's number as the session uses it (StrToInt); unknown when it is none.
Whole wholeOf(const Bytes& text) {
    try {
        return StrToInt(text);
    } catch (const EError&) {
        return std::nullopt;
    }
}

} // namespace

Bytes TForm1::timeStamp() {
    return formatTime(locale, services_.clock.now());
}

void TForm1::appendRecord(const Bytes& line) {
    regmemo->Lines.append(line);
    // The trial table's events since the last line go to the journal with this one; until the
    // journal starts, they wait in the log.
    journal().append(line, journal().active() ? trials_->takeJournalLines() : std::string());
}

void TForm1::screenShown() {
    trials_->painted();
    // A step's moment on screen goes to the journal now; an item's appearance has no record
    // line of its own to go with.
    if (journal().active()) journal().appendTrials(trials_->takeJournalLines());
}

void TForm1::appendRecord(const std::vector<Bytes>& lines) {
    for (const Bytes& line : lines)
        appendRecord(line);
}

void TForm1::appendSeparator() {
    appendRecord(recordline::separator());
}

void TForm1::appendItemLine() {
    // Past the block's last item the line shows no item and makes no row. Under the blackout the
    // item is not on screen yet: it appears when the blackout ends.
    if (itematual < memo2count->Lines.count())
        trials_->item(itematual + 1, cp1252ToUtf8(itemcap->Caption), !blackout->Visible());
    appendRecord(recordline::item(timeStamp(), itemcap->Caption));
}

void TForm1::appendAnswerLine(Press what) {
    static const Bytes words[] = {recordline::kSim, recordline::kNao, recordline::kCorrigir,
                                  recordline::kConfirmar};
    trials_->press(what, temporesp);
    appendRecord(recordline::answer(timeStamp(), temporesp, words[static_cast<int>(what)]));
}

void TForm1::appendHeader() {
    recordline::Header h;
    // Date and time are two readings of the clock, as the record has always had them.
    h.date = formatDate(locale, services_.clock.now());
    const DateTime start = services_.clock.now();
    h.time = formatTime(locale, start);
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

    TrialSession t;
    t.sessionId = newSessionId();
    t.participant = cp1252ToUtf8(h.participant);
    t.age = cp1252ToUtf8(h.age);
    t.course = cp1252ToUtf8(h.course);
    t.researcher = cp1252ToUtf8(h.researcher);
    t.start = isoTime(start, std::nullopt);
    t.startUtcOffsetMin = services_.clock.utcOffsetMinutes();
    t.programVersion = recordline::kProgramVersion;
    t.computer = services_.computerName;
    t.itemFile = {cp1252ToUtf8(h.humanFile), cp1252ToUtf8(h.behaviorFile),
                  cp1252ToUtf8(h.psicaFile)};
    t.programmedPct = {wholeOf(h.humanPercent), wholeOf(h.behaviorPercent),
                       wholeOf(h.psicaPercent)};
    t.prefeedbackDs = wholeOf(h.preFeedback);
    t.feedbackDs = wholeOf(h.feedback);
    t.blackoutDs = wholeOf(h.postFeedback);
    if (const std::optional<bool> edited = configurationEdited()) t.configEdited = *edited ? 1 : 0;
    trials_->begin(t);

    appendRecord(recordline::header(h));
}

void TForm1::appendRatingBlock(bool final) {
    trials_->ratingsConfirmed(
        final, {humanbar->Position, behaviorbar->Position, psicabar->Position}, tempogasto);
    appendRecord(recordline::ratingBlock(
        final, {humanbar->Position, behaviorbar->Position, psicabar->Position, tempogasto}));
}

void TForm1::saveRecord() {
    const Bytes text = regmemo->Lines.text();
    const recordfile::Saved saved = recordfile::save(
        pastaprog, partnome->Caption, text,
        [this](std::int32_t bound) { return services_.random.next(bound); },
        [this](const Bytes& path) { journal().noteSaving(path); }, &trials_->table());
    savedRecordPath_ = saved.record;
    savedTablePath_ = saved.table;
    if (saved.tableFailure) {
        // The record is safe under its own name, so the window still closes: saving it again
        // would make a second record. The failure is told through the one error handler, and the
        // journal stays, so that the next start writes the table beside the record.
        static_cast<void>(dispatch([&] {
            throw EError(W("O registro foi salvo em:\n") + pathText(saved.record) +
                         W("\nmas a tabela de itens não pôde ser salva (") + *saved.tableFailure +
                         W("). Ela continua guardada e será salva ao lado do registro na próxima "
                           "vez que o programa for aberto"));
        }));
        return;
    }
    // Record and table are safe under their own names: the journal has done its work.
    const bool fellBehind = journal().fellBehind();
    journal().discard(saved.record);
    // The researcher hears of a time when a kill would have lost lines (the study folder's share
    // gone, a full disk), now that nothing is lost; the participant never saw it.
    if (fellBehind)
        services_.dialogs.showInfo(
            W("O registro foi salvo inteiro em:\n") + pathText(saved.record) +
            W("\nDurante a sessão, porém, a pasta do estudo deixou de aceitar a gravação por algum "
              "tempo (uma pasta de rede que caiu, um disco cheio): se o programa tivesse sido "
              "fechado à força nesse tempo, as últimas linhas se perderiam. Confira a pasta ou a "
              "rede antes da próxima sessão."));
}

} // namespace orv
