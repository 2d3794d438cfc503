// The program's entry: prepares Qt, loads the skin, installs the application style, shows the
// splash screen, builds the one main window and runs the event loop.
#include "ltsv_sceneview.h"
#include "ltu_memorypolicy.h"
#include "ltui_paths.h"
#include "ltui_style.h"
#include "ltui_styleconfig.h"
#include "ltui_styleparser.h"
#include "ovapplication.h"
#include "ovmainwindow.h"
#include "ovstartup.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSplashScreen>
#include <QStringList>

int main(int argc, char **argv)
{
    // First thing in main: large freed blocks stay in the heap for the next edit step.
    VAZevir::applyMemoryPolicy();

    // Every message from here on goes through the program's handler, without debug notes.
    installMessageLog();

    OVApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Lathmere"));
    QCoreApplication::setOrganizationDomain(organisationDomain());
    QCoreApplication::setApplicationName(QStringLiteral("Ovaldra"));

    // The program's own plug-in folder goes first; Qt's folders stay, for the image formats and
    // the help engine's SQL driver.
    QCoreApplication::setLibraryPaths(pluginLibraryPaths(
        QCoreApplication::applicationDirPath(), QCoreApplication::libraryPaths()));

    LTStyleParser parser;
    const QString skinName = skinNameFromSettings();
    // Without a skin nothing can be painted: the reason is in the message log and the program
    // ends with a failure status.
    if (loadProgramSkin(resourcesPath(), skinName, parser).isEmpty())
        return 1;
    reloadSceneViewPalette();

    QApplication::setStyle(new LTStyle(QStringLiteral("ovaldraMenubar")));

    QSplashScreen splash(LTStyleValue<QPixmap>(QStringLiteral("splash")), Qt::WindowStaysOnTopHint);
    const QStringList arguments = QCoreApplication::arguments();
    const bool showSplash = !splashSuppressed(arguments);
    if (showSplash)
        splash.show();
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    // The desktop names the file to open on the command line; the window opens it once it is
    // built, as it does a file-open request that arrives while it is being built.
    const QString fileToOpen = fileToOpenFromArguments(arguments);
    if (!fileToOpen.isEmpty())
        application.pendingOpenFile = fileToOpen;

    registerSceneTypesAndTextHooks();
    // Image texture nodes named "#..." fetch their picture through the web image search.
    const ImageSearchInstallation imageSearch;

    OVMainWindow window(showSplash ? &splash : nullptr, &application);
    application.setMainWindowRef(&window);
    const int status = QApplication::exec();
    application.setMainWindowRef(nullptr);
    return status;
}
