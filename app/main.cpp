#include "platform/core/FastRandom.h"
#include "platform/core/Locale.h"
#include "platform/core/Machine.h"
#include "qt/QtClock.h"
#include "qt/QtDialogs.h"
#include "qt/QtSound.h"
#include "qt/QtText.h"
#include "qt/QtTranslations.h"
#include "qt/ShutdownRequests.h"
#include "qt/StudyFolder.h"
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
    orv::keepNumbersInCLocale();
    const auto qtTexts = orv::portugueseQtTexts(QCoreApplication::applicationDirPath());
    if (qtTexts) QCoreApplication::installTranslator(qtTexts.get());
    orv::Form1Window::useFormStyle();

    orv::QtClock clock;
    orv::FastRandom random;
    orv::QtSound sound(QCoreApplication::applicationDirPath());
    orv::QtDialogs dialogs;
    const QString programFolder = QCoreApplication::applicationDirPath();
    const orv::StudyFolder study = orv::chooseStudyFolder(
        programFolder, orv::fromNativePath(line.folder), qEnvironmentVariable("ORVALEN_PASTA"),
        QDir::homePath(), orv::folderCanBeWritten);
    const QStringList sampleFiles = QStringLiteral(ORVALEN_SAMPLE_FILES).split(QLatin1Char(','));
    if (const auto problem = orv::prepareStudyFolder(study, orv::sampleFolderOf(programFolder),
                                                     sampleFiles, orv::folderCanBeWritten)) {
        dialogs.showError(orv::toCp1252(*problem));
        return 1;
    }
    if (!study.ownFolder)
        std::fprintf(stderr, "Orvalen: pasta do estudo %s\n",
                     qPrintable(QDir::toNativeSeparators(study.path)));
    orv::TForm1 form({clock, random, sound, dialogs, orv::folderPath(study.path),
                      orv::computerName(), line.recoverEveryComputer});

    orv::Form1Window window(form);
    QObject::connect(&window, &orv::Form1Window::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // SIGTERM, SIGINT, SIGHUP and the desktop's logout close the window as Alt+F4 does, once no
    // box is open.
    orv::ShutdownRequests shutdown([&window] { return window.requestShutdown(); });
    QObject::connect(&window, &orv::Form1Window::firstPainted, [&sound] { sound.load(); });
    window.create();
    window.showOnScreen();
    return app.exec();
}
