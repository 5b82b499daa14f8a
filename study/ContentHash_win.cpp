// The digest from the system's cryptography (BCrypt): no library to ship beside the program.
#include "ContentHash.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace orv::study {

std::string sha256Hex(std::string_view bytes) {
    std::array<UCHAR, 32> digest{};
    // The hash object takes at most a ULONG of input at a time: a larger text goes in parts.
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
        throw std::runtime_error("SHA-256 is not available");
    BCRYPT_HASH_HANDLE hash = nullptr;
    NTSTATUS status = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0);
    if (status < 0) {
        BCryptCloseAlgorithmProvider(algorithm, 0);
        throw std::runtime_error("SHA-256 is not available");
    }
    std::string_view rest = bytes;
    while (status >= 0 && !rest.empty()) {
        const std::size_t part = std::min<std::size_t>(rest.size(), 0x40000000);
        // BCryptHashData does not write to its input; its header just lacks the const.
        auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(rest.data()));
        status = BCryptHashData(hash, data, static_cast<ULONG>(part), 0);
        rest.remove_prefix(part);
    }
    if (status >= 0) status = BCryptFinishHash(hash, digest.data(), digest.size(), 0);
    BCryptDestroyHash(hash);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    if (status < 0) throw std::runtime_error("SHA-256 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const UCHAR b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

} // namespace orv::study
