#pragma once

#include <windows.h>

#include <functional>

namespace orv {

// Turns the requests to end the program that do not come through the window's own close command,
// the end of the user's session (log off, shut down: WM_QUERYENDSESSION, then WM_ENDSESSION), into
// the window's close request, so that a running session is saved as on Alt+F4.
class WinShutdownRequests {
public:
    // What the window's driver answers: whether the window may go now (the close request, which
    // saves the record); whether it goes when the system ends the program whatever was answered
    // (one more try when nothing runs); whether it is closing already.
    struct Close {
        std::function<bool()> mayClose;
        std::function<bool()> lastChance;
        std::function<bool()> closing;
    };

    WinShutdownRequests(HWND window, Close close) : window_(window), close_(std::move(close)) {}

    // A message of the window: true for a request to end, answered in result. The window is
    // destroyed once it may go.
    bool message(UINT msg, WPARAM wp, LRESULT& result);

private:
    HWND window_;
    Close close_;
};

} // namespace orv
