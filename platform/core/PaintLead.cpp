#include "PaintLead.h"

#include <algorithm>
#include <vector>

namespace orv {

using std::chrono::nanoseconds;

void PaintLead::note(int step, nanoseconds cost) {
    Step& kept = steps_[step];
    kept.costs.push_back(std::max(cost, nanoseconds(0)));
    if (kept.costs.size() > kKept) kept.costs.pop_front();
    std::vector<nanoseconds> sorted(kept.costs.begin(), kept.costs.end());
    std::sort(sorted.begin(), sorted.end());
    // Of an even count, the lower middle.
    const nanoseconds median = sorted[(sorted.size() - 1) / 2];
    // The mean, so that steps are as long as programmed on average as well, with each cost
    // counted at most kSpread above the median: a stall's tens of milliseconds would otherwise
    // pull the next steps forward.
    nanoseconds sum(0);
    for (nanoseconds c : sorted)
        sum += std::min(c, median + kSpread);
    kept.lead = std::min(sum / static_cast<nanoseconds::rep>(sorted.size()), kMost);
}

void PaintLead::noteInput(nanoseconds cost) {
    input_ = std::clamp(cost, nanoseconds(0), kMost);
}

nanoseconds PaintLead::of(int step) const {
    const auto it = steps_.find(step);
    return it == steps_.end() ? input_ : it->second.lead;
}

} // namespace orv
