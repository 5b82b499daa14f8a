// Windows has no timer descriptors: the loop's precise timer wakes it.
#include "QtTicksAlarm.h"

namespace orv {

Wakeup bestWakeup() {
    return Wakeup::LoopTimer;
}

std::unique_ptr<DeadlineTicks::Alarm> descriptorAlarm(std::function<void()>) {
    return nullptr;
}

} // namespace orv
