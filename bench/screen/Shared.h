#pragma once

// What the probe and its flippers share: their clock, the pixels of a true-colour visual, and the
// flippers' options.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::screen {

// The monotonic clock in nanoseconds: the one moment scale of the probe, the flipper and the
// program's own trial table.
inline std::int64_t nowNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

// How far a colour channel's mask lies from bit 0.
inline int shiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// What both flippers are told: how many changes, the times between them (in ms, repeating) and
// whether a change comes at each mouse release instead.
struct FlipperOptions {
    int changes = 30;
    std::vector<long> pattern = {100, 300, 100};
    bool react = false;
};

// Reads --changes N, --pattern MS,MS,... and --react; an option with a value of its own goes to
// other, which returns false for one it does not know. Throws std::invalid_argument.
inline FlipperOptions parseFlipperOptions(
    int argc, char* argv[],
    const std::function<bool(const std::string&, const std::string&)>& other = nullptr) {
    FlipperOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--react") {
            o.react = true;
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
        const std::string v = argv[++i];
        if (a == "--changes") {
            o.changes = std::stoi(v);
        } else if (a == "--pattern") {
            o.pattern.clear();
            for (std::size_t at = 0; at <= v.size();) {
                const std::size_t comma = std::min(v.find(',', at), v.size());
                o.pattern.push_back(std::stol(v.substr(at, comma - at)));
                at = comma + 1;
            }
        } else if (!other || !other(a, v)) {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (o.changes < 1 || o.pattern.empty()) throw std::invalid_argument("nothing to do");
    return o;
}

} // namespace orv::screen
