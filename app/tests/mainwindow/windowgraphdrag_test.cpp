// The main window with a Node Graph pane under the mouse: a connection dragged between two
// material nodes of an object's graph becomes one step of the scene's history, and the Edit
// menu's Undo and Redo take it back and put it again, the pane redrawn each time.

#include "windowtestsupport.h"

#include "coretestsupport.h"

#include "ovcore.h"
#include "ovdocument.h"

#include "ltngnode.h"
#include "ltngnodeconnection.h"
#include "ltngnodegraphview.h"

#include "ltf_ngobject.h"
#include "ltui_document.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "ltu_params_base.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using LTNodes::Node;
using LTNodes::Terminal;

void place(Node *node, double x, double y)
{
    node->paramContainer()->auxData().insert(QStringLiteral("posX"), x);
    node->paramContainer()->auxData().insert(QStringLiteral("posY"), y);
}

// The view point at the centre of the terminal's marker in the view's scene.
QPoint pointOf(LTNGNodeGraphView *view, Node *node, Terminal *terminal)
{
    auto *item = LTNGNode::of(node);
    if (!item)
        return QPoint(-1, -1);
    return view->mapFromScene(item->rectForTerminal(view->scene(), terminal).center());
}

void moveMouse(QWidget *viewport, const QPoint &position, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, position, viewport->mapToGlobal(position), Qt::NoButton,
        buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Named apart from the window suites that draw through OpenGL: this one keeps the leak checker.
class NodeGraphPaneDragTest : public WindowTest
{ };

TEST_F(NodeGraphPaneDragTest, ConnectionDraggedInANodeGraphPaneIsUndoneAndRedoneFromTheEditMenu)
{
    ASSERT_NE(buildWindow(), nullptr);
    runPendingEvents();
    OVCore *core = window->core;

    // An object whose graph holds a material dispatcher between its shape and its transform,
    // and a material node that feeds nothing yet.
    const CoreTest::SceneObjectGraph object = CoreTest::addSphereGraph(*core, "Ball");
    ASSERT_NE(object.graph, nullptr);
    Node *dispatcher = object.graph->addNode(QStringLiteral("matdispatcher"), -1);
    Node *material = object.graph->addNode(QStringLiteral("material.material"), -1);
    ASSERT_NE(dispatcher, nullptr);
    ASSERT_NE(material, nullptr);
    object.shape->disconnect(object.transform);
    ASSERT_EQ(object.shape->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")), 0);
    ASSERT_EQ(
        dispatcher->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")), 0);
    place(object.shape, 40, 40);
    place(dispatcher, 300, 40);
    place(object.transform, 560, 40);
    place(material, 40, 260);
    core->updateAfterChangingGraph(nullptr);
    LTNGObject *ball = LTNGObject::objectOf(object.graph);
    ASSERT_NE(ball, nullptr);
    core->setSelectedObject(ball);

    Terminal *output = material->getTerminal(QStringLiteral("out"));
    Terminal *input = dispatcher->getTerminal(QStringLiteral("mat1"));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->numConnections(), 0);

    // A Node Graph pane of the program, on a window large enough to show the whole graph.
    window->resize(1600, 1200);
    window->show();
    window->openNewDocument(OVDocument::NodeGraph, true);
    runPendingEvents();
    auto *document = qobject_cast<OVDocument *>(window->documentEditors().last()->document());
    ASSERT_NE(document, nullptr);
    auto *view = qobject_cast<LTNGNodeGraphView *>(document->widget());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    view->setObject(object.graph);
    ASSERT_EQ(view->nodeGraph(), object.graph);
    ASSERT_FALSE(view->isLocked());

    QUndoStack *stack = core->undoStack();
    const int steps = stack->count();

    // The user drags from the material's output to the dispatcher's first material input.
    QWidget *viewport = view->viewport();
    const QPoint start = pointOf(view, material, output);
    const QPoint end = pointOf(view, dispatcher, input);
    ASSERT_TRUE(viewport->rect().contains(start));
    ASSERT_TRUE(viewport->rect().contains(end));
    moveMouse(viewport, start, Qt::NoButton);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    for (int step = 1; step <= 8; ++step)
        moveMouse(viewport, start + (end - start) * step / 8, Qt::LeftButton);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
    runPendingEvents();

    ASSERT_EQ(stack->count(), steps + 1);
    ASSERT_EQ(input->numConnections(), 1);
    EXPECT_EQ(input->connectedTo(0), output);
    EXPECT_NE(view->connectionOfTerminal(input), nullptr);

    // Undo and Redo of the Edit menu.
    ASSERT_TRUE(window->ui.menuEdit->actions().contains(window->undoAction));
    ASSERT_TRUE(window->ui.menuEdit->actions().contains(window->redoAction));
    ASSERT_TRUE(window->undoAction->isEnabled());
    window->undoAction->trigger();
    runPendingEvents();
    EXPECT_EQ(input->numConnections(), 0);
    EXPECT_EQ(view->connectionOfTerminal(input), nullptr);

    ASSERT_TRUE(window->redoAction->isEnabled());
    window->redoAction->trigger();
    runPendingEvents();
    ASSERT_EQ(input->numConnections(), 1);
    EXPECT_EQ(input->connectedTo(0), output);
    EXPECT_NE(view->connectionOfTerminal(input), nullptr);
    EXPECT_EQ(stack->count(), steps + 1);
}

} // namespace
