#include "Machine.h"

#include <windows.h>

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
