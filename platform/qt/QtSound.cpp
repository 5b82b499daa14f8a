/*
 * Plays one sound at a time: play stops every loaded effect, then beeps or starts the file's own
 * effect, which is created on first use and reused afterwards.
 */
#include "QtSound.h"

#include "materials/Wav.h"

#include <QApplication>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace orv {

SoundChoice chooseSound(const Bytes& path) {
    // QSoundEffect never reports an error for an empty or cut-off file: it stays loading.
    return isPlayableWav(cp1252ToUtf8(path)) ? SoundChoice::File : SoundChoice::DefaultSound;
}

QtSound::QtSound() : silent_(QMediaDevices::defaultAudioOutput().isNull()) {}

// Defined here because deleting the effects needs the complete QSoundEffect, which the header only
// declares.
QtSound::~QtSound() = default;

void QtSound::play(const Bytes& path) {
    if (silent_) return;
    for (auto& [name, effect] : effects_) effect->stop();
    if (chooseSound(path) == SoundChoice::DefaultSound) {
        QApplication::beep();
        return;
    }
    const QString file = QString::fromStdString(cp1252ToUtf8(path));
    // A file not played before gets a null entry here.
    auto& effect = effects_[file];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}

} // namespace orv
