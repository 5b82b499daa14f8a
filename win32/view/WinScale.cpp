#include "WinScale.h"

namespace orv {

WinScale WinScale::of(HWND w) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up once: older systems lack it, and a program that named it would not start there.
    static const auto dpiForWindow = [] {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        FARPROC f = user32 ? GetProcAddress(user32, "GetDpiForWindow") : nullptr;
        return reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(f));
    }();
    if (dpiForWindow && w) {
        if (const UINT dpi = dpiForWindow(w)) return WinScale(static_cast<int>(dpi));
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return WinScale(dpi);
}

} // namespace orv
