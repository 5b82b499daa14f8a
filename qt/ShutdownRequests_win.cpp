// Windows sends a window program no signals to end it: the end of the desktop session comes
// through the session manager, and a close through the window.
#include "ShutdownRequests.h"

namespace orv {

void ShutdownRequests::watchSignals() {}

} // namespace orv
