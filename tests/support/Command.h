#pragma once

// Other programs the tests read back through: Python's csv module, pdftotext, the installed
// command itself.

#include <string>
#include <vector>

namespace orv::test {

struct CommandRun {
    int status = -1; // the exit status; -1 when it could not run or did not exit
    std::string output;
};

// Runs a shell command to its end and keeps what it wrote to its standard output (add " 2>&1" to
// the command for its errors too).
CommandRun runCommand(const std::string& command);

// Runs the program at the path with the arguments, each handed over as it is (no shell reads
// them), to its end, and keeps what it wrote to its standard output. Texts are UTF-8.
CommandRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace orv::test
