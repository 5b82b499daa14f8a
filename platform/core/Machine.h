#pragma once

#include <string>

namespace orv {

// The name of the computer the program runs on, as the system names it on its network, in
// UTF-8; empty when the system does not tell it.
std::string computerName();
// The system the program runs on: "Linux" or "Windows".
std::string systemName();

} // namespace orv
