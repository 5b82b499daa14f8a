// Start-up loading and the setup page's file commands for the item files, the instructions and
// the item editor.
#include "form/TForm1.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"
#include "session/Journal.h"
#include "session/Jpeg.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>

namespace orv {

namespace {

std::shared_ptr<const Picture> loadPicture(const Bytes& path, PictureArea shown) {
    return std::make_shared<const Picture>(loadJpegFile(path, pathText(path), shown));
}

// The largest area the images show of a picture, each drawing it at its own size from its
// top-left corner: nothing else of the picture can ever be seen.
PictureArea shownByAll(std::initializer_list<const TControl*> images) {
    PictureArea area;
    for (const TControl* image : images) {
        area.width = std::max(area.width, image->Width);
        area.height = std::max(area.height, image->Height);
    }
    return area;
}

// Seconds since 1970 (UTC) of a local date and time that is offset minutes ahead of UTC.
std::int64_t utcSeconds(const DateTime& t, int offsetMinutes) {
    // Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
    const std::int64_t y = t.year - (t.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    const std::int64_t minutes = std::int64_t{t.hour} * 60 + t.minute - offsetMinutes;
    return days * 86400 + minutes * 60 + t.second;
}

} // namespace

void TForm1::FormCreate() {
    services_.random.seed(
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    borderless = true;
    maximized = true;
    select("config");
    pastaprog = services_.programFolder;
    save.initialDir = pastaprog;
    open.initialDir = pastaprog;

    // Sessions that a crash, a kill or a shutdown cut short are saved before anything else. A
    // failure is told once but does not stop the start: the journal stays for the next try.
    static_cast<void>(dispatch([this] {
        const Journal::Scope scope{
            services_.computerName, services_.recoverEveryComputer,
            utcSeconds(services_.clock.now(), services_.clock.utcOffsetMinutes())};
        const Journal::Recovery recovery = Journal::recover(
            pastaprog, [this](std::int32_t bound) { return services_.random.next(bound); }, scope);
        for (const Bytes& recovered : recovery.saved)
            services_.dialogs.showInfo(W("Uma sessão interrompida foi recuperada e salva em:\n") +
                                       pathText(recovered));
        for (const Journal::Recovery::Elsewhere& other : recovery.elsewhere)
            services_.dialogs.showInfo(
                W("Uma sessão de outro computador (") + pathText(other.computer) +
                W(") está guardada sem ter sido salva:\n") + pathText(other.journal) +
                W("\nPara salvá-la, abra o programa naquele computador, ou abra-o aqui com "
                  "orvalen --recuperar se aquele computador não a salvará mais."));
        for (const Bytes& table : recovery.tables)
            services_.dialogs.showInfo(
                W("A tabela de itens de uma sessão foi salva ao lado do seu registro:\n") +
                pathText(table));
        if (recovery.failure)
            throw EError(W("Uma sessão interrompida não pôde ser salva agora (") +
                         *recovery.failure +
                         W("). Ela continua guardada e será salva na próxima vez que o programa "
                           "for aberto"));
    }));

    corretofblist->loadFromFile(pastaprog + "correto.txt");
    erradofblist->loadFromFile(pastaprog + "errado.txt");
    // The feedback picture shows a copy of a holder's picture; only what the three show is kept,
    // so that a picture straight from a camera takes no more memory than a small one.
    const PictureArea shown = shownByAll({feliz, bravo, fbpic});
    feliz->assign(loadPicture(pastaprog + "fbfeliz.jpg", shown));
    bravo->assign(loadPicture(pastaprog + "fbbravo.jpg", shown));
    configmemo->loadFromFile(pastaprog + "configpadrao.txt");
    setPath(*configfile, pastaprog + "configpadrao.txt");
    loadConfiguration();
}

void TForm1::Button4Click() {
    if (const auto chosen = services_.dialogs.openFile(open)) setPath(*humanfile, *chosen);
}

void TForm1::Button5Click() {
    if (const auto chosen = services_.dialogs.openFile(open)) setPath(*psicafile, *chosen);
}

void TForm1::Button6Click() {
    if (const auto chosen = services_.dialogs.openFile(open)) setPath(*behaviorfile, *chosen);
}

void TForm1::openEditorFile(TControl* pathField, TMemo* editor) {
    if (const auto chosen = services_.dialogs.openFile(open)) setPath(*pathField, *chosen);
    // Cancelled too: the editor is reloaded from the file its field names.
    editor->loadFromFile(pathOf(*pathField));
}

void TForm1::saveEditorAs(TControl* pathField, TMemo* editor) {
    const auto chosen = services_.dialogs.saveFile(save);
    if (!chosen) return;
    editor->Lines.saveToFile(*chosen);
    setPath(*pathField, *chosen);
}

void TForm1::Button7Click() {
    openEditorFile(instrufile, instrumemo1);
}
void TForm1::Button8Click() {
    saveEditorAs(instrufile, instrumemo1);
}
void TForm1::Button9Click() {
    instrumemo1->Lines.saveToFile(pathOf(*instrufile));
}

void TForm1::Button10Click() {
    openEditorFile(itensfile, itensmemo);
    itensmemoChange();
}
void TForm1::Button11Click() {
    saveEditorAs(itensfile, itensmemo);
}
void TForm1::Button12Click() {
    itensmemo->Lines.saveToFile(pathOf(*itensfile));
}

void TForm1::itensmemoChange() {
    itemlinecount->Caption = std::to_string(itensmemo->Lines.count()) + " itens";
}

} // namespace orv
