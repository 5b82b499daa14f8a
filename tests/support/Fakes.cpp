/*
 * Drives time, chance and dialog boxes from values a test sets, and keeps what was asked for or
 * shown. Scripted draws and dialog answers are taken from the front of their queues; an empty draw
 * queue falls back to a fixed sequence, while an empty answer queue throws.
 */
#include "Fakes.h"

#include <stdexcept>

namespace orv::test {

void FakeClock::set(int h, int m, int s) {
    t.hour = h;
    t.minute = m;
    t.second = s;
}

void FakeClock::advanceMs(long long ms) {
    monotonicUs += ms * 1000;
    // Works in milliseconds since midnight and wraps there: 23:59:59.500 plus 600 ms becomes
    // 00:00:00.100.
    long long total = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond + ms;
    t.millisecond = static_cast<int>(total % 1000);
    total /= 1000;
    t.second = static_cast<int>(total % 60);
    total /= 60;
    t.minute = static_cast<int>(total % 60);
    t.hour = static_cast<int>((total / 60) % 24);
}

std::int32_t ScriptedRandom::next(std::int32_t bound) {
    bounds.push_back(bound);
    if (bound <= 0) return 0;
    if (!script.empty()) {
        const std::int32_t v = script.front();
        script.pop_front();
        if (v < 0 || v >= bound) throw std::logic_error("scripted draw out of range");
        return v;
    }
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Takes the high bits because the low bits of such a generator repeat in short cycles.
    return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(bound));
}

void ScriptedDialogs::showError(const Bytes& text) {
    errors.push_back(text);
    if (whileBoxOpen) whileBoxOpen();
}

void ScriptedDialogs::showInfo(const Bytes& text) {
    infos.push_back(text);
    if (whileBoxOpen) whileBoxOpen();
}

std::optional<Bytes> ScriptedDialogs::answer(FileDialogState& d) {
    shown.push_back(d);
    if (answers.empty()) throw std::logic_error("no scripted answer for a file dialog");
    auto a = answers.front();
    answers.pop_front();
    // A cancel leaves the dialog's file name as it was.
    if (a) d.fileName = *a;
    return a;
}

} // namespace orv::test
