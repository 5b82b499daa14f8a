#pragma once

#include "Shared.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orv::screen {

constexpr std::int64_t kMs = 1'000'000;

// A process the probe starts. It is killed when the probe dies, and killed and reaped when the
// object goes unless it has ended by then.
class Child {
public:
    struct Setup {
        std::vector<std::string> argv;
        std::vector<std::string> setEnv;   // NAME=VALUE, replacing the probe's own
        std::vector<std::string> unsetEnv; // names left out
        std::string logFile;               // its stdout and stderr; empty: the probe's stderr
        bool pipeStdin = false;            // writable through stdinFd()
        bool pipeStdout = false;           // readable through stdoutFd() (stderr to the log)
        int passFd = -1;                   // given to the child as descriptor 3
    };
    explicit Child(const Setup& setup);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    int stdinFd() const { return in_; }
    int stdoutFd() const { return out_; }
    void closeStdin();
    void signal(int sig) const;
    // The wait status once it has ended, or nullopt when it is still running at the deadline.
    std::optional<int> waitUntil(std::int64_t deadlineNs);
    // "exited with status 1", "ended by signal: Killed", "still running".
    std::string howEnded() const;

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::optional<int> status_;
};

// An Xvfb of its own, started as scripts/bench.sh starts one: it takes the first free display,
// writes its number once it accepts connections (-displayfd), and does not reset when its last
// client leaves (-noreset), since each measured program is its only other client.
class Xvfb {
public:
    Xvfb(int width, int height, const std::string& logFile);
    // Ends the server as a desktop would, so that it removes its lock file and socket.
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }

private:
    std::optional<Child> server_;
    std::string display_;
};

// Waits until the process has used no processor time for quietMs (as /proc counts it, in clock
// ticks); false when it is still busy at the deadline or has gone.
bool waitIdle(pid_t pid, int quietMs, std::int64_t deadlineNs);

// All of a descriptor's bytes up to its end, or up to the deadline.
std::string readAll(int fd, std::int64_t deadlineNs);
// The last line of a text file that is not empty, for a reason in an error message.
std::string lastLine(const std::string& file);

} // namespace orv::screen
