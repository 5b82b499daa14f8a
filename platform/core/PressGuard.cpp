/*
 * Remembers the press of a click that changed what is shown, and drops a press on another control
 * that would form a double-click with it. The window must call eventRan after running the release,
 * since that is what sets the guard.
 */
#include "PressGuard.h"

#include <cstdlib>

namespace orv {

bool PressGuard::formsDoubleClick(const Press& p, const Press& first) const {
    return p.time - first.time < rule_.interval && std::abs(p.x - first.x) <= rule_.distanceX &&
           std::abs(p.y - first.y) <= rule_.distanceY;
}

bool PressGuard::press(const Press& p, bool doubleClickMessage) {
    if (guard_) {
        if (!formsDoubleClick(p, *guard_)) {
            // Any later press forms a double-click with this one, if with any.
            guard_.reset();
        } else if (p.control != guard_->control) {
            dropping_ = true;
            return true;
        }
    }
    dropping_ = false;
    releaseLast_ = false;
    // A double-click message leaves the remembered press as it was.
    if (!doubleClickMessage) lastPress_ = p;
    return false;
}

bool PressGuard::release() {
    if (dropping_) {
        dropping_ = false;
        return true;
    }
    releaseLast_ = true;
    return false;
}

void PressGuard::eventRan(bool changedWhatIsShown) {
    if (releaseLast_ && changedWhatIsShown) guard_ = lastPress_;
}

} // namespace orv
