#pragma once

// Stand-ins for the clock, the generator, the sound and the boxes, so that a whole session
// replays the same way every time and nothing waits for a person.

#include "form/TForm1.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace orv::test {

// Local time moves with advanceMs() and jumps with set(); the monotonic reading moves only with
// advanceMs(), as a real steady clock ignores the local time being set.
class FakeClock : public Clock {
public:
    DateTime t{2026, 3, 17, 10, 32, 47, 0};
    int utcOffset = -180;
    std::int64_t monotonicUs = 0;
    DateTime now() override { return t; }
    int utcOffsetMinutes() override { return utcOffset; }
    std::int64_t monotonicMicroseconds() override { return monotonicUs; }
    void set(int h, int m, int s);
    // Moves the time of day on; the date stays.
    void advanceMs(long long ms);
};

// Hands out scripted draws first, then falls back to a seeded generator.
class ScriptedRandom : public RandomSource {
public:
    std::deque<std::int32_t> script;
    std::vector<std::int32_t> bounds; // every bound asked for, in order
    std::uint64_t seeded = 0;
    void seed(std::uint64_t s) override { seeded = s; }
    std::int32_t next(std::int32_t bound) override;

private:
    std::uint64_t state_ = 42;
};

class RecordingSound : public SoundPlayer {
public:
    std::vector<Bytes> played;
    void play(const Bytes& path) override { played.push_back(path); }
};

// Boxes that return at once and keep what they showed.
class ScriptedDialogs : public Dialogs {
public:
    std::vector<Bytes> errors;
    std::vector<Bytes> infos;
    // Answers for the next file dialogs: a path, or nullopt for cancel.
    std::deque<std::optional<Bytes>> answers;
    std::vector<FileDialogState> shown; // the dialog state as each was opened
    // Runs while a box is open, as the box's own loop would run what arrives meanwhile.
    std::function<void()> whileBoxOpen;

    void showError(const Bytes& text) override;
    void showInfo(const Bytes& text) override;
    std::optional<Bytes> openFile(FileDialogState& d) override { return answer(d); }
    std::optional<Bytes> saveFile(FileDialogState& d) override { return answer(d); }

private:
    std::optional<Bytes> answer(FileDialogState& d);
};

// The services a form takes, all faked.
struct FakeServices {
    FakeClock clock;
    ScriptedRandom random;
    RecordingSound sound;
    ScriptedDialogs dialogs;

    TForm1::Services services(const Bytes& programFolder) {
        return {clock, random, sound, dialogs, programFolder, "LAB-02"};
    }
};

// A draw function that hands out the values in order (each within its bound), then zeros.
struct Draws {
    std::vector<std::int32_t> values;
    std::size_t next = 0;
    std::int32_t operator()(std::int32_t bound) {
        const std::int32_t v = next < values.size() ? values[next] : 0;
        ++next;
        return v % bound;
    }
};

} // namespace orv::test
