#include "Wav.h"

#include "platform/core/Files.h"

#include <cstdint>
#include <cstring>

namespace orv {

namespace {

// Feedback sounds last a second or two; anything this large is not one of them.
constexpr std::uint64_t kMaxWavBytes = 64ull * 1024 * 1024;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The last 14 bytes of the KSDATAFORMAT_SUBTYPE GUIDs; the first two bytes hold the format code.
constexpr unsigned char kSubtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

// Checks a "fmt " chunk body; on success gives the size of one frame in bytes.
bool validFormat(const unsigned char* fmt, std::uint32_t size, std::uint32_t& frameBytes) {
    if (size < 16) return false;
    std::uint16_t format = le16(fmt);
    const std::uint16_t channels = le16(fmt + 2);
    const std::uint32_t rate = le32(fmt + 4);
    const std::uint16_t blockAlign = le16(fmt + 12);
    const std::uint16_t bits = le16(fmt + 14);

    if (format == kFormatExtensible) {
        // cbSize, valid bits, channel mask, then the subtype GUID.
        if (size < 40 || le16(fmt + 16) < 22) return false;
        const std::uint16_t validBits = le16(fmt + 18);
        if (validBits == 0 || validBits > bits) return false;
        const unsigned char* guid = fmt + 24;
        if (std::memcmp(guid + 2, kSubtypeTail, sizeof kSubtypeTail) != 0) return false;
        format = le16(guid);
    }
    if (format == kFormatPcm) {
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    } else if (format == kFormatFloat) {
        if (bits != 32) return false;
    } else {
        return false;
    }
    if (channels < 1 || channels > 8) return false;
    if (rate < 1000 || rate > 384000) return false;
    if (blockAlign != channels * (bits / 8)) return false;
    frameBytes = blockAlign;
    return true;
}

} // namespace

bool isPlayableWav(const Bytes& path) {
    Bytes file;
    if (fileSystem().read(path, file, kMaxWavBytes) != FileSystem::ReadResult::Ok) return false;
    return isPlayableWavData(reinterpret_cast<const unsigned char*>(file.data()), file.size());
}

bool isPlayableWavData(const unsigned char* data, std::size_t size) {
    const std::uint64_t end = size;
    if (end < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;

    // The RIFF size is often wrong in files that play fine, so the walk goes by the file's real
    // end. Offsets are 64-bit: a 32-bit chunk size plus its position cannot wrap around.
    std::uint32_t frameBytes = 0;
    std::uint64_t pos = 12;
    while (pos + 8 <= end) {
        const unsigned char* header = data + pos;
        const std::uint64_t chunk = le32(header + 4);
        const std::uint64_t body = pos + 8;
        const bool fits = chunk <= end - body;
        if (std::memcmp(header, "fmt ", 4) == 0 && frameBytes == 0) {
            if (!fits || !validFormat(data + body, static_cast<std::uint32_t>(chunk), frameBytes))
                return false;
        } else if (std::memcmp(header, "data", 4) == 0) {
            // A player reads the format before the samples, so "fmt " must come first.
            return frameBytes != 0 && fits && chunk >= frameBytes;
        }
        pos = body + chunk + (chunk & 1); // chunks are padded to an even length
    }
    return false;
}

} // namespace orv
