#pragma once

#include <windows.h>

namespace orv {

// Draws what has changed in the window and in every window on it now, in one pass, rather than
// when the loop next finds nothing else to do, and hands GDI's drawing to the display. Returns
// whether the window is on screen: a hidden window shows nothing.
bool drawNow(HWND window);

} // namespace orv
