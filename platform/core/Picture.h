#pragma once

#include <cstdint>
#include <vector>

namespace orv {

// A decoded picture: 8-bit RGB, rows top to bottom, no padding. An empty picture draws nothing.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes

    bool empty() const { return width <= 0 || height <= 0; }
};

} // namespace orv
