/*
 * Finishes error texts for display.
 */
#include "Error.h"

namespace orv {

std::string errorBoxText(const std::string& message) {
    // Unsigned, so bytes above 0x7F also gain the stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

} // namespace orv
