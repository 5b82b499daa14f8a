// The check "Começar" makes before the session starts: every rate and time a whole number in its
// range, every item file and the instructions file readable. A setup that would fail later, in
// front of the participant, is refused here, while the researcher is still at the computer.
#include "form/TForm1.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"

#include <array>
#include <string>

namespace orv {

namespace {

struct NumberField {
    const char* label; // as the researcher knows the field (UTF-8)
    const TControl* field;
    std::int32_t low, high;
    const char* unit; // after the range (UTF-8)
};

struct FileField {
    const char* label; // UTF-8
    const TControl* field;
    const TMemo* store; // the memo the file is read into, whose capacity it must fit
};

// The field's text as the session reads it (StrToInt), within low .. high.
bool inRange(const Bytes& text, std::int32_t low, std::int32_t high) {
    try {
        const std::int32_t v = StrToInt(text);
        return v >= low && v <= high;
    } catch (const EError&) {
        return false;
    }
}

// Whether the file loads as its memo would load it at its time.
bool loads(const TControl& field, const TMemo& store) {
    try {
        MemoLines lines;
        lines.loadFromFile(pathOf(field), TMemo::kMaxFileBytes);
        return lines.textSize() <= store.capacity;
    } catch (const EError&) {
        return false;
    }
}

} // namespace

void TForm1::checkSetup() const {
    const std::array numbers{
        NumberField{"% acerto de Humanismo", humanperc, kLowestRate, kHighestRate, ""},
        NumberField{"% acerto de Psicanálise", psicaperc, kLowestRate, kHighestRate, ""},
        NumberField{"% acerto de Behaviorismo", behaviorperc, kLowestRate, kHighestRate, ""},
        NumberField{"Tempo pré-feedback", tfb1, kShortestTime, kLongestTime,
                    " (décimos de segundo)"},
        NumberField{"Tempo feedback", tfb2, kShortestTime, kLongestTime, " (décimos de segundo)"},
        NumberField{"Tempo pós-feedback", tfb3, kShortestTime, kLongestTime,
                    " (décimos de segundo)"},
    };
    for (const NumberField& n : numbers) {
        if (inRange(n.field->Caption, n.low, n.high)) continue;
        throw EError(W("O valor de \"") + W(n.label) + W("\" não é um número inteiro de ") +
                     std::to_string(n.low) + W(" a ") + std::to_string(n.high) + W(n.unit) +
                     W(": \"") + n.field->Caption +
                     W("\".\nCorrija-o no Modo edição antes de começar."));
    }
    const std::array files{
        FileField{"Itens de Humanismo", humanfile, memo2count},
        FileField{"Itens de Psicanálise", psicafile, memo2count},
        FileField{"Itens de Behaviorismo", behaviorfile, memo2count},
        FileField{"Instruções", instrufile, instrumemo1},
    };
    for (const FileField& f : files) {
        if (loads(*f.field, *f.store)) continue;
        throw EError(W("O arquivo de \"") + W(f.label) + W("\" não pode ser lido: \"") +
                     f.field->Caption + W("\".\nCorrija isso antes de começar."));
    }
}

} // namespace orv
