/*
 * Converts text between Windows-1252 bytes, UTF-8 and the UTF-16 that Windows calls take. Every
 * conversion goes one code point at a time: text is decoded to a code point, then encoded by one
 * of the append helpers or the code page lookup. Malformed UTF-16 does not stop a conversion;
 * U+FFFD takes the place of each bad unit. Paths travel as UTF-8 on the program's side.
 */
#include "WideText.h"

#include "platform/core/FilesNative.h"

#include <cstddef>

namespace orv {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Past 0xFFFF a code point becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
void appendUtf16(std::wstring& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = replacement;
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

// The code point at text[i], moving i past it; a lone surrogate gives U+FFFD.
char32_t nextCodePoint(const std::wstring& text, std::size_t& i) {
    const auto unit = static_cast<char32_t>(static_cast<unsigned short>(text[i++]));
    // The bound check covers a high surrogate that ends the text. When the next unit is no low
    // surrogate, i stays on it, so it is decoded by itself on the next call.
    if (unit >= 0xD800 && unit <= 0xDBFF && i < text.size()) {
        const auto low = static_cast<char32_t>(static_cast<unsigned short>(text[i]));
        if (low >= 0xDC00 && low <= 0xDFFF) {
            ++i;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) return replacement;
    return unit;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::wstring wideFromCp1252(const Bytes& text) {
    std::wstring out;
    out.reserve(text.size());
    for (const char c : text)
        appendUtf16(out, cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

// A surrogate pair is looked up as one code point and so yields one byte, not two.
Bytes cp1252FromWide(const std::wstring& text) {
    Bytes out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out.push_back(static_cast<char>(unicodeToCp1252(nextCodePoint(text, i))));
    return out;
}

std::wstring wideFromPath(const NativePath& path) {
    return toNative(path).wstring();
}

std::string utf8FromWide(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(out, nextCodePoint(text, i));
    return out;
}

NativePath pathFromWide(const std::wstring& path) {
    return utf8FromWide(path);
}

} // namespace orv
