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
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    nanoseconds median = *middle;
    // Of an even count, the lower middle: a tick a little late rather than early.
    if (sorted.size() % 2 == 0) median = *std::max_element(sorted.begin(), middle);
    return std::min(median, kMost);
}

} // namespace orv
