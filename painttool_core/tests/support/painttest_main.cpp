// The test program's entry: actions and widgets need the application object, made once and kept
// to the end (Qt's offscreen platform leaks its screen object when the application goes, which
// LeakSanitizer would report). Without a platform named in the environment the offscreen
// platform is used, so the program never needs a display.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    return RUN_ALL_TESTS();
}
