#pragma once

// Other programs the tests read back through: Python's csv module, pdftotext, the installed
// command itself.

#include <string>

namespace orv::test {

struct CommandRun {
    int status = -1; // the exit status; -1 when it could not run or did not exit
    std::string output;
};

// Runs a shell command to its end and keeps what it wrote to its standard output (add " 2>&1" to
// the command for its errors too).
CommandRun runCommand(const std::string& command);

} // namespace orv::test
