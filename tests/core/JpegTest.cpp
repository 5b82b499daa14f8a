#include "session/Jpeg.h"
#include "platform/core/Error.h"
#include "session/Logo.h"

#include <gtest/gtest.h>

#include <array>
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

Data readFixture(const std::string& name) {
    std::ifstream in(kJpegDir / name, std::ios::binary);
    return Data(std::istreambuf_iterator<char>(in), {});
}

std::string jpegError(int code) {
    return EError::jpeg(code).what();
}

// The message decodeJpeg raises, or nothing when it decodes.
std::optional<std::string> decodeFailure(const Data& data) {
    try {
        static_cast<void>(decodeJpeg(data.data(), data.size()));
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

// The same picture, with the frame header claiming another size.
Data withSize(Data jpeg, unsigned width, unsigned height) {
    const std::size_t sof = findMarker(jpeg, 0xC0);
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
        const Picture p = loadJpegFile((kJpegDir / c.file).string(), c.file);
        ASSERT_EQ(p.width, 40);
        ASSERT_EQ(p.height, 24);
        ASSERT_EQ(p.rgb.size(), 40u * 24 * 3);
        expectNear(pixel(p, 4, 3), c.left, c.tolerance);
        expectNear(pixel(p, 35, 20), c.right, c.tolerance);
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
        {"wider than the limit", withSize(baseline, 30000, 16), jpegError(JERR_IMAGE_TOO_BIG)},
        {"square but over 400 MB", withSize(baseline, 15000, 15000), jpegError(JERR_IMAGE_TOO_BIG)},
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
    EXPECT_EQ(failure->rfind("JPEG error #", 0), 0u) << *failure;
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
            static_cast<void>(loadJpegFile(c.path.string(), "C:\\Estimulos\\foto.jpg"));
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
        static_cast<void>(loadJpegFile(file.string(), "curta.jpg"));
        ADD_FAILURE() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(std::string(e.what()), jpegError(JWRN_JPEG_EOF));
    }
    fs::remove_all(dir);
}

TEST(JpegLogo, DecodesToItsSize) {
    const auto& logo = logoJpeg();
    const Picture p = decodeJpeg(logo.data(), logo.size());
    EXPECT_EQ(p.width, 171);
    EXPECT_EQ(p.height, 73);
    // White around the drawing.
    expectNear(pixel(p, 168, 3), {255, 255, 255}, 8);
}

} // namespace
} // namespace orv
