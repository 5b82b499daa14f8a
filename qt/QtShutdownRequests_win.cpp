// Windows sends a window program no signals to end it: the end of the desktop session comes
// through the session manager, and a close through the window.
#include "QtShutdownRequests.h"

namespace orv {

void QtShutdownRequests::watchSignals() {}

} // namespace orv
