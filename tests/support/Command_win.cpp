#include "Command.h"

#include <cstdio>
#include <windows.h>

namespace orv::test {

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                      nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

} // namespace

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = _wpopen(wide(command).c_str(), L"rb");
    if (!pipe) return run;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        run.output.append(buf, n);
    run.status = _pclose(pipe);
    return run;
}

} // namespace orv::test
