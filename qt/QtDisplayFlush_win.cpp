// Windows draws a window's backing store with GDI, which may batch its calls: GdiFlush sends
// them to the system now.
#include "QtDisplayFlush.h"

#include <windows.h>

namespace orv {

void flushToDisplay() {
    GdiFlush();
}

void awaitDisplay() {
    // GdiFlush returns once the system has the calls; there is no server to wait for.
}

} // namespace orv
