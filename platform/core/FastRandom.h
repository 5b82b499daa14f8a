#pragma once

#include "Services.h"

namespace orv {

// The program's generator: xoshiro256** seeded through splitmix64, with unbiased bounded draws
// by multiply-and-shift (rejecting the few values that would favour small results). A block of a
// million items takes some fifteen million draws, so each one must be cheap.
class FastRandom : public RandomSource {
public:
    FastRandom() { seed(0); }

    void seed(std::uint64_t s) override {
        for (auto& word : state_) {
            s += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = s;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }

    std::int32_t next(std::int32_t bound) override {
        if (bound <= 0) return 0;
        const auto range = static_cast<std::uint32_t>(bound);
        std::uint64_t m = static_cast<std::uint64_t>(next32()) * range;
        auto low = static_cast<std::uint32_t>(m);
        if (low < range) {
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                m = static_cast<std::uint64_t>(next32()) * range;
                low = static_cast<std::uint32_t>(m);
            }
        }
        return static_cast<std::int32_t>(m >> 32);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint32_t next32() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return static_cast<std::uint32_t>(result >> 32);
    }

    std::uint64_t state_[4];
};

} // namespace orv
