/*
 * Converts text between Windows-1252 bytes and UTF-8, flattens line breaks and reads whole
 * numbers. One table serves both directions: a byte becomes a code point and then UTF-8, while the
 * way back decodes each sequence and looks its code point up. Text that cannot be converted turns
 * into "?" and never stops the caller; only the number reader throws. The functions keep no state
 * between calls, so they can be called in any order.
 */
#include "Text.h"

#include "Error.h"

#include <array>

namespace orv {

namespace {

// 0x80..0x9F; the undefined bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// The lead byte tells the length and each later byte carries six bits: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

unsigned char unicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    // The undefined bytes stand in the table as themselves, so 0x81 is found at index 1 and gives
    // 0x81 again.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return '?';
}

std::string cp1252ToUtf8(const Bytes& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text)
        appendUtf8(out, cp1252ToUnicode(c));
    return out;
}

Bytes singleLine(const Bytes& text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Skipping the LF here, while c still holds the CR, makes the pair one blank: "a\r\nb"
        // gives "a b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return out;
}

Bytes utf8ToCp1252(const std::string& utf8) {
    Bytes out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    const std::size_t n = utf8.size();
    while (i < n) {
        const unsigned char c = utf8[i];
        int len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            len = 1;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // Keeps the loop below from reading past the end. A sequence cut off there gives one "?"
        // for all that remains, at most three bytes.
        if (i + len > n) {
            out += '?';
            break;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = utf8[i + k];
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out += '?';
            // Only the lead byte is passed over, so the byte that broke the sequence is read
            // afresh: C3 41 gives "?A".
            ++i;
            continue;
        }
        out += static_cast<char>(unicodeToCp1252(cp));
        i += len;
    }
    return out;
}

std::int32_t StrToInt(const Bytes& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix with no digit after it, such as "-" or "$", ends here as well as an empty
    // text.
    if (i >= text.size()) throw EError::notInteger(text);
    // Hexadecimal covers the 32-bit pattern (so $FFFFFFFF is -1); decimal must fit the signed
    // range.
    const std::uint64_t limit =
        base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            throw EError::notInteger(text);
        value = value * base + digit;
        // Checked at every digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and a long text cannot overflow 64 bits.
        if (value > limit) throw EError::notInteger(text);
    }
    const auto bits = static_cast<std::uint32_t>(value);
    const auto result = static_cast<std::int32_t>(bits);
    // Negated as unsigned because the lowest value has no positive counterpart: for "-2147483648"
    // bits is 0x80000000, and 0u - bits is the same pattern.
    return negative ? static_cast<std::int32_t>(0u - bits) : result;
}

} // namespace orv
