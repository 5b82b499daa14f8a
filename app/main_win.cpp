// The Windows program: reads its command line, wires the services to the form and runs the window.
//
// STAND-IN: the services below marked "stand-in" are the least the program needs to run until
// the Windows services (WinClock, WinDialogs, WinSound, readLocaleFormat, WinTicks,
// chooseWinStudyFolder and prepareStudyFolder) are in win32/; each is then replaced by its
// service, and this file keeps only the wiring.
#include "form/TForm1.h"
#include "platform/core/DeadlineTicks.h"
#include "platform/core/Error.h"
#include "platform/core/FastRandom.h"
#include "platform/core/Files.h"
#include "platform/core/FilesNative.h"
#include "platform/core/Machine.h"
#include "session/CommandLine.h"
#include "win32/WideText.h"
#include "win32/view/WinForm1Window.h"

#include <windows.h>

#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace orv;

// The program's own name as boxes show it: the executable's name without folder and extension,
// its first letter as it is and the rest in lower case.
std::wstring programTitle() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    std::wstring name = std::filesystem::path(path).stem().wstring();
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<wchar_t>(towlower(name[i]));
    return name;
}

// The executable's folder, with a trailing separator, in the platform's form.
Bytes programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return fromNative(std::filesystem::path(path).parent_path()) + nativeSeparator();
}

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
    MessageBoxW(nullptr, wide.c_str(), programTitle().c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

// STAND-IN for WinClock: local time from the system, the monotonic count from the performance
// counter.
class StandInClock : public Clock {
public:
    DateTime now() override {
        SYSTEMTIME t;
        GetLocalTime(&t);
        return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    }
    int utcOffsetMinutes() override {
        TIME_ZONE_INFORMATION tz;
        const DWORD which = GetTimeZoneInformation(&tz);
        long bias = tz.Bias;
        if (which == TIME_ZONE_ID_DAYLIGHT) bias += tz.DaylightBias;
        if (which == TIME_ZONE_ID_STANDARD) bias += tz.StandardBias;
        return static_cast<int>(-bias);
    }
    std::int64_t monotonicMicroseconds() override {
        LARGE_INTEGER count, frequency;
        QueryPerformanceCounter(&count);
        QueryPerformanceFrequency(&frequency);
        return count.QuadPart / frequency.QuadPart * 1000000 +
               count.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
    }
};

// STAND-IN for WinSound: the file by path, without waiting; the system's default sound for a file
// it cannot play.
class StandInSound : public SoundPlayer {
public:
    void play(const Bytes& path) override {
        const std::wstring file = wideFromPath(path);
        PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
    }
};

// STAND-IN for WinDialogs: the system's message box and file dialogs.
class StandInDialogs : public Dialogs {
public:
    void showError(const Bytes& text) override { box(errorBoxText(text), MB_ICONERROR); }
    void showInfo(const Bytes& text) override { box(text, MB_ICONINFORMATION); }
    std::optional<Bytes> openFile(FileDialogState& d) override { return ask(d, false); }
    std::optional<Bytes> saveFile(FileDialogState& d) override { return ask(d, true); }

private:
    static void box(const Bytes& text, UINT icon) {
        MessageBoxW(GetActiveWindow(), wideFromCp1252(text).c_str(), programTitle().c_str(),
                    MB_OK | icon | MB_TASKMODAL);
    }
    static std::optional<Bytes> ask(FileDialogState& d, bool save) {
        // "description|pattern" as the dialog takes it: each part ended by a NUL, then one more.
        std::wstring filter = wideFromCp1252(d.filter);
        for (wchar_t& ch : filter)
            if (ch == L'|') ch = L'\0';
        filter.append(2, L'\0');
        std::wstring file = wideFromPath(d.fileName);
        file.resize(32768, L'\0');
        const std::wstring folder = wideFromPath(d.initialDir);
        std::wstring extension = wideFromCp1252(d.defaultExt);
        if (extension.rfind(L"*.", 0) == 0) extension.erase(0, 2);
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = GetActiveWindow();
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file.data();
        ofn.nMaxFile = static_cast<DWORD>(file.size());
        ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
        ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
        if (!chosen) return std::nullopt;
        file.resize(file.find(L'\0'));
        d.fileName = pathFromWide(file);
        return d.fileName;
    }
};

// STAND-IN for WinTicks: each timer's alarm a timer of the thread's message loop, which rings
// (a millisecond timer of the loop comes late, never early) and lets the deadline ticks wait out
// the rest.
class StandInAlarm : public DeadlineTicks::Alarm {
public:
    using Alarm::Alarm;
    ~StandInAlarm() override { cancel(); }
    StandInAlarm(const StandInAlarm&) = delete;
    StandInAlarm& operator=(const StandInAlarm&) = delete;

    void set(std::chrono::nanoseconds at) override {
        cancel();
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
        id_ = SetTimer(nullptr, 0, static_cast<UINT>(wait > 0 ? wait : USER_TIMER_MINIMUM),
                       &StandInAlarm::rang);
        live()[id_] = this;
    }
    void cancel() override {
        if (!id_) return;
        KillTimer(nullptr, id_);
        live().erase(id_);
        id_ = 0;
    }
    std::chrono::nanoseconds lead() const override { return std::chrono::milliseconds(2); }

private:
    static std::map<UINT_PTR, StandInAlarm*>& live() {
        static std::map<UINT_PTR, StandInAlarm*> alarms;
        return alarms;
    }
    static void CALLBACK rang(HWND, UINT, UINT_PTR id, DWORD) {
        auto it = live().find(id);
        if (it == live().end()) {
            KillTimer(nullptr, id);
            return;
        }
        StandInAlarm* alarm = it->second;
        alarm->cancel();
        alarm->rang_();
    }

    UINT_PTR id_ = 0;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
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

    StandInClock clock;
    FastRandom random;
    StandInSound sound;
    StandInDialogs dialogs;
    // STAND-IN for chooseWinStudyFolder/prepareStudyFolder: the folder given with --pasta, else
    // the program's own (the samples and registro\ lie beside the program).
    Bytes folder = programFolder();
    if (!line.folder.empty()) {
        folder = line.folder;
        if (folder.back() != '\\' && folder.back() != '/') folder += nativeSeparator();
    }
    TForm1 form({clock, random, sound, dialogs, folder, computerName()});

    auto ticks = std::make_unique<DeadlineTicks>(
        [](std::function<void()> rang) { return std::make_unique<StandInAlarm>(std::move(rang)); });
    // STAND-IN for readLocaleFormat: the form's default time and date formats.
    WinForm1Window window(form, std::move(ticks));
    window.finished = [] { PostQuitMessage(0); };
    window.create();
    window.showOnScreen();
    return window.run();
}
