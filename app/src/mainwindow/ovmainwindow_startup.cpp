// Start-up completion, run once from the event loop two seconds after construction.

#include "ovmainwindow.h"

#include "ltui_userprompts.h"
#include "ovwelcomedialog.h"

#include <QSplashScreen>
#include <QTimer>

void OVMainWindow::finishSplashScreen()
{
    if (startUpFinished)
        return;
    startUpFinished = true;
    if (splash)
        splash->finish(this);

    // Without a web base address the program is offline: there is nothing to download the basic
    // content from, and a request could only fail, so start-up ends with the splash screen.
    if (apiInteractor.baseAddress().isEmpty())
        return;

    {
        OVWelcomeDialog welcome(this, core);
        if (!welcome.checkIfTemplatesExist()) {
            welcome.startDownload();
            OVUserPrompts::execDialog(&welcome);
        }
    }

    productVersionRequest.setProductName(QStringLiteral("ovaldra"));
    connect(&productVersionRequest, &AbstractApiMethod::finished, this,
        &OVMainWindow::productVersionRetrieved, Qt::UniqueConnection);
    apiInteractor.executeMethod(&productVersionRequest);

    QTimer::singleShot(2000, this, &OVMainWindow::getScriptList);
}
