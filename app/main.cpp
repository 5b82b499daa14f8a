#include "platform/core/FastRandom.h"
#include "platform/core/Files.h"
#include "platform/core/Locale.h"
#include "platform/core/Machine.h"
#include "platform/core/StudyFolderRule.h"
#include "qt/QtClock.h"
#include "qt/QtDialogs.h"
#include "qt/QtMonitors.h"
#include "qt/QtShutdownRequests.h"
#include "qt/QtSound.h"
#include "qt/QtText.h"
#include "qt/QtTranslations.h"
#include "qt/view/Form1Window.h"
#include "session/CommandLine.h"

#include <QApplication>
#include <QDir>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // The arguments come in the system's 8-bit encoding and are read as Qt reads them; the command
    // line takes them in the platform's form of a path, and its texts go out in that encoding.
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]).toStdString());
    const orv::CommandLine line = orv::parseCommandLine(arguments);
    switch (line.action) {
    case orv::CommandLine::Action::Version:
        std::fputs(qPrintable(orv::fromCp1252(orv::versionText(ORVALEN_VERSION))), stdout);
        return 0;
    case orv::CommandLine::Action::Help:
        std::fputs(qPrintable(orv::fromCp1252(orv::helpText())), stdout);
        return 0;
    case orv::CommandLine::Action::Error:
        std::fprintf(stderr, "orvalen: %s\n", qPrintable(orv::fromCp1252(line.error)));
        return 2;
    case orv::CommandLine::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    // The monitor is known before anything is loaded or any window opens.
    const orv::MonitorChoice monitor = orv::chooseMonitor(orv::qtMonitors(), line.monitor);
    if (!monitor.error.empty()) {
        std::fprintf(stderr, "orvalen: %s\n", qPrintable(orv::fromCp1252(monitor.error)));
        return 2;
    }
    orv::keepNumbersInCLocale();
    const auto qtTexts = orv::portugueseQtTexts(QCoreApplication::applicationDirPath());
    if (qtTexts) QCoreApplication::installTranslator(qtTexts.get());
    orv::Form1Window::useFormStyle();

    orv::QtClock clock;
    orv::FastRandom random;
    orv::QtSound sound(QCoreApplication::applicationDirPath());
    orv::QtDialogs dialogs;
    // The study folder by the one rule of every program (platform/core/StudyFolderRule.h).
    const orv::NativePath programFolder = orv::nativePath(QCoreApplication::applicationDirPath());
    const orv::StudyFolderChoice study = orv::chooseStudyFolder(
        programFolder, line.folder, qEnvironmentVariable("ORVALEN_PASTA").toStdString(),
        orv::nativePath(QDir::homePath()), orv::studyFolderCanBeWritten);
    std::vector<orv::Bytes> sampleFiles;
    for (const QString& name : QStringLiteral(ORVALEN_SAMPLE_FILES).split(QLatin1Char(',')))
        sampleFiles.push_back(orv::nativePath(name));
    if (const auto problem = orv::prepareStudyFolder(study, orv::sampleFolderOf(programFolder),
                                                     sampleFiles, orv::studyFolderCanBeWritten)) {
        dialogs.showError(*problem);
        return 1;
    }
    if (!study.ownFolder) std::fprintf(stderr, "Orvalen: pasta do estudo %s\n", study.path.c_str());
    orv::TForm1 form({clock, random, sound, dialogs, study.path + orv::nativeSeparator(),
                      orv::computerName(), line.recoverEveryComputer});

    orv::Form1Window window(form);
    QObject::connect(&window, &orv::Form1Window::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // SIGTERM, SIGINT, SIGHUP and the desktop's logout close the window as Alt+F4 does, once no
    // box is open.
    orv::QtShutdownRequests shutdown([&window] { return window.requestShutdown(); });
    QObject::connect(&window, &orv::Form1Window::firstPainted, [&sound] { sound.load(); });
    window.create();
    window.showOnScreen(monitor.monitor ? orv::qtScreenOf(*monitor.monitor) : nullptr);
    return app.exec();
}
