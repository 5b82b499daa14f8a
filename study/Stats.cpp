#include "Stats.h"

#include <algorithm>

namespace orv::study {

std::optional<std::int64_t> median(std::vector<std::int64_t> values) {
    if (values.empty()) return std::nullopt;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    const std::int64_t upper = values[mid];
    if (values.size() % 2) return upper;
    const std::int64_t lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    // Half up, also for negative sums: floor((a + b + 1) / 2).
    const std::int64_t sum = lower + upper + 1;
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

std::optional<std::int64_t> percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return std::nullopt;
    return (200 * part + whole) / (2 * whole);
}

} // namespace orv::study
