// Copy and paste between the graphs of two objects in the main window, as the user does it: a
// Node Graph pane shows the selected object's graph; the context menu (answered by the scripted
// prompts) copies a node of one object and pastes it into the other's graph where the mouse is;
// the paste is one step of the scene's undo stack, undone and redone from the Edit menu. The
// window opens without its OpenGL view panes, so the cases need no display.

#include "nodegraphpanesupport.h"

#include "coretestsupport.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"
#include "ovcore.h"
#include "ovdocument.h"

#include "ltf_ngobject.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltu_params.h"
#include "ltui_document.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

VAZevir::ListParameter *primitiveType(LTNodes::Node *shape)
{
    return static_cast<VAZevir::ListParameter *>(
        shape->paramContainer()->getParamByName(QStringLiteral("primitiveType")));
}

class NodeGraphClipboardTest : public NodeGraphPaneWindowTest
{
protected:
    // A right press at point of the view's viewport with the mouse cursor there; the scripted
    // prompts choose the menu entry named entry.
    void chooseFromContextMenu(LTNGNodeGraphView *view, const QPoint &point, const QString &entry)
    {
        prompts->chooseMenuAction(entry);
        QCursor::setPos(view->viewport()->mapToGlobal(point));
        QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, point);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, point);
        runPendingEvents();
    }

    static QList<LTNodes::Node *> nodesNamed(const LTNodes::NodeGraph *graph, const QString &name)
    {
        QList<LTNodes::Node *> found;
        for (LTNodes::Node *node : graph->nodeList()) {
            if (node->name() == name)
                found.append(node);
        }
        return found;
    }
};

TEST_F(NodeGraphClipboardTest,
    ANodeCopiedInOneObjectsGraphIsPastedIntoAnothersAndUndoneFromTheEditMenu)
{
    buildShownWindow();
    const CoreTest::SceneObjectGraph ball = addMaterialObject(QStringLiteral("Ball"), -2.0f);
    const CoreTest::SceneObjectGraph box = addMaterialObject(QStringLiteral("Box"), 2.0f);
    // The ball's shape becomes a cube, which the copy is to carry along.
    VAZevir::ListParameter *ballType = primitiveType(ball.shape);
    ASSERT_NE(ballType, nullptr);
    const int cube = ballType->items().at(2)->id;
    ASSERT_NE(ballType->value()->id, cube);
    ballType->setValue(cube, false);
    LTNGNodeGraphView *view = openNodeGraphPane();
    ASSERT_NE(view, nullptr);
    core->setSelectedObject(LTNGObject::objectOf(ball.graph));
    runPendingEvents();
    ASSERT_EQ(view->nodeGraph(), ball.graph);

    // Copy: the context menu over the title of the shape's picture.
    QGraphicsPixmapItem *picture = LTNGNode::of(ball.shape)->pixmapItem(view->scene());
    ASSERT_NE(picture, nullptr);
    const QPoint title
        = view->mapFromScene(picture->sceneBoundingRect().topLeft() + QPointF(40, 8));
    chooseFromContextMenu(view, title, QStringLiteral("Copy Node"));
    const QString name = ball.shape->name();
    EXPECT_EQ(LTNGNodeGraphView::g_copyNodeName, name);

    // Paste into the box's graph, over empty space of the pane.
    core->setSelectedObject(LTNGObject::objectOf(box.graph));
    runPendingEvents();
    ASSERT_EQ(view->nodeGraph(), box.graph);
    const int boxNodes = box.graph->numNodes();
    QUndoStack *stack = core->undoStack();
    stack->clear();
    const QPoint empty(view->viewport()->width() - 60, view->viewport()->height() - 60);
    ASSERT_EQ(view->itemAt(empty), nullptr);
    chooseFromContextMenu(view, empty, QStringLiteral("Paste Node: ") + name);

    ASSERT_EQ(box.graph->numNodes(), boxNodes + 1);
    const QList<LTNodes::Node *> copies = nodesNamed(box.graph, QStringLiteral("Copy of ") + name);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies.first()->descriptor(), ball.shape->descriptor());
    EXPECT_EQ(primitiveType(copies.first())->value()->id, cube);
    EXPECT_NE(primitiveType(box.shape)->value()->id, cube);
    EXPECT_EQ(ball.graph->numNodes(), 4);
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("Paste Node: ") + name);
    // The pane was rebuilt with the new picture, where the mouse was.
    ASSERT_NE(LTNGNode::of(copies.first()), nullptr);
    QGraphicsPixmapItem *pasted = LTNGNode::of(copies.first())->pixmapItem(view->scene());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->scene(), view->scene());
    EXPECT_EQ(pasted->pos(), view->mapToScene(empty));

    // Undo and Redo of the Edit menu.
    ASSERT_TRUE(window->undoAction->isEnabled());
    window->undoAction->trigger();
    runPendingEvents();
    EXPECT_EQ(box.graph->numNodes(), boxNodes);
    EXPECT_TRUE(nodesNamed(box.graph, QStringLiteral("Copy of ") + name).isEmpty());
    ASSERT_TRUE(window->redoAction->isEnabled());
    window->redoAction->trigger();
    runPendingEvents();
    const QList<LTNodes::Node *> again = nodesNamed(box.graph, QStringLiteral("Copy of ") + name);
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(primitiveType(again.first())->value()->id, cube);
    ASSERT_NE(LTNGNode::of(again.first()), nullptr);
    EXPECT_NE(LTNGNode::of(again.first())->pixmapItem(view->scene()), nullptr);
    EXPECT_EQ(prompts->pendingAnswers(), 0);
}

} // namespace
