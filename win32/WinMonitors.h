#pragma once

#include "session/Monitors.h"

namespace orv {

// The monitors as the system reports them (EnumDisplayMonitors), numbered as --tela numbers them
// (session/Monitors.h); each one's name is its display device ("\\.\DISPLAY2").
[[nodiscard]] std::vector<Monitor> winMonitors();

} // namespace orv
