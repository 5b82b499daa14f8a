#include "session/Jpeg.h"
#include "platform/core/Error.h"
#include "platform/core/FilesNative.h"
#include "session/Logo.h"
#include "support/JpegFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h; gives libjpeg's message numbers.
#include <jerror.h>

namespace orv {
namespace {

namespace fs = std::filesystem;
using Data = std::vector<unsigned char>;
using Rgb = std::array<int, 3>;

const fs::path kJpegDir = fs::path(ORVALEN_TEST_DATA) / "jpeg";
// The feedback pictures' controls: larger than every fixture.
constexpr PictureArea kFeedbackArea{121, 121};

Data readFixture(const std::string& name) {
    std::ifstream in(kJpegDir / name, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

std::string jpegError(int code) {
    return EError::jpeg(code).what();
}

// The message decodeJpeg raises, or nothing when it decodes.
std::optional<std::string> decodeFailure(const Data& data, PictureArea shown = kFeedbackArea) {
    try {
        static_cast<void>(decodeJpeg(data.data(), data.size(), shown));
    } catch (const EError& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

Rgb pixel(const Picture& p, int x, int y) {
    const std::size_t at = (std::size_t(y) * p.width + x) * 3;
    return {p.rgb[at], p.rgb[at + 1], p.rgb[at + 2]};
}

void expectNear(const Rgb& got, const Rgb& want, int tolerance) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], tolerance)
            << "channel " << c << " of (" << got[0] << "," << got[1] << "," << got[2] << ")";
}

// Position of the first marker of the given kind (0xFF, marker), skipping segment bodies.
std::size_t findMarker(const Data& jpeg, unsigned char marker) {
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        if (jpeg[pos + 1] == marker) return pos;
        pos += 2 + (std::size_t(jpeg[pos + 2]) << 8 | jpeg[pos + 3]);
    }
    ADD_FAILURE() << "marker not found";
    return 0;
}

// The same picture, with the frame header (baseline 0xC0, progressive 0xC2) claiming another size.
Data withSize(Data jpeg, unsigned width, unsigned height, unsigned char frame = 0xC0) {
    const std::size_t sof = findMarker(jpeg, frame);
    jpeg[sof + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[sof + 6] = static_cast<unsigned char>(height);
    jpeg[sof + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[sof + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

Data concat(Data a, const Data& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Data prefix(const Data& data, std::size_t n) {
    return Data(data.begin(), data.begin() + n);
}

Data pseudoRandom(std::size_t n, std::uint32_t seed) {
    Data out(n);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return out;
}

// A progressive picture whose last scan is repeated many times before the end marker.
Data withRepeatedLastScan(const Data& jpeg, int copies) {
    std::size_t lastSos = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastSos = i;
    const std::size_t eoi = jpeg.size() - 2;
    Data out = prefix(jpeg, eoi);
    for (int i = 0; i < copies; ++i)
        out.insert(out.end(), jpeg.begin() + lastSos, jpeg.begin() + eoi);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

struct GoodCase {
    const char* file;
    Rgb left;  // the colour of the left half
    Rgb right; // and of the right half
    int tolerance;
};

TEST(JpegDecode, GivesRgbOfEveryColourModel) {
    const GoodCase cases[] = {
        {"baseline_rgb.jpg", {255, 0, 0}, {0, 0, 255}, 12},
        {"gray.jpg", {40, 40, 40}, {200, 200, 200}, 6},
        {"progressive.jpg", {255, 0, 0}, {0, 0, 255}, 12},
        // Stored as Adobe YCCK with inverted inks: wrong inversion would give cyan and yellow.
        {"cmyk.jpg", {255, 0, 0}, {0, 0, 255}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Picture p = loadJpegFile(fromNative(kJpegDir / c.file), c.file, kFeedbackArea);
        ASSERT_EQ(p.width, 40);
        ASSERT_EQ(p.height, 24);
        ASSERT_EQ(p.rgb.size(), 40u * 24 * 3);
        expectNear(pixel(p, 4, 3), c.left, c.tolerance);
        expectNear(pixel(p, 35, 20), c.right, c.tolerance);
    }
}

Data encoded(const jpegfile::Recipe& recipe) {
    const std::string bytes = jpegfile::encode(recipe);
    return Data(bytes.begin(), bytes.end());
}

// The top-left part of a picture that the area covers.
Picture corner(const Picture& whole, PictureArea area) {
    Picture part;
    part.width = std::min(whole.width, area.width);
    part.height = std::min(whole.height, area.height);
    const auto row = static_cast<std::ptrdiff_t>(whole.width) * 3;
    for (int y = 0; y < part.height; ++y)
        part.rgb.insert(part.rgb.end(), whole.rgb.begin() + row * y,
                        whole.rgb.begin() + row * y + part.width * 3);
    return part;
}

// Where two pictures of one size first differ, or "" when they are the same.
std::string firstDifference(const Picture& got, const Picture& want) {
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (pixel(got, x, y) != pixel(want, x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

using Colours = jpegfile::Recipe::Colours;

// A picture larger than the area keeps the corner exactly as a decode of the whole picture gives
// it: the columns beside it are not decoded, yet their colours are blended into its last ones.
TEST(JpegDecode, KeepsTheShownCornerAsAWholeDecodeGivesIt) {
    // Every sample is random, so that a pixel blended with a wrong neighbour differs.
    const struct {
        const char* name;
        jpegfile::Recipe recipe;
    } pictures[] = {
        {"4:2:0", {.width = 300, .height = 200}},
        {"4:2:0, sides not a multiple of the MCU", {.width = 203, .height = 197}},
        {"4:4:4", {.width = 203, .height = 197, .hSampling = 1, .vSampling = 1}},
        {"4:2:2", {.width = 250, .height = 130, .hSampling = 2, .vSampling = 1}},
        {"4:4:0", {.width = 250, .height = 130, .hSampling = 1, .vSampling = 2}},
        {"gray", {.width = 203, .height = 197, .colours = Colours::Gray}},
        {"CMYK", {.width = 240, .height = 180, .colours = Colours::Cmyk}},
        {"progressive", {.width = 300, .height = 200, .progressive = true}},
        {"restart markers", {.width = 300, .height = 200, .restartRows = 1}},
        {"narrower than the area", {.width = 90, .height = 300}},
        {"lower than the area", {.width = 300, .height = 90}},
        {"wider than 20000 pixels", {.width = 30000, .height = 16}},
    };
    const PictureArea areas[] = {kFeedbackArea, {122, 122}, {128, 127}, {129, 1}, {1, 129}, {0, 0}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const Data data = encoded(p.recipe);
        const Picture whole =
            decodeJpeg(data.data(), data.size(), {p.recipe.width, p.recipe.height});
        ASSERT_EQ(whole.width, p.recipe.width);
        ASSERT_EQ(whole.height, p.recipe.height);
        for (const PictureArea area : areas) {
            SCOPED_TRACE(std::to_string(area.width) + " x " + std::to_string(area.height));
            const Picture kept = decodeJpeg(data.data(), data.size(), area);
            const Picture want = corner(whole, area);
            ASSERT_EQ(kept.width, want.width);
            ASSERT_EQ(kept.height, want.height);
            ASSERT_EQ(kept.rgb.size(), want.rgb.size());
            EXPECT_EQ(firstDifference(kept, want), "");
        }
    }
}

// Below the kept rows the stream is still read to its end: a cut there is found as anywhere.
TEST(JpegDecode, RefusesAStreamCutBelowTheShownCorner) {
    const struct {
        const char* name;
        jpegfile::Recipe recipe;
    } pictures[] = {
        {"4:2:0", {.width = 300, .height = 600}},
        {"gray", {.width = 300, .height = 600, .colours = Colours::Gray}},
        {"CMYK", {.width = 300, .height = 600, .colours = Colours::Cmyk}},
        {"progressive", {.width = 300, .height = 600, .progressive = true}},
        {"restart markers", {.width = 300, .height = 600, .restartRows = 2}},
    };
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        const Data data = encoded(p.recipe);
        // The corner lies in the stream's first quarter; the cut comes long after it.
        const Data cut = prefix(data, data.size() * 9 / 10);
        for (const PictureArea area : {kFeedbackArea, PictureArea{0, 0}}) {
            SCOPED_TRACE(std::to_string(area.width) + " x " + std::to_string(area.height));
            EXPECT_EQ(decodeFailure(data, area), std::nullopt);
            EXPECT_EQ(decodeFailure(cut, area), jpegError(JWRN_JPEG_EOF));
            EXPECT_EQ(decodeFailure(concat(cut, {0xFF, 0xD9}), area), jpegError(JWRN_HIT_MARKER));
        }
    }
}

TEST(JpegDecode, RefusesDamagedOrForeignData) {
    const Data baseline = readFixture("baseline_rgb.jpg");
    const Data progressive = readFixture("progressive.jpg");
    ASSERT_FALSE(baseline.empty());
    ASSERT_FALSE(progressive.empty());
    const std::string text = "Isto nao e uma imagem.\r\n";

    const struct {
        const char* name;
        Data data;
        std::string message;
    } cases[] = {
        {"empty", {}, jpegError(JERR_INPUT_EMPTY)},
        {"text", Data(text.begin(), text.end()), jpegError(JERR_NO_SOI)},
        {"random bytes", pseudoRandom(5000, 7), jpegError(JERR_NO_SOI)},
        {"NUL bytes", Data(4096, 0), jpegError(JERR_NO_SOI)},
        {"PNG header",
         {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
         jpegError(JERR_NO_SOI)},
        {"start marker only", {0xFF, 0xD8}, jpegError(JWRN_JPEG_EOF)},
        {"cut inside the headers", prefix(baseline, 100), jpegError(JWRN_JPEG_EOF)},
        {"baseline cut in half", prefix(baseline, baseline.size() / 2), jpegError(JWRN_JPEG_EOF)},
        {"progressive cut in half", prefix(progressive, progressive.size() / 2),
         jpegError(JWRN_JPEG_EOF)},
        {"cut, then an end marker", concat(prefix(baseline, baseline.size() - 60), {0xFF, 0xD9}),
         jpegError(JWRN_HIT_MARKER)},
        // Any size libjpeg takes is decoded, not refused for its size: data too short for the
        // size claimed runs into the end marker at once, without memory for the whole picture.
        {"claims 30000 x 16, holds 40 x 24", withSize(baseline, 30000, 16),
         jpegError(JWRN_HIT_MARKER)},
        {"claims 65500 x 65500, holds 40 x 24", withSize(baseline, 65500, 65500),
         jpegError(JWRN_HIT_MARKER)},
        {"wider than libjpeg decodes", withSize(baseline, 65501, 16),
         jpegError(JERR_IMAGE_TOO_BIG)},
        // A progressive picture's coefficients are all held until its last scan.
        {"progressive, too large to hold", withSize(progressive, 20000, 20000, 0xC2),
         jpegError(JERR_NO_BACKING_STORE)},
        {"endless progression", withRepeatedLastScan(progressive, 400),
         jpegError(JERR_IMAGE_TOO_BIG)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFailure(c.data), c.message);
    }
}

TEST(JpegDecode, SurvivesGarbageAfterStartMarker) {
    // Megabytes of noise behind a valid start: libjpeg hunts through it for markers and must
    // end with an error, not a crash, a hang or a picture.
    const Data data = concat({0xFF, 0xD8}, pseudoRandom(8 * 1024 * 1024, 99));
    const auto failure = decodeFailure(data);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->starts_with("JPEG error #")) << *failure;
}

TEST(JpegFile, NamesTheShownPathWhenItCannotOpen) {
    const fs::path dir = fs::temp_directory_path() / "orvalen-jpegtest";
    fs::create_directories(dir);
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"missing file", dir / "nao-existe.jpg"},
        {"a folder", dir},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            static_cast<void>(
                loadJpegFile(fromNative(c.path), "C:\\Estimulos\\foto.jpg", kFeedbackArea));
            ADD_FAILURE() << "no error";
        } catch (const EError& e) {
            EXPECT_STREQ(e.what(), "Cannot open file C:\\Estimulos\\foto.jpg");
        }
    }
    fs::remove_all(dir);
}

TEST(JpegFile, RefusesAShortFileLikeShortData) {
    const fs::path dir = fs::temp_directory_path() / "orvalen-jpegtest-short";
    fs::create_directories(dir);
    const Data baseline = readFixture("baseline_rgb.jpg");
    const fs::path file = dir / "curta.jpg";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(baseline.data()), baseline.size() - 40);
    }
    try {
        static_cast<void>(loadJpegFile(fromNative(file), "curta.jpg", kFeedbackArea));
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()), jpegError(JWRN_JPEG_EOF));
    }
    fs::remove_all(dir);
}

// A file is read whole before it is decoded; one over 256 MB is refused unread, whatever it holds.
TEST(JpegFile, RefusesAFileTooLargeToRead) {
    const fs::path dir = fs::temp_directory_path() / "orvalen-jpegtest-large";
    fs::create_directories(dir);
    const fs::path file = dir / "enorme.jpg";
    {
        const Data baseline = readFixture("baseline_rgb.jpg");
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(baseline.data()), baseline.size());
    }
    fs::resize_file(file, 256ull * 1024 * 1024 + 1); // sparse: takes no room on the disk
    try {
        static_cast<void>(loadJpegFile(fromNative(file), "enorme.jpg", kFeedbackArea));
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()), jpegError(JERR_IMAGE_TOO_BIG));
    }
    fs::remove_all(dir);
}

TEST(JpegLogo, DecodesToItsSize) {
    const auto& logo = logoJpeg();
    const Picture p = decodeJpeg(logo.data(), logo.size(), {1000, 1000});
    EXPECT_EQ(p.width, 171);
    EXPECT_EQ(p.height, 73);
    // White around the drawing.
    expectNear(pixel(p, 168, 3), {255, 255, 255}, 8);
}

} // namespace
} // namespace orv
