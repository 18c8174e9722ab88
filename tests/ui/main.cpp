// The window tests need a QApplication, set up as rc-configurator sets up its own; they run on
// Qt's offscreen platform unless told otherwise (also when CTest only lists them).
#include "StartUp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Under Wine the output goes to a pipe: unbuffered, so a test that hangs still shows its name.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
#ifndef Q_OS_WIN // the static Qt for Windows has its own platform only, which the tests use
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    setUpApplication(UiLanguage::Russian);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
