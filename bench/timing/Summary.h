#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv::bench {

// Median and extremes of a set of measurements.
struct Summary {
    double median = 0;
    double min = 0;
    double max = 0;
    // The largest distance from zero, for deviations that may go either way.
    double maxAbs = 0;

    static Summary of(std::vector<double> v) {
        Summary s;
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        s.min = v.front();
        s.max = v.back();
        s.maxAbs = std::max(std::fabs(s.min), std::fabs(s.max));
        return s;
    }
};

} // namespace orv::bench
