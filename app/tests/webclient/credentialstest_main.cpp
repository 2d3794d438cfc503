// The entry of the password store tests: the settings and the storage root in temporary folders
// that live as long as the program. The session bus is pointed at a socket that does not exist,
// so that no Secret Service answers and the user's own keyring is never touched, unless the test
// command runs the program on a private session bus with a keyring daemon of its own
// (keychain_test.sh sets OVALDRA_PRIVATE_KEYRING then).

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("OVALDRA_PRIVATE_KEYRING"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovaldra-test-bus");
    static QTemporaryDir storageRoot;
    static QTemporaryDir settingsFolder;
    if (!storageRoot.isValid() || !settingsFolder.isValid()) {
        std::fprintf(stderr, "no temporary folder for the storage root and the settings\n");
        return 1;
    }
    qputenv("OVALDRA_STORAGE_DIR", storageRoot.path().toLocal8Bit());
    qputenv("OVALDRA_TEST_SETTINGS_DIR", settingsFolder.path().toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lathmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Ovaldra"));
    return RUN_ALL_TESTS();
}
