// Which sound a feedback file gets, and the playback module loaded from the program's folder.
#include "qt/QtSound.h"
#include "qt/QtText.h"
#include "support/WavFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace orv {
namespace {

class SoundFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Bytes write(const char* name, const std::string& content) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content.data(), static_cast<qint64>(content.size()));
        return nativePath(path);
    }
    // A 16-bit mono PCM file whose header announces dataBytes but which holds only present.
    static std::string wav(std::uint32_t dataBytes, std::uint32_t present) {
        using namespace wavfile;
        return riff(chunk("fmt ", fmtBody(Format{})) + chunkHeader("data", dataBytes) +
                    samples(present));
    }
};

TEST_F(SoundFiles, FilesThatCannotBePlayedGetTheDefaultSound) {
    const struct {
        const char* name;
        std::string content;
        SoundChoice choice;
    } cases[] = {
        {"ok.wav", wav(400, 400), SoundChoice::File},
        {"acentuação.wav", wav(400, 400), SoundChoice::File},
        {"empty.wav", "", SoundChoice::DefaultSound},
        {"truncated.wav", wav(4000, 100), SoundChoice::DefaultSound},
        {"header-only.wav", wav(0, 0), SoundChoice::DefaultSound},
        {"text.wav", "not a sound at all", SoundChoice::DefaultSound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chooseSound(write(c.name, c.content)), c.choice) << c.name;
    EXPECT_EQ(chooseSound(nativePath(dir.filePath("missing.wav"))), SoundChoice::DefaultSound);
}

TEST_F(SoundFiles, ThePlaybackModuleLoadsFromTheProgramsFolderAndIsOptional) {
    // The tests are built beside the module, as the program is.
    QtSound beside(QCoreApplication::applicationDirPath());
    EXPECT_FALSE(beside.loaded());
    beside.load();
    EXPECT_TRUE(beside.loaded());
    beside.play(write("ok.wav", wav(400, 400)));
    QCoreApplication::processEvents(); // a sound starts from the event loop

    QtSound without(dir.path());
    without.play(write("ok2.wav", wav(400, 400)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(without.loaded());
    // A start still waiting when its player goes is dropped with it.
    {
        QtSound gone(dir.path());
        gone.play(write("ok3.wav", wav(400, 400)));
    }
    QCoreApplication::processEvents();
}

} // namespace
} // namespace orv
