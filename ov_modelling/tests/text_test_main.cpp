// The program of the text object's tests: fonts and text outlines need a GUI application (the
// tests run on the offscreen platform, which CTest sets and this main sets when nothing else is).

#include "loftertestsupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    LofterTest::registerTypes();
    return RUN_ALL_TESTS();
}
