// The Windows program: reads its command line, wires the services to the form and runs the window.
#include "form/TForm1.h"
#include "platform/core/FastRandom.h"
#include "platform/core/Files.h"
#include "platform/core/Locale.h"
#include "platform/core/Machine.h"
#include "platform/core/StudyFolderRule.h"
#include "session/CommandLine.h"
#include "win32/WinClock.h"
#include "win32/WinDialogs.h"
#include "win32/WinLocale.h"
#include "win32/WinMonitors.h"
#include "win32/WinSound.h"
#include "win32/WinStudyFolder.h"
#include "win32/WinText.h"
#include "win32/WinTicks.h"
#include "win32/view/WinForm1Window.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace orv;

// Text for the user outside the window: to the console or the file the program's output goes
// to, when it has one (a console of its own or its parent's), else in a box.
void tell(const Bytes& text, bool error) {
    const std::wstring wide = wideFromCp1252(text);
    const DWORD which = error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    HANDLE out = GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE) {
        if (AttachConsole(ATTACH_PARENT_PROCESS)) out = GetStdHandle(which);
    }
    if (out && out != INVALID_HANDLE_VALUE) {
        DWORD mode = 0, written = 0;
        if (GetConsoleMode(out, &mode)) {
            if (WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written,
                              nullptr))
                return;
        } else {
            const std::string utf8 = cp1252ToUtf8(text);
            if (WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr))
                return;
        }
    }
    MessageBoxW(nullptr, wide.c_str(), programBoxCaption().c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    keepNumbersInCLocale(); // as the Linux program does, whatever a library sets
    // The arguments as the system gives them, in UTF-16: paths in the platform's form (UTF-8) for
    // the command line, its texts out again through the W functions.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> arguments;
    for (int i = 0; argv && i < argc; ++i)
        arguments.push_back(pathFromWide(argv[i]));
    LocalFree(argv);
    const CommandLine line = parseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Version:
        tell(versionText(ORVALEN_VERSION), false);
        return 0;
    case CommandLine::Action::Help:
        tell(helpText(), false);
        return 0;
    case CommandLine::Action::Error:
        tell("orvalen: " + line.error + "\r\n", true);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // The monitor is known before anything is loaded or any window opens.
    const MonitorChoice monitor = chooseMonitor(winMonitors(), line.monitor);
    if (!monitor.error.empty()) {
        tell("orvalen: " + monitor.error + "\r\n", true);
        return 2;
    }

    WinClock clock;
    FastRandom random;
    WinSound sound;
    WinDialogs dialogs;
    const StudyFolderChoice study = chooseWinStudyFolder(line.folder);
    std::vector<Bytes> sampleFiles(1);
    for (const char c : std::string_view(ORVALEN_SAMPLE_FILES)) {
        if (c == ',')
            sampleFiles.emplace_back();
        else
            sampleFiles.back().push_back(c);
    }
    // The samples lie beside the program, in a copied folder as in an installed one.
    if (const auto problem =
            prepareStudyFolder(study, programFolder(), sampleFiles, studyFolderCanBeWritten)) {
        dialogs.showError(*problem);
        return 1;
    }
    Bytes folder = study.path;
    if (!folder.ends_with('\\') && !folder.ends_with('/')) folder += nativeSeparator();
    TForm1 form({clock, random, sound, dialogs, folder, computerName(), line.recoverEveryComputer});

    WinForm1Window window(form, std::make_unique<WinTicks>(), readLocaleFormat);
    dialogs.setOwner(window.hwnd());
    window.finished = [] { PostQuitMessage(0); };
    window.create();
    window.showOnScreen(monitor.monitor);
    return window.run();
}
