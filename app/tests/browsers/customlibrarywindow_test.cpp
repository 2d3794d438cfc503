// The custom library and the node dock inside the main window: nodes and materials copied from a
// node-graph view appear at once in the node dock's "Custom" tab and on the material browser's
// page, a rename or delete in one browser brings the other in step, a library material dropped on
// an object in a scene view is applied to it, and the core's debug text reaches the debug window.
// Pictures of the Node Browser's pages and of the debug window are written when
// OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "ovcore.h"
#include "ovcustombrowser.h"
#include "ovdebugwindow.h"
#include "ovdocument.h"
#include "ovmaterialbrowser.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditor.h"
#include "ovnodegrapheditordock.h"
#include "ovpseudodockwidget.h"
#include "ovsceneview.h"
#include "ui_ovcustombrowser.h"
#include "ui_ovdebugwindow.h"
#include "ui_ovnodegrapheditordock.h"

#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "itracer.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QSettings>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

QTreeWidgetItem *rowNamed(const QTreeWidget *tree, const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == name)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// The drag data of row, as its tree makes it when the row is dragged.
std::unique_ptr<QMimeData> dragDataOf(QTreeWidget *tree, QTreeWidgetItem *row)
{
    tree->setCurrentItem(row);
    return std::unique_ptr<QMimeData>(tree->model()->mimeData({tree->currentIndex()}));
}

// A scene with the object "Ball" (a sphere at the origin) and the material object "Paint" under
// the root; the copies go through the central node-graph view's "Copy Node To Custom Library".
class WindowCustomLibrary : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        buildWindow();
        core = window->core;
        root = core->tracer()->graph();
        ball = addObject(QStringLiteral("Ball"));
        ASSERT_NE(ball, nullptr);
        paint = root->addSubGraph(-1);
        ASSERT_NE(paint, nullptr);
        paint->setName(QStringLiteral("Paint"));
        LTNodes::Node *noise = paint->addNode(QStringLiteral("material.generator.noise"), -1);
        LTNodes::Node *material = paint->addNode(QStringLiteral("material.material"), -1);
        ASSERT_TRUE(noise && material);
        ASSERT_EQ(noise->connect(QStringLiteral("out"), material, QStringLiteral("color")), 0);
        core->updateAfterChangingGraph(nullptr);
        runPendingEvents();
    }

    OVCustomBrowser *dockBrowser() const { return window->nodeGraphEditorDock->customBrowser(); }
    OVCustomBrowser *pageBrowser() const { return window->materialBrowser->customLibraryBrowser(); }

    // Copies node to the library as the view's context menu does.
    void copyToLibrary(LTNodes::NodeGraph *shown, LTNodes::Node *node)
    {
        LTNGNodeGraphView *view = window->ui.nodeGraphEditor->graphView();
        view->setObject(shown);
        view->setSelectedNode(LTNGNode::ofOrNew(node), false);
        view->copyNodeToCustomAction_triggered();
    }

    QStringList listedKeys() const { return QSettings().value("customList").toStringList(); }

    OVCore *core = nullptr;
    LTOVNodes::OVNodeGraph *root = nullptr;
    LTNGObject *ball = nullptr;
    LTOVNodes::OVNodeGraph *paint = nullptr;
};

TEST_F(WindowCustomLibrary, CopiesAppearInBothBrowsersAtOnce)
{
    EXPECT_EQ(window->customBrowsers.size(), 2);
    copyToLibrary(root, paint);
    copyToLibrary(ball->nodeGraph(), ball->nodeGraph()->node(0));
    ASSERT_EQ(listedKeys().size(), 2);
    const QString materialKey = listedKeys().first();
    const QString nodeKey = listedKeys().last();
    const QString shapeName = ball->nodeGraph()->node(0)->name();

    // The dock: the material on its materials page, the node on its nodes page.
    QTreeWidgetItem *material = rowNamed(dockBrowser()->materialTreeWidget(), "Paint");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->data(0, OVCustomBrowser::KeyRole).toString(), materialKey);
    EXPECT_EQ(material->text(1), QStringLiteral("2"));
    QTreeWidgetItem *node = rowNamed(dockBrowser()->nodesTreeWidget(), shapeName);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->data(0, OVCustomBrowser::KeyRole).toString(), nodeKey);
    EXPECT_EQ(node->text(1), QStringLiteral("1"));
    // The material browser's page shows the material.
    EXPECT_NE(rowNamed(pageBrowser()->materialTreeWidget(), "Paint"), nullptr);
    EXPECT_EQ(pageBrowser()->materialTreeWidget()->topLevelItemCount(), 1);

    // A rename on the page reaches the dock; a delete in the dock reaches the page.
    rowNamed(pageBrowser()->materialTreeWidget(), "Paint")->setText(0, QStringLiteral("Rust"));
    EXPECT_NE(rowNamed(dockBrowser()->materialTreeWidget(), "Rust"), nullptr);
    EXPECT_EQ(rowNamed(dockBrowser()->materialTreeWidget(), "Paint"), nullptr);

    QTreeWidget *dockMaterials = dockBrowser()->materialTreeWidget();
    window->nodeGraphEditorDock->form().tabWidget->setCurrentIndex(1);
    dockBrowser()->showMaterialsButton()->click();
    window->nodeGraphEditorDock->show();
    runPendingEvents();
    QTreeWidgetItem *rust = rowNamed(dockMaterials, "Rust");
    ASSERT_NE(rust, nullptr);
    prompts->chooseMenuAction(QStringLiteral("Delete"));
    emit dockMaterials->customContextMenuRequested(dockMaterials->visualItemRect(rust).center());
    EXPECT_EQ(listedKeys(), QStringList {nodeKey});
    EXPECT_EQ(dockMaterials->topLevelItemCount(), 0);
    EXPECT_EQ(pageBrowser()->materialTreeWidget()->topLevelItemCount(), 0);
    EXPECT_NE(rowNamed(dockBrowser()->nodesTreeWidget(), shapeName), nullptr);
}

TEST_F(WindowCustomLibrary, ALibraryMaterialDroppedOnAnObjectIsApplied)
{
    copyToLibrary(root, paint);
    QTreeWidget *materials = pageBrowser()->materialTreeWidget();
    QTreeWidgetItem *row = rowNamed(materials, "Paint");
    ASSERT_NE(row, nullptr);
    std::unique_ptr<QMimeData> mime = dragDataOf(materials, row);
    ASSERT_NE(mime, nullptr);

    // A front view looking at the sphere: its middle shows the ball.
    auto *view = new OVSceneView(core, core->getGlFormat(), window->sharedGlWidget());
    std::unique_ptr<LTDocumentEditor> pane = makePane(OVDocument::Front, view);
    window->documentEditorList.append(pane.get());
    pane->resize(400, 300);
    pane->show();
    runPendingEvents();
    const QPoint middle = view->rect().center();
    const int before = ball->nodeGraph()->nodeList().size();

    QDragEnterEvent enter(middle, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(middle), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &drop);
    runPendingEvents();

    LTNodes::Node *applied = nullptr;
    for (LTNodes::Node *node : ball->nodeGraph()->nodeList()) {
        if (node->toNodeGraph() && node->name() == QLatin1String("Paint"))
            applied = node;
    }
    EXPECT_NE(applied, nullptr) << "the ball's graph holds no material named after the entry";
    EXPECT_EQ(ball->nodeGraph()->nodeList().size(), before + 1);

    window->documentEditorList.removeAll(pane.get());
    pane.reset();
}

TEST_F(WindowCustomLibrary, CoreTextShowsBeforeAnyRefresh)
{
    core->addDebugText(QStringLiteral("<b>bold</b> note"));
    ASSERT_FALSE(debugLines().isEmpty());
    EXPECT_EQ(debugLines().last(), QStringLiteral("bold note"));
    EXPECT_EQ(window->debugWindow->form().nodeGraphTreeWidget->topLevelItemCount(), 0);
    EXPECT_EQ(window->debugWindow->form().availableNodesListWidget->count(), 0);
}

TEST_F(WindowCustomLibrary, StoresPicturesOfTheNodeBrowserAndTheDebugWindow)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(QDir().mkpath(target));
    copyToLibrary(root, paint);
    copyToLibrary(ball->nodeGraph(), ball->nodeGraph()->node(0));
    window->resize(1600, 900);
    window->show();
    QAbstractButton *nodes = nullptr;
    for (QAbstractButton *button : window->settingsSelectorGroup->buttons()) {
        if (button->text() == QLatin1String("Nodes"))
            nodes = button;
    }
    ASSERT_NE(nodes, nullptr);
    nodes->click();
    core->setSelectedObject(ball);
    runPendingEvents();

    OVNodeGraphEditorDock *dock = window->nodeGraphEditorDock;
    OVNodeDockTabWidget *tabs = dock->nodeDockTabWidget();
    auto save = [&](const char *name) {
        runPendingEvents();
        const QImage picture = window->settingsDock->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QDir(target).filePath(QLatin1String(name))));
    };
    dock->form().tabWidget->setCurrentIndex(0);
    tabs->importantNodesButton()->click();
    save("nodebrowser_objectparameters.png");
    dock->selectedNodeChanged(LTNGNode::ofOrNew(ball->nodeGraph()->node(0)));
    save("nodebrowser_currentnode.png");
    tabs->availableNodesButton()->click();
    QTreeWidget *types = tabs->form().availableNodesTreeWidget;
    types->expandAll();
    for (int i = 0; i < types->topLevelItemCount(); ++i) {
        if (types->topLevelItem(i)->text(0) == QLatin1String("Material"))
            types->setCurrentItem(types->topLevelItem(i)->child(0));
    }
    save("nodebrowser_availablenodes.png");
    dock->form().tabWidget->setCurrentIndex(1);
    dock->customBrowser()->showNodesButton()->click();
    save("nodebrowser_custom_nodes.png");
    dock->customBrowser()->showMaterialsButton()->click();
    save("nodebrowser_custom_materials.png");

    OVDebugWindow *debug = window->debugWindow;
    window->debugDock->resize(944, 535);
    window->debugDock->show();
    debug->refreshNodeGraphDisplay();
    debug->refreshAvailableNodeList();
    runPendingEvents();
    EXPECT_TRUE(debug->grab().toImage().save(QDir(target).filePath("debugwindow_hierarchy.png")));
    debug->form().tabWidget->setCurrentIndex(1);
    runPendingEvents();
    EXPECT_TRUE(
        debug->grab().toImage().save(QDir(target).filePath("debugwindow_availablenodes.png")));
}

} // namespace
