#pragma once

#include <QString>

namespace orv {

// WAV playback on the system's audio output. It lives in a module of its own, loaded when the
// program first needs sound: the audio libraries are a third of all the libraries the program
// would otherwise map before its first window.
class WavPlayback {
public:
    virtual ~WavPlayback() = default;
    // Whether there is an audio output to play on.
    virtual bool hasOutput() const = 0;
    // Stops every sound still playing.
    virtual void stop() = 0;
    // Stops what plays and starts file (a UTF-8 path) without waiting for it.
    virtual void play(const QString& file) = 0;
};

// The module's one entry point: a new playback object, owned by the caller.
using CreateWavPlayback = WavPlayback* (*)();
inline constexpr char kCreateWavPlayback[] = "orvalen_create_wav_playback";
inline constexpr char kWavPlaybackModule[] = "orvalen_wavplayback";

} // namespace orv
