#pragma once

#include <sys/types.h>

namespace orv::bench {

// Keeps one core busy while it lives: a child process that spins, as another program hogging the
// machine would. The child dies with us, even when we crash.
class CpuLoad {
public:
    explicit CpuLoad(bool on);
    ~CpuLoad();
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

    bool on() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

} // namespace orv::bench
