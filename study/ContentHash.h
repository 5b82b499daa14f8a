#pragma once

// The SHA-256 of a file's bytes, which tells two copies of one record apart from two records: the
// system's own on Windows (ContentHash_win.cpp), a Debian library's elsewhere
// (ContentHash_posix.cpp).

#include <string>
#include <string_view>

namespace orv::study {

// The digest in lower-case hexadecimal, 64 characters.
[[nodiscard]] std::string sha256Hex(std::string_view bytes);

} // namespace orv::study
