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

namespace {

// The setup page's ten configuration fields, in the order of the file's lines.
std::array<const TControl*, 10> configurationFields(const TForm1& f) {
    return {f.humanfile,    f.humanperc,  f.psicafile, f.psicaperc, f.behaviorfile,
            f.behaviorperc, f.instrufile, f.tfb1,      f.tfb2,      f.tfb3};
}

} // namespace

void TForm1::noteConfigurationFile() {
    // The fields as loading the store gives them: a file name joined to the program folder.
    const MemoLines& lines = configmemo->Lines;
    HeldConfiguration held{configfile->Caption, {}};
    for (std::size_t k = 0; k < held.values.size(); ++k) {
        const bool isFile = k % 2 == 0 && k < 7;
        held.values[k] =
            isFile ? pathText(pastaprog + pathFromText(lines.get(static_cast<long long>(k))))
                   : lines.get(static_cast<long long>(k));
    }
    configurationHeld_ = std::move(held);
}

std::optional<bool> TForm1::configurationEdited() const {
    if (!configurationHeld_ || configurationHeld_->file != configfile->Caption) return std::nullopt;
    const auto fields = configurationFields(*this);
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (fields[k]->Caption != configurationHeld_->values[k]) return true;
    return false;
}

void TForm1::loadConfiguration() {
    // Noted first: a step below that fails leaves the fields after it as they were, and so
    // unlike the file.
    noteConfigurationFile();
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
    noteConfigurationFile();
}

void TForm1::Button1Click() {
    storeConfiguration();
    const auto chosen = services_.dialogs.saveFile(save);
    if (!chosen) return;
    configmemo->Lines.saveToFile(*chosen);
    setPath(*configfile, *chosen);
    noteConfigurationFile();
}

} // namespace orv
