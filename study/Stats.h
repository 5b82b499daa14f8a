#pragma once

// The few statistics a study's tables show.

#include <cstdint>
#include <optional>
#include <vector>

namespace orv::study {

// The median of whole numbers, as a whole number: the middle value, or the mean of the two middle
// values rounded half up. Nothing for no values.
std::optional<std::int64_t> median(std::vector<std::int64_t> values);

// A whole percentage: round(100 * part / whole), half up; nothing when whole is 0.
std::optional<std::int64_t> percent(std::int64_t part, std::int64_t whole);

} // namespace orv::study
