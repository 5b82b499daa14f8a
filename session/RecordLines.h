#pragma once

#include "platform/core/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv {

// The text of every line of the session record, in Windows-1252. The form appends them in the
// order the session produces them; this is only what each line says.
namespace recordline {

// The program's version, as the header's first line and the trial table name it.
inline constexpr const char* kProgramVersion = "1.0";

// What the header says of the session, each field as its control shows it.
struct Header {
    Bytes participant, age, course, researcher;
    Bytes date, time; // two readings of the clock, in the machine's locale formats
    Bytes configFile;
    Bytes humanFile, humanPercent;
    Bytes behaviorFile, behaviorPercent;
    Bytes psicaFile, psicaPercent;
    Bytes instructionsFile;
    Bytes preFeedback, feedback, postFeedback; // step times in ds
};

// The three rating bars and the time the rating took.
struct Ratings {
    std::int32_t humanismo = 0, behaviorismo = 0, psicanalise = 0;
    std::int32_t deciseconds = 0;
};

// 40 dashes: between the header, the rating blocks and the blocks.
Bytes separator();

// The header's 14 lines: each starts with its label (UTF-8 here), its field follows; the two
// separators (lines 4 and 13) have none. One list for the record's writer, its reader and the
// grammar of the tests.
inline constexpr std::size_t kHeaderLines = 14;
inline constexpr std::array<const char*, kHeaderLines> kHeaderLabels = {"Orvalen ",
                                                                        "Participante: ",
                                                                        "Pesquisador: ",
                                                                        "Sessão realizada em: ",
                                                                        nullptr,
                                                                        "Configuração: ",
                                                                        "Humanismo: ",
                                                                        "Behaviorismo: ",
                                                                        "Psicanálise: ",
                                                                        "Instruções: ",
                                                                        "Tempo pré-feedback: ",
                                                                        "Tempo feedback: ",
                                                                        "Tempo pós-feedback: ",
                                                                        nullptr};
// Line k's label in Windows-1252, as the record holds it; empty for a separator.
Bytes headerLabel(std::size_t k);

// From "Orvalen 1.0" to the separator after the step times.
std::vector<Bytes> header(const Header& h);
// "ORVALENS INICIAIS" or, for the final rating, a separator and "ORVALENS FINAIS"; the three
// positions, the time, and a separator.
std::vector<Bytes> ratingBlock(bool final, const Ratings& r);
// "<time> <item text>": an item as it is shown.
Bytes item(const Bytes& stamp, const Bytes& text);
// The answer words of an item's line "<time> <ds> ds <word>".
inline constexpr const char* kSim = "SIM";
extern const Bytes kNao; // "NÃO"
inline constexpr const char* kCorrigir = "CORRIGIR";
inline constexpr const char* kConfirmar = "CONFIRMAR";
Bytes answer(const Bytes& stamp, std::int32_t deciseconds, const Bytes& word);
// "<time> CORRETO <phrase>" or "<time> ERRADO <phrase>".
Bytes feedback(const Bytes& stamp, const Bytes& kind, const Bytes& phrase);
// "<time> FIM DA SESSÃO".
Bytes end(const Bytes& stamp);

} // namespace recordline

} // namespace orv
