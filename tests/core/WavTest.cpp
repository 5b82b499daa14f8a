/*
 * Checks which files isPlayableWav accepts, by building WAV bytes in memory, writing them to disk
 * and comparing the verdict with the expected one. The fixture gives each test a fresh directory,
 * and write() turns a byte string into a file there and returns its path. A table covers headers,
 * chunk layouts and sample formats; two more tests cover paths with no file to read and the size
 * limit. The limit test changes its file in steps, so the order of its resizes and header writes
 * matters.
 */
#include "session/Wav.h"
#include "platform/core/FilesNative.h"
#include "support/WavFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace orv {
namespace {

using namespace wavfile;

namespace fs = std::filesystem;

class WavCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the path, so tests of this fixture running in parallel
        // processes do not delete each other's files.
        dir_ = fs::temp_directory_path() /
               ("orvalen-wavtest-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left; remove_all accepts a path
        // that does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the caller reads them. Opening truncates, which lets the table reuse one file
        // name without a longer earlier case showing through. Binary mode keeps line-end bytes
        // unchanged on every platform.
        std::ofstream(p, std::ios::binary) << bytes;
        return fromNative(p);
    }

    fs::path dir_;
};

TEST_F(WavCheck, JudgesFilesByFormatAndData) {
    Format pcm16;
    Format stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 8000;
    Format float32;
    float32.tag = 3;
    float32.bits = 32;
    const std::string fmt16 = chunk("fmt ", fmtBody(pcm16));
    // Starts from a fresh default Format on each call, so a refusal can come only from the fields
    // that change sets; the 64 data bytes stay the same.
    const auto withFormat = [](auto change) {
        Format f;
        change(f);
        return riff(chunk("fmt ", fmtBody(f)) + chunk("data", samples(64)));
    };

    // Sizes are chosen at the edges. The LIST body has 7 bytes, so the next chunk starts 8 + 7 + 1
    // = 16 bytes after its header. A LIST size of 0xFFFFFFF8 plus its 8-byte header is 0 in 32
    // bits, so a wrapped offset would never advance. The foreign GUID case keeps the first 38
    // bytes of the body, format code included, and alters only the end: the whole GUID has to
    // match.
    const struct {
        const char* name;
        std::string bytes;
        bool playable;
    } cases[] = {
        {"PCM 16-bit mono", riff(fmt16 + chunk("data", samples(200))), true},
        {"PCM 8-bit stereo", riff(chunk("fmt ", fmtBody(stereo8)) + chunk("data", samples(64))),
         true},
        {"IEEE float", riff(chunk("fmt ", fmtBody(float32)) + chunk("data", samples(64))), true},
        {"extensible PCM 24-bit stereo",
         riff(chunk("fmt ", extensibleBody(2, 24, 1)) + chunk("data", samples(60))), true},
        {"extensible float",
         riff(chunk("fmt ", extensibleBody(1, 32, 3)) + chunk("data", samples(8))), true},
        // The odd-sized LIST chunk is followed by a pad byte that the walk must step over.
        {"odd chunk before data",
         riff(fmt16 + chunk("LIST", "INFOabc") + chunk("data", samples(4))), true},
        {"exactly one frame", riff(fmt16 + chunk("data", samples(2))), true},
        // One whole frame and a half; the pad byte a writer should add at the end is missing.
        {"odd data size, pad byte missing",
         riff(chunk("fmt ", fmtBody(stereo8)) + chunkHeader("data", 3) + samples(3)), true},
        {"zero frames", riff(fmt16 + chunk("data", "")), false},
        {"less than a frame", riff(fmt16 + chunkHeader("data", 1) + samples(1)), false},
        {"data cut short", riff(fmt16 + chunkHeader("data", 400) + samples(200)), false},
        {"data size beyond the end", riff(fmt16 + chunkHeader("data", 0xFFFFFFFF) + samples(200)),
         false},
        {"chunk size that would wrap",
         riff(fmt16 + chunkHeader("LIST", 0xFFFFFFF8) + chunk("data", samples(64))), false},
        {"header cut inside fmt", riff(fmt16).substr(0, 30), false},
        {"data before fmt", riff(chunk("data", samples(64)) + fmt16), false},
        {"no data chunk", riff(fmt16), false},
        {"fmt chunk too short",
         riff(chunk("fmt ", fmtBody(pcm16).substr(0, 14)) + chunk("data", samples(64))), false},
        {"compressed (ADPCM)", withFormat([](Format& f) { f.tag = 2; }), false},
        {"no channels", withFormat([](Format& f) { f.channels = 0; }), false},
        {"nine channels", withFormat([](Format& f) { f.channels = 9; }), false},
        {"rate 999", withFormat([](Format& f) { f.rate = 999; }), false},
        {"rate 384001", withFormat([](Format& f) { f.rate = 384001; }), false},
        {"12-bit samples", withFormat([](Format& f) { f.bits = 12; }), false},
        {"64-bit float", withFormat([](Format& f) { f.tag = 3, f.bits = 64; }), false},
        {"block align off", withFormat([](Format& f) { f.blockAlign = 3; }), false},
        {"extensible, unknown subformat",
         riff(chunk("fmt ", extensibleBody(1, 16, 2)) + chunk("data", samples(64))), false},
        {"extensible, PCM code in a foreign GUID",
         riff(chunk("fmt ", extensibleBody(1, 16, 1).substr(0, 38) + "\x12\x34") +
              chunk("data", samples(64))),
         false},
        {"partial chunk header at the end", riff(fmt16 + "dat"), false},
        {"RIFF but not WAVE", "RIFF" + u32(4) + "AVI " + fmt16 + chunk("data", samples(64)), false},
        {"text", "RIFF? Nao, isto e texto.\r\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isPlayableWav(write("som.wav", c.bytes)), c.playable);
    }
}

TEST_F(WavCheck, RefusesWhatCannotBeRead) {
    EXPECT_FALSE(isPlayableWav(fromNative(dir_ / "nao-existe.wav")));
    // The directory exists, since SetUp made it, so this is refused for not being a file rather
    // than for being absent.
    EXPECT_FALSE(isPlayableWav(fromNative(dir_)));
}

TEST_F(WavCheck, RefusesFilesOver64MB) {
    // A well-formed file whose data chunk fills it: only its size makes it unplayable. The file
    // is grown sparsely, so nothing large is written.
    const std::uint32_t dataBytes = 64u * 1024 * 1024;
    // Only the chunk header is built here: it declares 64 MB of data that the resize below
    // supplies.
    const std::string head =
        riff(chunk("fmt ", fmtBody(Format{})) + chunkHeader("data", dataBytes));
    const std::string path = write("grande.wav", head);
    fs::resize_file(toNative(path), head.size() + dataBytes);
    EXPECT_FALSE(isPlayableWav(path));
    // The limit applies to the whole file, headers included. With a 44-byte head the size is now
    // 64 MB + 44 - 64, which is 20 bytes under it.
    fs::resize_file(toNative(path), head.size() + dataBytes - 64);
    const std::string smaller =
        riff(chunk("fmt ", fmtBody(Format{})) + chunkHeader("data", dataBytes - 64));
    // Opening for both in and out keeps the existing contents, where a plain output stream would
    // cut the file down to the header. The new head has the same length as the old one and
    // replaces it in place; left alone, the old one would declare 64 bytes more than the file
    // holds.
    std::fstream(toNative(path), std::ios::binary | std::ios::in | std::ios::out) << smaller;
    EXPECT_TRUE(isPlayableWav(path));
}

} // namespace
} // namespace orv
