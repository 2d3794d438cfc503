// The workspace of the main window: the default panes, the layouts for every pane count, the
// synchronised row handles, maximizing and closing panes, "New Viewport", retyping with the pools
// of content widgets, the workspaces of one to four panes with their position records, the eye
// views, texture allocation, the Raytracing panes' text log and layer buttons, and a scene view
// that still draws and picks a manipulator handle after a relayout. Every case runs the real
// window (shown, so that the splitters have sizes) over the fixture's temporary settings.

#include "windowpicture.h"
#include "windowtestsupport.h"

#include "coretestsupport.h"
#include "ltngnodegraphview.h"
#include "ovcore.h"
#include "ovdocument.h"
#include "ovrenderview.h"
#include "ovscenerender.h"
#include "ovsceneview.h"
#include "ovscriptshellwidget.h"
#include "ovtextureview.h"

#include "ltf_ngobject.h"
#include "lton_eventdispatcher.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "ltui_document.h"

#include "painttool.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QSplitterHandle>

#include <gtest/gtest.h>

// The Raytracing pane's text history, for the check of the text log.
class OVSceneRenderTestAccess
{
public:
    static QPlainTextEdit *textHistory(OVSceneRender &pane) { return pane.m_textHistory; }
};

namespace {

OVDocument *documentOf(LTDocumentEditor *pane)
{
    return qobject_cast<OVDocument *>(pane->document());
}

QWidget *contentOf(LTDocumentEditor *pane)
{
    return documentOf(pane)->widget();
}

// A manipulator subscriber offering the move handles, as a transform tool would.
class MoveHandleSubscriber : public LTOVNodes::IEventSubscriber
{
public:
    QFlags<SrmFlag> srmToolsSupported() const override { return QFlags<SrmFlag>(SrmMove); }
};

class WorkspaceTest : public WindowTest
{
protected:
    // Every case here is about the workspace's panes: the window opens the program's own.
    void SetUp() override
    {
        WindowTest::SetUp();
        workspacePanes = DefaultWorkspacePanes;
    }

    void TearDown() override
    {
        if (subscribed && window)
            window->core->unsubscribe(&subscriber);
        WindowTest::TearDown();
    }

    // The window as the program builds it, shown at a fixed size so the splitters have room.
    void buildShownWindow()
    {
        buildWindow();
        window->resize(1200, 800);
        window->show();
        runPendingEvents();
    }

    QList<LTDocumentEditor *> panes() const { return window->documentEditors(); }

    QList<int> paneTypes() const
    {
        QList<int> types;
        for (LTDocumentEditor *pane : panes())
            types.append(documentOf(pane)->type());
        return types;
    }

    QStringList comboTexts() const
    {
        QStringList texts;
        for (LTDocumentEditor *pane : panes())
            texts.append(pane->titleBar()->comboBox()->currentText());
        return texts;
    }

    // The layout in the central splitter, written as a term: "V[...]" and "H[...]" for vertical
    // and horizontal splitters, the pane's position + 1 for a pane, "_" for a filler cell and
    // "empty" for the empty-workspace widget.
    QString layout() const
    {
        QSplitter *central = window->ui.centralSplitter;
        if (central->count() == 0)
            return QStringLiteral("nothing");
        return describe(central->widget(0));
    }

    QString describe(QWidget *widget) const
    {
        if (widget == window->ui.widget)
            return QStringLiteral("empty");
        if (auto *splitter = qobject_cast<QSplitter *>(widget)) {
            QStringList parts;
            for (int i = 0; i < splitter->count(); ++i)
                parts.append(describe(splitter->widget(i)));
            return QStringLiteral("%1[%2]").arg(
                splitter->orientation() == Qt::Vertical ? QStringLiteral("V") : QStringLiteral("H"),
                parts.join(QLatin1Char(',')));
        }
        const int position = panes().indexOf(qobject_cast<LTDocumentEditor *>(widget));
        return position >= 0 ? QString::number(position + 1) : QStringLiteral("_");
    }

    // The user picks index in the type combo of the pane.
    static void chooseType(LTDocumentEditor *pane, int index)
    {
        QComboBox *combo = pane->titleBar()->comboBox();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // A left-button drag of the splitter handle by delta pixels along the splitter.
    static void dragHandle(QSplitterHandle *handle, int delta)
    {
        const QPoint start = handle->rect().center();
        const QPoint end = handle->orientation() == Qt::Vertical ? start + QPoint(0, delta)
                                                                 : start + QPoint(delta, 0);
        QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
    }

    MoveHandleSubscriber subscriber;
    bool subscribed = false;
};

bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

#define REQUIRE_DISPLAY()                                                                          \
    if (!haveDisplay())                                                                            \
    GTEST_SKIP() << "no display to open the scene views' OpenGL contexts on"

TEST_F(WorkspaceTest, DefaultStartIsTopAboveFrontBesideCameraAboveRight)
{
    REQUIRE_DISPLAY();
    buildShownWindow();

    ASSERT_EQ(panes().size(), 4);
    EXPECT_EQ(paneTypes(), (QList<int> {2, 0, 7, 5}));
    EXPECT_EQ(comboTexts(),
        (QStringList {QStringLiteral("View: Top"), QStringLiteral("View: Front"),
            QStringLiteral("View: Camera"), QStringLiteral("View: Right")}));
    // Two columns filled top to bottom: Top above Front on the left, Camera above Right.
    EXPECT_EQ(layout(), QStringLiteral("H[V[1,2],V[3,4]]"));
    // The start records the types of positions 0 to 3.
    EXPECT_EQ(window->viewTypes, (QMap<int, int> {{0, 2}, {1, 0}, {2, 7}, {3, 5}}));

    // Each pane shows a scene view of its own, of the pane's view type.
    QSet<QWidget *> views;
    for (LTDocumentEditor *pane : panes()) {
        auto *view = qobject_cast<OVSceneView *>(contentOf(pane));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->viewType(), documentOf(pane)->type());
        EXPECT_TRUE(view->isVisible());
        views.insert(view);
    }
    EXPECT_EQ(views.size(), 4);
    EXPECT_EQ(window->sceneViewPool.size(), 4);
    EXPECT_EQ(window->widgetsInUse.size(), 4);
    EXPECT_FALSE(window->ui.widget->isVisible());

    // The core sees the same panes, in order.
    const QList<IWorkspacePane *> corePanes = window->workspacePanes();
    ASSERT_EQ(corePanes.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corePanes.at(i), documentOf(panes().at(i)));

    // Balanced: the two columns, and the two rows of each column, differ by at most a pixel.
    auto *outer = qobject_cast<QSplitter *>(window->ui.centralSplitter->widget(0));
    ASSERT_NE(outer, nullptr);
    const QList<int> columns = outer->sizes();
    EXPECT_LE(qAbs(columns.at(0) - columns.at(1)), 1);
    // The splitter records: the outer splitter first, then its two columns.
    QMap<int, QList<int>> sizes;
    window->storeDocumentSplitterSizeList(&sizes);
    ASSERT_EQ(sizes.keys(), (QList<int> {0, 1, 2}));
    EXPECT_EQ(sizes.value(0), columns);
    EXPECT_EQ(sizes.value(1), qobject_cast<QSplitter *>(outer->widget(0))->sizes());
    EXPECT_EQ(sizes.value(2).size(), 2);
}

TEST_F(WorkspaceTest, EveryPaneCountHasItsGrid)
{
    REQUIRE_DISPLAY();
    buildShownWindow();

    // columns = 1 for two panes, else ceil(sqrt(n)); rows = ceil(n / columns); the cells are
    // filled column by column and the cells after the last pane get fillers.
    struct Case
    {
        int panes;
        const char *layout;
    };
    const Case cases[] = {
        {1, "1"}, // the pane alone
        {2, "V[1,2]"}, // one column: 1 above 2
        {3, "V[1,H[2,3]]"}, // 1 across the top, 2 and 3 below
        {4, "H[V[1,2],V[3,4]]"}, // 2 x 2
        {5, "H[V[1,2],V[3,4],V[5,_]]"}, // ceil(sqrt 5) = 3 columns, ceil(5/3) = 2 rows
        {6, "H[V[1,2],V[3,4],V[5,6]]"}, // 3 x 2
        {7, "H[V[1,2,3],V[4,5,6],V[7,_,_]]"}, // 3 columns, ceil(7/3) = 3 rows
        {10, "H[V[1,2,3],V[4,5,6],V[7,8,9],V[10,_,_]]"}, // 4 columns, ceil(10/4) = 3 rows
        {0, "empty"},
    };
    // Positions beyond the fourth show the node graph, so that few OpenGL views are made.
    QMap<int, int> types = window->viewTypes;
    for (int position = 4; position < 10; ++position)
        types.insert(position, OVDocument::NodeGraph);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panes);
        window->adjustWorkspaceWindows(c.panes, &types);
        runPendingEvents();
        EXPECT_EQ(panes().size(), c.panes);
        EXPECT_EQ(layout(), QString::fromLatin1(c.layout));
        // The old layout is gone: one layout widget in the central splitter.
        EXPECT_EQ(window->ui.centralSplitter->count(), 1);
        EXPECT_EQ(window->ui.widget->isVisible(), c.panes == 0);
        for (LTDocumentEditor *pane : panes())
            EXPECT_TRUE(pane->isVisible());
    }
}

TEST_F(WorkspaceTest, FivePanesMoveTheirRowHandlesTogether)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    QMap<int, int> types = window->viewTypes;
    types.insert(4, OVDocument::NodeGraph);
    window->adjustWorkspaceWindows(5, &types);
    runPendingEvents();
    ASSERT_EQ(layout(), QStringLiteral("H[V[1,2],V[3,4],V[5,_]]"));

    auto *outer = qobject_cast<QSplitter *>(window->ui.centralSplitter->widget(0));
    ASSERT_NE(outer, nullptr);
    QList<QSplitter *> columns;
    for (int i = 0; i < 3; ++i)
        columns.append(qobject_cast<QSplitter *>(outer->widget(i)));
    const QList<int> before = columns.at(1)->sizes();
    ASSERT_GT(before.at(0), 100);

    // The row handle of the middle column goes down by 60 pixels; every column follows.
    dragHandle(columns.at(1)->handle(1), 60);
    runPendingEvents();
    const QList<int> after = columns.at(1)->sizes();
    EXPECT_EQ(after.at(0), before.at(0) + 60);
    EXPECT_EQ(columns.at(0)->sizes(), after);
    EXPECT_EQ(columns.at(2)->sizes(), after);
}

TEST_F(WorkspaceTest, MaximizingShowsOnePaneAndTheSameButtonRestoresTheGrid)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    const QList<LTDocumentEditor *> start = panes();
    LTDocumentEditor *third = start.at(2);

    emit third->maximizeRequested();
    runPendingEvents();
    EXPECT_EQ(window->maximizedEditor, third);
    EXPECT_EQ(layout(), QStringLiteral("3"));
    for (LTDocumentEditor *pane : start)
        EXPECT_EQ(pane->isVisible(), pane == third);

    emit third->maximizeRequested();
    runPendingEvents();
    EXPECT_EQ(window->maximizedEditor, nullptr);
    EXPECT_EQ(layout(), QStringLiteral("H[V[1,2],V[3,4]]"));
    EXPECT_EQ(panes(), start);

    // Closing the maximized pane ends the maximization; the other three take their grid.
    emit third->maximizeRequested();
    emit third->closeRequested();
    runPendingEvents();
    EXPECT_EQ(window->maximizedEditor, nullptr);
    EXPECT_EQ(panes(), (QList<LTDocumentEditor *> {start.at(0), start.at(1), start.at(3)}));
    EXPECT_EQ(layout(), QStringLiteral("V[1,H[2,3]]"));
    EXPECT_FALSE(third->isVisible());
    EXPECT_EQ(window->closedEditors, (QList<LTDocumentEditor *> {third}));
}

TEST_F(WorkspaceTest, OpeningAPaneWhileOneIsMaximizedMovesTheMaximizationToIt)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    emit panes().at(0)->maximizeRequested();
    window->openNewDocument(OVDocument::ScriptShell, true);
    runPendingEvents();
    ASSERT_EQ(panes().size(), 5);
    EXPECT_EQ(window->maximizedEditor, panes().at(4));
    EXPECT_EQ(layout(), QStringLiteral("5"));
    EXPECT_NE(qobject_cast<OVScriptShellWidget *>(contentOf(panes().at(4))), nullptr);
}

TEST_F(WorkspaceTest, ClosingEveryPaneShowsTheEmptyWorkspaceAndNewViewportReusesTheFirstClosed)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    const QList<LTDocumentEditor *> start = panes();
    QWidget *firstView = contentOf(start.at(1));

    // Close the second pane first, then the rest from the front.
    emit start.at(1)->closeRequested();
    emit start.at(0)->closeRequested();
    emit start.at(2)->closeRequested();
    emit start.at(3)->closeRequested();
    runPendingEvents();
    EXPECT_TRUE(panes().isEmpty());
    EXPECT_EQ(layout(), QStringLiteral("empty"));
    EXPECT_TRUE(window->ui.widget->isVisible());

    window->ui.actionNewWindow->trigger();
    runPendingEvents();
    ASSERT_EQ(panes().size(), 1);
    EXPECT_EQ(panes().at(0), start.at(1));
    EXPECT_EQ(contentOf(panes().at(0)), firstView);
    EXPECT_EQ(static_cast<OVSceneView *>(firstView)->viewType(), 0);
    EXPECT_EQ(comboTexts(), QStringList {QStringLiteral("View: Front")});
    EXPECT_EQ(layout(), QStringLiteral("1"));
    EXPECT_FALSE(window->ui.widget->isVisible());
    // No content widget was made for it.
    EXPECT_EQ(window->sceneViewPool.size(), 4);
}

TEST_F(WorkspaceTest, RetypingKeepsAViewOrSwapsThroughThePools)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    LTDocumentEditor *top = panes().at(0);
    QWidget *view = contentOf(top);

    // Top -> Front: the same scene view with the new view type, recorded for position 0.
    chooseType(top, OVDocument::Front);
    EXPECT_EQ(contentOf(top), view);
    EXPECT_EQ(static_cast<OVSceneView *>(view)->viewType(), 0);
    EXPECT_EQ(window->viewTypes.value(0), 0);

    // Front -> Node Graph: the view is hidden and free; a node-graph view shows.
    chooseType(top, OVDocument::NodeGraph);
    runPendingEvents();
    auto *graphView = qobject_cast<LTNGNodeGraphView *>(contentOf(top));
    ASSERT_NE(graphView, nullptr);
    EXPECT_EQ(graphView->graphType(), LTNGNodeGraphView::ObjectGraph);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(window->widgetsInUse.contains(view));
    EXPECT_EQ(window->viewTypes.value(0), 8);
    EXPECT_EQ(comboTexts().at(0), QStringLiteral("Node Graph"));

    // Back to a view type: the first free scene view of the pool, the one it had.
    chooseType(top, OVDocument::Isometric);
    runPendingEvents();
    EXPECT_EQ(contentOf(top), view);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(static_cast<OVSceneView *>(view)->viewType(), 6);
    EXPECT_EQ(window->sceneViewPool.size(), 4);
    EXPECT_EQ(window->nodeGraphPool.size(), 1);

    // Every kind of content, each from its own pool.
    struct Case
    {
        int type;
        const char *className;
    };
    const Case cases[] = {{8, "LTNGNodeGraphView"}, {9, "OVScriptShellWidget"},
        {10, "OVTextureView"}, {11, "OVSceneRender"}, {3, "OVSceneView"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        chooseType(top, c.type);
        ASSERT_NE(contentOf(top), nullptr);
        EXPECT_STREQ(contentOf(top)->metaObject()->className(), c.className);
        EXPECT_EQ(documentOf(top)->type(), c.type);
    }
    EXPECT_EQ(window->scriptShellPool.size(), 1);
    EXPECT_EQ(window->uvPaintPool.size(), 1);
    EXPECT_EQ(window->raytracingPool.size(), 1);
}

TEST_F(WorkspaceTest, WorkspaceSwitchesKeepThePositionRecords)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    const QList<LTDocumentEditor *> start = panes();
    chooseType(start.at(1), OVDocument::NodeGraph);

    window->ui.actionWorkspace1->trigger();
    runPendingEvents();
    EXPECT_EQ(panes(), QList<LTDocumentEditor *> {start.at(0)});
    EXPECT_EQ(layout(), QStringLiteral("1"));
    // Closed from the end: the last pane first.
    EXPECT_EQ(
        window->closedEditors, (QList<LTDocumentEditor *> {start.at(3), start.at(2), start.at(1)}));
    EXPECT_EQ(window->workspaceWindowCount, 1);

    window->ui.actionWorkspace4->trigger();
    runPendingEvents();
    EXPECT_EQ(paneTypes(), (QList<int> {2, 8, 7, 5}));
    EXPECT_EQ(comboTexts().at(1), QStringLiteral("Node Graph"));
    EXPECT_NE(qobject_cast<LTNGNodeGraphView *>(contentOf(panes().at(1))), nullptr);
    // Reopened in the order they were closed: the former last pane is the second again.
    EXPECT_EQ(
        panes(), (QList<LTDocumentEditor *> {start.at(0), start.at(3), start.at(2), start.at(1)}));
    EXPECT_EQ(layout(), QStringLiteral("H[V[1,2],V[3,4]]"));
    EXPECT_EQ(window->workspaceWindowCount, 4);

    // Two panes: one above the other.
    window->ui.actionWorkspace2->trigger();
    runPendingEvents();
    EXPECT_EQ(layout(), QStringLiteral("V[1,2]"));
    window->ui.actionWorkspace3->trigger();
    runPendingEvents();
    EXPECT_EQ(layout(), QStringLiteral("V[1,H[2,3]]"));
    EXPECT_EQ(paneTypes(), (QList<int> {2, 8, 7}));
}

TEST_F(WorkspaceTest, EyeViewsBringBackACameraAndARaytracingQuality)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    LTDocumentEditor *top = panes().at(0);
    LTDocumentEditor *raytracing = panes().at(3);
    chooseType(raytracing, OVDocument::Raytracing);
    documentOf(raytracing)->setRenderMode(3);
    auto *view = static_cast<OVSceneView *>(contentOf(top));
    view->panScene(VAZevir::Vector(1.5f, -2.0f, 0.0f));
    const VAZevir::Point stored = view->viewPos();

    window->storeWorkspaceEyeViews(&window->workspaceEyeViews);
    // Views 0 to 6 and Raytracing panes only: no entry for the camera view at position 2.
    EXPECT_EQ(window->workspaceEyeViews.keys(), (QList<int> {0, 1, 3}));
    EXPECT_EQ(window->workspaceEyeViews.value(3)->data(), QByteArray("3"));
    EXPECT_TRUE(
        window->workspaceEyeViews.value(0)->data().startsWith("<!DOCTYPE LathmereGraphNode>"));

    view->panScene(VAZevir::Vector(-4.0f, 3.0f, 0.0f));
    documentOf(raytracing)->setRenderMode(0);
    ASSERT_NE(view->viewPos().x(), stored.x());

    // A mode change stores the eye views, rebuilds the workspace and loads them: unchanged.
    window->loadWorkspaceEyeViews(&window->workspaceEyeViews);
    EXPECT_FLOAT_EQ(view->viewPos().x(), stored.x());
    EXPECT_FLOAT_EQ(view->viewPos().y(), stored.y());
    EXPECT_FLOAT_EQ(view->viewPos().z(), stored.z());
    EXPECT_EQ(documentOf(raytracing)->renderMode(), 3);

    window->viewModeChanged();
    runPendingEvents();
    EXPECT_EQ(panes().at(0), top);
    EXPECT_FLOAT_EQ(view->viewPos().x(), stored.x());
    EXPECT_EQ(documentOf(raytracing)->renderMode(), 3);
}

TEST_F(WorkspaceTest, AnEyeViewGoesToWhateverPaneHoldsItsPosition)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    window->storeWorkspaceEyeViews(&window->workspaceEyeViews);
    // Position 0 now holds a Raytracing pane; the stored text is a view's XML, no number.
    LTDocumentEditor *first = panes().at(0);
    chooseType(first, OVDocument::Raytracing);
    documentOf(first)->setRenderMode(4);
    window->loadWorkspaceEyeViews(&window->workspaceEyeViews);
    EXPECT_EQ(documentOf(first)->renderMode(), 0);
}

TEST_F(WorkspaceTest, AQualityStoredWhereAViewNowIsLeavesItsCamera)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    LTDocumentEditor *top = panes().at(0);
    chooseType(top, OVDocument::Raytracing);
    documentOf(top)->setRenderMode(2);
    window->storeWorkspaceEyeViews(&window->workspaceEyeViews);
    ASSERT_EQ(window->workspaceEyeViews.value(0)->data(), QByteArray("2"));

    // Position 0 holds a view again; the stored text is a number, no camera.
    chooseType(top, OVDocument::Front);
    auto *view = qobject_cast<OVSceneView *>(contentOf(top));
    ASSERT_NE(view, nullptr);
    view->panScene(VAZevir::Vector(2.0f, 1.0f, 0.0f));
    const VAZevir::Point before = view->viewPos();
    window->loadWorkspaceEyeViews(&window->workspaceEyeViews);
    EXPECT_FLOAT_EQ(view->viewPos().x(), before.x());
    EXPECT_FLOAT_EQ(view->viewPos().y(), before.y());
    EXPECT_FLOAT_EQ(view->viewPos().z(), before.z());
}

TEST_F(WorkspaceTest, ATextureAllocationTurnsTheLastPaneIntoUvPaint)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    OVCore *core = window->core;
    LTNGObject *object = addObject(QStringLiteral("Ball"));
    ASSERT_NE(object, nullptr);
    core->setSelectedObject(object);
    runPendingEvents();

    window->textureHasBeenAllocated();
    ASSERT_EQ(panes().size(), 4);
    EXPECT_EQ(paneTypes(), (QList<int> {2, 0, 7, 10}));
    EXPECT_EQ(window->viewTypes.value(3), 10);
    auto *textureView = qobject_cast<OVTextureView *>(contentOf(panes().at(3)));
    ASSERT_NE(textureView, nullptr);
    // The new pane's view shows the selected object.
    EXPECT_EQ(textureView->shownObject(), object);

    // With a UV Paint pane open, a later allocation only refreshes its texture list for the
    // selected object.
    textureView->adjustUI(nullptr);
    window->textureHasBeenAllocated();
    EXPECT_EQ(paneTypes(), (QList<int> {2, 0, 7, 10}));
    EXPECT_EQ(textureView->shownObject(), object);

    // The view follows the selection.
    core->setSelectedObject(nullptr);
    runPendingEvents();
    EXPECT_EQ(textureView->shownObject(), nullptr);
    core->setSelectedObject(object);
    runPendingEvents();
    EXPECT_EQ(textureView->shownObject(), object);
}

TEST_F(WorkspaceTest, ATextureAllocationWithNoPaneOpensAUvPaintPane)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    window->adjustWorkspaceWindows(0, &window->viewTypes);
    ASSERT_TRUE(panes().isEmpty());

    window->textureHasBeenAllocated();
    runPendingEvents();
    ASSERT_EQ(panes().size(), 1);
    EXPECT_EQ(paneTypes(), QList<int> {10});
    EXPECT_NE(qobject_cast<OVTextureView *>(contentOf(panes().at(0))), nullptr);
    EXPECT_EQ(window->viewTypes.value(0), 10);
    EXPECT_EQ(layout(), QStringLiteral("1"));
    EXPECT_FALSE(window->ui.widget->isVisible());
}

TEST_F(WorkspaceTest, APooledSceneViewNoLongerFollowsThePaneThatGaveItUp)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    LTDocumentEditor *first = panes().at(0);
    OVDocument *firstDocument = documentOf(first);
    auto *view = static_cast<OVSceneView *>(contentOf(first));

    chooseType(first, OVDocument::NodeGraph);
    window->openNewDocument(OVDocument::Front, true);
    LTDocumentEditor *fifth = panes().at(4);
    ASSERT_EQ(contentOf(fifth), view);

    // A disconnect succeeds only for a connection that exists: the new pane drives the view,
    // the first pane's four view signals reach it no more.
    OVDocument *fifthDocument = documentOf(fifth);
    const char *const signalsAndSlots[4][2]
        = {{SIGNAL(oglDrawModeFlagsChanged(int, int)), SLOT(drawModeFlagsChanged(int, int))},
            {SIGNAL(zoomAll()), SLOT(zoomAll())}, {SIGNAL(zoomSelected()), SLOT(zoomSelected())},
            {SIGNAL(renderViewport()), SLOT(renderViewport())}};
    for (const auto &pair : signalsAndSlots) {
        SCOPED_TRACE(pair[0]);
        EXPECT_FALSE(QObject::disconnect(firstDocument, pair[0], view, pair[1]));
        EXPECT_TRUE(QObject::disconnect(fifthDocument, pair[0], view, pair[1]));
        // Exactly once.
        EXPECT_FALSE(QObject::disconnect(fifthDocument, pair[0], view, pair[1]));
    }
}

TEST_F(WorkspaceTest, ARecordThatNamesNoPaneTypeTakesThePositionsDefault)
{
    REQUIRE_DISPLAY();
    // A hand-edited setting for the second position.
    QSettings settings;
    settings.setValue(QStringLiteral("SceneView::View2"), 42);
    settings.sync();
    buildShownWindow();
    EXPECT_EQ(paneTypes(), (QList<int> {2, 0, 7, 5}));

    // Damaged records: position 1 and a fifth position name no type.
    QMap<int, int> records {{0, 2}, {1, 42}, {2, 7}, {3, 5}, {4, -3}};
    window->adjustWorkspaceWindows(1, &records);
    window->adjustWorkspaceWindows(5, &records);
    runPendingEvents();
    // Position 1 falls back to Front (its start type), position 4 to Front.
    EXPECT_EQ(paneTypes(), (QList<int> {2, 0, 7, 5, 0}));
    for (LTDocumentEditor *pane : panes()) {
        auto *view = qobject_cast<OVSceneView *>(contentOf(pane));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->viewType(), documentOf(pane)->type());
    }
}

TEST_F(WorkspaceTest, TwoRaytracingPanesShareTheTextLogAndTheLayerButtons)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    chooseType(panes().at(1), OVDocument::Raytracing);
    chooseType(panes().at(3), OVDocument::Raytracing);
    auto *first = qobject_cast<OVSceneRender *>(contentOf(panes().at(1)));
    auto *second = qobject_cast<OVSceneRender *>(contentOf(panes().at(3)));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    emit first->appendToTextLog(QStringLiteral("a red ball"));
    emit second->appendToTextLog(QStringLiteral("a blue box"));
    emit first->appendToTextLog(QStringLiteral("a green floor"));
    const QString log = QStringLiteral("a red ball\na blue box\na green floor");
    EXPECT_EQ(OVSceneRenderTestAccess::textHistory(*first)->toPlainText(), log);
    EXPECT_EQ(OVSceneRenderTestAccess::textHistory(*second)->toPlainText(), log);

    emit documentOf(panes().at(1))->alphaLayerSelected();
    EXPECT_EQ(int(first->renderView()->viewMode()), 2);
    EXPECT_EQ(int(second->renderView()->viewMode()), 2);
    emit documentOf(panes().at(3))->imageLayerSelected();
    EXPECT_EQ(int(first->renderView()->viewMode()), 0);
    EXPECT_EQ(int(second->renderView()->viewMode()), 0);

    // A pane made Raytracing again after another type holds each window connection once.
    LTDocumentEditor *pane = panes().at(1);
    chooseType(pane, OVDocument::Front);
    chooseType(pane, OVDocument::Raytracing);
    OVDocument *document = documentOf(pane);
    EXPECT_TRUE(QObject::disconnect(document, &OVDocument::render, window.get(),
        &OVMainWindow::renderTriggeredFromDocumentWindow));
    EXPECT_FALSE(QObject::disconnect(document, &OVDocument::render, window.get(),
        &OVMainWindow::renderTriggeredFromDocumentWindow));
    EXPECT_TRUE(QObject::disconnect(
        document, &OVDocument::cancelRender, window.get(), &OVMainWindow::cancelRender));
    EXPECT_FALSE(QObject::disconnect(
        document, &OVDocument::cancelRender, window.get(), &OVMainWindow::cancelRender));
}

TEST_F(WorkspaceTest, ASceneViewStillDrawsAndPicksAHandleAfterARelayout)
{
    REQUIRE_DISPLAY();
    buildShownWindow();
    OVCore *core = window->core;
    CoreTest::SceneObjectGraph ball = CoreTest::addSphereGraph(*core, QStringLiteral("Ball"));
    ASSERT_NE(ball.graph, nullptr);
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *object = LTNGObject::objectOf(ball.graph);
    ASSERT_NE(object, nullptr);
    core->setSelectedObject(object);
    core->subscribe(&subscriber,
        QFlags<LTOVNodes::IEventDispatcher::EventFlag>(
            LTOVNodes::IEventDispatcher::CommonEvents | LTOVNodes::IEventDispatcher::MoveEvents));
    subscribed = true;
    core->setToolMode(LTOVNodes::MoveMode);
    runPendingEvents();
    ASSERT_TRUE(core->srmActive());

    auto *view = static_cast<OVSceneView *>(contentOf(panes().at(0)));
    ASSERT_NE(view->srmDrawer(), nullptr);

    // Some point of the view lies on a move handle: the hover test over a grid of points finds
    // it and a press there grabs the handle.
    auto picksAHandle = [&]() {
        LTOVNodes::ISrmDrawer *drawer = view->srmDrawer();
        for (int y = 4; y < view->height(); y += 6) {
            for (int x = 4; x < view->width(); x += 6) {
                const QPoint position(x, y);
                LTOVNodes::EventContext context;
                context.position = position;
                context.ray = view->getViewRay(position);
                view->updateOnHover(context, Qt::NoButton);
                if (drawer->selectElement(context.ray)) {
                    drawer->endDragEvent();
                    return true;
                }
            }
        }
        return false;
    };
    // The frame has more than one colour (grid, object and background).
    auto draws = [&]() {
        view->updateGL();
        const QImage frame = view->grabFrameBuffer();
        if (frame.isNull())
            return false;
        const QRgb corner = frame.pixel(0, 0);
        for (int y = 0; y < frame.height(); y += 3) {
            for (int x = 0; x < frame.width(); x += 3) {
                if (frame.pixel(x, y) != corner)
                    return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(draws());
    ASSERT_TRUE(picksAHandle());

    // Maximize and restore, and a switch to one pane and back: each relayout reparents the view.
    emit panes().at(0)->maximizeRequested();
    runPendingEvents();
    emit panes().at(0)->maximizeRequested();
    window->ui.actionWorkspace1->trigger();
    window->ui.actionWorkspace4->trigger();
    runPendingEvents();
    ASSERT_EQ(contentOf(panes().at(0)), view);
    EXPECT_TRUE(view->isValid());
    EXPECT_TRUE(draws());
    EXPECT_TRUE(picksAHandle());
    view->makeCurrent();
}

TEST_F(WorkspaceTest, StoresAPictureOfTheDefaultWorkspace)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    REQUIRE_DISPLAY();
    buildShownWindow();
    CoreTest::addSphereGraph(*window->core, QStringLiteral("Ball"));
    window->core->updateAfterChangingGraph(nullptr);
    runPendingEvents();

    const QImage picture = windowPicture(*window);
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("workspace.png")), "PNG"));
}

} // namespace
