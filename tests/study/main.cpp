// The study tests draw reports: Qt's fonts need a GUI application, offscreen. The application
// takes the C library's settings from the environment, and the numbers go back to C, as in
// orvalen-dados.
#include "platform/core/Locale.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    orv::keepNumbersInCLocale();
    return RUN_ALL_TESTS();
}
