#pragma once

// JPEG pictures made by libjpeg's own encoder for tests and benchmarks, row by row, so that a
// picture of any size costs one row of memory to make.
#include <cstdint>
#include <filesystem>
#include <string>

namespace orv::jpegfile {

// How a generated picture is made: its size, colours, sampling, coding and content.
struct Recipe {
    enum class Colours { YCbCr, Gray, Cmyk };

    int width = 64;
    int height = 64;
    Colours colours = Colours::YCbCr;
    // The luma's sampling factors; the colour components are sampled once per block, so 2 x 2 is
    // 4:2:0 and 1 x 1 is 4:4:4. CMYK pictures are stored as YCCK, K sampled as luma.
    int hSampling = 2;
    int vSampling = 2;
    bool progressive = false;
    int quality = 90;
    int restartRows = 0; // a restart marker every this many MCU rows; 0: none
    // How much of each sample is random rather than part of a smooth blend across the picture:
    // 0 is a smooth picture that compresses far better than a photo, 255 every sample independent
    // (fine detail, where a wrong neighbour shows).
    int noise = 255;
    std::uint32_t seed = 1;
    // 0xRRGGBB: every pixel of a YCbCr picture this one colour, in place of the blend and noise.
    std::int64_t plainRgb = -1;
};

// The picture as a JPEG stream held in memory.
std::string encode(const Recipe& recipe);
// The picture written to a file.
void write(const std::filesystem::path& path, const Recipe& recipe);

} // namespace orv::jpegfile
