#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace orv::screen {

// The spread of a set of measurements that may go either way (deviations from a programmed time)
// or one way (delays): the median, the 95th percentile of their distance from zero (the smallest
// value that at least 95 % of them do not exceed) and the one farthest from zero, with its sign.
struct Spread {
    std::size_t n = 0;
    double median = 0;
    double p95Abs = 0;
    double extreme = 0;

    static Spread of(std::vector<double> v) {
        Spread s;
        s.n = v.size();
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        s.extreme = std::fabs(v.front()) > std::fabs(v.back()) ? v.front() : v.back();
        std::vector<double> a(v.size());
        std::transform(v.begin(), v.end(), a.begin(), [](double x) { return std::fabs(x); });
        std::sort(a.begin(), a.end());
        const auto rank = static_cast<std::size_t>(std::ceil(0.95 * static_cast<double>(n)));
        s.p95Abs = a[std::max<std::size_t>(rank, 1) - 1];
        return s;
    }

    // "+0.412 / 1.203 / -3.050 ms (n = 72)": median, p95 of |x|, extreme; signed where asked.
    std::string text(bool signedValues) const {
        if (n == 0) return "no values";
        char buf[160];
        const char* f =
            signedValues ? "%+.3f / %.3f / %+.3f ms (n = %zu)" : "%.3f / %.3f / %.3f ms (n = %zu)";
        std::snprintf(buf, sizeof buf, f, median, p95Abs, extreme, n);
        return buf;
    }
};

} // namespace orv::screen
