#pragma once

#include "platform/core/Text.h"

#include <cstddef>

namespace orv {

// True when the file is a RIFF/WAVE sound the program can play: an uncompressed format
// (integer PCM, IEEE float, or either behind WAVE_FORMAT_EXTENSIBLE), 1-8 channels,
// 1000-384000 Hz, 8/16/24/32-bit samples, and a data chunk holding at least one whole frame that
// lies entirely inside the file. Missing, unreadable, truncated or larger-than-64-MB files are
// not playable. The path is in Windows-1252.
[[nodiscard]] bool isPlayableWav(const Bytes& path);
// The same check on a file's bytes held in memory.
[[nodiscard]] bool isPlayableWavData(const unsigned char* data, std::size_t size);

} // namespace orv
