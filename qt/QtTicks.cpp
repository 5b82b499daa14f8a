/*
 * Gives DeadlineTicks the alarms that wake Qt's event loop: a timer descriptor where asked for and
 * available, otherwise a single-shot QTimer that is set again until its deadline is near.
 */
#include "QtTicks.h"

#include "QtTicksAlarm.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace orv {

using std::chrono::nanoseconds;

namespace {

nanoseconds steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

class LoopTimerAlarm : public DeadlineTicks::Alarm {
public:
    explicit LoopTimerAlarm(std::function<void()> rang) : Alarm(std::move(rang)) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // A timeout can come early, as arm() shortens long waits; with more than 1 ms left the
            // alarm goes back to waiting instead of ringing.
            if (at_ - steadyNow() > std::chrono::milliseconds(1)) {
                arm();
                return;
            }
            rang_();
        });
    }
    void set(nanoseconds at) override {
        at_ = at;
        arm();
    }
    void cancel() override { timer_.stop(); }
    nanoseconds lead() const override { return std::chrono::microseconds(1500); }

private:
    void arm() {
        using std::chrono::milliseconds;
        // A deadline already past gives 0, a timeout on the loop's next pass. A 200 ms wait is
        // first set to 180 ms; the 20 ms or so left are then set uncut.
        const nanoseconds wait = std::max(at_ - steadyNow(), nanoseconds(0));
        // A wait of seconds on the loop's timer ends milliseconds late: it is cut short and set
        // again for the rest. Whole milliseconds, rounded down: the loop may round up.
        const nanoseconds first = wait > milliseconds(50) ? wait - milliseconds(20) : wait;
        timer_.start(static_cast<int>(std::chrono::duration_cast<milliseconds>(first).count()));
    }

    nanoseconds at_{0};
    QTimer timer_;
};

} // namespace

QtTicks::QtTicks(Wakeup wakeup, Clock clock)
    : DeadlineTicks(
          [wakeup](std::function<void()> rang) {
              std::unique_ptr<Alarm> alarm;
              // rang is copied here, not moved, since the fallback below still needs it when
              // descriptorAlarm returns null.
              if (wakeup == Wakeup::TimerDescriptor) alarm = descriptorAlarm(rang);
              if (!alarm) alarm = std::make_unique<LoopTimerAlarm>(std::move(rang));
              return alarm;
          },
          std::move(clock)) {}

} // namespace orv
