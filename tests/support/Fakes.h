#pragma once

// Stand-ins for the clock, the generator, the sound, the boxes and the timers, so that a whole
// session replays the same way every time and no test waits for real time.

#include "form/TForm1.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::test {

class FakeClock : public Clock {
public:
    DateTime t{2026, 3, 17, 10, 32, 47, 0};
    DateTime now() override { return t; }
    void set(int h, int m, int s) {
        t.hour = h;
        t.minute = m;
        t.second = s;
    }
    void advanceMs(long long ms) {
        long long total = ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond + ms;
        t.millisecond = static_cast<int>(total % 1000);
        total /= 1000;
        t.second = static_cast<int>(total % 60);
        total /= 60;
        t.minute = static_cast<int>(total % 60);
        t.hour = static_cast<int>((total / 60) % 24);
    }
};

// Hands out scripted draws first, then falls back to a seeded generator.
class ScriptedRandom : public RandomSource {
public:
    std::deque<std::int32_t> script;
    std::vector<std::int32_t> bounds; // every bound asked for, in order
    std::uint64_t seeded = 0;
    void seed(std::uint64_t s) override { seeded = s; }
    std::int32_t next(std::int32_t bound) override {
        bounds.push_back(bound);
        if (bound <= 0) return 0;
        if (!script.empty()) {
            const std::int32_t v = script.front();
            script.pop_front();
            if (v < 0 || v >= bound) throw std::logic_error("scripted draw out of range");
            return v;
        }
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int32_t>((state_ >> 33) % static_cast<std::uint64_t>(bound));
    }

private:
    std::uint64_t state_ = 42;
};

class RecordingSound : public SoundPlayer {
public:
    std::vector<Bytes> played;
    void play(const Bytes& path) override { played.push_back(path); }
};

class ScriptedDialogs : public Dialogs {
public:
    std::vector<Bytes> errors;
    std::vector<Bytes> infos;
    // Answers for the next file dialogs: a path, or nullopt for cancel.
    std::deque<std::optional<Bytes>> answers;
    std::vector<FileDialogState> shown; // the dialog state as each was opened
    // Runs while a box is open, as the box's own loop would run what arrives meanwhile.
    std::function<void()> whileBoxOpen;

    void showError(const Bytes& text) override {
        errors.push_back(text);
        if (whileBoxOpen) whileBoxOpen();
    }
    void showInfo(const Bytes& text) override {
        infos.push_back(text);
        if (whileBoxOpen) whileBoxOpen();
    }
    std::optional<Bytes> openFile(FileDialogState& d) override { return answer(d); }
    std::optional<Bytes> saveFile(FileDialogState& d) override { return answer(d); }

private:
    std::optional<Bytes> answer(FileDialogState& d) {
        shown.push_back(d);
        if (answers.empty()) throw std::logic_error("no scripted answer for a file dialog");
        auto a = answers.front();
        answers.pop_front();
        if (a) d.fileName = *a;
        return a;
    }
};

// The services a form takes, all faked.
struct FakeServices {
    FakeClock clock;
    ScriptedRandom random;
    RecordingSound sound;
    ScriptedDialogs dialogs;

    TForm1::Services services(const Bytes& programFolder) {
        return {clock, random, sound, dialogs, programFolder};
    }
};

// Virtual time for timers: ticks come exactly when they are due, and a period that restarts
// inside a tick starts at that tick's moment.
class VirtualSchedule {
public:
    explicit VirtualSchedule(FakeClock* clock = nullptr) : clock_(clock) {}

    long long now() const { return now_; }

    void track(TTimer& timer, std::function<void()> fire) {
        timers_.push_back({&timer, std::move(fire), timer.period(), now_, 0});
    }

    // Notes period restarts made by an event outside a tick (a click), at the current moment.
    void sync() {
        for (auto& t : timers_) {
            if (t.timer->period() != t.period) {
                t.period = t.timer->period();
                t.start = now_;
                t.ticks = 0;
            }
        }
    }

    // Runs every tick due up to now + ms, in time order.
    void advance(long long ms) {
        sync();
        const long long target = now_ + ms;
        for (;;) {
            // The same order as the window's real ticks: see tickGoesFirst.
            Tracked* next = nullptr;
            long long due = 0;
            for (auto& t : timers_) {
                if (!t.timer->Enabled()) continue;
                const long long step = t.timer->Interval() < 1 ? 0 : t.timer->Interval();
                const long long d = t.start + (t.ticks + 1) * step;
                if (!next || tickGoesFirst(d, t.timer->Interval(), due, next->timer->Interval())) {
                    next = &t;
                    due = d;
                }
            }
            if (!next || due > target) break;
            move(due);
            ++next->ticks;
            next->fire();
            sync();
        }
        move(target);
    }

    // Fires one tick of a timer at once, as the loop would deliver it (tests of single steps).
    void fireNow(TTimer& timer) {
        for (auto& t : timers_)
            if (t.timer == &timer && timer.Enabled()) {
                t.fire();
                sync();
            }
    }

private:
    struct Tracked {
        TTimer* timer;
        std::function<void()> fire;
        std::uint64_t period;
        long long start;
        long long ticks;
    };
    void move(long long to) {
        if (clock_) clock_->advanceMs(to - now_);
        now_ = to;
    }

    FakeClock* clock_;
    std::vector<Tracked> timers_;
    long long now_ = 0;
};

// The form's three timers on virtual time, each tick run through the form's error handler.
class VirtualTimers {
public:
    explicit VirtualTimers(TForm1& form, FakeClock* clock = nullptr) : schedule_(clock) {
        track(form, form.sizetimer, &TForm1::sizetimerTimer);
        track(form, form.duratimer, &TForm1::duratimerTimer);
        track(form, form.Timer1, &TForm1::Timer1Timer);
    }

    long long now() const { return schedule_.now(); }
    void sync() { schedule_.sync(); }
    void advance(long long ms) { schedule_.advance(ms); }
    void tick(TTimer& timer) { schedule_.fireNow(timer); }

private:
    void track(TForm1& form, TTimer& timer, void (TForm1::*handler)()) {
        schedule_.track(timer, [&form, handler] { form.dispatch([&] { (form.*handler)(); }); });
    }

    VirtualSchedule schedule_;
};

} // namespace orv::test
