#include "WinTicks.h"

#include "WinClock.h"

#include <mmsystem.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace orv {

using std::chrono::nanoseconds;

namespace {

constexpr UINT kRang = WM_APP + 1; // wParam: the alarm's generation; lParam: its number
constexpr UINT kArm = WM_APP + 2;  // the same
constexpr wchar_t kClassName[] = L"OrvalenAlarms";
// The longest wait one multimedia timer is given; a longer one rings early and is set again.
constexpr UINT kLongestWaitMs = 100'000;

// The rings the system's timer thread may still post, by ticket: whoever takes a ticket out
// first, the timer's callback (which posts it) or a cancel on the GUI thread (which kills the
// timer), decides, so that neither a cancelled alarm rings nor is a timer killed once its
// callback has run and its number may belong to another one. Never destroyed: a callback may
// run while the program ends.
struct Ring {
    HWND window;
    std::uint64_t alarm;
    std::uint32_t generation;
};
class PendingRings {
public:
    std::uint64_t add(const Ring& ring) {
        const std::lock_guard<std::mutex> lock(mutex_);
        rings_[++last_] = ring;
        return last_;
    }
    std::optional<Ring> take(std::uint64_t ticket) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto found = rings_.find(ticket);
        if (found == rings_.end()) return std::nullopt;
        const Ring ring = found->second;
        rings_.erase(found);
        return ring;
    }

private:
    std::mutex mutex_;
    std::map<std::uint64_t, Ring> rings_;
    std::uint64_t last_ = 0;
};

PendingRings& pendingRings() {
    static auto* rings = new PendingRings; // NOLINT(cppcoreguidelines-owning-memory)
    return *rings;
}

// On the system's timer thread.
void CALLBACK timerRang(UINT, UINT, DWORD_PTR ticket, DWORD_PTR, DWORD_PTR) {
    if (const auto ring = pendingRings().take(ticket))
        PostMessageW(ring->window, kRang, ring->generation, static_cast<LPARAM>(ring->alarm));
}

class MultimediaAlarm : public DeadlineTicks::Alarm, private AlarmWindow::Target {
public:
    MultimediaAlarm(AlarmWindow& window, std::function<void()> rang)
        : Alarm(std::move(rang)), window_(window), id_(window.add(*this)) {}
    ~MultimediaAlarm() override {
        cancel();
        window_.remove(id_);
    }
    MultimediaAlarm(const MultimediaAlarm&) = delete;
    MultimediaAlarm& operator=(const MultimediaAlarm&) = delete;

    // The timer is set once the loop is back: the tick being handled, if any, starts at once, and
    // setting a multimedia timer takes a while (under Wine 0.46 ms, posting 0.08 ms, medians).
    // A box that the handler opens runs a loop of its own, which sets it just as well.
    void set(nanoseconds at) override {
        cancel();
        at_ = at;
        PostMessageW(window_.window(), kArm, generation_, static_cast<LPARAM>(id_));
    }
    void cancel() override {
        ++generation_; // a ring already posted is stale now
        if (ticket_ != 0 && pendingRings().take(ticket_)) timeKillEvent(event_);
        ticket_ = 0;
        if (loopTimer_) KillTimer(window_.window(), static_cast<UINT_PTR>(id_));
        loopTimer_ = false;
    }
    // The multimedia timers, at a resolution of one millisecond, ring within a millisecond or so
    // of the moment asked for; the lead covers most of that, and what is left of it is waited
    // out.
    nanoseconds lead() const override { return std::chrono::microseconds(1500); }

private:
    void arm() {
        const nanoseconds wait = at_ - performanceCounterNow();
        // Whole milliseconds, rounded down: the timer rings no earlier than asked.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        if (ms < 1) {
            PostMessageW(window_.window(), kRang, generation_, static_cast<LPARAM>(id_));
            return;
        }
        const UINT delay = static_cast<UINT>(std::min<long long>(ms, kLongestWaitMs));
        ticket_ = pendingRings().add({window_.window(), id_, generation_});
        // A callback function (TIME_CALLBACK_FUNCTION, which is 0) called once.
        event_ = timeSetEvent(delay, 1, &timerRang, static_cast<DWORD_PTR>(ticket_),
                              TIME_ONESHOT | TIME_KILL_SYNCHRONOUS);
        if (event_ != 0) return;
        // No multimedia timer to be had: the loop's own timer stands in, a millisecond or more
        // later.
        (void)pendingRings().take(ticket_);
        ticket_ = 0;
        SetTimer(window_.window(), static_cast<UINT_PTR>(id_), delay, nullptr);
        loopTimer_ = true;
    }

    void armNow(std::uint32_t generation) override {
        if (generation == generation_) arm();
    }

    void rang(std::optional<std::uint32_t> generation) override {
        if (generation ? *generation != generation_ : !loopTimer_) return;
        if (!generation) KillTimer(window_.window(), static_cast<UINT_PTR>(id_));
        ticket_ = 0;
        loopTimer_ = false;
        // A long wait, cut short, goes on for the rest.
        if (at_ - performanceCounterNow() > lead()) {
            arm();
            return;
        }
        rang_();
    }

    AlarmWindow& window_;
    const std::uint64_t id_;
    nanoseconds at_{0};
    std::uint32_t generation_ = 0; // sets and cancels so far: a ring of an older one is stale
    std::uint64_t ticket_ = 0;     // of the multimedia timer set, 0 when none
    UINT event_ = 0;
    bool loopTimer_ = false; // a WM_TIMER of the loop stands in for the multimedia timer
};

} // namespace

TimerResolution::TimerResolution() : held_(timeBeginPeriod(1) == TIMERR_NOERROR) {}

TimerResolution::~TimerResolution() {
    if (held_) timeEndPeriod(1);
}

AlarmWindow::AlarmWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &AlarmWindow::procedure;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    // Registered once per process; a second registration fails harmlessly.
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);
    if (!window_) throw std::runtime_error("the timers' message window cannot be made");
    SetPropW(window_, kClassName, this);
}

AlarmWindow::~AlarmWindow() {
    RemovePropW(window_, kClassName);
    DestroyWindow(window_);
}

std::uint64_t AlarmWindow::add(Target& target) {
    const std::uint64_t id = next_++;
    targets_[id] = &target;
    return id;
}

void AlarmWindow::remove(std::uint64_t id) {
    targets_.erase(id);
}

LRESULT CALLBACK AlarmWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = static_cast<AlarmWindow*>(GetPropW(window, kClassName));
    if (self && message == kArm) {
        const auto target = self->targets_.find(static_cast<std::uint64_t>(l));
        if (target != self->targets_.end()) target->second->armNow(static_cast<std::uint32_t>(w));
        return 0;
    }
    if (self && (message == kRang || message == WM_TIMER)) {
        const auto id = static_cast<std::uint64_t>(message == kRang ? l : static_cast<LPARAM>(w));
        const auto target = self->targets_.find(id);
        if (target != self->targets_.end())
            target->second->rang(message == kRang
                                     ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(w))
                                     : std::nullopt);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

WinTicks::WinTicks()
    : DeadlineTicks(
          [this](std::function<void()> rang) -> std::unique_ptr<Alarm> {
              AlarmWindow& window = *this;
              return std::make_unique<MultimediaAlarm>(window, std::move(rang));
          },
          performanceCounterNow) {}

} // namespace orv
