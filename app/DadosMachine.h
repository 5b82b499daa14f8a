#pragma once

// What orvalen-dados takes from the system it runs on, one file for each system
// (DadosMachine_posix.cpp, DadosMachine_win.cpp): its arguments, where its texts go, and the
// machine's study folder, language, clock and report.

#include "study/Command.h"

#include <string>
#include <vector>

namespace orv::dados {

// The arguments after the program's name, each in the platform's form of a path.
[[nodiscard]] std::vector<std::string> commandArguments(int argc, char* argv[]);

// Writes UTF-8 text to the standard output or error, as the console or the file behind it takes it.
void writeOut(const std::string& text);
void writeErr(const std::string& text);

// Fills in what a merge needs of the machine: the study's registro/ folder by the study-folder
// rule of the session program, the language's name and date order, the moment, whether the
// errors go to a terminal, and the report where this build draws one.
void describeMachine(study::Environment& env);

} // namespace orv::dados
