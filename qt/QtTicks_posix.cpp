// The timer descriptor wake-up, on Linux.
#include "QtTicksAlarm.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

namespace orv {

using std::chrono::nanoseconds;

namespace {

// The steady clock is the monotonic clock that timer descriptors count on.
class DescriptorAlarm : public DeadlineTicks::Alarm {
public:
    explicit DescriptorAlarm(std::function<void()> rang) : Alarm(std::move(rang)) {
        fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            // A descriptor that the loop saw ready before it was cancelled or set again has
            // nothing to read: the alarm did not ring.
            std::uint64_t expirations = 0;
            if (::read(fd_, &expirations, sizeof expirations) == sizeof expirations) rang_();
        });
    }
    ~DescriptorAlarm() override {
        notifier_.reset();
        ::close(fd_);
    }
    void set(nanoseconds at) override {
        itimerspec when{};
        // An absolute deadline already past expires at once; zero would disarm instead.
        const auto ns = std::max<std::int64_t>(at.count(), 1);
        when.it_value.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
        when.it_value.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
    }
    void cancel() override {
        const itimerspec off{};
        ::timerfd_settime(fd_, 0, &off, nullptr);
    }
    nanoseconds lead() const override { return std::chrono::microseconds(500); }

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

Wakeup bestWakeup() {
    return Wakeup::TimerDescriptor;
}

std::unique_ptr<DeadlineTicks::Alarm> descriptorAlarm(std::function<void()> rang) {
    return std::make_unique<DescriptorAlarm>(std::move(rang));
}

} // namespace orv
