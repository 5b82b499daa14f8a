// orvalen-dados: merges a study's session records and trial tables into tables, a workbook, a
// codebook and a report. No window: Qt's offscreen platform serves the report's fonts.
#include "platform/core/Locale.h"
#include "platform/core/StudyFolderRule.h"
#include "session/TrialTable.h"
#include "study/Command.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The registro/ folder of the study folder, found by the program's own rule: ORVALEN_PASTA's
// folder, else the program's folder when it can be written, else ~/Orvalen/.
std::string studyRecords() {
    const orv::StudyFolderChoice study = orv::chooseStudyFolder(
        QCoreApplication::applicationDirPath().toStdString(), {},
        qEnvironmentVariable("ORVALEN_PASTA").toStdString(), QDir::homePath().toStdString(),
        [](const orv::NativePath& folder) { return orv::studyFolderCanBeWritten(folder); });
    return orv::recordsFolderOf(study.path);
}

// Qt's notes about the machine (a missing runtime folder, say) mean nothing to a researcher: only
// its errors are shown.
void qtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "orvalen-dados: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace orv::study;
    const Arguments args = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    Environment env;
    env.version = ORVALEN_VERSION;
    env.out = [](const std::string& s) {
        std::fputs(s.c_str(), stdout);
        std::fflush(stdout);
    };
    env.err = [](const std::string& s) {
        std::fputs(s.c_str(), stderr);
        std::fflush(stderr);
    };
    if (args.action != Arguments::Action::Run) return runMerge(args, env);

    qInstallMessageHandler(qtMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The command's own arguments are not Qt's: Qt sees only the program's name.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    orv::keepNumbersInCLocale(); // the workbook's numbers and date-times have a full stop

    env.defaultInput = studyRecords();
    const QLocale locale = QLocale::system();
    env.localeName = locale.name().toStdString();
    env.localeOrder = orv::dateOrderOfFormat(locale.dateFormat(QLocale::ShortFormat).toStdString());
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    env.now = orv::isoTime({day.year(), day.month(), day.day(), time.hour(), time.minute(),
                            time.second(), time.msec()},
                           now.offsetFromUtc() / 60);
    env.stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    env.terminal = ::isatty(STDERR_FILENO) == 1;
    return runMerge(args, env);
}
