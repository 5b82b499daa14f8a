#pragma once

#include <cstdint>
#include <string>

namespace orv {

// Text as the program keeps it: Windows-1252 bytes. Files, records and every caption hold these.
using Bytes = std::string;

// Windows-1252 <-> UTF-8. The five bytes the code page leaves undefined map to the C1 controls
// of the same value, so every byte survives a round trip; a character the code page cannot hold
// becomes "?".
std::string cp1252ToUtf8(const Bytes& text);
Bytes utf8ToCp1252(const std::string& utf8);

// Text for a single-line field: each line break (CR LF, CR or LF), as a paste may bring, becomes
// one blank, so that no line of the record ever holds one.
Bytes singleLine(const Bytes& text);

// Appends a code point (at most U+10FFFF) to UTF-8 text.
void appendUtf8(std::string& out, char32_t cp);

// The Unicode code point of one Windows-1252 byte.
char32_t cp1252ToUnicode(unsigned char byte);
// The Windows-1252 byte of a code point, or '?' when the code page has none.
unsigned char unicodeToCp1252(char32_t cp);

// Whole-number conversion of the platform: leading blanks, optional sign, decimal digits, or
// "$", "x", "0x" for hexadecimal; any other character, an empty text or a value outside the
// 32-bit signed range raises "'%s' is not a valid integer value".
[[nodiscard]] std::int32_t StrToInt(const Bytes& text);

} // namespace orv

namespace orv {
// A fixed text of the program, written in UTF-8 in the source and kept in Windows-1252.
inline Bytes W(const char* utf8) {
    return utf8ToCp1252(utf8);
}
} // namespace orv
