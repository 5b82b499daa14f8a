#pragma once

#include "Text.h"

#include <cstdint>
#include <optional>

namespace orv {

struct DateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Local date and time, and a steady count for measuring how long something took.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() = 0;
    // How far local time is ahead of UTC now, in minutes (-180 in Brasília).
    virtual int utcOffsetMinutes() = 0;
    // Microseconds on a clock that never jumps or runs back, as local time may when it is set
    // or changes to summer time: only the difference between two readings means anything.
    virtual std::int64_t monotonicMicroseconds() = 0;
};

// The program's one random generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(std::uint64_t seed) = 0;
    // Uniform over 0 .. bound - 1; a bound of 0 or less gives 0.
    virtual std::int32_t next(std::int32_t bound) = 0;
};

// Asynchronous WAV playback by path: returns at once, cuts off a sound still playing, and plays
// the system's default sound for a file it cannot play.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // path in the platform's form.
    virtual void play(const Bytes& path) = 0;
};

// Settings of one file dialog, kept between uses as the window's dialogs keep them.
struct FileDialogState {
    Bytes filter;     // "description|pattern"
    Bytes defaultExt; // empty for the open dialog
    // Paths in the platform's form.
    Bytes initialDir;
    Bytes fileName; // the file last chosen in this dialog
};

// Modal boxes. Timers keep ticking while one is open.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void showError(const Bytes& text) = 0;
    // Confirmed: the chosen file's full path, in the platform's form; cancelled: nothing.
    virtual std::optional<Bytes> openFile(FileDialogState& dialog) = 0;
    virtual std::optional<Bytes> saveFile(FileDialogState& dialog) = 0;
    // A note to the researcher that is no error (a recovered record, say).
    virtual void showInfo(const Bytes& text) = 0;
};

} // namespace orv
