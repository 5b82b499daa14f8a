/*
 * Answers each question about the machine with a fresh system call, keeping no state between
 * calls.
 */
#include "Machine.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace orv {

NativePath runningProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // "/opt/app/bin/run" gives "/opt/app/bin".
    return program.parent_path().string();
}

NativePath userHomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, so found is tested too; pw_dir points into buffer.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string computerName() {
    char name[256] = {};
    // The last byte stays zero, so a cut name still ends.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string systemName() {
    return "Linux";
}

} // namespace orv
