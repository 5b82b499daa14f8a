#include "app/Form1Window.h"
#include "platform/core/FastRandom.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtSound.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/ShutdownRequests.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const auto qtTexts = orv::portugueseQtTexts(QCoreApplication::applicationDirPath());
    if (qtTexts) QCoreApplication::installTranslator(qtTexts.get());
    orv::Form1Window::useFormStyle();

    orv::QtClock clock;
    orv::FastRandom random;
    orv::QtSound sound(QCoreApplication::applicationDirPath());
    orv::QtDialogs dialogs;
    orv::TForm1 form(
        {clock, random, sound, dialogs, orv::folderPath(QCoreApplication::applicationDirPath())});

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
