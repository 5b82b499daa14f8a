#pragma once

// WAV files built byte by byte for tests: well-formed ones and every way of being broken.
#include <cstddef>
#include <cstdint>
#include <string>

namespace orv::wavfile {

// Little-endian numbers, as RIFF stores them.
std::string u16(std::uint16_t v);
std::string u32(std::uint32_t v);

// A chunk with its header and, after an odd size, its pad byte.
std::string chunk(const std::string& id, const std::string& body);
// A chunk header that claims a size its body need not have.
std::string chunkHeader(const std::string& id, std::uint32_t size);

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    int blockAlign = -1; // -1: the consistent value
};

std::string fmtBody(const Format& f);
// WAVE_FORMAT_EXTENSIBLE around the given subformat code.
std::string extensibleBody(std::uint16_t channels, std::uint16_t bits, std::uint16_t subformat);

std::string riff(const std::string& chunks);
std::string samples(std::size_t bytes);

} // namespace orv::wavfile
