// The test program's entry: actions and widgets need the application object, made once and kept
// to the end (Qt's offscreen platform leaks its screen object when the application goes, which
// LeakSanitizer would report). Without a platform named in the environment the offscreen
// platform is used, so the program never needs a display. The settings the tests write go to a
// temporary folder that lives as long as the program, never into the user's own.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        std::fprintf(stderr, "no temporary folder for the settings\n");
        return 1;
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    return RUN_ALL_TESTS();
}
