#include "WinText.h"

#include "platform/core/FilesNative.h"

#include <cstddef>

namespace orv {

namespace {

constexpr char32_t replacement = 0xFFFD;

// The code point at text[i], moving i past it; a lone surrogate gives U+FFFD.
char32_t nextCodePoint(const std::wstring& text, std::size_t& i) {
    const auto unit = static_cast<char32_t>(static_cast<unsigned short>(text[i++]));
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

} // namespace

std::wstring wideFromCp1252(const Bytes& text) {
    std::wstring out;
    out.reserve(text.size());
    // Every character of the code page lies in the Basic Multilingual Plane: one unit each.
    for (const char c : text)
        out.push_back(static_cast<wchar_t>(cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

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
