/*
 * Collects the monitors through a system callback that fills the caller's vector, then hands the
 * list to numberMonitors.
 */
#include "WinMonitors.h"

#include "win32/WinText.h"

#include <windows.h>

#include <string>
#include <utility>

namespace orv {

namespace {

BOOL CALLBACK noteMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
    auto& monitors = *reinterpret_cast<std::vector<Monitor>*>(list);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    // TRUE keeps the enumeration going: a monitor that cannot be described is left out, but not
    // those after it.
    if (!GetMonitorInfoW(handle, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    // size() is read before the element goes in: the first monitor kept gets 0, the next 1.
    monitors.push_back({cp1252FromWide(info.szDevice), static_cast<int>(r.left),
                        static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                        static_cast<int>(r.bottom - r.top),
                        (info.dwFlags & MONITORINFOF_PRIMARY) != 0, monitors.size()});
    return TRUE;
}

} // namespace

std::vector<Monitor> winMonitors() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &noteMonitor, reinterpret_cast<LPARAM>(&monitors));
    return numberMonitors(std::move(monitors));
}

} // namespace orv
