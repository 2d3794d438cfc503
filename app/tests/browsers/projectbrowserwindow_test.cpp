// The project browser in the running main window: the core's scene changes reach the tree through
// the window's host calls, a deleted object's rows go, and the window closes with objects still in
// the scene and their panels shown. A picture of the Project panel with its Properties tab
// (projectbrowser.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "projectbrowsertestaccess.h"

#include "ovcore.h"
#include "ovmainwindow.h"
#include "ovprojectbrowser.h"

#include "ltf_ngobject.h"
#include "ltparamcrucial.h"

#include "ltn_nodegraph.h"
#include "lton_ovnode.h"

#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Access = OVProjectBrowserTestAccess;

class ProjectBrowserWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CoreTest::registerNodeTypes();
        buildWindow();
        core = window->core;
        browser = window->projectBrowser;
        ASSERT_TRUE(core && browser);
    }

    OVCore *core = nullptr;
    OVProjectBrowser *browser = nullptr;
};

TEST_F(ProjectBrowserWindowTest, TheCoresChangesReachTheTreeAndDeletedObjectsLoseTheirRows)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_TRUE(ball);
    runPendingEvents();
    ASSERT_TRUE(ball->projectBrowserTreeWidgetItem());
    EXPECT_EQ(ball->projectBrowserTreeWidgetItem()->parent(), Access::objectRoot(*browser));
    EXPECT_EQ(ball->projectBrowserTreeWidgetItem()->text(0), QStringLiteral("Ball"));
    // The scene camera has its row under "Camera".
    LTNGObject *camera = core->findObjectOfNode(core->camera());
    ASSERT_TRUE(camera && camera->projectBrowserTreeWidgetItem());
    EXPECT_EQ(camera->projectBrowserTreeWidgetItem()->parent(), Access::cameraRoot(*browser));

    // A change of the graph: the core tears the rows down and asks the window to rebuild them.
    ball->nodeGraph()->setName(QStringLiteral("Red Ball"));
    ball->deleteUIItems();
    ASSERT_EQ(ball->projectBrowserTreeWidgetItem(), nullptr);
    core->updateAfterChangingGraph(nullptr);
    ASSERT_TRUE(ball->projectBrowserTreeWidgetItem());
    EXPECT_EQ(ball->projectBrowserTreeWidgetItem()->text(0), QStringLiteral("Red Ball"));

    // The core's settings request shows the object's panel.
    core->setSelectedObject(ball);
    runPendingEvents();
    EXPECT_TRUE(Access::crucialPanel(*browser));

    // Deleting the object takes its rows with it.
    const int rowsBefore = Access::objectRoot(*browser)->childCount();
    core->setSelectedObject(ball);
    core->deleteSelectedObjects();
    runPendingEvents();
    EXPECT_EQ(Access::objectRoot(*browser)->childCount(), rowsBefore - 1);
    EXPECT_EQ(Access::editableObject(*browser), nullptr);

    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (!target.isEmpty()) {
        LTNGObject *cube = addObject(QStringLiteral("Cube"), 2.0f);
        addObject(QStringLiteral("Lamp Post"), -2.0f);
        runPendingEvents();
        Access::projectRoot(*browser)->setExpanded(true);
        if (cube)
            browser->setSelectedObject(cube);
        Ui::OVProjectBrowser *form = Access::form(*browser);
        form->tabWidget->setCurrentWidget(form->propertiesTabPage);
        browser->resize(420, 560);
        browser->grab().save(QDir(target).filePath(QStringLiteral("projectbrowser.png")));
    }
}

TEST_F(ProjectBrowserWindowTest, TheWindowClosesWithObjectsInTheSceneAndTheirPanelsShown)
{
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    LTNGObject *cube = addObject(QStringLiteral("Cube"), 2.0f);
    ASSERT_TRUE(ball && cube);
    core->setSelectedObject(cube);
    core->addToSelectedObjects(ball);
    runPendingEvents();
    browser->cloneCoreSelection();
    EXPECT_TRUE(ball->projectBrowserTreeWidgetItem()->isSelected());
    EXPECT_TRUE(cube->projectBrowserTreeWidgetItem()->isSelected());
    // The object panel is made on its tab, as the tab is seen.
    Ui::OVProjectBrowser *form = Access::form(*browser);
    form->tabWidget->setCurrentWidget(form->nodesTabPage);
    browser->dynamicObjectSettingsFor(cube);
    ASSERT_TRUE(Access::crucialPanel(*browser));
    EXPECT_TRUE(Access::crucialPanel(*browser)->isVisible());
    // The leak and address checks of the run fail the case if closing touches a freed row.
    destroyWindow();
    SUCCEED();
}

} // namespace
