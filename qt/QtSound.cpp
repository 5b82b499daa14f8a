#include "QtSound.h"

#include "QtText.h"
#include "session/Wav.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QTimer>

namespace orv {

SoundChoice chooseSound(const Bytes& path) {
    // The audio layer never reports an error for an empty or cut-off file: it stays loading.
    return isPlayableWav(path) ? SoundChoice::File : SoundChoice::DefaultSound;
}

QtSound::QtSound(QString folder) : folder_(std::move(folder)) {}

// The module stays mapped: the audio layer may still have threads running in it.
QtSound::~QtSound() = default;

void QtSound::load() {
    if (library_) return;
    library_ =
        std::make_unique<QLibrary>(QDir(folder_).filePath(QLatin1String(kWavPlaybackModule)));
    auto create = reinterpret_cast<CreateWavPlayback>(library_->resolve(kCreateWavPlayback));
    if (!create) {
        qWarning("No sound files can be played (%s): the default sound stands in.",
                 qPrintable(library_->errorString()));
        return;
    }
    playback_.reset(create());
}

void QtSound::play(const Bytes& path) {
    // Started from the event loop, just after the window has drawn and flushed the event that
    // asked for it: the feedback's picture must not wait for the audio layer.
    QTimer::singleShot(0, &pending_, [this, path] { start(path); });
}

void QtSound::start(const Bytes& path) {
    load();
    if (playback_ && !playback_->hasOutput()) return;
    auto [choice, fresh] = choices_.try_emplace(path, SoundChoice::DefaultSound);
    if (fresh) choice->second = chooseSound(path);
    if (!playback_ || choice->second == SoundChoice::DefaultSound) {
        if (playback_) playback_->stop();
        QApplication::beep();
        return;
    }
    playback_->play(fromNativePath(path));
}

} // namespace orv
