#include "WinShutdownRequests.h"

namespace orv {

bool WinShutdownRequests::message(UINT msg, WPARAM wp, LRESULT& result) {
    result = 0;
    switch (msg) {
    case WM_QUERYENDSESSION:
        // Saved now, as a close saves it: the session may not end before that.
        result = close_.mayClose() ? TRUE : FALSE;
        return true;
    case WM_ENDSESSION:
        // The session ends whatever was answered: one more try, whose failure is shown too.
        if ((wp != FALSE && close_.lastChance()) || close_.closing()) DestroyWindow(window_);
        return true;
    default:
        return false;
    }
}

} // namespace orv
