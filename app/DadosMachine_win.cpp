/*
 * Gives orvalen-dados its arguments, its text output and the facts a merge needs, taken from the
 * Windows API. Text is UTF-8 inside and UTF-16 at the system's edge, so arguments, console output
 * and locale strings are converted on the way. The description of the machine takes its time and
 * file stamp from one clock reading.
 */
#include "DadosMachine.h"

#include "platform/core/StudyFolderRule.h"
#include "session/RecordReader.h"
#include "session/TrialTable.h"
#include "study/Report.h"
#include "win32/WinStudyFolder.h"
#include "win32/WinText.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

namespace orv::dados {

namespace {

// To the console through the W functions; to a file or a pipe as UTF-8, as the tables are.
void writeTo(DWORD which, const std::string& text) {
    const HANDLE out = GetStdHandle(which);
    // A process without a console or redirection may have no such handle; the text is then
    // dropped.
    if (!out || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for a file or
    // pipe.
    if (GetConsoleMode(out, &mode)) {
        const std::wstring wide = wideFromPath(text);
        WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

std::wstring localeInfo(LCTYPE type) {
    // The size counts the closing null: "dd/MM/yyyy" gives 11, and the text is cut to 10.
    const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
    if (size <= 0) return {};
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size) <= 0) return {};
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

std::uint64_t ticksOf(const FILETIME& t) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

} // namespace

std::vector<std::string> commandArguments(int, char*[]) {
    // The arguments as the system gives them, in UTF-16, not through the code page.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> arguments;
    // Starts at 1 to leave out the program's name; a null argv gives an empty list.
    for (int i = 1; argv && i < argc; ++i)
        arguments.push_back(pathFromWide(argv[i]));
    LocalFree(argv);
    return arguments;
}

void writeOut(const std::string& text) {
    writeTo(STD_OUTPUT_HANDLE, text);
}

void writeErr(const std::string& text) {
    writeTo(STD_ERROR_HANDLE, text);
}

void describeMachine(study::Environment& env) {
    // The study folder of orvalen.exe: Documents\Orvalen for an installed program.
    env.defaultInput = recordsFolderOf(chooseWinStudyFolder({}).path);
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) {
        env.localeName = utf8FromWide(name);
        // "pt-BR" becomes "pt_BR", the form the POSIX side gives.
        for (char& c : env.localeName)
            if (c == '-') c = '_';
    }
    env.localeOrder = dateOrderOfFormat(utf8FromWide(localeInfo(LOCALE_SSHORTDATE)));

    SYSTEMTIME utcTime{}, localTime{};
    GetSystemTime(&utcTime);
    // Converted from utcTime, not read anew, so that no time passes between the two.
    SystemTimeToTzSpecificLocalTime(nullptr, &utcTime, &localTime);
    FILETIME utc{}, local{};
    // At UTC-3 the difference is -108,000,000,000, which gives -180 minutes; it is taken signed
    // because it can be negative.
    SystemTimeToFileTime(&utcTime, &utc);
    SystemTimeToFileTime(&localTime, &local);
    // Both are counts of 100 ns of the same millisecond; their difference is the offset from UTC.
    const auto offset = static_cast<int>(
        (static_cast<std::int64_t>(ticksOf(local)) - static_cast<std::int64_t>(ticksOf(utc))) /
        600000000);
    const SYSTEMTIME& t = localTime;
    env.now = isoTime({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds},
                      offset);
    char stamp[32] = {};
    std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    env.stamp = stamp;
    DWORD mode = 0;
    env.terminal = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    env.report = [](const std::string& path, const std::vector<study::Session>& sessions,
                    const study::MergeInfo& info,
                    std::string& error) { return study::writeReport(path, sessions, info, error); };
}

} // namespace orv::dados
