// The test program's entry: the status widgets, and templates with their pixmaps, need the
// application object, which is made once and kept to the end (Qt's offscreen platform leaks its
// screen object when the application goes, which LeakSanitizer would report). Without a platform
// named in the environment (CTest's discovery run lists the cases without the test environment)
// the offscreen platform is used.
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
