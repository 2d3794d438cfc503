// The test program's entry of the main-window tests. The application object is the program's
// own (OVApplication, so the window can read a file parked for it), made once and kept to the end
// (Qt's offscreen platform leaks its screen object when the application goes, which
// LeakSanitizer would report). Without a platform named in the environment (CTest's discovery
// run lists the cases without the test environment) the offscreen platform is used.
//
// Everything the window reads or writes outside the process goes to temporary folders that live
// as long as the program: the template storage root ($OVALDRA_STORAGE_DIR) and the settings of
// the program's scope ("Lathmere"/"Ovaldra"); no session bus is reached. The window paints from
// the grey skin of the copied resources folder under the program's own style, and the tracer's
// and the modelling library's node types and tools are registered, as at start-up.
#include "greyskin.h"
#include "lton_modellingtypes.h"
#include "ltui_style.h"
#include "ovapplication.h"
#include "tracertypes.h"
#include "windowtestsupport.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    static QTemporaryDir storageRoot;
    static QTemporaryDir settingsFolder;
    if (!storageRoot.isValid() || !settingsFolder.isValid()) {
        std::fprintf(stderr, "no temporary folder for the storage root and the settings\n");
        return 1;
    }
    qputenv("OVALDRA_STORAGE_DIR", storageRoot.path().toLocal8Bit());
    // The passwords the window stores never reach the user's keyring: with no session bus to
    // reach, no Secret Service answers and they stay in the process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovaldra-test-bus");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());

    static OVApplication *application = new OVApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lathmere"));
    QCoreApplication::setApplicationName(QStringLiteral("Ovaldra"));
    WindowTestEnvironment::setStorageRoot(storageRoot.path());

    LTTracer::registerTracerTypes();
    LTOVNodes::registerModellingTypes();
    // CTest's discovery run only lists the cases, without the test environment that names the
    // resources folder.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    if (!useGreySkin()) {
        std::fprintf(stderr, "the grey skin did not load\n");
        return 1;
    }
    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));
    Q_UNUSED(application)
    return RUN_ALL_TESTS();
}
