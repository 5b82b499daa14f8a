/*
 * Looks up a block's fixed texts by its phase. The rows must stay in the order of the phase
 * numbers, which run on from phase::Humanismo: that phase takes row 0, the next number row 1. The
 * phase is not checked here.
 */
#include "Blocks.h"

#include "session/Phase.h"

namespace orv {

const BlockSettings& blockSettings(std::int32_t phase) {
    static const BlockSettings blocks[] = {
        {"Humanismo", "A frase acima representa adequadamente os preceitos do Humanismo?",
         "HUMANISMO"},
        {"Behaviorismo", "A frase acima representa adequadamente os preceitos do Behaviorismo?",
         "BEHAVIORISMO"},
        {"Psicanálise", "A frase acima representa adequadamente os preceitos da Psicanálise?",
         "PSICANÁLISE"},
    };
    return blocks[phase - phase::Humanismo];
}

} // namespace orv
