#pragma once

#include "Services.h"

#include <random>

namespace orv {

// The program's generator: uniform draws from a 64-bit Mersenne Twister.
class StdRandom : public RandomSource {
public:
    void seed(std::uint64_t s) override { engine_.seed(s); }
    std::int32_t next(std::int32_t bound) override {
        if (bound <= 0) return 0;
        return std::uniform_int_distribution<std::int32_t>(0, bound - 1)(engine_);
    }

private:
    std::mt19937_64 engine_{0};
};

} // namespace orv
