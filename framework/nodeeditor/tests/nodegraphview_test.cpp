#include "ltngnode.h"
#include "ltngnodeconnection.h"
#include "ltngnodegraphview.h"
#include "ltparam.h"

#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"

#include "heapbytesinuse.h"
#include "ngtestnodes.h"

#include <QAction>
#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;
using NGTest::TestGraph;
using NGTest::TestNode;

namespace {

// Picture sizes of the node item: 154 wide; 19 title + terminal block + 19 bottom strip, the block
// 7 + 10 + 14 = 31 for one terminal row (69 in all) and 7 + 14 = 21 without terminals (59).
constexpr double pictureWidth = 154;
constexpr double oneRowHeight = 69;
constexpr double noTerminalHeight = 59;
// The layout's first column and its steps: x from 20 by width + 40, y from 20 by height + 20.
constexpr double columnStep = pictureWidth + 40;

LTNGNode *itemOf(const Node *node)
{
    return LTNGNode::of(node);
}

int linkOut(Node *from, Node *to, const QString &input = QStringLiteral("in"))
{
    return from->connect(QStringLiteral("out"), to, input);
}

// A node-graph view over a top-level test graph. The view goes before the graph, as a pane closes
// before its scene.
class NodeGraphView : public ::testing::Test
{
protected:
    // A node of the graph with the terminals named: inputs and outputs of mask 2.
    TestNode *addNode(NodeGraph *graph, const QString &name, const QStringList &inputs,
        const QStringList &outputs)
    {
        auto *node = new TestNode(name);
        for (const QString &input : inputs)
            node->input(input);
        for (const QString &output : outputs)
            node->output(output);
        graph->addNode(node, -1);
        return node;
    }
    TestNode *addNode(const QString &name, const QStringList &inputs, const QStringList &outputs)
    {
        return addNode(&graph, name, inputs, outputs);
    }

    QGraphicsPixmapItem *picture(const Node *node, LTNGNodeGraphView *in = nullptr) const
    {
        LTNGNode *nodeItem = itemOf(node);
        return nodeItem ? nodeItem->pixmapItem((in ? in : view.get())->scene()) : nullptr;
    }
    QPointF position(const Node *node) const
    {
        QGraphicsPixmapItem *item = picture(node);
        return item ? item->pos() : QPointF(-1, -1);
    }
    static void storePosition(Node *node, const QVariant &x, const QVariant &y)
    {
        node->paramContainer()->auxData().insert(QStringLiteral("posX"), x);
        node->paramContainer()->auxData().insert(QStringLiteral("posY"), y);
    }
    // The connection lines of the view's scene: its items without a node item.
    int lineCount() const
    {
        int lines = 0;
        const QList<QGraphicsItem *> items = view->scene()->items();
        for (QGraphicsItem *item : items)
            lines += item->data(0).value<void *>() ? 0 : 1;
        return lines;
    }

    TestGraph graph;
    std::unique_ptr<LTNGNodeGraphView> view = std::make_unique<LTNGNodeGraphView>();
    // Lets signal spies record node items.
    const int nodeItemType = qRegisterMetaType<LTNGNode *>();
};

// --- Layout -----------------------------------------------------------------------------------

TEST_F(NodeGraphView, ChainWithoutPositionsLiesInColumnsByLevel)
{
    TestNode *c = addNode("C", {"in"}, {});
    TestNode *b = addNode("B", {"in"}, {"out"});
    TestNode *a = addNode("A", {}, {"out"});
    ASSERT_EQ(linkOut(a, b), 0);
    ASSERT_EQ(linkOut(b, c), 0);

    view->setObject(&graph);

    // 20, then 20 + 154 + 40 = 214, then 214 + 194 = 408.
    EXPECT_EQ(position(a), QPointF(20, 20));
    EXPECT_EQ(position(b), QPointF(20 + columnStep, 20));
    EXPECT_EQ(position(c), QPointF(20 + 2 * columnStep, 20));
    // The layout sorted the graph by level: its last node is the one of the highest level.
    EXPECT_EQ(graph.lastNode(), c);
}

TEST_F(NodeGraphView, FirstColumnIsOrderedByTheTerminalItFeedsWithUnconnectedNodesLast)
{
    TestNode *p = addNode("P", {}, {"out"});
    TestNode *q = addNode("Q", {}, {"out"});
    TestNode *r = addNode("R", {}, {"out"});
    TestNode *c = addNode("C", {"in1", "in2"}, {"out"});
    TestNode *d = addNode("D", {"in"}, {});
    ASSERT_EQ(linkOut(p, c, "in2"), 0);
    ASSERT_EQ(linkOut(q, c, "in1"), 0);
    ASSERT_EQ(linkOut(c, d), 0);

    view->setObject(&graph);

    // Keys (the lowest level fed, at most the highest level 2): P 1, Q 1, R 2. Under key 1 the
    // terminal fed on C counts: Q feeds terminal 1, P terminal 2. R comes after them.
    EXPECT_EQ(position(q), QPointF(20, 20));
    EXPECT_EQ(position(p), QPointF(20, 20 + oneRowHeight + 20));
    EXPECT_EQ(position(r), QPointF(20, 20 + 2 * (oneRowHeight + 20)));
    // C has two input rows: 19 + (7 + 20 + 4 + 14) + 19 = 83 high; alone in its column.
    EXPECT_EQ(position(c), QPointF(20 + columnStep, 20));
    EXPECT_EQ(position(d), QPointF(20 + 2 * columnStep, 20));
}

TEST_F(NodeGraphView, UnconnectedNodesKeepTheirOrderInOneColumn)
{
    TestNode *first = addNode("first", {}, {});
    TestNode *second = addNode("second", {}, {});
    TestNode *third = addNode("third", {}, {});

    view->setObject(&graph);

    // All share key 0 and terminal index 0: 20, 20 + 59 + 20 = 99, 99 + 79 = 178.
    EXPECT_EQ(position(first), QPointF(20, 20));
    EXPECT_EQ(position(second), QPointF(20, 20 + noTerminalHeight + 20));
    EXPECT_EQ(position(third), QPointF(20, 20 + 2 * (noTerminalHeight + 20)));
}

// A sub-graph S of the top graph, shown in its own view: N1 is fed from E outside S (global level
// 1 without a feeder in S's first column), N2 from N0 inside S, and N3 feeds F outside S.
class NodeGraphViewSubGraph : public NodeGraphView
{
protected:
    void SetUp() override
    {
        e = addNode("E", {}, {"out"});
        sub = graph.addSubGraph(-1);
        ASSERT_NE(sub, nullptr);
        // N1 takes several connections (bit 0 of its mask).
        n1 = new TestNode("N1");
        n1->input("in", 3);
        sub->addNode(n1, -1);
        n0 = addNode(sub, "N0", {}, {"out"});
        n2 = addNode(sub, "N2", {"in"}, {});
        n3 = new TestNode("N3");
        n3->output("out", 3);
        sub->addNode(n3, -1);
        f = addNode("F", {"in"}, {});
        ASSERT_EQ(linkOut(e, n1), 0);
        ASSERT_EQ(linkOut(n0, n2), 0);
        ASSERT_EQ(linkOut(n3, f), 0);
    }

    TestNode *e = nullptr;
    TestNode *f = nullptr;
    NodeGraph *sub = nullptr;
    TestNode *n0 = nullptr;
    TestNode *n1 = nullptr;
    TestNode *n2 = nullptr;
    TestNode *n3 = nullptr;
};

TEST_F(NodeGraphViewSubGraph, LaterColumnsListNodesConnectedFromThePreviousColumnFirst)
{
    view->setObject(sub);

    // Level 0: N0 and N3, in this order after the sort by level. Both feed a node of level 1 on
    // its terminal 1 (N2 and F), so both have key 1 and index 1 and keep their order. Level 1:
    // N1 (fed from E outside) was inserted before N2, but N2 is fed from the previous column
    // and comes first.
    EXPECT_EQ(position(n0), QPointF(20, 20));
    EXPECT_EQ(position(n3), QPointF(20, 20 + oneRowHeight + 20));
    EXPECT_EQ(position(n2), QPointF(20 + columnStep, 20));
    EXPECT_EQ(position(n1), QPointF(20 + columnStep, 20 + oneRowHeight + 20));
}

TEST_F(NodeGraphViewSubGraph, LinesJoinOnlyShownNodes)
{
    // Inside S: only N0 -> N2; N3 -> F and E -> N1 reach outside.
    view->setObject(sub);
    EXPECT_EQ(lineCount(), 1);
    LTNGNodeConnection *line = view->connectionOfTerminal(n2->terminal(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->sourceNode(), itemOf(n0));
    EXPECT_EQ(line->destNode(), itemOf(n2));
    EXPECT_EQ(view->connectionOfTerminal(f->terminal(0)), nullptr);

    // In the top graph S shows N1's input and N3's output as its own: E -> S and S -> F get
    // lines; N3 -> N1, which now runs from S to S, gets none.
    ASSERT_EQ(linkOut(n3, n1), 0);
    view->setObject(&graph);
    EXPECT_EQ(lineCount(), 2);
    LTNGNodeConnection *fromE = view->connectionOfTerminal(e->terminal(0));
    ASSERT_NE(fromE, nullptr);
    EXPECT_EQ(fromE->destNode(), itemOf(sub));
    EXPECT_EQ(view->nodeOfTerminal(n1->terminal(0)), itemOf(sub));
    LTNGNodeConnection *toF = view->connectionOfTerminal(f->terminal(0));
    ASSERT_NE(toF, nullptr);
    EXPECT_EQ(toF->sourceNode(), itemOf(sub));
}

TEST_F(NodeGraphView, StoredPositionsSurviveRebuildsUntilANodeHasNone)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    view->setObject(&graph);
    ASSERT_EQ(position(b), QPointF(20 + columnStep, 20));

    // The rebuild stores the laid-out positions and keeps a moved picture where it was put.
    picture(a)->setPos(500, 60);
    view->updateGraph();
    EXPECT_EQ(position(a), QPointF(500, 60));
    EXPECT_EQ(position(b), QPointF(20 + columnStep, 20));
    EXPECT_EQ(a->paramContainer()->auxData().value("posX").toDouble(), 500.0);
    EXPECT_EQ(a->paramContainer()->auxData().value("posY").toDouble(), 60.0);

    // Another view of the graph reads the stored positions.
    LTNGNodeGraphView other;
    other.setObject(&graph);
    EXPECT_EQ(picture(a, &other)->pos(), QPointF(500, 60));

    // One node without position lays the whole graph out again. C feeds nothing: its key is the
    // highest level, 1, which A has too (it feeds B of level 1); under that key C's terminal
    // index 0 comes before A's 1 (B's first terminal).
    TestNode *c = addNode("C", {}, {});
    view->updateGraph();
    EXPECT_EQ(position(c), QPointF(20, 20));
    EXPECT_EQ(position(a), QPointF(20, 20 + noTerminalHeight + 20));
    EXPECT_EQ(position(b), QPointF(20 + columnStep, 20));
}

TEST_F(NodeGraphView, NodeAskingForAReorderLaysTheGraphOutOnce)
{
    TestNode *a = addNode("A", {}, {});
    view->setObject(&graph);
    picture(a)->setPos(300, 300);
    view->updateGraph();
    ASSERT_EQ(position(a), QPointF(300, 300));

    itemOf(a)->setGraphShouldBeReordered(true);
    view->updateGraph();
    EXPECT_EQ(position(a), QPointF(20, 20));
    EXPECT_FALSE(itemOf(a)->graphShouldBeReordered());

    picture(a)->setPos(300, 300);
    view->updateGraph();
    EXPECT_EQ(position(a), QPointF(300, 300));
}

TEST_F(NodeGraphView, ReorderActionLaysTheGraphOut)
{
    TestNode *a = addNode("A", {}, {});
    view->setObject(&graph);
    picture(a)->setPos(300, 300);

    QAction *reorder = nullptr;
    for (QAction *action : view->findChildren<QAction *>()) {
        if (action->text() == "Reorder Nodes")
            reorder = action;
    }
    ASSERT_NE(reorder, nullptr);
    reorder->trigger();
    EXPECT_EQ(position(a), QPointF(20, 20));
}

// Stored positions from a node-graph file, which may come from anywhere: a value that is not a
// finite number within +-1e7 counts as missing, and the node is laid out.
TEST_F(NodeGraphView, StoredPositionsOutOfReachAreLaidOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        QVariant x;
        QVariant y;
        QPointF expected;
    };
    const Case cases[] = {
        {"plain position", 300.0, 70.0, QPointF(300, 70)},
        {"at the limit", 1e7, -1e7, QPointF(1e7, -1e7)},
        {"not a number", nan, 70.0, QPointF(20, 20)},
        {"infinite", 300.0, infinity, QPointF(20, 20)},
        {"huge", -1e300, 70.0, QPointF(20, 20)},
        {"past the limit", 2e7, 70.0, QPointF(20, 20)},
        {"y missing", 300.0, QVariant(), QPointF(20, 20)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view = std::make_unique<LTNGNodeGraphView>();
        graph.removeNodes(true);
        TestNode *node = addNode("N", {}, {});
        storePosition(node, c.x, c.y);
        if (!c.y.isValid())
            node->paramContainer()->auxData().remove("posY");

        view->setObject(&graph);

        EXPECT_EQ(position(node), c.expected);
        const QRectF rectangle = view->sceneRect();
        EXPECT_TRUE(std::isfinite(rectangle.width()) && std::isfinite(rectangle.height()));
    }
}

// --- Scene rectangle --------------------------------------------------------------------------

TEST_F(NodeGraphView, SceneRectangleCoversTheItemsAndTheViewport)
{
    struct Case
    {
        const char *what;
        QSize viewport;
        QPointF nodeAt;
        QSizeF expected;
    };
    // The node reaches 154 to the right and 59 down from where it stands.
    const Case cases[] = {
        {"items inside", {400, 300}, {20, 20}, {400, 300}},
        // 600 + 154 = 754 > 400: 754 + 40; 500 + 59 = 559 > 300: 559 + 40.
        {"items beyond", {400, 300}, {600, 500}, {794, 599}},
        // A viewport of 45 pixels or less keeps its height.
        {"low viewport", {400, 40}, {20, 500}, {400, 40}},
        {"viewport of 45", {400, 45}, {20, 500}, {400, 45}},
        {"viewport of 46", {400, 46}, {20, 500}, {400, 599}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view = std::make_unique<LTNGNodeGraphView>();
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        graph.removeNodes(true);
        TestNode *node = addNode("N", {}, {});
        storePosition(node, c.nodeAt.x(), c.nodeAt.y());
        view->resize(c.viewport);
        view->show();
        ASSERT_EQ(view->viewport()->size(), c.viewport);

        view->setObject(&graph);

        EXPECT_EQ(view->sceneRect(), QRectF(QPointF(0, 0), c.expected));
        EXPECT_EQ(view->scene()->sceneRect(), QRectF(QPointF(0, 0), c.expected));
    }
}

TEST_F(NodeGraphView, ResizingRefitsTheSceneRectangle)
{
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->resize(300, 200);
    view->show();
    view->setObject(&graph);
    ASSERT_EQ(view->sceneRect(), QRectF(0, 0, 300, 200));
    view->resize(500, 400);
    EXPECT_EQ(view->sceneRect(), QRectF(0, 0, 500, 400));
}

// --- Background -------------------------------------------------------------------------------

// Exposes the background drawing.
class BackgroundView : public LTNGNodeGraphView
{
public:
    using LTNGNodeGraphView::drawBackground;
};

TEST(NodeGraphViewBackground, GridLinesEvery46PixelsWithinTheSceneRectangle)
{
    const QColor background = LTStyleValue<QColor>("LTNodeGraphView.backgroundColor");
    ASSERT_TRUE(background.isValid());
    BackgroundView view;
    view.setSceneRect(0, 0, 120.5, 100);
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Does any pixel of the column (row) range differ from the background?
    auto markedColumn = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.pixelColor(x + dx, y) != background)
                return true;
        }
        return false;
    };
    auto markedRow = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(x, y + dy) != background)
                return true;
        }
        return false;
    };

    {
        QPainter painter(&image);
        view.drawBackground(&painter, QRectF(0, 0, 200, 200));
    }
    EXPECT_FALSE(markedColumn(23, 10));
    EXPECT_TRUE(markedColumn(46, 10));
    EXPECT_TRUE(markedColumn(92, 10));
    // 138 lies beyond the width of 120.5; the horizontal lines end at 120.
    EXPECT_FALSE(markedColumn(138, 10));
    EXPECT_TRUE(markedRow(60, 46));
    EXPECT_TRUE(markedRow(60, 92));
    EXPECT_FALSE(markedRow(160, 46));
    // Vertical lines end at the scene's height.
    EXPECT_FALSE(markedColumn(46, 150));

    // A part of the background gets the lines that cross it.
    view.setSceneRect(0, 0, 300, 300);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setClipRect(QRectF(130, 130, 20, 20));
        view.drawBackground(&painter, QRectF(130, 130, 20, 20));
    }
    EXPECT_TRUE(markedColumn(138, 135));
    EXPECT_TRUE(markedRow(135, 138));
}

// --- Selection --------------------------------------------------------------------------------

TEST_F(NodeGraphView, RebuildSelectsTheLastNodeOnlyWhenNothingIsSelected)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);

    view->setObject(&graph);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).at(0).value<LTNGNode *>(), itemOf(b));
    EXPECT_TRUE(itemOf(b)->isSelected());
    EXPECT_FALSE(itemOf(a)->isSelected());

    // The same selection again: nothing to tell.
    view->updateGraph();
    EXPECT_EQ(selections.count(), 1);

    // A selected node stays selected.
    view->setSelectedNode(itemOf(a), false);
    EXPECT_FALSE(itemOf(b)->isSelected());
    view->updateGraph();
    EXPECT_TRUE(itemOf(a)->isSelected());
    EXPECT_EQ(selections.count(), 1);
    // ... and is drawn raised.
    EXPECT_EQ(picture(a)->zValue(), 1.0);
    EXPECT_EQ(picture(b)->zValue(), 0.0);
}

TEST_F(NodeGraphView, SelectionSignals)
{
    TestNode *a = addNode("A", {}, {});
    view->setObject(&graph);
    QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);

    view->setSelectedNode(nullptr, true);
    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).at(0).value<LTNGNode *>(), nullptr);
    EXPECT_FALSE(itemOf(a)->isSelected());

    view->setSelectedNode(itemOf(a), false);
    EXPECT_EQ(selections.count(), 1);
    EXPECT_TRUE(itemOf(a)->isSelected());

    // Showing the graph anew clears the selection quietly, and the rebuild selects again.
    view->setObject(&graph);
    EXPECT_EQ(selections.count(), 2);
}

TEST_F(NodeGraphView, SelectedNodeRemovedBetweenRebuilds)
{
    TestNode *a = addNode("A", {}, {});
    TestNode *b = addNode("B", {}, {});
    view->setObject(&graph);
    view->setSelectedNode(itemOf(b), false);
    QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);

    // The node's item goes with the node; the next item may be built where it was.
    graph.removeNode(b);
    TestNode *c = addNode("C", {}, {});
    view->updateGraph();

    ASSERT_EQ(selections.count(), 1);
    EXPECT_EQ(selections.at(0).at(0).value<LTNGNode *>(), itemOf(graph.lastNode()));
    EXPECT_TRUE(itemOf(graph.lastNode())->isSelected());
    Q_UNUSED(a)
    Q_UNUSED(c)
}

TEST_F(NodeGraphView, NoGraphMeansAnEmptySceneAndNoSelection)
{
    addNode("A", {}, {"out"});
    addNode("B", {"in"}, {});
    QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);

    view->setObject(nullptr);
    EXPECT_EQ(view->nodeGraph(), nullptr);
    EXPECT_TRUE(view->scene()->items().isEmpty());
    EXPECT_EQ(selections.count(), 0);

    // Null shows the top-level graph of the graph shown.
    NodeGraph *sub = graph.addSubGraph(-1);
    addNode(sub, "inner", {}, {});
    view->setObject(sub);
    view->setObject(nullptr);
    EXPECT_EQ(view->nodeGraph(), &graph);
    EXPECT_EQ(view->scene()->items().size() - lineCount(), 3);
}

// --- Nodes and connections --------------------------------------------------------------------

TEST_F(NodeGraphView, CreatedNodesStoreTheirPosition)
{
    struct Case
    {
        QPoint point;
        QPointF expected;
    };
    // A zero coordinate stands for no position: (300, 300).
    const Case cases[] = {
        {{120, 80}, {120, 80}},
        {{0, 50}, {300, 300}},
        {{50, 0}, {300, 300}},
        {{0, 0}, {300, 300}},
        {{-10, 40}, {-10, 40}},
    };
    view->setObject(&graph);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        LTNGNode *created = view->createNode("test.ngnode", c.point);
        ASSERT_NE(created, nullptr);
        Node *node = created->node();
        EXPECT_EQ(itemOf(node), created);
        EXPECT_TRUE(graph.nodeList().contains(node));
        const auto &aux = node->paramContainer()->auxData();
        EXPECT_EQ(aux.value("posX").toDouble(), c.expected.x());
        EXPECT_EQ(aux.value("posY").toDouble(), c.expected.y());
        // Placed by the next rebuild, not before.
        EXPECT_EQ(picture(node), nullptr);
        view->updateGraph();
        EXPECT_EQ(position(node), c.expected);
    }
}

TEST_F(NodeGraphView, CreateNodeSignalAndRefusals)
{
    QList<QPair<LTNGNodeGraphView *, Node *>> added;
    QObject::connect(view.get(), &LTNGNodeGraphView::addNodeToGraphView,
        [&](LTNGNodeGraphView *from, Node *node) {
            added.append({from, node});
        });

    // No graph shown.
    EXPECT_EQ(view->createNode("test.ngnode", QPoint(10, 10), true), nullptr);

    view->setObject(&graph);
    EXPECT_EQ(view->createNode("no.such.type", QPoint(10, 10), true), nullptr);
    EXPECT_EQ(graph.numNodes(), 0);
    EXPECT_EQ(added.count(), 0);

    LTNGNode *quiet = view->createNode("test.ngnode");
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(added.count(), 0);

    LTNGNode *told = view->createNode("test.ngnode", QPoint(10, 10), true);
    ASSERT_NE(told, nullptr);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).first, view.get());
    EXPECT_EQ(added.at(0).second, told->node());
}

TEST_F(NodeGraphView, ConnectionBookkeeping)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {"out"});
    TestNode *c = addNode("C", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    view->setObject(&graph);
    ASSERT_EQ(lineCount(), 1);
    Terminal *bOut = b->getTerminal("out");
    Terminal *cIn = c->getTerminal("in");
    EXPECT_EQ(LTNGNodeGraphView::numberOfConnectedOutputTerminals(a), 1);
    EXPECT_EQ(LTNGNodeGraphView::numberOfConnectedOutputTerminals(b), 0);

    // A connection added through the view joins the model from the output.
    auto *added = new LTNGNodeConnection(view->scene(), itemOf(c), cIn);
    added->setConnectedDestination(itemOf(b), bOut);
    view->addConnection(added);
    view->addConnection(added);
    EXPECT_EQ(bOut->connectedTo(0), cIn);
    EXPECT_EQ(view->connectionOfTerminal(cIn), added);
    EXPECT_EQ(lineCount(), 2);

    view->removeConnection(added);
    EXPECT_EQ(bOut->numConnections(), 0);
    EXPECT_EQ(view->connectionOfTerminal(cIn), nullptr);
    EXPECT_EQ(lineCount(), 1);
    delete added;

    view->addConnection(nullptr);
    view->removeConnection(nullptr);
    view->deleteConnections();
    EXPECT_EQ(lineCount(), 0);
    EXPECT_EQ(view->connectionOfTerminal(a->getTerminal("out")), nullptr);
}

TEST_F(NodeGraphView, ValidSourceTerminals)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in", "free"}, {});
    TestNode *both = new TestNode("both");
    both->terminalWith("io", 2, 2);
    graph.addNode(both, -1);
    ASSERT_EQ(linkOut(a, b), 0);
    ASSERT_EQ(both->getTerminal("io")->connect(b->getTerminal("free")), 0);

    struct Case
    {
        const char *what;
        Terminal *terminal;
        bool valid;
    };
    const Case cases[] = {
        {"connected output", a->getTerminal("out"), true},
        {"connected input", b->getTerminal("in"), false},
        {"free input", addNode("C", {"in"}, {})->getTerminal("in"), true},
        {"connected input and output", both->getTerminal("io"), true},
        {"none", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LTNGNodeGraphView::isValidSourceTerminal(c.terminal), c.valid);
    }
}

TEST_F(NodeGraphView, MovedNodeCarriesItsLines)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    view->setObject(&graph);
    LTNGNodeConnection *line = view->connectionOfTerminal(a->getTerminal("out"));
    ASSERT_NE(line, nullptr);
    const QRectF before = line->lineItem()->sceneBoundingRect();

    picture(b)->moveBy(0, 200);
    view->updateConnectionsFor(itemOf(b));

    EXPECT_GT(line->lineItem()->sceneBoundingRect().bottom(), before.bottom() + 150);
}

TEST_F(NodeGraphView, RedrawSkipsNodesWithoutItem)
{
    TestNode *a = addNode("A", {}, {});
    view->setObject(&graph);
    TestNode *late = addNode("late", {}, {});
    // A shown node is drawn anew; a node added after the last rebuild has no picture to draw.
    picture(a)->setPixmap(QPixmap());
    view->redrawNodes();
    EXPECT_FALSE(picture(a)->pixmap().isNull());
    EXPECT_EQ(picture(late), nullptr);
}

// --- Signals ----------------------------------------------------------------------------------

TEST(NodeGraphViewSignals, GraphChangeSignalFollowsTheKind)
{
    struct Case
    {
        LTNGNodeGraphView::GraphType type;
        int topLevel;
        int object;
        int material;
    };
    const Case cases[] = {
        {LTNGNodeGraphView::TopLevelGraph, 1, 0, 0},
        {LTNGNodeGraphView::ObjectGraph, 0, 1, 0},
        {LTNGNodeGraphView::MaterialGraph, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        LTNGNodeGraphView view;
        QSignalSpy topLevel(&view, &LTNGNodeGraphView::topLevelGraphChanged);
        QSignalSpy object(&view, &LTNGNodeGraphView::objectGraphChanged);
        QSignalSpy material(&view, &LTNGNodeGraphView::materialGraphChanged);
        view.setType(c.type);
        view.graphHasChanged();
        EXPECT_EQ(topLevel.count(), c.topLevel);
        EXPECT_EQ(object.count(), c.object);
        EXPECT_EQ(material.count(), c.material);
    }
}

TEST_F(NodeGraphView, NodeParameterChangeIsPassedOn)
{
    TestNode *a = addNode("A", {}, {});
    LTNGNodeGraphView other;
    QList<QPair<LTNGNodeGraphView *, Node *>> changed;
    QObject::connect(view.get(), &LTNGNodeGraphView::nodeParameterChanged,
        [&](LTNGNodeGraphView *from, Node *node) {
            changed.append({from, node});
        });
    view->emitNodeParameterChanged(&other, a);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).first, &other);
    EXPECT_EQ(changed.at(0).second, a);
}

// A node of the material type.
class MaterialNode : public TestNode
{
public:
    MaterialNode()
        : LTNodes::NodePublisher(this)
    { }
    const NodeDescriptor *descriptor() const override
    {
        static const NodeDescriptor type(QStringLiteral("material.material"),
            QUuid(QStringLiteral("{5e1a7c00-0000-4000-8000-0000000000aa}")),
            QStringLiteral("Material"), QString(), nullptr);
        return &type;
    }
};

TEST_F(NodeGraphView, MaterialGraphsEndInAMaterialNode)
{
    EXPECT_FALSE(LTNGNodeGraphView::isMaterial(nullptr));
    EXPECT_FALSE(LTNGNodeGraphView::isMaterial(&graph));
    graph.addNode(new MaterialNode, -1);
    EXPECT_TRUE(LTNGNodeGraphView::isMaterial(&graph));
    addNode("after", {}, {});
    EXPECT_FALSE(LTNGNodeGraphView::isMaterial(&graph));
}

TEST_F(NodeGraphView, PanelSnapshotsAreFreedOnce)
{
    TestNode *a = addNode("A", {}, {});
    view->setObject(&graph);
    // Every rebuild connects the shown items; one snapshot must still reach the view once.
    view->updateGraph();
    view->updateGraph();
    QPointer<QBuffer> snapshot = new QBuffer;
    emit itemOf(a)->addParamUndo(itemOf(a), snapshot);
    EXPECT_TRUE(snapshot.isNull());
}

// --- Lifetime ---------------------------------------------------------------------------------

TEST_F(NodeGraphView, ClosingTheViewHandsThePicturesBack)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    auto second = std::make_unique<LTNGNodeGraphView>();
    second->setObject(&graph);
    view->setObject(&graph);
    // A node that left the view's graph keeps an item of the scene, out of it.
    NodeGraph *sub = graph.addSubGraph(-1);
    TestNode *inner = addNode(sub, "inner", {}, {});
    view->setObject(sub);
    view->setObject(&graph);
    ASSERT_NE(picture(inner), nullptr);
    ASSERT_EQ(picture(inner)->scene(), nullptr);
    picture(a)->setPos(321, 123);
    QGraphicsScene *scene = view->scene();

    view.reset();

    for (Node *node :
        {static_cast<Node *>(a), static_cast<Node *>(b), static_cast<Node *>(inner)}) {
        EXPECT_EQ(itemOf(node)->pixmapItem(scene), nullptr);
    }
    EXPECT_EQ(a->paramContainer()->auxData().value("posX").toDouble(), 321.0);
    // The other view keeps its pictures.
    EXPECT_NE(picture(a, second.get()), nullptr);
    second->redrawNodes();
    second->updateGraph();
    second.reset();
}

// A node the view no longer shows keeps its item, out of the scene, but no picture: the view
// draws it again when it shows the node again, and until then a redraw or a selection of the node
// draws nothing for it.
TEST_F(NodeGraphView, ANodeNoLongerShownKeepsNoPictureUntilItIsShownAgain)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    NodeGraph *sub = graph.addSubGraph(-1);
    TestNode *inner = addNode(sub, "inner", {}, {});
    view->setObject(&graph);
    ASSERT_NE(picture(a), nullptr);
    const QSize shown = picture(a)->pixmap().size();
    ASSERT_FALSE(shown.isEmpty());

    view->setObject(sub);
    ASSERT_FALSE(picture(inner)->pixmap().isNull());
    for (const Node *node : {static_cast<const Node *>(a), static_cast<const Node *>(b)}) {
        QGraphicsPixmapItem *item = picture(node);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->scene(), nullptr);
        EXPECT_TRUE(item->pixmap().isNull());
    }
    itemOf(a)->setSelected(true);
    itemOf(a)->updatePixmap(view->scene());
    itemOf(b)->updatePixmap();
    EXPECT_TRUE(picture(a)->pixmap().isNull());
    EXPECT_TRUE(picture(b)->pixmap().isNull());

    view->setObject(&graph);
    EXPECT_EQ(picture(a)->scene(), view->scene());
    EXPECT_EQ(picture(a)->pixmap().size(), shown);
    EXPECT_FALSE(picture(b)->pixmap().isNull());
    EXPECT_TRUE(picture(inner)->pixmap().isNull());
}

// A view that showed a graph and went on to another keeps nothing of the first graph's node items
// once they die (a scene let go in slices deletes them after the view has shown the new scene).
TEST_F(NodeGraphView, NodeItemsThatDieAfterTheViewMovedOnLeaveNothingInIt)
{
    constexpr int Nodes = 1000;
    TestGraph other;
    const auto showAndDrop = [&] {
        TestGraph shown;
        for (int i = 0; i < Nodes; ++i)
            addNode(&shown, QStringLiteral("N%1").arg(i), {}, {});
        view->setObject(&shown);
        view->setObject(&other);
        // The nodes go with their graph, their items with them.
    };
    showAndDrop(); // also the first use's one-time allocations
    view->updateGraph();
    const long long before = heapBytesInUse();
    showAndDrop();
    const long long after = heapBytesInUse();
    if (before < 0)
        GTEST_SKIP() << "the allocator does not tell the bytes in use";
    // Kept until the next rebuild, the dead items' entries took about 55 KiB more.
    EXPECT_LT(after - before, 32 * 1024);
}

TEST_F(NodeGraphView, RemovedNodesLeaveTheScene)
{
    TestNode *a = addNode("A", {}, {"out"});
    TestNode *b = addNode("B", {"in"}, {});
    ASSERT_EQ(linkOut(a, b), 0);
    view->setObject(&graph);
    ASSERT_EQ(view->scene()->items().size(), 3);

    graph.removeNode(a);
    // The node's item went with it, taking its picture out of the scene.
    EXPECT_EQ(view->scene()->items().size(), 2);
    view->updateGraph();
    EXPECT_EQ(view->scene()->items().size(), 1);
    EXPECT_EQ(lineCount(), 0);
    Q_UNUSED(b)
}

TEST(NodeGraphViewLifetime, GraphGoesBeforeTheView)
{
    auto view = std::make_unique<LTNGNodeGraphView>();
    {
        TestGraph graph;
        auto *a = new TestNode("A");
        a->output("out");
        auto *b = new TestNode("B");
        b->input("in");
        graph.addNode(a, -1);
        graph.addNode(b, -1);
        ASSERT_EQ(linkOut(a, b), 0);
        view->setObject(&graph);
    }
    // The node items went with their nodes; the lines are the view's.
    EXPECT_EQ(view->scene()->items().size(), 1);
    view.reset();
}

} // namespace
