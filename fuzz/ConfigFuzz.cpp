// Any bytes as a configuration file: opened through "Abrir..." and saved again with "Salvar".
// The save must write the ten values of the fields followed by what the file had after them.
#include "platform/core/Files.h"
#include "support/Fakes.h"
#include "support/TempDir.h"

#include <cstdlib>

namespace {

// One folder for the whole run, removed when the fuzzer ends.
const orv::test::TempDir& dir() {
    static const orv::test::TempDir folder;
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    using namespace orv;
    test::FakeServices fakes;
    TForm1 form(fakes.services(dir().folder()));
    const Bytes path = dir().folder() + "config.txt";
    writeWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    writeWholeFile(dir().folder() + "instr.txt", "x\r\n");

    fakes.dialogs.answers = {path};
    // An open that fails shows its box; the save below is what is checked.
    static_cast<void>(form.dispatch([&] { form.Button3Click(); }));
    form.CheckBox1->Checked = true;
    form.CheckBox1Click();
    if (!form.dispatch([&] { form.Button2Click(); })) return 0;

    const MemoLines saved(readWholeFile(path));
    if (saved.count() < 10) std::abort();
    const Bytes fields[] = {form.humanperc->Caption,    form.psicaperc->Caption,
                            form.behaviorperc->Caption, form.tfb1->Caption,
                            form.tfb2->Caption,         form.tfb3->Caption};
    const int numbers[] = {1, 3, 5, 7, 8, 9};
    for (int k = 0; k < 6; ++k)
        if (saved.pieces()[static_cast<std::size_t>(numbers[k])] != fields[k]) std::abort();
    return 0;
}
