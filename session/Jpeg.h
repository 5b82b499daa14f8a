#pragma once

#include "platform/core/Picture.h"

#include "platform/core/Text.h"

#include <cstddef>

namespace orv {

// Reads a JPEG file (path in Windows-1252) whole and decodes it to RGB. A file that cannot be
// read raises "Cannot open file <displayPath>"; anything libjpeg cannot decode raises
// "JPEG error #<n>" with libjpeg's message number. A file that ends early is refused too (see
// decodeJpeg).
[[nodiscard]] Picture loadJpegFile(const Bytes& path, const Bytes& displayPath);

// Decodes JPEG data held in memory. Grayscale, RGB, YCbCr, CMYK and YCCK pictures all come out
// as RGB.
//
// A stream that ends before the picture is complete is an error ("JPEG error #<n>", n being
// libjpeg's premature-end warning), not a picture padded with gray: a damaged stimulus must never
// reach the participant looking half finished. Pictures too large to hold safely are refused
// with libjpeg's "image too big" number.
[[nodiscard]] Picture decodeJpeg(const unsigned char* data, std::size_t size);

} // namespace orv
