#include "RecordLines.h"

#include <string>

namespace orv::recordline {

const Bytes kNao = W("NÃO");

Bytes separator() {
    return Bytes(40, '-');
}

std::vector<Bytes> header(const Header& h) {
    return {
        W("Orvalen ") + kProgramVersion,
        W("Participante: ") + h.participant + ", " + h.age + " anos, " + h.course,
        W("Pesquisador: ") + h.researcher,
        W("Sessão realizada em: ") + h.date + " " + h.time,
        separator(),
        W("Configuração: ") + h.configFile,
        W("Humanismo: ") + h.humanFile + " (" + h.humanPercent + "%)",
        W("Behaviorismo: ") + h.behaviorFile + " (" + h.behaviorPercent + "%)",
        W("Psicanálise: ") + h.psicaFile + " (" + h.psicaPercent + "%)",
        W("Instruções: ") + h.instructionsFile,
        W("Tempo pré-feedback: ") + h.preFeedback + "ds",
        W("Tempo feedback: ") + h.feedback + "ds",
        W("Tempo pós-feedback: ") + h.postFeedback + "ds",
        separator(),
    };
}

std::vector<Bytes> ratingBlock(bool final, const Ratings& r) {
    std::vector<Bytes> lines;
    if (final) lines.push_back(separator());
    lines.push_back(final ? "ORVALENS FINAIS" : "ORVALENS INICIAIS");
    lines.push_back(W("Humanismo: ") + std::to_string(r.humanismo));
    lines.push_back(W("Behaviorismo: ") + std::to_string(r.behaviorismo));
    lines.push_back(W("Psicanálise: ") + std::to_string(r.psicanalise));
    lines.push_back(W("Tempo gasto: ") + std::to_string(r.deciseconds) + "ds");
    lines.push_back(separator());
    return lines;
}

Bytes item(const Bytes& stamp, const Bytes& text) {
    return stamp + " " + text;
}

Bytes answer(const Bytes& stamp, std::int32_t deciseconds, const Bytes& word) {
    return stamp + " " + std::to_string(deciseconds) + " ds " + word;
}

Bytes feedback(const Bytes& stamp, const Bytes& kind, const Bytes& phrase) {
    return stamp + " " + kind + " " + phrase;
}

Bytes end(const Bytes& stamp) {
    return stamp + W(" FIM DA SESSÃO");
}

} // namespace orv::recordline
