// The configuration file: ten values by position, file names stored bare and joined to the
// program folder when loaded. A bare name is Windows-1252 text, and names the file of that name
// in the program folder.
#include "form/TForm1.h"

#include "platform/core/Files.h"

namespace orv {

namespace {

// The part after the last "\" or ":" (and, on this platform, "/").
Bytes bareName(const Bytes& path) {
    const std::size_t cut = path.find_last_of("\\:/");
    return cut == Bytes::npos ? path : path.substr(cut + 1);
}

} // namespace

void TForm1::loadConfiguration() {
    const MemoLines& lines = configmemo->Lines;
    setPath(*humanfile, pastaprog + pathFromText(lines.get(0)));
    humanperc->Caption = lines.get(1);
    setPath(*psicafile, pastaprog + pathFromText(lines.get(2)));
    psicaperc->Caption = lines.get(3);
    setPath(*behaviorfile, pastaprog + pathFromText(lines.get(4)));
    behaviorperc->Caption = lines.get(5);
    setPath(*instrufile, pastaprog + pathFromText(lines.get(6)));
    instrumemo1->loadFromFile(pathOf(*instrufile));
    tfb1->Caption = lines.get(7);
    tfb2->Caption = lines.get(8);
    tfb3->Caption = lines.get(9);
}

void TForm1::storeConfiguration() {
    MemoLines& lines = configmemo->Lines;
    // Missing lines are appended one by one, as the memo does it: appending to a text without a
    // final line break first only ends that line.
    while (lines.count() < 10)
        lines.append("");
    lines.set(0, bareName(humanfile->Caption));
    lines.set(1, humanperc->Caption);
    lines.set(2, bareName(psicafile->Caption));
    lines.set(3, psicaperc->Caption);
    lines.set(4, bareName(behaviorfile->Caption));
    lines.set(5, behaviorperc->Caption);
    lines.set(6, bareName(instrufile->Caption));
    lines.set(7, tfb1->Caption);
    lines.set(8, tfb2->Caption);
    lines.set(9, tfb3->Caption);
}

void TForm1::Button3Click() {
    const auto chosen = services_.dialogs.openFile(open);
    if (!chosen) return;
    setPath(*configfile, *chosen);
    configmemo->loadFromFile(*chosen);
    loadConfiguration();
}

void TForm1::Button2Click() {
    storeConfiguration();
    configmemo->Lines.saveToFile(pathOf(*configfile));
}

void TForm1::Button1Click() {
    storeConfiguration();
    const auto chosen = services_.dialogs.saveFile(save);
    if (!chosen) return;
    configmemo->Lines.saveToFile(*chosen);
    setPath(*configfile, *chosen);
}

} // namespace orv
