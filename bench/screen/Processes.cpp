/*
 * Starts child processes with fork and exec, talks to them through pipes and follows them until
 * they are reaped. A wait status is stored once waitpid delivers it, and signalling, waiting and
 * clean-up look at that stored status before they touch the pid. The X server is one such child:
 * its display number comes back through a pipe it holds as descriptor 3. Idle detection stands
 * apart and compares a process's processor times from /proc.
 */
#include "Processes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::screen {

namespace {

bool named(const std::string& entry, const std::string& name) {
    return entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=';
}

std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

Child::Child(const Setup& setup) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        bool drop = false;
        for (const std::string& n : setup.unsetEnv)
            drop = drop || named(v, n);
        for (const std::string& s : setup.setEnv)
            drop = drop || named(v, nameOf(s));
        if (!drop) env.push_back(v);
    }
    env.insert(env.end(), setup.setEnv.begin(), setup.setEnv.end());
    // These arrays only point into env and args, so both must keep their size and stay alive until
    // the exec.
    std::vector<char*> envp, argv;
    for (std::string& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = setup.argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int log = -1;
    if (!setup.logFile.empty()) {
        log = ::open(setup.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log < 0) throw std::runtime_error("cannot write " + setup.logFile);
    }
    // Close-on-exec on both ends leaves the child just the copies made by dup2 below, which does
    // not carry the flag over. A child still holding the write end of its own stdin would never
    // see its end.
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if ((setup.pipeStdin && ::pipe2(inPipe, O_CLOEXEC) != 0) ||
        (setup.pipeStdout && ::pipe2(outPipe, O_CLOEXEC) != 0))
        throw std::runtime_error("no pipe");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork");
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after the prctl call. One that died
        // before it shows as a changed parent pid.
        if (::getppid() != parent) ::_exit(127);
        // dup2 onto the same number does nothing, so a descriptor that is already 3 needs its
        // close-on-exec flag cleared by hand.
        if (setup.passFd == 3)
            ::fcntl(3, F_SETFD, 0);
        else if (setup.passFd >= 0)
            ::dup2(setup.passFd, 3);
        if (inPipe[0] >= 0) ::dup2(inPipe[0], 0);
        if (outPipe[1] >= 0)
            ::dup2(outPipe[1], 1);
        else if (log >= 0)
            ::dup2(log, 1);
        if (log >= 0) ::dup2(log, 2);
        ::execvpe(argv[0], argv.data(), envp.data());
        const char* why = std::strerror(errno);
        ::dprintf(2, "cannot start %s: %s\n", argv[0], why);
        ::_exit(127);
    }
    if (log >= 0) ::close(log);
    if (inPipe[0] >= 0) {
        ::close(inPipe[0]);
        in_ = inPipe[1];
    }
    if (outPipe[1] >= 0) {
        ::close(outPipe[1]);
        out_ = outPipe[0];
    }
}

Child::~Child() {
    closeStdin();
    if (out_ >= 0) ::close(out_);
    // Without a stored status the child has not been reaped, so the pid is still its own, even if
    // it has already ended.
    if (!status_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void Child::closeStdin() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

void Child::signal(int sig) const {
    if (!status_) ::kill(pid_, sig);
}

// Polls every 5 ms without blocking. The child is checked before the clock, so a deadline already
// past still gives one look, and a stored status is returned at once by later calls.
std::optional<int> Child::waitUntil(std::int64_t deadlineNs) {
    while (!status_) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = status;
            break;
        }
        if (r < 0 && errno != EINTR) throw std::runtime_error("cannot wait for a child");
        if (nowNs() >= deadlineNs) break;
        const timespec pause{0, 5 * kMs};
        ::nanosleep(&pause, nullptr);
    }
    return status_;
}

std::string Child::howEnded() const {
    if (!status_) return "still running";
    if (WIFEXITED(*status_)) return "exited with status " + std::to_string(WEXITSTATUS(*status_));
    if (WIFSIGNALED(*status_))
        return std::string("ended by signal: ") + ::strsignal(WTERMSIG(*status_));
    return "ended";
}

namespace {

std::string readFrom(int fd, std::int64_t deadlineNs, bool untilLine) {
    std::string text;
    for (;;) {
        const std::int64_t left = deadlineNs - nowNs();
        pollfd p{fd, POLLIN, 0};
        // Rounded up to a whole millisecond: with 400,000 ns left the division gives 0, and poll
        // would return at once instead of waiting 1 ms.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left / kMs) + 1) <= 0) break;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (untilLine && text.find('\n') != std::string::npos) break;
    }
    return text;
}

} // namespace

std::string readAll(int fd, std::int64_t deadlineNs) {
    return readFrom(fd, deadlineNs, false);
}

Xvfb::Xvfb(int width, int height, const std::string& logFile) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    Child::Setup s;
    s.argv = {
        "Xvfb",      "-displayfd", "3",
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    s.logFile = logFile;
    s.passFd = fds[1];
    // The parent's write end is closed right after this, so a server that dies early ends the read
    // below at once rather than after 30 s.
    server_.emplace(s);
    ::close(fds[1]);
    // The server keeps its end open: read its one line, not to the end.
    const std::string number = readFrom(fds[0], nowNs() + 30'000 * kMs, true);
    ::close(fds[0]);
    const std::size_t end = number.find('\n');
    if (number.empty() || end == std::string::npos)
        throw std::runtime_error(std::string("Xvfb did not start: ").append(lastLine(logFile)));
    char name[32];
    std::snprintf(name, sizeof name, ":%d", std::stoi(number));
    display_ = name;
}

namespace {

// User and system time of a process in clock ticks, or -1 when it has gone.
long long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // The name in parentheses may hold spaces: the fields are counted after its closing one.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // The text now starts at field 3, the process state, so the count starts there too; 14 and 15
    // are user and system time.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

} // namespace

bool waitIdle(pid_t pid, int quietMs, std::int64_t deadlineNs) {
    long long before = cpuTicks(pid);
    while (before >= 0) {
        const std::int64_t wake = nowNs() + quietMs * kMs;
        // A quiet period that cannot finish in time is not begun: with 150 ms left and quietMs 200
        // the answer is false at once.
        if (wake > deadlineNs) return false;
        const timespec pause{static_cast<time_t>(quietMs / 1000),
                             static_cast<long>(quietMs % 1000) * kMs};
        ::nanosleep(&pause, nullptr);
        const long long after = cpuTicks(pid);
        if (after == before) return true;
        // A process that has gone gives -1 here, which differs from before and ends the loop with
        // false.
        before = after;
    }
    return false;
}

Xvfb::~Xvfb() {
    // If the server outlasts the 5 s, the destructor of server_ kills it.
    server_->signal(SIGTERM);
    server_->waitUntil(nowNs() + 5'000 * kMs);
}

std::string lastLine(const std::string& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? "no message" : last;
}

} // namespace orv::screen
