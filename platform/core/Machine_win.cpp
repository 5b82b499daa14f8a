#include "Machine.h"

#include <windows.h>

#include <vector>

namespace orv {

namespace {

std::string utf8Of(const wchar_t* text, DWORD length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                        nullptr);
    return out;
}

} // namespace

NativePath runningProgramFolder() {
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A path that filled the buffer may have been cut: a larger buffer is tried.
        if (n < path.size()) {
            DWORD end = n;
            while (end > 0 && path[end - 1] != L'\\' && path[end - 1] != L'/')
                --end;
            return utf8Of(path.data(), end > 0 ? end - 1 : 0);
        }
        path.resize(path.size() * 2);
    }
}

NativePath userHomeFolder() {
    const DWORD size = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
    if (size == 0) return {};
    std::vector<wchar_t> value(size);
    const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", value.data(), size);
    return n < size ? utf8Of(value.data(), n) : NativePath{};
}

std::string computerName() {
    // The DNS host name, as a lab's shared folder and network know the computer; else the
    // NetBIOS name.
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 256] = {};
    DWORD length = sizeof name / sizeof name[0];
    if (GetComputerNameExW(ComputerNameDnsHostname, name, &length)) return utf8Of(name, length);
    length = sizeof name / sizeof name[0];
    if (GetComputerNameW(name, &length)) return utf8Of(name, length);
    return {};
}

std::string systemName() {
    return "Windows";
}

} // namespace orv
