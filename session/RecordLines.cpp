/*
 * Builds the text of a session record as Windows-1252 bytes and hands the lines back for the
 * caller to store. The functions keep no state; the caller supplies the clock stamps, and each
 * stamped line has one blank after its stamp, which is where the reader splits it.
 */
#include "RecordLines.h"

#include <string>

namespace orv::recordline {

const Bytes kNao = W("NÃO");

Bytes separator() {
    return Bytes(40, '-');
}

Bytes headerLabel(std::size_t k) {
    return kHeaderLabels[k] ? W(kHeaderLabels[k]) : Bytes();
}

std::vector<Bytes> header(const Header& h) {
    // A position here is the same position in kHeaderLabels: fields[5], the configuration file,
    // gets label 5. A change of order must reach both lists and the switch in the reader.
    const std::array<Bytes, kHeaderLines> fields = {
        kProgramVersion,
        h.participant + ", " + h.age + " anos, " + h.course,
        h.researcher,
        h.date + " " + h.time,
        separator(),
        h.configFile,
        h.humanFile + " (" + h.humanPercent + "%)",
        h.behaviorFile + " (" + h.behaviorPercent + "%)",
        h.psicaFile + " (" + h.psicaPercent + "%)",
        h.instructionsFile,
        h.preFeedback + "ds",
        h.feedback + "ds",
        h.postFeedback + "ds",
        separator(),
    };
    std::vector<Bytes> lines;
    for (std::size_t k = 0; k < kHeaderLines; ++k)
        lines.push_back(headerLabel(k) + fields[k]);
    return lines;
}

std::vector<Bytes> ratingBlock(bool final, const Ratings& r) {
    std::vector<Bytes> lines;
    // The header already ends in a separator, so the first rating needs none before it.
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
