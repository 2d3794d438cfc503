// The web client tests' entry: the application object (the proxy widget is a widget) on the
// offscreen platform, and settings in a temporary folder, so that the web settings the tests set
// never reach the user's own.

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
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application)
    QCoreApplication::setOrganizationName(QStringLiteral("Lathmere"));
    QCoreApplication::setApplicationName(QStringLiteral("OvaldraWebClientTests"));
    return RUN_ALL_TESTS();
}
