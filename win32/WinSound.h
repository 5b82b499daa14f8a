#pragma once

#include "platform/core/Services.h"

namespace orv {

// WAV files played by the system's asynchronous playback: the call returns at once, a new sound
// cuts off the one playing, and a file it cannot play gives the system's default sound. Whether
// anything is heard the call does not say (without an audio device it succeeds all the same).
class WinSound : public SoundPlayer {
public:
    void play(const Bytes& path) override;
};

} // namespace orv
