/*
 * Turns a recipe into a JPEG with libjpeg, either in memory or straight into a file. Both ways
 * share one path: an encoder is set up, given a destination, and passed to the step that sets the
 * parameters and feeds it one generated row at a time. Each sample depends only on the recipe and
 * its position, so equal recipes give equal pixels. The encoder lives in an inner block, so it is
 * gone before the buffer or file it wrote to is finished with.
 */
#include "JpegFiles.h"

#include "CFile.h"
#include "platform/core/FilesNative.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace orv::jpegfile {

namespace {

// Returns a pseudo-random value for (x, y, channel) of the picture: the same each time.
std::uint32_t hash(std::uint32_t seed, int x, int y, int channel) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u ^
                      static_cast<std::uint32_t>(channel) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

void fillRow(const Recipe& s, int y, int components, std::vector<JSAMPLE>& row) {
    for (int x = 0; x < s.width; ++x)
        for (int c = 0; c < components; ++c) {
            // The shift picks the channel's byte: for 0x102030, c = 0, 1, 2 give 0x10, 0x20, 0x30.
            // Gray and CMYK rows ignore the plain colour.
            if (s.plainRgb >= 0 && components == 3) {
                row[static_cast<std::size_t>(x) * components + c] =
                    static_cast<JSAMPLE>(s.plainRgb >> (16 - 8 * c) & 0xFF);
                continue;
            }
            // A blend across the picture that differs per channel, mixed with the noise.
            const long smooth = (static_cast<long>(x) * (60 + 50 * c) / s.width +
                                 static_cast<long>(y) * (180 - 40 * c) / s.height + 30 * c) %
                                256;
            const long random = static_cast<long>(hash(s.seed, x, y, c) % 256);
            // The two weights add up to 255, so the mix stays within 0 to 255. With smooth 100,
            // random 200 and noise 51 it is (100 * 204 + 200 * 51) / 255 = 120.
            const long v = (smooth * (255 - s.noise) + random * s.noise) / 255;
            row[static_cast<std::size_t>(x) * components + c] = static_cast<JSAMPLE>(v);
        }
}

void compress(const Recipe& s, jpeg_compress_struct& cinfo) {
    cinfo.image_width = static_cast<JDIMENSION>(s.width);
    cinfo.image_height = static_cast<JDIMENSION>(s.height);
    switch (s.colours) {
    case Recipe::Colours::YCbCr:
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        break;
    case Recipe::Colours::Gray:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case Recipe::Colours::Cmyk:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    }
    // Reads the input colour space set above and resets the coding parameters, so every choice of
    // the recipe has to come after it.
    jpeg_set_defaults(&cinfo);
    // By default CMYK input is stored as CMYK; YCCK gives it a luma in component 0 and K in
    // component 3, which the sampling loop relies on.
    if (s.colours == Recipe::Colours::Cmyk) jpeg_set_colorspace(&cinfo, JCS_YCCK);
    jpeg_set_quality(&cinfo, s.quality, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {
        const bool luma = c == 0 || c == 3;
        cinfo.comp_info[c].h_samp_factor = luma ? s.hSampling : 1;
        cinfo.comp_info[c].v_samp_factor = luma ? s.vSampling : 1;
    }
    // The scan script is built from the components and colour space, so both must be settled by
    // now.
    if (s.progressive) jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = s.restartRows;

    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(s.width) * cinfo.input_components);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < s.height; ++y) {
        fillRow(s, y, cinfo.input_components, row);
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
}

// The encoder's own error handling: a wrong recipe is a fault of the test itself, and libjpeg's
// message says which.
struct Encoder {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    Encoder() {
        // The error handler goes in first because creating the compressor can already report
        // through it. The standard one prints its message and ends the process, so no call here
        // returns an error to check.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
    }
    ~Encoder() { jpeg_destroy_compress(&cinfo); }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

} // namespace

std::string encode(const Recipe& recipe) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    {
        Encoder e;
        jpeg_mem_dest(&e.cinfo, &buffer, &size);
        compress(recipe, e.cinfo);
    }
    std::string out(reinterpret_cast<const char*>(buffer), size);
    // The memory destination allocates the buffer with malloc and leaves it to the caller;
    // destroying the encoder does not free it.
    std::free(buffer);
    return out;
}

void write(const std::filesystem::path& path, const Recipe& recipe) {
    std::FILE* f = test::openCFile(path, "wb");
    if (!f) throw std::runtime_error("cannot create " + fromNative(path));
    {
        Encoder e;
        jpeg_stdio_dest(&e.cinfo, f);
        compress(recipe, e.cinfo);
    }
    // The last bytes may still be in the stdio buffer, so a full disk can show only here.
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + fromNative(path));
}

} // namespace orv::jpegfile
