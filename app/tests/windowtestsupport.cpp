/*
 * Gives each window case the same clean start. SetUp empties the storage folder registered through
 * setStorageRoot, clears the default settings and any pending open file, and installs scripted
 * prompts. A case then writes the state it needs and calls buildWindow. TearDown destroys the
 * window before the prompts, which therefore exist as long as it does.
 */
#include "windowtestsupport.h"

#include "ovapplication.h"
#include "ovmainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QSettings>

namespace {

QString &storageRootPath()
{
    static QString path;
    return path;
}

} // namespace

void WindowTestEnvironment::setStorageRoot(const QString &path)
{
    storageRootPath() = path;
}

QString WindowTestEnvironment::storageRoot()
{
    return storageRootPath();
}

void WindowTest::SetUp()
{
    const QString root = WindowTestEnvironment::storageRoot();
    ASSERT_FALSE(root.isEmpty());
    QDir storage(root);
    ASSERT_TRUE(storage.removeRecursively());
    ASSERT_TRUE(QDir().mkpath(root));

    QSettings settings;
    settings.clear();
    settings.sync();

    if (auto *application = qobject_cast<OVApplication *>(qApp))
        application->pendingOpenFile.clear();

    prompts = std::make_unique<ScriptedPrompts>();
}

void WindowTest::TearDown()
{
    destroyWindow();
    prompts.reset();
}

OVMainWindow *WindowTest::buildWindow(QSplashScreen *splash)
{
    window = std::make_unique<OVMainWindow>(splash, qobject_cast<OVApplication *>(qApp));
    return window.get();
}

void WindowTest::destroyWindow()
{
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    runPendingEvents();
}

void WindowTest::runPendingEvents()
{
    // Handling an event can post further events or deferred deletions, so one pass may leave some
    // behind; five rounds keep the loop bounded.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
