// The main window's construction, start-up completion, status observer and what it answers its
// core. Each case builds the window over empty settings and an empty storage root.

#include "windowtestsupport.h"

#include "apiinteractor.h"
#include "ovapplication.h"
#include "ovattributeswidget.h"
#include "ovbuilderedit.h"
#include "ovcore.h"
#include "ovdebugwindow.h"
#include "ovmainwindow.h"
#include "ovmaterialpreview.h"
#include "ovprogressdialog.h"
#include "ovwebreplies.h"
#include "webconfig.h"
#include "webservicefixture.h"
#include "ovpseudodockwidget.h"
#include "ovtemplateiconedit.h"
#include "ovwordstage.h"

#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QGLWidget>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QSplashScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// The texts of the tabs of the window's tab widget, in order.
QStringList tabTexts(QTabWidget *tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts.append(tabs->tabText(i));
    return texts;
}

// The object names of a menu's actions, "---" for a separator.
QStringList menuEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("---") : action->objectName());
    return entries;
}

// Runs the events that are waiting, as WindowTest::runPendingEvents does, but fires no timer: the
// window arms its two-second start-up completion when it is built, and building and showing it
// under the sanitizers and a software GL can take longer than that on a busy machine, so a
// timer-firing round could already have run the completion.
void runPendingEventsWithoutTimers()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(WindowTest, ConstructionLeavesTheFourProjectTabsWithModellingCurrent)
{
    OVMainWindow *w = buildWindow();

    // The form selects "House Builder" (tab 5); construction removes the three template tabs and
    // selects the first one.
    EXPECT_EQ(
        tabTexts(w->ui.tabWidget), (QStringList {"Modelling", "NodeGraph", "Wordstage", "Script"}));
    EXPECT_EQ(w->ui.tabWidget->currentIndex(), 0);
    EXPECT_EQ(w->ui.tabWidget->indexOf(w->ui.templateAdjectiveEditor), -1);
    EXPECT_EQ(w->ui.tabWidget->indexOf(w->ui.templateBuilderEditor), -1);
    EXPECT_EQ(w->ui.tabWidget->indexOf(w->ui.templateIconEditor), -1);
    // The removed pages stay alive with the window: template mode puts them back.
    EXPECT_NE(w->ui.templateAdjectiveEditor, nullptr);
}

TEST_F(WindowTest, ConstructionCompletesTheFileMenuAndHidesTheRecentFiles)
{
    OVMainWindow *w = buildWindow();

    // "Save Inc." goes right before "Save As...".
    EXPECT_EQ(menuEntries(w->ui.menuFile),
        (QStringList {"actionNew", "actionNewWindow", "---", "actionOpen", "actionSave",
            "actionSaveInc", "actionSaveAs", "---", "actionImport", "actionExport", "---",
            "actionRecentFile1", "actionRecentFile2", "actionRecentFile3", "actionRecentFile4",
            "actionRecentFile5", "---", "actionExit"}));

    QAction *const formActions[5] = {w->ui.actionRecentFile1, w->ui.actionRecentFile2,
        w->ui.actionRecentFile3, w->ui.actionRecentFile4, w->ui.actionRecentFile5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w->recentFileActions[i], formActions[i]) << i;
        EXPECT_FALSE(w->recentFileActions[i]->isVisible()) << i;
    }
}

// The Edit menu starts with the undo group's Undo and Redo and a separator before the form's
// entries; the actions come with the tool bars.
TEST_F(WindowTest, TheEditMenuStartsWithUndoAndRedo)
{
    OVMainWindow *w = buildWindow();
    if (!w->undoAction || !w->redoAction)
        GTEST_SKIP() << "the undo and redo actions are not built yet";
    const QList<QAction *> entries = w->ui.menuEdit->actions();
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.at(0), w->undoAction);
    EXPECT_EQ(entries.at(1), w->redoAction);
    EXPECT_TRUE(entries.at(2)->isSeparator());
    EXPECT_EQ(entries.at(3), w->ui.actionCut);
}

TEST_F(WindowTest, ConstructionBuildsDocksPanelsAndTheHiddenSharedGlWidget)
{
    workspacePanes = DefaultWorkspacePanes;
    OVMainWindow *w = buildWindow();

    EXPECT_EQ(w->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(w->isDockNestingEnabled());
    EXPECT_FALSE(w->dockOptions() & QMainWindow::AllowTabbedDocks);

    // The settings panel sits in the form's panel area; its title "Settings" gives way to the
    // title of the panel the first selector shows.
    ASSERT_NE(w->settingsDock, nullptr);
    EXPECT_TRUE(w->ui.pseudoDock->isAncestorOf(w->settingsDock));
    ASSERT_NE(w->debugDock, nullptr);
    EXPECT_EQ(w->debugDock->windowTitle(), QStringLiteral("Debug Window"));

    ASSERT_NE(w->rightDock, nullptr);
    EXPECT_TRUE(w->rightDock->property("doubleArrowOnRightSide").toBool());
    EXPECT_EQ(w->dockWidgetArea(w->rightDock), Qt::RightDockWidgetArea);

    ASSERT_NE(w->wordstageBrowser, nullptr);
    EXPECT_TRUE(w->wordstageBrowser->isHidden());
    EXPECT_EQ(w->wordstageBrowser->windowTitle(),
        OVWebSites::fromSettings().serviceSite + QStringLiteral(" Browser"));

    ASSERT_NE(w->sharedGLWidget, nullptr);
    EXPECT_FALSE(w->sharedGLWidget->isVisible());
    EXPECT_EQ(w->sharedGLWidget->parent(), nullptr);

    // The first widget of the central splitter is the form's placeholder.
    EXPECT_EQ(w->centralFirstWidget, w->ui.widget);
    EXPECT_EQ(w->workspaceWindowCount, 4);
    EXPECT_FALSE(w->core->isModified());
}

// The last thing construction tells the debug window is that start-up is complete.
TEST_F(WindowTest, ConstructionEndsWithStartupCompletedInTheDebugWindow)
{
    OVMainWindow *w = buildWindow();
    ASSERT_NE(w->debugWindow, nullptr);
    const QStringList texts = debugLines();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("Startup Completed."));
    EXPECT_EQ(texts.count(QStringLiteral("Startup Completed.")), 1);
}

// The viewport layout read from "SceneView::View1" .. "SceneView::View4". An absent key, a value
// that is not a whole number and a number outside the pane types 0..11 give that viewport its
// default: 2 (top), 0 (front), 7 (camera), 5 (right).
TEST_F(WindowTest, ViewportTypesComeFromTheSettings)
{
    struct Case
    {
        const char *name;
        QVariant stored[4]; // invalid: key absent
        int expected[4];
    };
    const Case cases[] = {
        {"no keys", {{}, {}, {}, {}}, {2, 0, 7, 5}},
        {"ray-traced view 11 in viewport 1", {{}, 11, {}, {}}, {2, 11, 7, 5}},
        {"all four set", {0, 1, 6, 8}, {0, 1, 6, 8}},
        {"numbers stored as text", {"3", "4", "9", "10"}, {3, 4, 9, 10}},
        {"0 is a pane type, not a missing value", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"12 and -1 name no pane", {12, -1, {}, {}}, {2, 0, 7, 5}},
        {"text that is no number", {"camera", "", "7.5", "1e3"}, {2, 0, 7, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings settings;
            settings.clear();
            for (int i = 0; i < 4; ++i) {
                if (c.stored[i].isValid())
                    settings.setValue(QStringLiteral("SceneView::View%1").arg(i + 1), c.stored[i]);
            }
            settings.sync();
        }
        OVMainWindow *w = buildWindow();
        ASSERT_EQ(w->viewTypes.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w->viewTypes.value(i, -100), c.expected[i]) << "viewport " << i;
        destroyWindow();
    }
}

// A file that the desktop asked to open before the window existed is opened once, by the
// constructor; the application keeps the path.
TEST_F(WindowTest, AFileParkedBeforeTheWindowExistedIsOpenedOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("scene.ovg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE NodeGraph>\n");
    file.close();

    auto *application = qobject_cast<OVApplication *>(qApp);
    ASSERT_NE(application, nullptr);
    application->pendingOpenFile = path;
    // The file is no project the reader accepts: opening it warns once.
    prompts->pressButton(QMessageBox::Ok);

    OVMainWindow *w = buildWindow();
    runPendingEvents();

    EXPECT_EQ(w->projectOpenRequests(), QStringList {path});
    EXPECT_EQ(prompts->pendingAnswers(), 0);
    EXPECT_EQ(application->pendingOpenFile, path);
}

TEST_F(WindowTest, WithoutAParkedFileNothingIsOpened)
{
    OVMainWindow *w = buildWindow();
    runPendingEvents();
    EXPECT_TRUE(w->projectOpenRequests().isEmpty());
}

// Building and destroying windows one after another leaves nothing behind (the sanitizers of
// the test build report leaks and use after free).
TEST_F(WindowTest, WindowsAreBuiltAndDestroyedOneAfterAnother)
{
    for (int round = 0; round < 3; ++round) {
        OVMainWindow *w = buildWindow();
        ASSERT_NE(w->core, nullptr);
        runPendingEvents();
        destroyWindow();
    }
    EXPECT_TRUE(prompts->prompts().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The web base address

TEST_F(WindowTest, TheWebBaseAddressIsTheSettingFollowedByApi)
{
    struct Case
    {
        QVariant setting; // invalid: absent
        QString expected;
    };
    const Case cases[] = {
        {{}, QString()},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("http://content.example"), QStringLiteral("http://content.example/api/")},
        {QStringLiteral("https://content.example/"),
            QStringLiteral("https://content.example/api/")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        QSettings settings;
        settings.clear();
        if (c.setting.isValid())
            settings.setValue(QStringLiteral("Web::BaseAddress"), c.setting);
        settings.sync();
        EXPECT_EQ(webApiBaseAddress(), c.expected);
    }
}

TEST_F(WindowTest, TheWebClientIsMadeWithTheBaseAddress)
{
    QSettings().setValue(
        QStringLiteral("Web::BaseAddress"), QStringLiteral("http://content.example"));
    OVMainWindow *w = buildWindow();
    EXPECT_EQ(w->apiInteractor.baseAddress(), QStringLiteral("http://content.example/api/"));
}

// ---------------------------------------------------------------------------------------------
// Start-up completion

// Offline (no base address): the splash screen closes and nothing else happens, no dialog and no
// request, not even after the events that follow have run.
TEST_F(WindowTest, OfflineStartUpCompletionOnlyClosesTheSplashScreen)
{
    // A service on this computer that no setting names sees nothing.
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    QPixmap picture(40, 30);
    picture.fill(Qt::darkGray);
    QSplashScreen splash(picture, Qt::WindowStaysOnTopHint);
    splash.show();
    OVMainWindow *w = buildWindow(&splash);
    w->show();
    // Showing the window and its scene views leaves the splash screen up; the window's own
    // start-up timer is kept out of this round so that the completion below is the first one.
    runPendingEventsWithoutTimers();
    ASSERT_TRUE(splash.isVisible());

    w->finishSplashScreen();
    runPendingEvents();

    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_TRUE(web.service.log().isEmpty());
}

TEST_F(WindowTest, StartUpCompletionWithoutSplashScreenRunsAsUsual)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    OVMainWindow *w = buildWindow(nullptr);
    w->finishSplashScreen();
    runPendingEvents();
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_TRUE(web.service.log().isEmpty());
}

// Offline, with a service running on this computer that the settings do not name: the window
// sends it nothing, neither at start-up completion nor when the script list is due.
TEST_F(WindowTest, OfflineStartUpCompletionSendsNothing)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    QSettings().remove(QStringLiteral("Web::BaseAddress"));
    OVMainWindow *w = buildWindow(nullptr);
    w->finishSplashScreen();
    w->getScriptList();
    WebServiceFixture::waitFor([] { return false; }, 300);
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_TRUE(web.service.log().isEmpty());
}

// With the loopback service as the base address: a storage whose script folder was there before
// the start gets no starter scripts, so it lacks the must-have script tool and the first-start
// downloads run first (closed here before they fetch anything); once they are closed the
// version request for the product "ovaldra" is sent; the script list follows later, by its own
// timer.
TEST_F(WindowTest, OnlineStartUpCompletionSendsTheVersionRequest)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    ASSERT_TRUE(QDir().mkpath(WindowTestEnvironment::storageRoot() + QStringLiteral("/scripts")));
    OVMainWindow *w = buildWindow(nullptr);
    EXPECT_EQ(w->apiInteractor.baseAddress(), web.apiAddress());

    prompts->finishDialog(QDialog::Rejected);
    w->finishSplashScreen();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return web.service.log().size() == 1; }));
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts().first().title, QStringLiteral("Ovaldra"));
    EXPECT_EQ(web.loggedMethods(), QStringList {"get_product_version"});
    EXPECT_EQ(web.service.log().first().field(QStringLiteral("product")), QByteArray("ovaldra"));
    EXPECT_EQ(web.service.log().first().field(QStringLiteral("token")),
        WebServiceFixture::testToken().toLatin1());

    w->getScriptList();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return web.service.log().size() == 2; }));
    EXPECT_EQ(web.loggedMethods(), (QStringList {"get_product_version", "get_ov_scripts"}));
    // The service reports this program's own version: no further dialog.
    WebServiceFixture::waitFor([&] { return !w->apiInteractor.isMethodInProgress(&w->scriptListRequest); });
    EXPECT_EQ(prompts->prompts().size(), 1);

    // Completion runs once: the window's own timer (or any later call) after an early completion
    // opens no second download dialog and sends no second version request.
    w->finishSplashScreen();
    WebServiceFixture::waitFor([] { return false; }, 300);
    EXPECT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(web.service.log().size(), 2);
}

// A fresh storage gets the whole starter library, the must-have items among them: online, the
// start-up completion opens no first-start download and sends the version request at once.
TEST_F(WindowTest, AFreshStorageHoldsTheFirstStartContentSoNothingIsDownloaded)
{
    WebServiceFixture web;
    ASSERT_TRUE(web.listening);
    OVMainWindow *w = buildWindow(nullptr);
    w->finishSplashScreen();
    ASSERT_TRUE(WebServiceFixture::waitFor([&] { return web.service.log().size() == 1; }));
    EXPECT_TRUE(prompts->prompts().isEmpty());
    EXPECT_EQ(web.loggedMethods(), QStringList {"get_product_version"});
}

// ---------------------------------------------------------------------------------------------
// Status observer

TEST_F(WindowTest, StatusReportsWithoutProgressDialogAreDropped)
{
    OVMainWindow *w = buildWindow();
    OVProgressDialog *own = w->statusProgressDialog;
    w->statusProgressDialog = nullptr;

    w->started();
    w->statusChanged(QStringLiteral("Loading"));
    w->operationStarted(0.5);
    w->completePercentChanged(0.5, 0.5);
    w->completed();
    EXPECT_FALSE(w->cancelationRequested());

    w->statusProgressDialog = own;
}

TEST_F(WindowTest, StatusReportsReachTheProgressDialog)
{
    OVMainWindow *w = buildWindow();
    if (!w->statusProgressDialog)
        w->statusProgressDialog = new OVProgressDialog(w, true);
    OVProgressDialog *dialog = w->statusProgressDialog;
    auto *bar = dialog->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);

    VAZevir::StatusObserver *observer = w->statusObserver();
    ASSERT_EQ(observer, static_cast<VAZevir::StatusObserver *>(w));

    observer->started();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);

    observer->statusChanged(QStringLiteral("Loading the graph"));
    bool shown = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        shown = shown || label->text() == QStringLiteral("Loading the graph");
    EXPECT_TRUE(shown);

    // The bar follows the total share: 0.5 of the whole is 50.
    observer->operationStarted(0.25);
    observer->completePercentChanged(0.1, 0.5);
    EXPECT_EQ(bar->value(), 50);

    EXPECT_FALSE(observer->cancelationRequested());

    observer->completed();
    EXPECT_FALSE(dialog->isVisible());
}

// ---------------------------------------------------------------------------------------------
// What the core asks of its window

TEST_F(WindowTest, TheWindowIsTheCoresDialogParentObserverAndGlContext)
{
    OVMainWindow *w = buildWindow();
    EXPECT_EQ(w->dialogParent(), static_cast<QWidget *>(w));
    EXPECT_EQ(w->statusObserver(), static_cast<VAZevir::StatusObserver *>(w));
    EXPECT_EQ(w->sharedGlWidget(), w->sharedGLWidget);
    // The window's own material preview thread, which the core reaches through the window.
    ASSERT_NE(w->ownMaterialPreview, nullptr);
    EXPECT_EQ(w->materialPreview(), static_cast<IMaterialPreview *>(w->ownMaterialPreview));
    EXPECT_EQ(w->core->materialPreview(), w->materialPreview());
    EXPECT_EQ(w->core->mainWindow(), static_cast<ICoreHost *>(w));
}

TEST_F(WindowTest, ThePasteActionsFollowTheCore)
{
    OVMainWindow *w = buildWindow();
    for (bool enabled : {false, true, false}) {
        w->setPasteActionsEnabled(enabled);
        EXPECT_EQ(w->ui.actionPaste->isEnabled(), enabled);
        EXPECT_EQ(w->ui.actionPasteAsNew->isEnabled(), enabled);
    }
    EXPECT_EQ(w->toolsSettingsSelector(), static_cast<QAbstractButton *>(w->toolsSelectorButton));
}

TEST_F(WindowTest, StatusMessagesGoToTheStatusBar)
{
    OVMainWindow *w = buildWindow();
    w->showStatusMessage(QStringLiteral("Copied 3 objects"), 5000);
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Copied 3 objects"));
    w->showStatusMessage(QString(), 5000);
    EXPECT_TRUE(w->statusBar()->currentMessage().isEmpty());
}

TEST_F(WindowTest, QuestionsAndMessagesGoThroughThePromptsWithTheWindowAsParent)
{
    OVMainWindow *w = buildWindow();
    prompts->pressButton(QMessageBox::No);
    prompts->pressButton(QMessageBox::Ok);

    EXPECT_EQ(w->question(QStringLiteral("Save"), QStringLiteral("Save the scene?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes),
        QMessageBox::No);
    EXPECT_EQ(w->message(QMessageBox::Warning, QStringLiteral("Render"),
                  QStringLiteral("No camera."), QMessageBox::Ok),
        QMessageBox::Ok);

    ASSERT_EQ(prompts->prompts().size(), 2);
    const OVPrompt &question = prompts->prompts().at(0);
    EXPECT_EQ(question.kind, OVPrompt::Question);
    EXPECT_EQ(question.parent, static_cast<QWidget *>(w));
    EXPECT_EQ(question.title, QStringLiteral("Save"));
    EXPECT_EQ(question.text, QStringLiteral("Save the scene?"));
    EXPECT_EQ(question.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(question.defaultButton, QMessageBox::Yes);
    const OVPrompt &message = prompts->prompts().at(1);
    EXPECT_EQ(message.kind, OVPrompt::Message);
    EXPECT_EQ(message.icon, QMessageBox::Warning);
    EXPECT_EQ(message.text, QStringLiteral("No camera."));
}

TEST_F(WindowTest, FileChoicesGoThroughThePromptOfTheirKind)
{
    struct Case
    {
        ICoreHost::FileChoice choice;
        OVPrompt::Kind kind;
    };
    const Case cases[] = {
        {ICoreHost::OpenFile, OVPrompt::OpenFile},
        {ICoreHost::SaveFile, OVPrompt::SaveFile},
        {ICoreHost::ChooseDirectory, OVPrompt::Directory},
    };
    OVMainWindow *w = buildWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.choice));
        const int before = prompts->prompts().size();
        prompts->chooseFile(QStringLiteral("/tmp/chosen"));
        EXPECT_EQ(w->chooseFile(c.choice, QStringLiteral("Pick"), QStringLiteral("/tmp"),
                      QStringLiteral("Projects (*.ovg)")),
            QStringLiteral("/tmp/chosen"));
        ASSERT_EQ(prompts->prompts().size(), before + 1);
        const OVPrompt &prompt = prompts->prompts().last();
        EXPECT_EQ(prompt.kind, c.kind);
        EXPECT_EQ(prompt.parent, static_cast<QWidget *>(w));
        EXPECT_EQ(prompt.title, QStringLiteral("Pick"));
        EXPECT_EQ(prompt.folder, QStringLiteral("/tmp"));
    }

    // Nothing chosen answers an empty path.
    prompts->chooseFile(QString());
    EXPECT_TRUE(
        w->chooseFile(ICoreHost::OpenFile, QStringLiteral("Pick"), QString(), QString()).isEmpty());
}

TEST_F(WindowTest, TheImageFileChoiceOffersEveryFilterAndReportsTheChosenOne)
{
    OVMainWindow *w = buildWindow();
    const QStringList filters = {QStringLiteral("Image (*.png)"),
        QStringLiteral("Image + Alpha (*.png)"), QStringLiteral("Alpha (*.png)")};

    prompts->chooseFile(QStringLiteral("/tmp/render"), QStringLiteral("Alpha (*.png)"));
    QString selected = QStringLiteral("untouched");
    EXPECT_EQ(w->chooseImageFile(QStringLiteral("Save Image"), QStringLiteral("/tmp"), filters,
                  QStringLiteral("Layer:"), &selected),
        QStringLiteral("/tmp/render"));
    EXPECT_EQ(selected, QStringLiteral("Alpha (*.png)"));

    ASSERT_EQ(prompts->prompts().size(), 1);
    const OVPrompt &prompt = prompts->prompts().first();
    EXPECT_EQ(prompt.kind, OVPrompt::SaveFile);
    EXPECT_EQ(prompt.filter, QStringLiteral("Image (*.png);;Image + Alpha (*.png);;Alpha (*.png)"));

    // Cancelled: empty, and the caller's filter stays as it was.
    prompts->chooseFile(QString());
    selected = QStringLiteral("untouched");
    EXPECT_TRUE(w->chooseImageFile(QStringLiteral("Save Image"), QStringLiteral("/tmp"), filters,
                     QStringLiteral("Layer:"), &selected)
                    .isEmpty());
    EXPECT_EQ(selected, QStringLiteral("untouched"));
}

// ---------------------------------------------------------------------------------------------
// A picture of the window for a person to look at

TEST_F(WindowTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR names no folder";
    OVMainWindow *w = buildWindow();
    w->resize(1280, 800);
    w->show();
    runPendingEvents();
    const QImage picture = w->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("mainwindow.png"))));
}
