// The playback module: WAV files through Qt Multimedia.
#include "qt/WavPlayback.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <map>
#include <memory>

namespace orv {
namespace {

class MultimediaPlayback : public WavPlayback {
public:
    bool hasOutput() const override { return output_; }

    void stop() override {
        for (auto& [name, effect] : effects_)
            effect->stop();
    }

    void play(const QString& file) override {
        stop();
        auto& effect = effects_[file];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl::fromLocalFile(file));
        }
        effect->play();
    }

private:
    bool output_ = !QMediaDevices::defaultAudioOutput().isNull();
    // Kept loaded per file, so that the second feedback of a kind starts without delay.
    std::map<QString, std::unique_ptr<QSoundEffect>> effects_;
};

} // namespace
} // namespace orv

extern "C" Q_DECL_EXPORT orv::WavPlayback* orvalen_create_wav_playback() {
    return new orv::MultimediaPlayback;
}
