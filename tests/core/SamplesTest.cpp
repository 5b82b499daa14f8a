#include "platform/core/FilesNative.h"
#include "session/Jpeg.h"
#include "session/Wav.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The materials shipped beside the program, as a real session reads them.

namespace orv {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = ORVALEN_SAMPLES;

std::string readSample(const std::string& name) {
    std::ifstream in(kSamples / name, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits text whose every line ends in CR LF; a bare CR or LF, or a last line without its
// break, is reported as a failure.
std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = ++i + 1;
        } else if (text[i] == '\r' || text[i] == '\n') {
            ADD_FAILURE() << "bare line break at byte " << i;
        }
    }
    EXPECT_EQ(start, text.size()) << "last line has no CR LF";
    return lines;
}

// True when some bytes form a UTF-8 multibyte sequence (lead byte, then continuation bytes):
// in Windows-1252 text that almost always means the file was saved in the wrong encoding.
bool hasUtf8Sequence(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF) return true;
    }
    return false;
}

TEST(SamplesShipped, PicturesDecodeAt121Pixels) {
    const struct {
        const char* file;
        std::array<int, 3> corner; // background colour, which tells the two apart
    } cases[] = {
        {"fbfeliz.jpg", {255, 242, 122}},
        {"fbbravo.jpg", {246, 163, 163}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Kept whole: the area is far larger than the pictures.
        const Picture p = loadJpegFile(fromNative(kSamples / c.file), c.file, {4096, 4096});
        ASSERT_EQ(p.width, 121);
        ASSERT_EQ(p.height, 121);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(p.rgb[3 * 2 + ch], c.corner[ch], 10);
    }
}

TEST(SamplesShipped, SoundsArePlayable) {
    for (const char* file : {"correto.wav", "errado.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(isPlayableWav(fromNative(kSamples / file)));
    }
}

TEST(SamplesShipped, DefaultConfigurationNamesTheSampleFiles) {
    // HUMANFILE, HUMANPERC, PSICAFILE, PSICAPERC, BEHAVIORFILE, BEHAVIORPERC, INSTRUFILE, PREFB,
    // FB, POSFB: byte for byte, as a session reads it.
    EXPECT_EQ(readSample("configpadrao.txt"), "humanismo.txt\r\n50\r\n"
                                              "psicanalise.txt\r\n50\r\n"
                                              "behaviorismo.txt\r\n50\r\n"
                                              "instrucoes.txt\r\n10\r\n30\r\n10\r\n");
    for (const char* file :
         {"humanismo.txt", "psicanalise.txt", "behaviorismo.txt", "instrucoes.txt"})
        EXPECT_TRUE(fs::is_regular_file(kSamples / file)) << file;
}

TEST(SamplesShipped, TextsAreWindows1252WithCrLf) {
    const struct {
        const char* file;
        std::size_t minLines;
        std::size_t maxLines;
    } cases[] = {
        {"humanismo.txt", 8, 1000}, {"psicanalise.txt", 8, 1000}, {"behaviorismo.txt", 8, 1000},
        {"instrucoes.txt", 3, 20},  {"correto.txt", 5, 8},        {"errado.txt", 5, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = readSample(c.file);
        EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF")) << "UTF-8 byte order mark";
        EXPECT_FALSE(hasUtf8Sequence(text));
        for (const char ch : text) {
            const auto b = static_cast<unsigned char>(ch);
            // Control characters other than the line breaks, and the five bytes the code page
            // leaves undefined, have no place in these texts.
            EXPECT_TRUE(b >= 0x20 || b == '\r' || b == '\n') << "control byte " << int(b);
            EXPECT_TRUE(b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                << "undefined byte " << int(b);
        }
        const auto lines = crlfLines(text);
        EXPECT_GE(lines.size(), c.minLines);
        EXPECT_LE(lines.size(), c.maxLines);
        for (const auto& line : lines)
            EXPECT_FALSE(line.empty()) << "blank line";
    }
}

TEST(SamplesShipped, InstructionsNameTheAnswersAndTheStartButton) {
    // Accented letters as single Windows-1252 bytes: "NÃO" and "Começar!".
    const std::string text = readSample("instrucoes.txt");
    EXPECT_NE(text.find("SIM"), std::string::npos);
    EXPECT_NE(text.find("N\xC3O"), std::string::npos);
    EXPECT_NE(text.find("\"Come\xE7"
                        "ar!\""),
              std::string::npos);
}

} // namespace
} // namespace orv
