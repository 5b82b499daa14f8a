/*
 * Computes summary figures from plain values: integer medians and percentages, means with 95% t
 * intervals, counts against an axis range, and box plot data. The functions share no changing
 * state and can be called in any order. Paired ratings pass through meanInterval, which takes its
 * critical value from t975, while box reads its quartiles from one sorted copy.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orv::study {

std::optional<std::int64_t> median(std::vector<std::int64_t> values) {
    if (values.empty()) return std::nullopt;
    const std::size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                     values.end());
    const std::int64_t upper = values[mid];
    if (values.size() % 2) return upper;
    // nth_element leaves nothing larger than values[mid] in front of it, so the maximum of that
    // part is the lower middle value, without a full sort.
    const std::int64_t lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
    // Half up, also for negative sums: floor((a + b + 1) / 2).
    const std::int64_t sum = lower + upper + 1;
    // Division truncates toward zero, so negative sums are negated and rounded up first. For -2
    // and -1 the sum is -2 and the result -1, which is -1.5 rounded half up.
    return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
}

std::optional<std::int64_t> percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) return std::nullopt;
    // Adding half the divisor rounds to nearest in integers: 1 of 8 gives 208 / 16 = 13.
    return (200 * part + whole) / (2 * whole);
}

double t975(std::size_t df) {
    static const double table[] = {0,     12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365,
                                   2.306, 2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131,
                                   2.120, 2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069,
                                   2.064, 2.060,  2.056, 2.052, 2.048, 2.045, 2.042};
    if (df == 0) return 0;
    // The index is the degrees of freedom itself, so entry 0 is only a filler and 30 is the last
    // one tabulated.
    if (df < std::size(table)) return table[df];
    // Beyond 30 degrees of freedom, the first terms of the expansion around the normal quantile.
    const double z = 1.959964;
    const double d = static_cast<double>(df);
    return z + (z * z * z + z) / (4 * d) +
           (5 * std::pow(z, 5) + 16 * z * z * z + 3 * z) / (96 * d * d);
}

MeanInterval meanInterval(const std::vector<double>& values) {
    MeanInterval out;
    out.n = values.size();
    if (values.empty()) return out;
    out.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(out.n);
    // One value has a mean but no spread; returning here also avoids dividing by n - 1 = 0.
    if (out.n < 2) return out;
    double ss = 0;
    for (double v : values)
        ss += (v - out.mean) * (v - out.mean);
    const double se =
        std::sqrt(ss / static_cast<double>(out.n - 1)) / std::sqrt(static_cast<double>(out.n));
    const double half = t975(out.n - 1) * se;
    out.low = out.mean - half;
    out.high = out.mean + half;
    return out;
}

PairedRatings pairedRatings(const std::vector<RatingPair>& sessions) {
    std::vector<double> before, after, change;
    PairedRatings out;
    for (const auto& [b, a] : sessions) {
        // Only complete pairs enter the three intervals, so before, after and change describe the
        // same sessions. A session with neither rating adds to no count.
        if (b && a) {
            before.push_back(static_cast<double>(*b));
            after.push_back(static_cast<double>(*a));
            change.push_back(static_cast<double>(*a - *b));
        } else {
            out.onlyBefore += b.has_value();
            out.onlyAfter += a.has_value();
        }
    }
    out.before = meanInterval(before);
    out.after = meanInterval(after);
    out.change = meanInterval(change);
    return out;
}

AxisCounts countOnAxis(const std::vector<double>& values, double low, double high) {
    AxisCounts out;
    for (double v : values) {
        // Both limits belong to the axis: a value equal to low or high counts as shown.
        if (v < low)
            ++out.below;
        else if (v > high)
            ++out.above;
        else
            ++out.shown;
    }
    return out;
}

namespace {

// Interpolates linearly between neighbouring ranks: for 1, 2, 3, 4 and p = 0.25, the position is
// 0.75 and the result 1.75. The input must be sorted and not empty, since size() - 1 would wrap
// around.
double quantile(const std::vector<double>& sorted, double p) {
    const double at = p * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

} // namespace

std::optional<Box> box(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    Box b;
    b.n = values.size();
    b.q1 = quantile(values, 0.25);
    b.median = quantile(values, 0.5);
    b.q3 = quantile(values, 0.75);
    const double reach = 1.5 * (b.q3 - b.q1);
    // Starting the whiskers at the quartiles keeps them from ending inside the box. For 1, 2, 3,
    // 100, q3 is 27.25 and 100 is an outlier, so high stays 27.25 although the largest value kept
    // is 3.
    b.low = b.q1;
    b.high = b.q3;
    for (double v : values) {
        if (v < b.q1 - reach || v > b.q3 + reach) {
            b.outliers.push_back(v);
            continue;
        }
        b.low = std::min(b.low, v);
        b.high = std::max(b.high, v);
    }
    return b;
}

} // namespace orv::study
