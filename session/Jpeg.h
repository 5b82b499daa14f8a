#pragma once

#include "platform/core/Picture.h"

#include "platform/core/Text.h"

#include <cstddef>

namespace orv {

// The part of a picture that is kept: its top-left corner, at most this many pixels across and
// down. A control that draws a picture at its own size from its corner, uncut and unstretched,
// shows no more than its own size of it.
struct PictureArea {
    int width = 0;
    int height = 0;
};

// Reads a JPEG file (path in Windows-1252) and decodes the part of it that shown covers, as
// decodeJpeg does. A file that cannot be read raises "Cannot open file <displayPath>"; anything
// libjpeg cannot decode raises "JPEG error #<n>" with libjpeg's message number. A file that ends
// early is refused too (see decodeJpeg). The file is read whole first: one over 256 MB is refused
// unread, with libjpeg's "image too big" number.
[[nodiscard]] Picture loadJpegFile(const Bytes& path, const Bytes& displayPath, PictureArea shown);

// Decodes JPEG data held in memory and keeps the part that shown covers (the whole picture when
// it is smaller), with the pixels a decode of the whole picture gives there. Grayscale, RGB,
// YCbCr, CMYK and YCCK pictures all come out as RGB.
//
// The memory taken grows with the part kept, not with the picture: columns right of it are not
// decoded, and rows below it are only read through. A picture of any size libjpeg can decode is
// taken, save a progressive one whose coefficients, which libjpeg holds until its last scan, need
// more than 512 MB: libjpeg refuses it ("JPEG error #<n>", its message that it has no backing
// store).
//
// The whole stream is read even so: a stream that ends before the picture is complete is an
// error ("JPEG error #<n>", n being libjpeg's premature-end warning), however far from the kept
// part it ends, not a picture padded with gray: a damaged stimulus must never reach the
// participant.
[[nodiscard]] Picture decodeJpeg(const unsigned char* data, std::size_t size, PictureArea shown);

} // namespace orv
