// The node-graph editor tab inside the main window: the window hands the core's selection to the
// editor and the editor to its dock, the core's requests to rebuild the editor's view and to show
// an object reach it, a rename lands on the scene's stack and is undone from the window's Undo
// action. A picture of the tab with the node list and a rendered fast material preview
// (nodegrapheditor.png) is written when OVALDRA_SCREENSHOT_DIR names a folder.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ngcmdrenamenode.h"
#include "ovcore.h"
#include "ovfastmaterialpreview.h"
#include "ovnodegrapheditor.h"
#include "ovnodedocktabwidget.h"
#include "ovnodegrapheditordock.h"
#include "ui_ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ltu_color.h"
#include "ltu_params.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

class WindowNodeGraphEditor : public WindowTest
{
protected:
    OVNodeGraphEditor *editor() { return window->ui.nodeGraphEditor; }
};

TEST_F(WindowNodeGraphEditor, TheWindowDrivesTheEditorAndItsDock)
{
    buildWindow();
    OVNodeGraphEditorDock *dock = window->nodeGraphEditorDock;
    EXPECT_EQ(dock->nodeDockTabWidget()->nodeGraphEditor(), editor());

    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    window->core->setSelectedObject(ball);
    runPendingEvents();
    EXPECT_EQ(editor()->graphView()->nodeGraph(), ball->nodeGraph());
    EXPECT_EQ(dock->nodeDockTabWidget()->object(), ball);
    EXPECT_EQ(editor()->form()->treeWidget->topLevelItemCount(), 2);

    // The core asks the window to show an object, and to rebuild the editor's view.
    window->core->setSelectedObject(nullptr);
    runPendingEvents();
    EXPECT_EQ(editor()->form()->treeWidget->topLevelItemCount(), 0);
    window->setNodeGraphEditorObject(ball);
    EXPECT_EQ(editor()->graphView()->nodeGraph(), ball->nodeGraph());
    LTNodes::Node *added = ball->nodeGraph()->addNode(QStringLiteral("geometry.shape"), -1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(LTNGNode::of(added), nullptr);
    window->updateNodeGraphView();
    ASSERT_NE(LTNGNode::of(added), nullptr);
    EXPECT_NE(LTNGNode::of(added)->pixmapItem(editor()->graphView()->scene()), nullptr);
}

TEST_F(WindowNodeGraphEditor, ARenameIsUndoneFromTheEditMenu)
{
    buildWindow();
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    window->core->setSelectedObject(ball);
    runPendingEvents();
    LTNGNode *current = editor()->currentNode();
    ASSERT_NE(current, nullptr);
    LTNodes::Node *node = current->node();
    const QString before = node->name();
    QLineEdit *edit = editor()->nodePanelForm().nodeNameEdit;
    ASSERT_EQ(edit->text(), before);
    edit->setText(QStringLiteral("Spin"));
    emit edit->editingFinished();
    QUndoStack *stack = window->core->undoStack();
    ASSERT_GT(stack->count(), 0);
    EXPECT_NE(dynamic_cast<const NGCmdRenameNode *>(stack->command(stack->count() - 1)),
        nullptr);
    EXPECT_EQ(node->name(), QStringLiteral("Spin"));
    window->undoAction->trigger();
    EXPECT_EQ(node->name(), before);
    EXPECT_EQ(edit->text(), before);
    window->redoAction->trigger();
    EXPECT_EQ(node->name(), QStringLiteral("Spin"));
}

// Not a check of its own beyond the preview arriving: stores a picture of the node-graph editor
// tab with the node list and a rendered fast material preview.
TEST_F(WindowNodeGraphEditor, StoresAPictureOfTheEditorWithAFastPreview)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    buildWindow();
    window->resize(1600, 1000);
    window->show();
    LTNGObject *ball = addObject(QStringLiteral("Ball"));
    ASSERT_NE(ball, nullptr);
    LTNodes::NodeGraph *paint = ball->nodeGraph()->addSubGraph(-1);
    paint->setName(QStringLiteral("Paint"));
    LTNodes::Node *material = paint->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(material, nullptr);
    material->paramContainer()->setColorParam(
        QStringLiteral("color"), VAZevir::Color(0.1f, 0.35f, 0.85f, 1.0f));
    window->core->updateAfterChangingGraph(nullptr);
    window->ui.tabWidget->setCurrentWidget(editor());
    // The ball is selected already; the core asks the window to show it again.
    window->setNodeGraphEditorObject(ball);
    runPendingEvents();
    QTreeWidget *tree = editor()->form()->treeWidget;
    QTreeWidgetItem *paintRow = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("Paint"))
            paintRow = tree->topLevelItem(i);
    }
    ASSERT_NE(paintRow, nullptr);
    OVFastMaterialPreview &preview = editor()->fastMaterialPreview();
    preview.previewer().setPrimaryRays(4);
    tree->setCurrentItem(paintRow);
    ASSERT_TRUE(preview.wait(120000));
    runPendingEvents();
    const QImage shown = editor()->form()->materialPreview->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    // The tab as the window lays it out, with the window around it.
    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_TRUE(picture.save(QDir(target).filePath(QStringLiteral("nodegrapheditor.png"))));
}

} // namespace
