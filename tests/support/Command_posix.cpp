#include "Command.h"

#include <cstdio>
#include <sys/wait.h>

namespace orv::test {

namespace {

// The text as one word of the shell: inside single quotes nothing is special but the quote.
std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        run.output.append(buf, n);
    const int status = ::pclose(pipe);
    run.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

CommandRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = quoted(program);
    for (const auto& a : arguments) {
        command += ' ';
        command += quoted(a);
    }
    return runCommand(command);
}

} // namespace orv::test
