/*
 * Runs the GoogleTest cases inside one live QApplication.
 */
#include "platform/core/Locale.h"
#include "qt/view/Form1Window.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Must follow QApplication, whose constructor adopts the environment's locale on Unix.
    orv::keepNumbersInCLocale(); // as the program does
    orv::Form1Window::useFormStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
