#pragma once

#include "session/Monitors.h"

class QScreen;

namespace orv {

// The monitors as Qt reports them, numbered as --tela numbers them (session/Monitors.h); each
// one's source is its place in QGuiApplication::screens().
[[nodiscard]] std::vector<Monitor> qtMonitors();
// The screen of one of them; nullptr if it is gone.
[[nodiscard]] QScreen* qtScreenOf(const Monitor& monitor);

} // namespace orv
