#pragma once

#include "TickSource.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace orv {

// Milliseconds to wait, from now, for the next tick of a period that started at start and has
// delivered ticks ticks. A timer more than a whole interval late skips the deadlines it missed
// (ticks grows) but still fires once at once, as a message-loop timer does.
long long nextTickDelay(std::chrono::nanoseconds start, long long& ticks, int intervalMs,
                        std::chrono::nanoseconds now);

// The form's timers on Qt's precise single-shot timers, against absolute deadlines.
class PreciseTicks : public QObject, public TickSource {
public:
    void attach(std::vector<Timer> timers) override;
    void update() override;

private:
    using Steady = std::chrono::steady_clock;
    struct Running {
        Timer timer;
        QTimer qt;
        bool active = false;
        std::uint64_t period = 0;
        int interval = 0;
        std::chrono::nanoseconds start{0};
        long long ticks = 0;
    };

    static std::chrono::nanoseconds now();
    void schedule(Running& r);
    void fire(Running& r);

    std::vector<std::unique_ptr<Running>> timers_;
    // The moment the tick being handled was due: a period restarted by its handler starts there.
    std::optional<std::chrono::nanoseconds> tickDue_;
};

} // namespace orv
