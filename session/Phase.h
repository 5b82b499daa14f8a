#pragma once

#include <cstdint>

namespace orv {

// The values of TForm1::fase: where the session is. It only moves forward, one phase at a time.
namespace phase {
inline constexpr std::int32_t Setup = 0;        // the researcher fills in the setup page
inline constexpr std::int32_t Instructions = 1; // page instru
inline constexpr std::int32_t FirstRating = 2;  // page orvalens, before the blocks
inline constexpr std::int32_t Humanismo = 3;    // page tarefa, first block
inline constexpr std::int32_t Behaviorismo = 4; // page tarefa, second block
inline constexpr std::int32_t Psicanalise = 5;  // page tarefa, third block
inline constexpr std::int32_t FinalRating = 6;  // page orvalens again, then page end
} // namespace phase

// The values of TForm1::fbfase: the step of one item's cycle on the task page.
namespace step {
inline constexpr std::int32_t Answering = 0;   // SIM/NÃO, then Confirmar/Corrigir
inline constexpr std::int32_t PreFeedback = 1; // fbpanel1 shown, waiting tfb1
inline constexpr std::int32_t Feedback = 2;    // fbpanel2 shown, waiting tfb2
inline constexpr std::int32_t Blackout = 3;    // blackout shown, waiting tfb3
} // namespace step

} // namespace orv
