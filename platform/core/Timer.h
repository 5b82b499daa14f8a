#pragma once

#include <cstdint>
#include <string>

namespace orv {

// A message-loop timer as the handlers see it. The tick source (the Qt layer, or a test's virtual
// clock) reads this state after every event; period() grows whenever the running period must
// start again from that moment.
class TTimer {
public:
    TTimer(std::string name, bool enabled, int interval)
        : name_(std::move(name)), enabled_(enabled), interval_(interval) {}

    const std::string& name() const { return name_; }
    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    std::uint64_t period() const { return period_; }

    // Enabling a stopped timer starts its period now; enabling a running one changes nothing.
    void setEnabled(bool on) {
        if (on && !enabled_) ++period_;
        enabled_ = on;
    }
    // A different interval restarts the period; the same one leaves it running.
    void setInterval(int ms) {
        if (ms == interval_) return;
        interval_ = ms;
        ++period_;
    }

private:
    std::string name_;
    bool enabled_;
    int interval_;
    std::uint64_t period_ = 0;
};

// Whether a tick goes before another: the earlier deadline first, and of two falling due at the
// same moment the shorter interval first. A short timer counts the time gone by up to that
// moment, and a longer one due with it ends a step that may start a new count (the end of the
// last blackout starts the final rating's count at 0): the other way round, the tick that closes
// the old count would land in the new one. Of equal intervals neither goes first, and the timer
// attached first is delivered first.
template <class Moment>
bool tickGoesFirst(Moment due, int interval, Moment otherDue, int otherInterval) {
    if (due != otherDue) return due < otherDue;
    return interval < otherInterval;
}

} // namespace orv
