#include "DadosMachine.h"

#include "platform/core/Machine.h"
#include "platform/core/StudyFolderRule.h"
#include "session/TrialTable.h"
#include "study/Report.h"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace orv::dados {

namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The language the C library takes the dates' formats from: LC_ALL, else LC_TIME, else LANG;
// "pt_BR" of "pt_BR.UTF-8".
std::string localeName() {
    std::string name = environmentValue("LC_ALL");
    if (name.empty()) name = environmentValue("LC_TIME");
    if (name.empty()) name = environmentValue("LANG");
    if (name.empty()) return "C";
    return name.substr(0, name.find_first_of(".@"));
}

// The day, month and year order of the language's short date format (D_FMT, "%d/%m/%Y" in
// pt_BR); none for the C library's own locale, which tells nothing of the lab's.
std::optional<DateOrder> localeOrder(const std::string& name) {
    if (name == "C" || name == "POSIX") return std::nullopt;
    const locale_t locale = ::newlocale(LC_TIME_MASK, "", nullptr);
    if (locale == nullptr) return std::nullopt;
    const std::string format = ::nl_langinfo_l(D_FMT, locale);
    ::freelocale(locale);
    // Only the conversions count: %d and %e the day, %m the month, %y and %Y the year; %D is
    // %m/%d/%y and %F %Y-%m-%d.
    std::string letters;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        char c = format[++i];
        if ((c == 'E' || c == 'O') && i + 1 < format.size()) c = format[++i];
        if (c == 'd' || c == 'e') letters += 'd';
        if (c == 'm') letters += 'M';
        if (c == 'y' || c == 'Y') letters += 'y';
        if (c == 'D') letters += "Mdy";
        if (c == 'F') letters += "yMd";
    }
    return dateOrderOfFormat(letters);
}

} // namespace

std::vector<std::string> commandArguments(int argc, char* argv[]) {
    return {argv + 1, argv + argc};
}

void writeOut(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void writeErr(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void describeMachine(study::Environment& env) {
    const StudyFolderChoice study = chooseStudyFolder(
        runningProgramFolder(), {}, environmentValue("ORVALEN_PASTA"), userHomeFolder(),
        [](const NativePath& folder) { return studyFolderCanBeWritten(folder); });
    env.defaultInput = recordsFolderOf(study.path);
    env.localeName = localeName();
    env.localeOrder = localeOrder(env.localeName);

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                        .count();
    std::tm local{};
    ::localtime_r(&seconds, &local);
    env.now = isoTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec, static_cast<int>(ms)},
                      static_cast<int>(local.tm_gmtoff / 60));
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    env.stamp = stamp;
    env.terminal = ::isatty(STDERR_FILENO) == 1;
    env.report = [](const std::string& path, const std::vector<study::Session>& sessions,
                    const study::MergeInfo& info,
                    std::string& error) { return study::writeReport(path, sessions, info, error); };
}

} // namespace orv::dados
