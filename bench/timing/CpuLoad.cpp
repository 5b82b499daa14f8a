/*
 * Forks a child that counts in an endless loop, and kills and reaps it when the object goes.
 */
#include "CpuLoad.h"

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orv::bench {

CpuLoad::CpuLoad(bool on) {
    if (!on) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("cannot start the load process");
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that ended before the prctl call sends no death signal; the changed parent pid
        // shows it.
        if (::getppid() != parent) ::_exit(0);
        volatile unsigned long long spin = 0;
        for (;;)
            spin = spin + 1;
    }
}

CpuLoad::~CpuLoad() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

} // namespace orv::bench
