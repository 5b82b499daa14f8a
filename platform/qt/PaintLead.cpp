#include "PaintLead.h"

#include <algorithm>
#include <vector>

namespace orv {

using std::chrono::nanoseconds;

void PaintLead::note(int step, nanoseconds cost) {
    std::deque<nanoseconds>& kept = costs_[step];
    kept.push_back(std::max(cost, nanoseconds(0)));
    if (kept.size() > kKept) kept.pop_front();
}

nanoseconds PaintLead::of(int step) const {
    const auto it = costs_.find(step);
    if (it == costs_.end() || it->second.empty()) return nanoseconds(0);
    std::vector<nanoseconds> sorted(it->second.begin(), it->second.end());
    std::sort(sorted.begin(), sorted.end());
    // Of an even count, the lower middle.
    const nanoseconds median = sorted[(sorted.size() - 1) / 2];
    // The mean, so that steps are as long as programmed on average as well, with each cost
    // counted at most kSpread above the median: a stall's tens of milliseconds would otherwise
    // pull the next steps forward.
    nanoseconds sum(0);
    for (nanoseconds c : sorted)
        sum += std::min(c, median + kSpread);
    return std::min(sum / static_cast<nanoseconds::rep>(sorted.size()), kMost);
}

} // namespace orv
