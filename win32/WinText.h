#pragma once

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <string>

namespace orv {

// Text for the Windows API's W functions, converted here from the program's own encodings and
// never through the machine's code page, which is not Windows-1252 on every lab PC.

// Windows-1252 text (captions, messages, record lines) as UTF-16, byte by byte.
std::wstring wideFromCp1252(const Bytes& text);
// UTF-16 from a control or a dialog as Windows-1252; a character the code page cannot hold
// becomes "?".
Bytes cp1252FromWide(const std::wstring& text);

// UTF-16 from the system as UTF-8; a lone surrogate becomes U+FFFD.
std::string utf8FromWide(const std::wstring& text);

// A path in the platform's form (UTF-8) as UTF-16 and back. A lone surrogate, which a file
// name may hold, becomes U+FFFD.
std::wstring wideFromPath(const NativePath& path);
NativePath pathFromWide(const std::wstring& path);

} // namespace orv
