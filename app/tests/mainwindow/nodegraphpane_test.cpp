// The Node Graph panes of the main window: panes opened as "New Viewport" and the type list open
// them (the node-graph view from the window's pool, wired by the window), showing the graph of
// the selected object, here a sphere with a plain material (shape, material, material dispatcher
// and transform, three connections). The pane's view draws a picture per node with its terminal
// markers, a line per connection and the grid behind them; it follows the selection and the
// deletion of the object it shows, and the window closes cleanly with several panes open. The
// window opens without its OpenGL view panes, so the cases need no display and keep the leak
// checker. A picture of a pane (nodegraphpane.png) is written when OVALDRA_SCREENSHOT_DIR names a
// folder.

#include "nodegraphpanesupport.h"

#include "coretestsupport.h"
#include "ltngnode.h"
#include "ltngnodeconnection.h"
#include "ltngnodegraphview.h"
#include "ovcore.h"
#include "ovdocument.h"

#include "ltf_ngobject.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_nodegraph.h"
#include "lton_ovnode.h"
#include "ltui_document.h"
#include "ltui_styleconfig.h"

#include <QDir>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

class NodeGraphPaneTest : public NodeGraphPaneWindowTest
{
protected:
    static int pictureCount(LTNGNodeGraphView *view)
    {
        int pictures = 0;
        for (QGraphicsItem *item : view->scene()->items())
            pictures += item->data(0).value<void *>() ? 1 : 0;
        return pictures;
    }
    static int lineCount(LTNGNodeGraphView *view)
    {
        return view->scene()->items().size() - pictureCount(view);
    }
};

TEST_F(NodeGraphPaneTest, ShowsTheSelectedObjectsGraphWithPicturesMarkersAndLinesOnTheGrid)
{
    buildShownWindow();
    const CoreTest::SceneObjectGraph ball = addMaterialObject(QStringLiteral("Ball"), 0.0f);
    ASSERT_EQ(core->selectedObject(), LTNGObject::objectOf(ball.graph));
    LTNGNodeGraphView *view = openNodeGraphPane();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    ASSERT_EQ(view->nodeGraph(), ball.graph);
    const QList<LTNodes::Node *> nodes = ball.graph->nodeList();
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(pictureCount(view), 4);
    EXPECT_EQ(lineCount(view), 3);

    QGraphicsScene *scene = view->scene();
    const QColor background
        = LTStyleValue<QColor>(QStringLiteral("LTNodeGraphView.backgroundColor"));
    ASSERT_TRUE(background.isValid());
    // The pane is smaller than the graph: the view draws its whole scene rectangle into a
    // picture, of which the pane shows a part pixel for pixel.
    const QRectF sceneRectangle = view->sceneRect();
    QImage shot(sceneRectangle.size().toSize(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    {
        QPainter painter(&shot);
        view->render(
            &painter, QRectF(shot.rect()), QRect(view->mapFromScene(QPointF(0, 0)), shot.size()));
    }
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int shownChecks = 0;
    for (int y = 0; y < shown.height(); y += 7) {
        for (int x = 0; x < shown.width(); x += 7) {
            const QPoint scenePoint = view->mapToScene(QPoint(x, y)).toPoint();
            if (!shot.rect().contains(scenePoint))
                continue;
            ++shownChecks;
            ASSERT_EQ(shown.pixelColor(x, y), shot.pixelColor(scenePoint)) << x << ", " << y;
        }
    }
    EXPECT_GT(shownChecks, 1000);
    auto pixelAt = [&](const QPointF &scenePoint) { return shot.pixelColor(scenePoint.toPoint()); };

    // Every picture as its node item drew it, at the centre and at each terminal's marker: the
    // skin's marker of the terminal's state wherever the marker is opaque.
    const QPixmap connected = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalConnected"));
    const QPixmap free = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalNotConnected"));
    ASSERT_FALSE(connected.isNull());
    ASSERT_FALSE(free.isNull());
    int markerPixels = 0;
    for (LTNodes::Node *node : nodes) {
        SCOPED_TRACE(node->name().toStdString());
        LTNGNode *nodeItem = LTNGNode::of(node);
        ASSERT_NE(nodeItem, nullptr);
        QGraphicsPixmapItem *picture = nodeItem->pixmapItem(scene);
        ASSERT_NE(picture, nullptr);
        const QImage drawn = picture->pixmap().toImage();
        const QPoint centre(drawn.width() / 2, drawn.height() / 2);
        EXPECT_EQ(pixelAt(picture->mapToScene(centre)), drawn.pixelColor(centre));
        for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
            const QImage marker = (terminal->numConnections() ? connected : free)
                                      .toImage()
                                      .convertToFormat(QImage::Format_ARGB32);
            const QPointF corner = nodeItem->rectForTerminal(scene, terminal).topLeft();
            for (int y = 0; y < marker.height(); ++y) {
                for (int x = 0; x < marker.width(); ++x) {
                    if (marker.pixelColor(x, y).alpha() != 255)
                        continue;
                    ++markerPixels;
                    ASSERT_EQ(pixelAt(corner + QPointF(x, y)), marker.pixelColor(x, y))
                        << "terminal " << terminal->name().toStdString() << " at " << x << ", "
                        << y;
                }
            }
        }
    }
    EXPECT_GT(markerPixels, 0);

    // A line between the shape and the dispatcher: pen pixels half-way, where no picture is.
    LTNodes::Terminal *shapeOut = ball.shape->getTerminal(QStringLiteral("out"));
    ASSERT_NE(shapeOut, nullptr);
    LTNGNodeConnection *line = view->connectionOfTerminal(shapeOut);
    ASSERT_NE(line, nullptr);
    const QPointF start = LTNGNode::of(ball.shape)->rectForTerminal(scene, shapeOut).center();
    const QPointF end = line->destNode()->rectForTerminal(scene, line->destTerminal()).center();
    const QPointF middle = (start + end) / 2;
    ASSERT_EQ(scene->items(middle).size(), 1) << "only the line lies half-way";
    const QColor grid = LTStyleValue<QPen>(QStringLiteral("LTNodeGraphView.gridPen")).color();
    bool penSeen = false;
    const QPoint centre = middle.toPoint();
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor colour = shot.pixelColor(centre + QPoint(dx, dy));
            penSeen = penSeen || (colour != background && colour != grid);
        }
    }
    EXPECT_TRUE(penSeen);

    // The grid: a vertical line every 46 scene pixels, background between, where nothing lies.
    int gridChecks = 0;
    for (int x = 46; x + 23 < shot.width(); x += 46) {
        for (int y = 5; y < shot.height(); y += 50) {
            if (y % 46 < 3 || y % 46 > 43)
                continue;
            const QRectF around(x - 2, y - 2, 27, 5);
            if (!scene->items(around).isEmpty())
                continue;
            ++gridChecks;
            EXPECT_NE(pixelAt(QPointF(x, y)), background) << x << ", " << y;
            EXPECT_EQ(pixelAt(QPointF(x + 23, y)), background) << x + 23 << ", " << y;
        }
    }
    EXPECT_GT(gridChecks, 10);
}

TEST_F(NodeGraphPaneTest, FollowsTheSelectionAndTheDeletionOfTheObjectItShows)
{
    buildShownWindow();
    const CoreTest::SceneObjectGraph ball = addMaterialObject(QStringLiteral("Ball"), -2.0f);
    const CoreTest::SceneObjectGraph box = addMaterialObject(QStringLiteral("Box"), 2.0f);
    LTNGNodeGraphView *first = openNodeGraphPane();
    LTNGNodeGraphView *second = openNodeGraphPane();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(first->nodeGraph(), box.graph);

    core->setSelectedObject(LTNGObject::objectOf(ball.graph));
    runPendingEvents();
    for (LTNGNodeGraphView *view : {first, second}) {
        EXPECT_EQ(view->nodeGraph(), ball.graph);
        EXPECT_EQ(pictureCount(view), 4);
    }
    // One node item serves both panes, with a picture in each.
    EXPECT_NE(LTNGNode::of(ball.shape)->pixmapItem(first->scene()), nullptr);
    EXPECT_NE(LTNGNode::of(ball.shape)->pixmapItem(second->scene()), nullptr);

    // The object goes as a whole through the pane, and comes back with undo.
    QUndoStack *stack = core->undoStack();
    stack->clear();
    emit first->deleteNodeFromGraphView(first, ball.graph);
    runPendingEvents();
    ASSERT_EQ(stack->count(), 1);
    for (LTNGNodeGraphView *view : {first, second}) {
        EXPECT_NE(view->nodeGraph(), ball.graph);
        view->updateGraph();
    }
    stack->undo();
    runPendingEvents();
    stack->redo();
    runPendingEvents();
    for (LTNGNodeGraphView *view : {first, second})
        view->updateGraph();
}

TEST_F(NodeGraphPaneTest, WindowClosesCleanlyWithSeveralPanesOpen)
{
    struct Case
    {
        const char *what;
        bool closeFirst;
    };
    const Case cases[] = {{"closed, then destroyed", true}, {"destroyed while open", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        buildShownWindow();
        const CoreTest::SceneObjectGraph ball = addMaterialObject(QStringLiteral("Ball"), -2.0f);
        addMaterialObject(QStringLiteral("Box"), 2.0f);
        LTNGNodeGraphView *first = openNodeGraphPane();
        ASSERT_NE(first, nullptr);
        window->openNewDocument(OVDocument::Raytracing, true);
        core->setSelectedObject(LTNGObject::objectOf(ball.graph));
        runPendingEvents();
        ASSERT_NE(openNodeGraphPane(), nullptr);
        first->setSelectedNode(LTNGNode::of(ball.shape), true);
        runPendingEvents();
        ASSERT_GE(window->documentEditors().size(), 3);

        // An unmodified scene closes without a question.
        core->setModified(false);
        if (c.closeFirst) {
            EXPECT_TRUE(window->close());
        }
        destroyWindow();
        prompts = std::make_unique<ScriptedPrompts>();
    }
}

// Not a check beyond the pane having been built: a picture of a Node Graph pane showing the
// material object, for a person to look at. The window's own panes share the offscreen screen with
// the window's panels; this pane stands on its own at a size that shows the whole graph, with a
// view wired as the workspace wires its views.
TEST_F(NodeGraphPaneTest, StoresAPictureOfANodeGraphPane)
{
    const QString target = qEnvironmentVariable("OVALDRA_SCREENSHOT_DIR");
    if (target.isEmpty())
        GTEST_SKIP() << "OVALDRA_SCREENSHOT_DIR is not set";
    buildShownWindow();
    const CoreTest::SceneObjectGraph ball = addMaterialObject(QStringLiteral("Ball"), 0.0f);
    auto *view = new LTNGNodeGraphView(nullptr);
    view->setType(LTNGNodeGraphView::ObjectGraph);
    window->applyGraphViewConnections(view);
    std::unique_ptr<LTDocumentEditor> pane = makePane(OVDocument::NodeGraph, view);
    pane->resize(700, 540);
    pane->show();
    view->setObject(ball.graph);
    view->setSelectedNode(LTNGNode::of(ball.shape), true);
    runPendingEvents();

    const QImage picture = pane->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(target));
    const QString path = QDir(target).filePath(QStringLiteral("nodegraphpane.png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

} // namespace
