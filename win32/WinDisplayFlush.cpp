#include "WinDisplayFlush.h"

namespace orv {

bool drawNow(HWND window) {
    if (!window || !IsWindowVisible(window)) return false;
    // A step's picture is to change at its deadline, and a panel as the click is handled.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    return true;
}

} // namespace orv
