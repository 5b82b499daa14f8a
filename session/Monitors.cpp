/*
 * Sorts the reported monitors into a fixed order, then uses a position in that order as the number
 * that picks one or, when the number is too high, as the label in the refusal text.
 */
#include "Monitors.h"

#include <algorithm>
#include <string>

namespace orv {

std::vector<Monitor> numberMonitors(std::vector<Monitor> monitors) {
    // Monitors with equal corners, as when one mirrors another, compare equal and keep the order
    // they came in. A second monitor at left -1920 still follows a primary at 0.
    std::stable_sort(monitors.begin(), monitors.end(), [](const Monitor& a, const Monitor& b) {
        if (a.primary != b.primary) return a.primary;
        if (a.left != b.left) return a.left < b.left;
        return a.top < b.top;
    });
    return monitors;
}

MonitorChoice chooseMonitor(const std::vector<Monitor>& numbered, int asked) {
    MonitorChoice choice;
    // The front is the primary only if the list came through numberMonitors.
    if (asked < 0) {
        if (!numbered.empty()) choice.monitor = numbered.front();
        return choice;
    }
    // With two monitors, 1 is the last number taken; 2 falls through to the refusal.
    if (static_cast<std::size_t>(asked) < numbered.size()) {
        choice.monitor = numbered[static_cast<std::size_t>(asked)];
        return choice;
    }
    const std::string count = std::to_string(numbered.size());
    choice.error = "--tela " + std::to_string(asked) + W(": não há essa tela. ");
    if (numbered.empty())
        choice.error += W("O sistema não informa nenhuma tela.");
    else if (numbered.size() == 1)
        choice.error += "Este computador tem 1 tela:";
    else
        choice.error += "Este computador tem " + count + " telas:";
    for (std::size_t k = 0; k < numbered.size(); ++k) {
        const Monitor& m = numbered[k];
        choice.error += "\n  " + std::to_string(k) + ": " + std::to_string(m.width) + " x " +
                        std::to_string(m.height) + " em (" + std::to_string(m.left) + ", " +
                        std::to_string(m.top) + ")";
        if (m.primary) choice.error += ", a principal";
        if (!m.name.empty()) choice.error += ", " + m.name;
    }
    return choice;
}

} // namespace orv
