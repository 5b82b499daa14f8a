#pragma once

// What the window tests send a window as the system would, and the loop that delivers it.
#include <windows.h>

namespace orv::test {

// Runs what the window's thread has been sent or posted.
inline void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A point of a window's client area as a mouse message carries it.
inline LPARAM pointParam(POINT p) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)),
                      static_cast<WORD>(static_cast<short>(p.y)));
}

} // namespace orv::test
