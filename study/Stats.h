#pragma once

// The few statistics a study's tables and report show.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orv::study {

// The median of whole numbers, as a whole number: the middle value, or the mean of the two middle
// values rounded half up. Nothing for no values.
std::optional<std::int64_t> median(std::vector<std::int64_t> values);

// A whole percentage: round(100 * part / whole), half up; nothing when whole is 0.
std::optional<std::int64_t> percent(std::int64_t part, std::int64_t whole);

// Mean with its 95% confidence interval (Student's t with n - 1 degrees of freedom); the interval
// needs two values or more.
struct MeanInterval {
    std::size_t n = 0;
    double mean = 0;
    std::optional<double> low, high;
};
MeanInterval meanInterval(const std::vector<double>& values);

// A rating before and after, one pair per session; either may be missing.
using RatingPair = std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>;

// Before and after over the same sessions: only those with both ratings count, so that the mean
// after minus the mean before is the mean paired change. The sessions with one rating alone are
// counted apart.
struct PairedRatings {
    MeanInterval before, after, change; // change: after minus before, session by session
    std::size_t onlyBefore = 0, onlyAfter = 0;
};
PairedRatings pairedRatings(const std::vector<RatingPair>& sessions);

// The five numbers of a box plot: quartiles by linear interpolation between order statistics,
// whiskers at the most extreme values within 1.5 interquartile ranges; the rest are outliers.
struct Box {
    std::size_t n = 0;
    double q1 = 0, median = 0, q3 = 0, low = 0, high = 0;
    std::vector<double> outliers;
};
std::optional<Box> box(std::vector<double> values);

// Values against the bounds of an axis: those beyond an end are counted there; a value on an end
// lies on the axis and is shown.
struct AxisCounts {
    std::size_t below = 0, shown = 0, above = 0;
};
AxisCounts countOnAxis(const std::vector<double>& values, double low, double high);

// Student's t quantile for a two-sided 95% interval.
double t975(std::size_t degreesOfFreedom);

} // namespace orv::study
