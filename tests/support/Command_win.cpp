/*
 * Runs other programs and collects their standard output, turning UTF-8 texts into the wide
 * strings Windows takes. A shell command goes through _wpopen; a program with arguments is quoted
 * into one command line and started directly, its output read from a pipe. Either way the status
 * stays -1 when the start fails.
 */
#include "Command.h"

#include <cstdio>
#include <windows.h>

namespace orv::test {

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only measures; with the length given, no terminator is counted.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// The text as one argument of a command line, as the C runtime splits it: quoted when it holds
// a blank or a quote, a quote inside escaped, and the backslashes before a quote doubled.
std::wstring quoted(const std::wstring& text) {
    if (!text.empty() && text.find_first_of(L" \t\n\v\"") == std::wstring::npos) return text;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become five, four for the pair and one for the quote;
        // before other characters they stay two.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    // Doubled, or a text ending in a backslash would escape the closing quote.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

std::string readToEnd(HANDLE from) {
    std::string out;
    char buf[4096];
    DWORD n = 0;
    // ReadFile fails once every write end is closed, which ends the loop.
    while (ReadFile(from, buf, sizeof buf, &n, nullptr) && n > 0)
        out.append(buf, n);
    return out;
}

} // namespace

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    // Binary mode keeps the line ends as the command wrote them.
    FILE* pipe = _wpopen(wide(command).c_str(), L"rb");
    if (!pipe) return run;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe))
        run.output.append(buf, n);
    run.status = _pclose(pipe);
    return run;
}

CommandRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    CommandRun run;
    const std::wstring path = wide(program);
    std::wstring line = quoted(path);
    for (const auto& a : arguments) {
        line += L' ';
        line += quoted(wide(a));
    }

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
    // The pipe was created with both ends inheritable; the child needs only the write end.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writeEnd;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it gets the string's own writable
    // buffer.
    const bool started = CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &start, &process) != 0;
    CloseHandle(writeEnd); // the pipe ends when the program's copy of it closes
    if (started) {
        // Read before waiting: a child that fills the pipe blocks until someone reads, and would
        // never exit.
        run.output = readToEnd(readEnd);
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) run.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

} // namespace orv::test
