/*
 * Builds WAV data as strings of bytes: the number writers serve the chunk builders, and riff puts
 * the outer header around the finished chunks.
 */
#include "WavFiles.h"

namespace orv::wavfile {

std::string u16(std::uint16_t v) {
    return {char(v & 0xFF), char(v >> 8)};
}

std::string u32(std::uint32_t v) {
    return u16(std::uint16_t(v)) + u16(std::uint16_t(v >> 16));
}

std::string chunk(const std::string& id, const std::string& body) {
    std::string out = id + u32(std::uint32_t(body.size())) + body;
    // The size field leaves the pad byte out: a body of 3 bytes says 3 and takes up 4.
    if (body.size() % 2) out += '\0';
    return out;
}

std::string chunkHeader(const std::string& id, std::uint32_t size) {
    return id + u32(size);
}

std::string fmtBody(const Format& f) {
    const std::uint16_t align =
        f.blockAlign >= 0 ? std::uint16_t(f.blockAlign) : std::uint16_t(f.channels * f.bits / 8);
    // With the defaults, align is 1 * 16 / 8 = 2 and the byte rate 22050 * 2 = 44100.
    return u16(f.tag) + u16(f.channels) + u32(f.rate) + u32(f.rate * align) + u16(align) +
           u16(f.bits);
}

std::string extensibleBody(std::uint16_t channels, std::uint16_t bits, std::uint16_t subformat) {
    Format f;
    f.tag = 0xFFFE;
    f.channels = channels;
    f.bits = bits;
    const std::string guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    // The 22 counts what follows it: 2 + 4 + 2 + 14 bytes.
    return fmtBody(f) + u16(22) + u16(bits) + u32(3) + u16(subformat) + guidTail;
}

std::string riff(const std::string& chunks) {
    return "RIFF" + u32(4 + chunks.size()) + "WAVE" + chunks;
}

std::string samples(std::size_t bytes) {
    return std::string(bytes, '\x40');
}

} // namespace orv::wavfile
