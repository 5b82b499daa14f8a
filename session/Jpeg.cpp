#include "Jpeg.h"

#include "platform/core/Error.h"
#include "platform/core/Files.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs; gives the message numbers as an enum.
#include <jerror.h>

namespace orv {

namespace {

// Progressive pictures keep every coefficient until the last scan; beyond this libjpeg fails
// (it has no backing store) instead of taking the whole machine's memory.
constexpr long kMaxDecoderMemory = 512l * 1024 * 1024;
// Each scan walks the whole picture again, so a stream of many tiny scans would take ages on a
// picture of ordinary size. Real progressive files use a few dozen at most. libjpeg has no
// message for this, so such a stream is refused with the one it gives a picture too large for it.
constexpr int kMaxScans = 300;
// The file is read whole before it is decoded. One this large is not a picture we would show, and
// reading it would only waste memory, so it is refused as too big.
constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;

// libjpeg reports failures through these callbacks. The default error_exit ends the process, so
// every fatal error (and every "ended early" warning) jumps back to runDecoder instead.
struct ErrorTrap {
    jpeg_error_mgr mgr; // first, so libjpeg's pointer to it is also a pointer to the trap
    std::jmp_buf back;
    int code = 0;
};

[[noreturn]] void failWith(j_common_ptr cinfo, int code) {
    auto* trap = reinterpret_cast<ErrorTrap*>(cinfo->err);
    trap->code = code;
    std::longjmp(trap->back, 1);
}

[[noreturn]] void onErrorExit(j_common_ptr cinfo) {
    failWith(cinfo, cinfo->err->msg_code);
}

void onEmitMessage(j_common_ptr cinfo, int msgLevel) {
    if (msgLevel >= 0) return; // trace output
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) failWith(cinfo, code);
    // Other corrupt-data warnings leave a complete picture with a few wrong blocks; libjpeg
    // carries on, and so do we.
    ++cinfo->err->num_warnings;
}

void onOutputMessage(j_common_ptr) {} // nothing goes to stderr

void onProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) failWith(cinfo, JERR_IMAGE_TOO_BIG);
}

inline unsigned char scale255(unsigned a, unsigned b) {
    return static_cast<unsigned char>((a * b + 127) / 255);
}

// Turns one row of CMYK into RGB. Adobe's encoders store the inks inverted (0 = full ink) and
// mark the file with their APP14 segment; other files store plain ink amounts.
void cmykRowToRgb(const JSAMPLE* cmyk, unsigned char* rgb, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[0] = scale255(c, k);
        rgb[1] = scale255(m, k);
        rgb[2] = scale255(y, k);
    }
}

JDIMENSION atMost(JDIMENSION size, int limit) {
    return limit <= 0 ? 0 : std::min(size, static_cast<JDIMENSION>(limit));
}

// Returns 0 on success or the message number that stopped the decoder. longjmp comes back into
// this frame over libjpeg's C frames only; nothing here needs a destructor run at that point,
// and the picture lives in the caller, whose vector is only resized between libjpeg calls.
int runDecoder(jpeg_decompress_struct& cinfo, ErrorTrap& trap, jpeg_progress_mgr& progress,
               const unsigned char* data, std::size_t size, PictureArea shown, Picture& out) {
    if (setjmp(trap.back)) return trap.code;

    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
    progress.progress_monitor = onProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // A progressive picture is read whole here, every scan into its coefficients.
    jpeg_start_decompress(&cinfo);
    const JDIMENSION width = atMost(cinfo.output_width, shown.width);
    const JDIMENSION height = atMost(cinfo.output_height, shown.height);

    // Columns right of the kept ones are decoded no further than their entropy coding. Where the
    // colours are subsampled, a pixel's colour is blended with the next column's, and libjpeg
    // blends the last column it decodes as an edge: one iMCU column more keeps the kept ones as a
    // whole decode gives them. At least one column is decoded, for the last row read below.
    const JDIMENSION decoded =
        std::max<JDIMENSION>(width, 1) + static_cast<JDIMENSION>(cinfo.max_h_samp_factor) * DCTSIZE;
    if (decoded < cinfo.output_width) {
        JDIMENSION left = 0, cropped = decoded;
        jpeg_crop_scanline(&cinfo, &left, &cropped);
    }
    const std::size_t stride = std::size_t{width} * 3;
    out.rgb.assign(stride * height, 0);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * cinfo.output_components, 1);
    while (cinfo.output_scanline < height) {
        unsigned char* dest = out.rgb.data() + stride * cinfo.output_scanline;
        // With all data in memory the decoder never suspends; zero rows would mean a broken
        // source, and looping on it would never end.
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) return JWRN_JPEG_EOF;
        if (cmyk)
            cmykRowToRgb(row[0], dest, width, cinfo.saw_Adobe_marker);
        else
            std::memcpy(dest, row[0], stride);
    }
    // The rows below are read through without being drawn, so that a stream cut short anywhere
    // is still found (a progressive one was read whole already). libjpeg skips the last row
    // without reading anything, taking the picture as complete: that row is decoded instead.
    const JDIMENSION below = cinfo.output_height - cinfo.output_scanline;
    if (below > 1 && jpeg_skip_scanlines(&cinfo, below - 1) != below - 1) return JWRN_JPEG_EOF;
    if (below > 0 && jpeg_read_scanlines(&cinfo, row, 1) != 1) return JWRN_JPEG_EOF;
    jpeg_finish_decompress(&cinfo);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return 0;
}

} // namespace

Picture decodeJpeg(const unsigned char* data, std::size_t size, PictureArea shown) {
    jpeg_decompress_struct cinfo{};
    ErrorTrap trap;
    cinfo.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = onErrorExit;
    trap.mgr.emit_message = onEmitMessage;
    trap.mgr.output_message = onOutputMessage;
    jpeg_progress_mgr progress{};

    Picture picture;
    int code = 0;
    try {
        code = runDecoder(cinfo, trap, progress, data, size, shown, picture);
    } catch (...) {
        jpeg_destroy_decompress(&cinfo);
        throw;
    }
    jpeg_destroy_decompress(&cinfo);
    if (code != 0) throw EError::jpeg(code);
    return picture;
}

Picture loadJpegFile(const Bytes& path, const Bytes& displayPath, PictureArea shown) {
    Bytes bytes;
    switch (fileSystem().read(path, bytes, kMaxFileBytes)) {
    case FileSystem::ReadResult::Ok:
        break;
    case FileSystem::ReadResult::TooLarge:
        throw EError::jpeg(JERR_IMAGE_TOO_BIG);
    case FileSystem::ReadResult::CannotOpen:
        throw EError::cannotOpen(displayPath);
    }
    // A file that shrank while being read is decoded as far as it goes and then found short.
    return decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), shown);
}

} // namespace orv
