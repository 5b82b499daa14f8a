#pragma once

#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <string>
#include <vector>

namespace orv {

// What the program's command line asks for. Arguments it does not know are left to the toolkit
// (Qt's -platform, say).
struct CommandLine {
    enum class Action { Run, Version, Help, Error };
    Action action = Action::Run;
    NativePath folder;                 // --pasta, empty when not given
    bool recoverEveryComputer = false; // --recuperar
    Bytes error;                       // for Action::Error
};

// arguments: the program's name, then what it was given, each in the platform's form of a path.
[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --version and --help print. These and the error are Portuguese text, Windows-1252 as every
// text of the program: each toolkit's entry writes them in its console's encoding.
Bytes versionText(const std::string& version);
Bytes helpText();

} // namespace orv
