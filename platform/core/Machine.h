#pragma once

#include "Files.h"

#include <string>

namespace orv {

// The name of the computer the program runs on, as the system names it on its network, in
// UTF-8; empty when the system does not tell it.
std::string computerName();
// The system the program runs on: "Linux" or "Windows".
std::string systemName();

// The folder of the running program, in the platform's form, without a separator at its end;
// empty when the system does not tell it.
[[nodiscard]] NativePath runningProgramFolder();

// The user's home folder ($HOME, else the user's entry in the system's list of users; on Windows
// the user's profile folder); empty when the system does not tell it.
[[nodiscard]] NativePath userHomeFolder();

} // namespace orv
