#pragma once

#include "platform/core/Services.h"
#include "platform/core/Text.h"

#include <cstdint>
#include <vector>

namespace orv {

// A block's feedback, drawn before its first item: which items get CORRETO ("1") and which
// ERRADO ("0").
struct FeedbackSchedule {
    std::int32_t items = 0;   // lines of the block's item file
    std::int32_t correct = 0; // items * percent / 100, truncated
    // "1" for the first `correct` items, "0" for the rest: the kinds in file order.
    std::vector<Bytes> ordered;
    // The same kinds in drawn order: line k is the feedback of the k-th item shown.
    std::vector<Bytes> drawn;
    // The drawn indices in the order taken, each as "#i#".
    Bytes drawOrder;
};

// Draws indices from 0 to items - 1 until each has come up once (a repeated draw is discarded);
// the k-th new index gives the k-th item its kind.
FeedbackSchedule drawFeedbackSchedule(std::int32_t items, std::int32_t percent,
                                      RandomSource& random);

} // namespace orv
