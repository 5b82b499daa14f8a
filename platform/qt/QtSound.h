#pragma once

#include "platform/core/Services.h"

#include <QObject>

#include <map>
#include <memory>

class QSoundEffect;

namespace orv {

enum class SoundChoice { File, DefaultSound };

// Whether a WAV file (path in Windows-1252) can be played, or the default sound must stand in.
SoundChoice chooseSound(const Bytes& path);

// Plays WAV files without waiting. Without an audio device the session goes on silently.
class QtSound : public SoundPlayer {
public:
    QtSound();
    ~QtSound() override;
    void play(const Bytes& path) override;

private:
    bool silent_;
    // Kept loaded per file, so that the second feedback of a kind starts without delay.
    std::map<QString, std::unique_ptr<QSoundEffect>> effects_;
};

} // namespace orv
