#pragma once

#include "platform/core/Text.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace orv {

// A monitor as the window system reports it, in the pixels of the desktop that spans them all.
struct Monitor {
    Bytes name; // the system's name for it ("\\.\DISPLAY2", "HDMI-1"), perhaps empty
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    std::size_t source = 0; // its place in the toolkit's own list
};

// The monitors in the order --tela numbers them from 0: the primary first, then the others from
// left to right, and top to bottom where they stand one above the other. Both windows number
// them this way, whatever order their system lists them in.
[[nodiscard]] std::vector<Monitor> numberMonitors(std::vector<Monitor> monitors);

// The monitor a session fills: the one --tela asked for (-1: not asked, the primary), or the
// Portuguese text refusing a number past the last, which names the monitors there are. Without
// any monitor reported and none asked for, neither: the toolkit's own choice stands.
struct MonitorChoice {
    std::optional<Monitor> monitor;
    Bytes error;
};
[[nodiscard]] MonitorChoice chooseMonitor(const std::vector<Monitor>& numbered, int asked);

} // namespace orv
