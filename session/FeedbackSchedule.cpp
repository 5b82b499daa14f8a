#include "FeedbackSchedule.h"

#include <charconv>

namespace orv {

FeedbackSchedule drawFeedbackSchedule(std::int32_t items, std::int32_t percent,
                                      RandomSource& random) {
    FeedbackSchedule s;
    s.items = items;
    const std::int32_t n = items;
    // 32-bit product, truncating division, as the rate has always been applied.
    s.correct = static_cast<std::int32_t>(static_cast<std::uint32_t>(n) *
                                          static_cast<std::uint32_t>(percent)) /
                100;

    s.ordered.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
    std::int32_t ones = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (ones < s.correct) {
            s.ordered.emplace_back("1");
            ++ones;
        } else {
            s.ordered.emplace_back("0");
        }
    }

    // A bit set answers "already taken?" so that a block of a million items does not search the
    // marker text at every draw. Line i of the ordered kinds is "1" exactly when i < ones, so the
    // drawn line is known without reading them (they lie scattered in memory).
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    s.drawn.reserve(taken.size());
    s.drawOrder.reserve(taken.size() * 8);
    std::int32_t count = 0;
    while (count < n) {
        const std::int32_t i = random.next(n);
        if (taken[static_cast<std::size_t>(i)]) continue;
        taken[static_cast<std::size_t>(i)] = 1;
        s.drawn.emplace_back(i < ones ? "1" : "0");
        char token[16];
        token[0] = '#';
        char* end = std::to_chars(token + 1, token + sizeof token - 1, i).ptr;
        *end++ = '#';
        s.drawOrder.append(token, end);
        ++count;
    }
    return s;
}

} // namespace orv
