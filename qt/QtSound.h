#pragma once

#include "WavPlayback.h"
#include "platform/core/Services.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class QLibrary;

namespace orv {

enum class SoundChoice { File, DefaultSound };

// Whether a WAV file (path in the platform's form) can be played, or the default sound must stand
// in.
SoundChoice chooseSound(const Bytes& path);

// Plays WAV files without waiting, once the event that asks has been drawn. Without an audio device
// the session goes on silently; without the playback module every sound is the default sound.
class QtSound : public SoundPlayer {
public:
    // The playback module is looked for in folder (the program's folder).
    explicit QtSound(QString folder);
    ~QtSound() override;

    // Loads the playback module and opens the audio output, which takes milliseconds: done once
    // the first window is on screen, so that neither the window nor the first feedback waits.
    void load();
    void play(const Bytes& path) override;

    bool loaded() const { return playback_ != nullptr; }

private:
    void start(const Bytes& path);

    // The context of the starts not yet made: they are dropped with the player.
    QObject pending_;
    QString folder_;
    std::unique_ptr<QLibrary> library_; // set once loading has been tried
    std::unique_ptr<WavPlayback> playback_;
    // Each file is read and checked once, not at every feedback: the playback keeps what it
    // loaded of it too.
    std::map<Bytes, SoundChoice> choices_;
};

} // namespace orv
