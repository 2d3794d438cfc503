// The node-graph view under the mouse and the keyboard, driven by synthetic events on an
// offscreen window. Menus and questions are answered by ScriptedPrompts; no case waits on one.
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include "scriptedprompts.h"

#include "ltf_ngobject.h"

#include "ltu_params.h"
#include "ngtestnodes.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

using LTNodes::Node;
using LTNodes::NodeDescriptor;
using LTNodes::NodeGraph;
using LTNodes::Terminal;
using NGTest::TestGraph;
using NGTest::TestNode;

namespace {

// The bit that setLocked takes out of the object flags: 0xfffff without 0x1000 is 0xfefff, which
// isLocked reports as locked. With the bit set the view can be edited.
const int unlockedBit = 0x1000;

LTNGNode *itemOf(const Node *node)
{
    return LTNGNode::of(node);
}

// Places on a node picture standing at (x, y), in view coordinates (the view shows the scene
// unscrolled and unscaled). The picture is 154 wide: a title bar of 19, then the terminal rows
// from 26 down, 14 apart, each marker 10 square, inputs at x 6, outputs at x 138.
QPoint inputAt(const QPoint &node, int row = 0)
{
    // Aims at the centre of a marker: x is 6 + 10 / 2 = 11 and y is 26 + 10 / 2 = 31 for row 0,
    // then 45 for row 1.
    return node + QPoint(11, 31 + 14 * row);
}
QPoint outputAt(const QPoint &node, int row = 0)
{
    // The same rows as for inputs, at the right edge: 138 + 10 / 2 = 143. For a node at (20, 20)
    // the first output is hit at (163, 51).
    return node + QPoint(143, 31 + 14 * row);
}
// In the title bar, right of 125: the switch that folds the terminal block.
QPoint terminalSwitchOf(const QPoint &node)
{
    // 140 lies beyond the limit of 125 and 8 lies within the title bar of 19, so neither the body
    // nor a terminal row is hit.
    return node + QPoint(140, 8);
}
// In the title bar, away from the switch and the terminals.
QPoint bodyOf(const QPoint &node)
{
    // Left of 125 and above the first terminal row at 26, so a press here grips the node itself.
    // The move test relies on this offset of (40, 10) when it computes where the picture must
    // land.
    return node + QPoint(40, 10);
}

// A node that the user may neither copy nor delete.
class StaticNode : public TestNode
{
public:
    // NodePublisher is a virtual base, so the most derived class has to initialise it. What
    // TestNode passes to it is ignored when a StaticNode is built, and this entry therefore cannot
    // be left to TestNode.
    StaticNode()
        : LTNodes::NodePublisher(this)
    {
        setName(QStringLiteral("Static"));
    }
    bool isStatic() const override { return true; }
};

// One request of the view to (dis)connect two terminals.
struct ConnectionRequest
{
    // The terminals are kept in the order in which the signal carried them, and equality compares
    // them in that order. A request for (B.in, A.out) thus differs from one for (A.out, B.in),
    // which lets the tests check which end comes first.
    LTNGNodeGraphView *view;
    Terminal *a;
    Terminal *b;
    bool connect;
    bool operator==(const ConnectionRequest &o) const
    {
        return view == o.view && a == o.a && b == o.b && connect == o.connect;
    }
};

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages
// instead of a dump of raw bytes. The view is not printed, so two requests that differ only in
// their view read the same.
void PrintTo(const ConnectionRequest &r, std::ostream *os)
{
    *os << "{" << (r.a ? qPrintable(r.a->name()) : "null") << " -> "
        << (r.b ? qPrintable(r.b->name()) : "null") << (r.connect ? ", connect}" : ", break}");
}

// A shown, unlocked view of a top-level graph whose object flags carry the lock bit. The receiver
// of the view's requests acts as the application does: it performs the change and rebuilds the
// view before emit returns.
class ViewInteraction : public ::testing::Test
{
protected:
    // Prepares the view but gives it no graph yet. A test first adds its nodes and then calls
    // show(), or setObject() for another graph.
    void SetUp() override
    {
        // Without these flags the graph counts as locked, and the drags, switches and deletions in
        // the tests would do nothing.
        giveFlags(&graph);

        view = std::make_unique<LTNGNodeGraphView>();
        // A scroll bar would take room from the viewport and could cover points at which the tests
        // aim.
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Leaves room for the points the tests use, which reach as far as (700, 500).
        view->resize(800, 600);
        view->show();
        actLikeTheApplication(view.get());
    }
    void TearDown() override
    {
        // The view goes first, while the graph it shows still exists.
        view.reset();
        // The copy buffer is static and outlives the view. If it stayed filled, a later test would
        // find a paste entry such as "Paste Node: Sphere" where it expects the plain disabled
        // "Paste Node".
        LTNGNodeGraphView::g_copyNodePath.clear();
        LTNGNodeGraphView::g_copyNodeName.clear();
    }

    // Connects any view, not only the one of the fixture, so the delete key test can use it for
    // its child view. The connections are direct, so the view has to cope with a rebuild that
    // happens inside its own emit.
    void actLikeTheApplication(LTNGNodeGraphView *v)
    {
        QObject::connect(v, &LTNGNodeGraphView::nodeConnectionChangedInGraphView,
            [this](LTNGNodeGraphView *from, Terminal *a, Terminal *b, bool connect) {
                requests.append({from, a, b, connect});
                // The request is recorded in either case. With performRequests off the model stays
                // as it is, so a test can install its own receiver and decide there which requests
                // to honour.
                if (!performRequests)
                    return;
                if (connect)
                    a->connect(b);
                else
                    a->disconnect(b, false);
                from->updateGraph();
            });
        QObject::connect(v, &LTNGNodeGraphView::deleteNodeFromGraphView,
            [this](LTNGNodeGraphView *from, Node *node) {
                // The name is read before the removal, because the node is not to be touched after
                // it has left the graph.
                deleted.append(node->name());
                graph.removeNode(node);
                from->updateGraph();
            });
    }

    // The object flags of a scene graph, every bit set (unlocked).
    static void giveFlags(NodeGraph *g)
    {
        // setLocked looks the flag up under the name given here, so both places have to use
        // "visibilityFlags". Each graph carries its own flags: a sub-graph that is to be shown
        // unlocked needs a call of its own.
        VAZevir::ParameterList flags(QStringLiteral("object"), true);
        flags.parameters.append(new VAZevir::NumGroupParameter<int>(
            QStringLiteral("visibilityFlags"), QStringLiteral("Visibility"), g->paramContainer(),
            nullptr, 1, 0, 0xfffff, 0xfffff, false, 1));
        g->paramContainer()->paramLists().append(flags);
    }

    // Changes the flag only and rebuilds nothing. Tests can therefore lock a view between a hover
    // and a press, and isLocked has to give the new answer without a call to updateGraph.
    void setLocked(bool locked)
    {
        graph.paramContainer()->setIntParam(
            QStringLiteral("visibilityFlags"), locked ? 0xfffff & ~unlockedBit : 0xfffff);
    }

    // A node standing at position with input and output terminals of mask 2.
    TestNode *addNode(const QString &name, const QPoint &position, const QStringList &inputs = {},
        const QStringList &outputs = {})
    {
        // The terminals are created before the node enters the graph, and the position is set
        // last. A view that already shows the graph needs updateGraph() or show() afterwards to
        // present the node.
        auto *node = new TestNode(name);
        for (const QString &input : inputs)
            node->input(input);
        for (const QString &output : outputs)
            node->output(output);
        graph.addNode(node, -1);
        place(node, position);
        return node;
    }
    static void place(Node *node, const QPoint &position)
    {
        // The position is stored as two doubles in the auxiliary data of the node, from which the
        // view places the picture at its next build. Calling this alone does not move a picture
        // that is already shown.
        node->paramContainer()->auxData().insert(QStringLiteral("posX"), double(position.x()));
        node->paramContainer()->auxData().insert(QStringLiteral("posY"), double(position.y()));
    }

    void show()
    {
        view->setObject(&graph);
        // The helpers for points assume that scene and viewport coordinates agree. If the view
        // were scrolled, the clicks would miss their targets and tests that expect nothing to
        // happen would pass for the wrong reason. A failed assertion leaves only this function,
        // not the calling test.
        ASSERT_EQ(view->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    }

    // Looked up anew at each call, so no test holds on to a picture across a rebuild of the scene.
    QGraphicsPixmapItem *picture(const Node *node) const
    {
        return itemOf(node)->pixmapItem(view->scene());
    }

    // The mouse travelling with the buttons given (none: hovering, as mouse tracking reports).
    void moveTo(const QPoint &position, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // A move event has no button of its own, hence NoButton in front. The buttons that are
        // held down go into the next argument, and they are what tells a drag from a hover.
        QMouseEvent event(QEvent::MouseMove, position, view->viewport()->mapToGlobal(position),
            Qt::NoButton, buttons, Qt::NoModifier);
        // Mouse events of a graphics view arrive at its viewport, not at the view. sendEvent
        // delivers before it returns, so the effect can be checked on the next line without
        // running the event loop.
        QApplication::sendEvent(view->viewport(), &event);
    }
    void press(const QPoint &position, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(view->viewport(), button, Qt::NoModifier, position);
    }
    void release(const QPoint &position)
    {
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, position);
    }
    // Hover, press, drag to the end in eight steps, as a hand does, and release there.
    void dragFromTo(const QPoint &start, const QPoint &end)
    {
        // The hover has to come before the press, since the view learns from it which terminal is
        // under the mouse.
        moveTo(start);
        press(start);
        // From (163, 51) to (311, 51) the first step is 148 / 8 = 18.5, rounded to 19, so the
        // mouse goes to (182, 51). Step 8 lands exactly on the end. With equal start and end,
        // eight moves without travel are still sent.
        for (int step = 1; step <= 8; ++step)
            moveTo(start + (end - start) * step / 8, Qt::LeftButton);
        release(end);
    }

    // Declared before the view and so destroyed after it, as the view refers to the nodes of this
    // graph.
    TestGraph graph;
    std::unique_ptr<LTNGNodeGraphView> view;
    QList<ConnectionRequest> requests;
    QStringList deleted;
    bool performRequests = true;
    // Registers the pointer type before a test body runs, so QSignalSpy can record arguments of
    // this type and the tests can read them back with value().
    const int nodeItemType = qRegisterMetaType<LTNGNode *>();
};

// --- Connections ------------------------------------------------------------------------------

TEST_F(ViewInteraction, DraggedConnectionsRequestExactlyWhatWasDrawn)
{
    const QPoint atA(20, 20);
    const QPoint atB(300, 20);
    const QPoint atC(300, 200);
    struct Case
    {
        const char *what;
        QPoint start;
        QPoint end;
        // Indices into {A.out, B.in, C.out}: the expected request, or -1 for none.
        int from;
        int to;
        // How often topLevelGraphChanged is expected during the drag: once when the line is
        // dropped without a connection, and not at all when the drag ends in a request.
        int graphChanges;
    };
    // In the first row the mouse goes from (163, 51) to (311, 51) and the request reads A.out,
    // B.in. The second row runs the other way and reads B.in, A.out, yet the model ends up with
    // the same connection.
    const Case cases[] = {
        {"output onto a compatible input", outputAt(atA), inputAt(atB), 0, 1, 0},
        {"free input onto an output: the input comes first", inputAt(atB), outputAt(atA), 1, 0, 0},
        {"output onto another output", outputAt(atA), outputAt(atC), -1, -1, 1},
        {"output back onto its own node", outputAt(atA), bodyOf(atA), -1, -1, 1},
        {"output onto a node's body", outputAt(atA), bodyOf(atB), -1, -1, 1},
        {"output onto empty space", outputAt(atA), QPoint(600, 500), -1, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The view and the graph are shared by all rows, so each row empties the graph, builds its
        // own nodes and hands the graph to the view again through show().
        graph.removeNodes(true);
        TestNode *a = addNode("A", atA, {}, {"out"});
        TestNode *b = addNode("B", atB, {"in"}, {});
        TestNode *cNode = addNode("C", atC, {}, {"out"});
        show();
        Terminal *terminals[]
            = {a->getTerminal("out"), b->getTerminal("in"), cNode->getTerminal("out")};
        requests.clear();
        // Created after show(), so whatever the view emits while it takes over the graph is not
        // counted as a result of the drag.
        QSignalSpy changes(view.get(), &LTNGNodeGraphView::topLevelGraphChanged);

        dragFromTo(c.start, c.end);

        if (c.from < 0) {
            EXPECT_TRUE(requests.isEmpty());
            EXPECT_EQ(a->getTerminal("out")->numConnections(), 0);
        } else {
            ASSERT_EQ(requests.size(), 1);
            // The parentheses around the braced value are needed, because the macro would
            // otherwise split its arguments at the commas inside the braces.
            EXPECT_EQ(requests.at(0),
                (ConnectionRequest {view.get(), terminals[c.from], terminals[c.to], true}));
            EXPECT_EQ(a->getTerminal("out")->connectedTo(0), b->getTerminal("in"));
        }
        EXPECT_EQ(changes.count(), c.graphChanges);
        // Nothing of the dragged line is left in the scene: one line per model connection.
        EXPECT_EQ(view->scene()->items().size(), 3 + a->getTerminal("out")->numConnections());
    }
}

// A dragged line starts at a terminal of A, and here A leaves the graph while the button is still
// down. The later moves and the release must neither use A nor ask for a connection, whether or
// not the view has heard of the removal.
TEST_F(ViewInteraction, NodeGoneDuringAConnectionDragEndsTheDragConnectingNothing)
{
    enum class Gone { ByDeleteKey, ByAnUndo, BeforeTheRebuild };
    struct Case
    {
        const char *what;
        Gone gone;
        bool overInput;
    };
    const Case cases[] = {
        {"delete key, released over a compatible input", Gone::ByDeleteKey, true},
        {"delete key, released on empty space", Gone::ByDeleteKey, false},
        {"an undo, released over a compatible input", Gone::ByAnUndo, true},
        {"removed, view not rebuilt yet, over a compatible input", Gone::BeforeTheRebuild, true},
        {"removed, view not rebuilt yet, on empty space", Gone::BeforeTheRebuild, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph.removeNodes(true);
        deleted.clear();
        TestNode *a = addNode("A", {20, 20}, {}, {"out"});
        TestNode *b = addNode("B", {300, 20}, {"in"}, {});
        show();
        requests.clear();

        // The press at (163, 51) starts a line at the output of A and also selects A. The move to
        // (200, 200) leaves the line hanging over empty space when A disappears.
        moveTo(outputAt({20, 20}));
        press(outputAt({20, 20}));
        moveTo({200, 200}, Qt::LeftButton);
        switch (c.gone) {
        case Gone::ByDeleteKey:
            // The key arrives in the middle of the drag. The receiver of the fixture removes A and
            // rebuilds the view before keyClick returns.
            QTest::keyClick(view.get(), Qt::Key_Delete);
            ASSERT_EQ(deleted, QStringList {QStringLiteral("A")});
            break;
        case Gone::ByAnUndo:
            graph.removeNode(a);
            view->updateGraph();
            break;
        case Gone::BeforeTheRebuild:
            // No updateGraph follows here, so the view goes through the move and the release with
            // a scene that was built while A was still in the graph.
            graph.removeNode(a);
            break;
        }
        const QPoint end = c.overInput ? inputAt({300, 20}) : QPoint(600, 500);
        moveTo(end, Qt::LeftButton);
        release(end);
        // Needed for the rows in which the view has not been told yet: only this rebuild takes the
        // picture of A away, and the count of scene items below depends on it.
        view->updateGraph();

        EXPECT_TRUE(requests.isEmpty());
        EXPECT_EQ(b->getTerminal("in")->numConnections(), 0);
        // B's picture alone: nothing of the line is left.
        EXPECT_EQ(view->scene()->items().size(), 1);
    }
}

// Dropping a node on a sub-graph node raises a question, as another test shows. A line dropped at
// the same place must not, although the press that began the drag was on a picture too.
TEST_F(ViewInteraction, ConnectionDroppedOnASubGraphNodeOffersNoMove)
{
    struct Case
    {
        const char *what;
        QPoint start;
    };
    const Case cases[] = {
        {"a new line from an output", outputAt({20, 20})},
        {"a connection picked up at its input", inputAt({20, 300})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph.removeNodes(true);
        TestNode *a = addNode("A", {20, 20}, {}, {"out"});
        TestNode *b = addNode("B", {20, 300}, {"in"}, {});
        // Both rows need the connection. The first draws a further line from the connected output,
        // and the second picks the existing line up at (31, 331), the input of B.
        ASSERT_EQ(a->connect("out", b, "in"), 0);
        NodeGraph *sub = graph.addSubGraph(-1);
        sub->setName(QStringLiteral("Sub"));
        place(sub, {400, 20});
        show();
        ScriptedPrompts prompts;
        QList<QPair<Node *, Node *>> moves;
        QObject::connect(view.get(), &LTNGNodeGraphView::nodeDragAndDrop,
            [&](LTNGNodeGraphView *, Node *node, Node *into) {
                moves.append(qMakePair(node, into));
            });

        dragFromTo(c.start, bodyOf({400, 20}));
        // The question for a dropped node comes from the event loop after the release. Without
        // these rounds the checks below would pass even if a question were on its way; the second
        // round delivers what the first may have queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        EXPECT_TRUE(prompts.prompts().isEmpty());
        EXPECT_TRUE(moves.isEmpty());
    }
}

TEST_F(ViewInteraction, ConnectedInputPickedUpAndDroppedOnEmptySpaceStaysBroken)
{
    TestNode *a = addNode("A", {20, 20}, {}, {"out"});
    TestNode *b = addNode("B", {300, 20}, {"in"}, {});
    ASSERT_EQ(a->connect("out", b, "in"), 0);
    show();
    QSignalSpy changes(view.get(), &LTNGNodeGraphView::topLevelGraphChanged);

    moveTo(inputAt({300, 20}));
    press(inputAt({300, 20}));
    // The break is requested at the press, and the view was rebuilt in it.
    ASSERT_EQ(requests.size(), 1);
    // The output comes first although the mouse went down on the input. This differs from a line
    // drawn from a free input, where the input leads.
    EXPECT_EQ(requests.at(0),
        (ConnectionRequest {view.get(), a->getTerminal("out"), b->getTerminal("in"), false}));
    // The press has already broken the connection, but topLevelGraphChanged is held back until the
    // release decides whether the line finds a new end. The count is 1 after the drop on empty
    // space.
    EXPECT_EQ(changes.count(), 0);

    moveTo({600, 500}, Qt::LeftButton);
    release({600, 500});

    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(a->getTerminal("out")->numConnections(), 0);
    EXPECT_EQ(changes.count(), 1);
    // Only the two pictures remain.
    EXPECT_EQ(view->scene()->items().size(), 2);
}

TEST_F(ViewInteraction, ConnectionPickedUpIsReRoutedToAnotherInput)
{
    TestNode *a = addNode("A", {20, 20}, {}, {"out"});
    TestNode *b = addNode("B", {300, 20}, {"in"}, {});
    TestNode *c = addNode("C", {300, 200}, {"in"}, {});
    ASSERT_EQ(a->connect("out", b, "in"), 0);
    show();

    // The line items of the press are gone by the time the mouse moves on: the rebuild in the
    // break request took them.
    dragFromTo(inputAt({300, 20}), inputAt({300, 200}));

    // The order matters: first the break at the press, then the new connection at the release over
    // (311, 231). The loose end stays tied to the output of A in between, so A is the source of
    // both requests.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0),
        (ConnectionRequest {view.get(), a->getTerminal("out"), b->getTerminal("in"), false}));
    EXPECT_EQ(requests.at(1),
        (ConnectionRequest {view.get(), a->getTerminal("out"), c->getTerminal("in"), true}));
    EXPECT_EQ(b->getTerminal("in")->numConnections(), 0);
    EXPECT_EQ(a->getTerminal("out")->connectedTo(0), c->getTerminal("in"));
}

// The connection enters the shown graph from its parent, so its other end has no picture in this
// view. A press on the connected input must neither break the connection nor drag the node along.
TEST_F(ViewInteraction, ConnectionFromOutsideTheShownGraphIsNotPickedUp)
{
    TestNode *e = addNode("E", {20, 20}, {}, {"out"});
    NodeGraph *sub = graph.addSubGraph(-1);
    // The sub-graph needs flags of its own. Without them the view would be locked and the test
    // would pass without trying anything, which the assertion on isLocked below rules out.
    giveFlags(sub);
    auto *inner = new TestNode("inner");
    inner->input("in");
    sub->addNode(inner, -1);
    place(inner, {100, 100});
    ASSERT_EQ(e->connect("out", inner, "in"), 0);
    view->setObject(sub);
    ASSERT_FALSE(view->isLocked());

    dragFromTo(inputAt({100, 100}), QPoint(400, 300));

    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(inner->getTerminal("in")->connectedTo(0), e->getTerminal("out"));
    // The drag began on a terminal, so it must not turn into a move of the node when no line is
    // picked up.
    EXPECT_EQ(picture(inner)->pos(), QPointF(100, 100));
}

// --- Picture switches and moves ---------------------------------------------------------------

TEST_F(ViewInteraction, TerminalSwitchTogglesOnlyOnAClickWithoutMovement)
{
    // 19 title + (7 + 10 + 14) terminal block + 19 strip; without the block 19 + 19.
    struct Case
    {
        const char *what;
        QPoint travel;
        double height;
    };
    // The switch of a node at (100, 100) is pressed at (240, 108). A release at the same point
    // folds the block and takes 69 down to 38, while a release at (241, 108) counts as a drag and
    // leaves 69.
    const Case cases[] = {
        {"click", {0, 0}, 38},
        {"one pixel of travel", {1, 0}, 69},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph.removeNodes(true);
        TestNode *a = addNode("A", {100, 100}, {"in"}, {"out"});
        show();
        ASSERT_EQ(picture(a)->boundingRect().height(), 69);

        const QPoint start = terminalSwitchOf({100, 100});
        moveTo(start);
        press(start);
        // For a plain click no move event is sent between press and release, not even one without
        // travel.
        if (!c.travel.isNull())
            moveTo(start + c.travel, Qt::LeftButton);
        release(start + c.travel);

        EXPECT_EQ(picture(a)->boundingRect().height(), c.height);
    }
}

TEST_F(ViewInteraction, DraggedNodeFollowsTheMouseAndStopsAtTheOrigin)
{
    TestNode *a = addNode("A", {100, 100});
    show();
    const QPoint grip = bodyOf({100, 100}); // 40, 10 into the picture

    moveTo(grip);
    press(grip);
    // The picture keeps its offset to the mouse: (300, 200) less the grip of (40, 10) gives (260,
    // 190).
    moveTo({300, 200}, Qt::LeftButton);
    EXPECT_EQ(picture(a)->pos(), QPointF(260, 190));
    // The same sum gives (-20, -5) here, and each coordinate is stopped at 0.
    moveTo({20, 5}, Qt::LeftButton);
    EXPECT_EQ(picture(a)->pos(), QPointF(0, 0));
    // Gives (-10, 50), of which only x is stopped. The 50 also shows that the distance lost at the
    // border is not carried along: the position follows from where the mouse is now, not from
    // adding up the steps.
    moveTo({30, 60}, Qt::LeftButton);
    EXPECT_EQ(picture(a)->pos(), QPointF(0, 50));
    release({30, 60});

    // Hovering moves nothing.
    moveTo({400, 400});
    EXPECT_EQ(picture(a)->pos(), QPointF(0, 50));
    // The next rebuild keeps where it was left.
    view->updateGraph();
    EXPECT_EQ(picture(a)->pos(), QPointF(0, 50));
}

TEST_F(ViewInteraction, NodeReleasedOverASubGraphNodeIsOfferedToMoveInto)
{
    struct Case
    {
        const char *what;
        bool overSubGraph;
        // The button the scripted user presses. NoButton marks the row in which no question may
        // come, so nothing is scripted for it.
        QMessageBox::StandardButton answer;
        int moves;
    };
    const Case cases[] = {
        {"sub-graph, yes", true, QMessageBox::Yes, 1},
        {"sub-graph, no", true, QMessageBox::No, 0},
        {"plain node", false, QMessageBox::NoButton, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph.removeNodes(true);
        TestNode *a = addNode("A", {20, 20});
        NodeGraph *sub = graph.addSubGraph(-1);
        sub->setName(QStringLiteral("Sub"));
        place(sub, {400, 20});
        addNode("P", {400, 300});
        show();
        ScriptedPrompts prompts;
        if (c.answer != QMessageBox::NoButton)
            prompts.pressButton(c.answer);
        QList<QPair<Node *, Node *>> moves;
        QObject::connect(view.get(), &LTNGNodeGraphView::nodeDragAndDrop,
            [&](LTNGNodeGraphView *, Node *node, Node *into) {
                moves.append(qMakePair(node, into));
            });

        const QPoint target = c.overSubGraph ? bodyOf({400, 20}) : bodyOf({400, 300});
        dragFromTo(bodyOf({20, 20}), target);
        // Asked only once the release is through.
        EXPECT_TRUE(prompts.prompts().isEmpty());
        // The release only queues the question. It is asked and answered in here, and
        // nodeDragAndDrop follows if the answer was yes.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        if (!c.overSubGraph) {
            EXPECT_TRUE(prompts.prompts().isEmpty());
            EXPECT_TRUE(moves.isEmpty());
            continue;
        }
        ASSERT_EQ(prompts.prompts().size(), 1);
        const OVPrompt &asked = prompts.prompts().at(0);
        EXPECT_EQ(asked.kind, OVPrompt::Message);
        EXPECT_EQ(asked.icon, QMessageBox::Warning);
        // Compared as std::string, because GoogleTest prints that as readable text when the check
        // fails.
        EXPECT_EQ(asked.title.toStdString(), "Ovaldra 3D");
        EXPECT_EQ(asked.text.toStdString(),
            "Do you want to move the node \"A\" into the node graph \"Sub\" ?");
        EXPECT_EQ(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        ASSERT_EQ(moves.size(), c.moves);
        if (c.moves) {
            EXPECT_EQ(moves.at(0).first, a);
            // The signal carries Node pointers, so the sub-graph is converted to the same type
            // before the addresses are compared.
            EXPECT_EQ(moves.at(0).second, static_cast<Node *>(sub));
        }
    }
}

// The release and the question are two separate steps, and the node disappears between them. When
// the event loop gets to the question, the view has to notice that A is gone and drop it.
TEST_F(ViewInteraction, QuestionAfterTheNodeLeftTheGraphAsksNothing)
{
    TestNode *a = addNode("A", {20, 20});
    NodeGraph *sub = graph.addSubGraph(-1);
    place(sub, {400, 20});
    show();
    ScriptedPrompts prompts;

    dragFromTo(bodyOf({20, 20}), bodyOf({400, 20}));
    // A receiver of something else removed the node before the question came.
    graph.removeNode(a);
    view->updateGraph();
    QCoreApplication::processEvents();

    EXPECT_TRUE(prompts.prompts().isEmpty());
}

// --- Lock -------------------------------------------------------------------------------------

TEST_F(ViewInteraction, LockedViewSelectsButMovesConnectsAndTogglesNothing)
{
    TestNode *a = addNode("A", {20, 20}, {}, {"out"});
    TestNode *b = addNode("B", {300, 20}, {"in"}, {});
    show();
    EXPECT_FALSE(view->isLocked());
    // The terminal under the mouse is known from before the lock.
    moveTo(outputAt({20, 20}));
    // Locked after the hover on purpose. The view already holds the output of A as the terminal
    // under the mouse, so the press itself has to respect the lock.
    setLocked(true);
    ASSERT_TRUE(view->isLocked());
    QSignalSpy userSelections(view.get(), &LTNGNodeGraphView::userSelectedNodeChanged);

    press(outputAt({20, 20}));
    moveTo(inputAt({300, 20}), Qt::LeftButton);
    release(inputAt({300, 20}));
    dragFromTo(bodyOf({20, 20}), QPoint(500, 400));
    // Start and end are equal, so this is a click on the switch of B with moves that go nowhere.
    // It also selects B, which makes the second user selection; the second press on A adds none.
    dragFromTo(terminalSwitchOf({300, 20}), terminalSwitchOf({300, 20}));

    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(b->getTerminal("in")->numConnections(), 0);
    EXPECT_EQ(picture(a)->pos(), QPointF(20, 20));
    EXPECT_EQ(picture(b)->boundingRect().height(), 69);
    // Selecting still works: A at the first press, then B.
    ASSERT_EQ(userSelections.count(), 2);
    EXPECT_EQ(userSelections.at(0).at(0).value<LTNGNode *>(), itemOf(a));
    EXPECT_TRUE(itemOf(b)->isSelected());

    // A view without graph is never locked; a graph without the flags is.
    LTNGNodeGraphView empty;
    EXPECT_FALSE(empty.isLocked());
    TestGraph bare;
    empty.setObject(&bare);
    EXPECT_TRUE(empty.isLocked());
}

// --- Keys -------------------------------------------------------------------------------------

// Counts the keys that reach it.
class KeyCounter : public QWidget
{
public:
    int keys = 0;

protected:
    // Qt passes a key event that a widget ignores on to its parent. The count staying at 0 shows
    // that the view accepts each key tried here, even when it deletes nothing.
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

TEST_F(ViewInteraction, DeleteKeysDeleteTheSelectedNodeUnlessStaticOrLocked)
{
    struct Case
    {
        const char *what;
        Qt::Key key;
        // "A" picks the plain node, any other text the static one.
        const char *selected; // null: nothing selected
        bool locked;
        QStringList deleted;
    };
    const Case cases[] = {
        {"delete", Qt::Key_Delete, "A", false, {"A"}},
        {"backspace", Qt::Key_Backspace, "A", false, {"A"}},
        {"static node", Qt::Key_Delete, "Static", false, {}},
        {"locked view", Qt::Key_Delete, "A", true, {}},
        {"nothing selected", Qt::Key_Delete, nullptr, false, {}},
        {"another key", Qt::Key_X, "A", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        graph.removeNodes(true);
        deleted.clear();
        // The flag stays in the graph from one row to the next, so it is set for each row, also to
        // unlock.
        setLocked(c.locked);
        TestNode *a = addNode("A", {20, 20});
        auto *fixed = new StaticNode;
        graph.addNode(fixed, -1);
        place(fixed, {20, 200});
        // Together with the static node, Z remains when A is deleted, so the rebuild after the
        // deletion finds other nodes it could select.
        addNode("Z", {300, 20});
        KeyCounter parent;
        // The parent owns this view and destroys it at the end of the row, before the next row
        // empties the graph.
        auto *child = new LTNGNodeGraphView(&parent);
        actLikeTheApplication(child);
        child->setObject(&graph);
        // The cast gives both branches the common type Node pointer, which the conditional
        // operator could not work out from the two different classes.
        Node *selected
            = c.selected ? (QString(c.selected) == "A" ? static_cast<Node *>(a) : fixed) : nullptr;
        child->setSelectedNode(selected ? itemOf(selected) : nullptr, false);
        // Watches only from here on, so the selection made above is not counted. When nothing is
        // deleted, the key must not touch the selection at all.
        QSignalSpy selections(child, &LTNGNodeGraphView::selectedNodeChanged);

        QTest::keyClick(child, c.key);

        EXPECT_EQ(deleted.join(',').toStdString(), c.deleted.join(',').toStdString());
        EXPECT_EQ(parent.keys, 0);
        if (!c.deleted.isEmpty()) {
            // The rebuild of the deletion selected another node; the view then clears it.
            ASSERT_FALSE(selections.isEmpty());
            EXPECT_EQ(selections.last().at(0).value<LTNGNode *>(), nullptr);
        } else {
            EXPECT_TRUE(selections.isEmpty());
        }
    }
}

// --- Context menu -----------------------------------------------------------------------------

// The entries of a menu in order: "text+" enabled, "text-" disabled, "|" a separator.
QString entriesOf(const QMenu *menu)
{
    // An enabled "Copy Node", a separator and a disabled "Delete" become "Copy Node+ | Delete-".
    // Two bars in a row mean that the group between two separators is empty, as it is for collapse
    // and expand on a static node.
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            entries << "|";
        else
            entries << action->text() + (action->isEnabled() ? "+" : "-");
    }
    return entries.join(' ');
}

// A graph with a plain node A feeding B, a sub-graph node and a static node.
class ViewContextMenu : public ViewInteraction
{
protected:
    void SetUp() override
    {
        // The base comes first, since it gives the graph its flags and creates the view. The nodes
        // follow, and each test calls show() itself.
        ViewInteraction::SetUp();
        a = addNode("A", atA, {}, {"out"});
        b = addNode("B", atB, {"in"}, {});
        // Left unnamed, so it keeps the name "Graph" that the test of the chosen entries expects.
        sub = graph.addSubGraph(-1);
        place(sub, atSub);
        fixed = new StaticNode;
        graph.addNode(fixed, -1);
        place(fixed, atStatic);
        ASSERT_EQ(a->connect("out", b, "in"), 0);
    }

    enum Where { PlainNode, SubGraphNode, StaticNodeBody, Empty, ConnectedTerminal };
    // None of these points lies on B. A test can therefore select B beforehand and see from it
    // whether opening a menu moved the selection.
    QPoint pointOf(Where where) const
    {
        switch (where) {
        case PlainNode:
            return bodyOf(atA);
        case SubGraphNode:
            return bodyOf(atSub);
        case StaticNodeBody:
            return bodyOf(atStatic);
        case Empty:
            return {700, 500};
        case ConnectedTerminal:
            return outputAt(atA);
        }
        // Not reached for the five enumerators, which all return above; it gives the function a
        // value on the remaining path.
        return {};
    }

    const QPoint atA {20, 20};
    const QPoint atB {300, 20};
    const QPoint atSub {20, 200};
    const QPoint atStatic {300, 200};
    TestNode *a = nullptr;
    TestNode *b = nullptr;
    NodeGraph *sub = nullptr;
    StaticNode *fixed = nullptr;
};

TEST_F(ViewContextMenu, EntriesFollowThePlaceTheViewAndTheCopyBuffer)
{
    using Type = LTNGNodeGraphView::GraphType;
    struct Case
    {
        const char *what;
        Type type;
        bool locked;
        // Path and name go into the static copy buffer. The path decides whether the view type
        // accepts a paste: the material view refuses "NodeGraph" and "material.material", while
        // the object view takes "NodeGraph". The name only appears in the entry, as in "Paste
        // Node: Sphere".
        const char *copyPath;
        const char *copyName;
        Where where;
        QString entries;
    };
    const Case cases[] = {
        {"node", Type::TopLevelGraph, false, "", "", PlainNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node- | Collapse+ Expand- | "
            "Reorder Nodes+ | Delete+"},
        {"sub-graph node", Type::ObjectGraph, false, "", "", SubGraphNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node- | Collapse- Expand+ | "
            "Reorder Nodes+ | Delete+"},
        {"static node", Type::ObjectGraph, false, "", "", StaticNodeBody,
            "Copy Node To Custom Library- Copy Node- Paste Node- | | Reorder Nodes+ | Delete-"},
        {"node after copying Sphere", Type::ObjectGraph, false, "geometry.sphere", "Sphere",
            PlainNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node: Sphere+ | Collapse+ Expand- | "
            "Reorder Nodes+ | Delete+"},
        {"material view", Type::MaterialGraph, false, "geometry.sphere", "Sphere", PlainNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node: Sphere+ | | Reorder Nodes+ | "
            "Delete+"},
        {"material view, copied sub-graph", Type::MaterialGraph, false, "NodeGraph", "Group",
            SubGraphNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node- | | Reorder Nodes+ | Delete+"},
        {"material view, copied material", Type::MaterialGraph, false, "material.material", "Gold",
            Empty, "Paste Node- | | Reorder Nodes+"},
        {"object view, copied sub-graph", Type::ObjectGraph, false, "NodeGraph", "Group", Empty,
            "Paste Node: Group+ | | Reorder Nodes+"},
        {"no node", Type::TopLevelGraph, false, "", "", Empty, "Paste Node- | | Reorder Nodes+"},
        {"locked view, node", Type::ObjectGraph, true, "geometry.sphere", "Sphere", PlainNode,
            "Copy Node To Custom Library+ Copy Node+ Paste Node: Sphere- | Collapse- Expand- | "
            "Reorder Nodes- | Delete-"},
        // The paste entry of a locked view stays disabled when the copied name reads "Copy".
        {"locked view, copied copy", Type::ObjectGraph, true, "geometry.sphere", "Copy of Sphere",
            Empty, "Paste Node: Copy of Sphere- | | Reorder Nodes-"},
        {"connected terminal", Type::ObjectGraph, false, "geometry.sphere", "Sphere",
            ConnectedTerminal, "Break Connections+"},
        {"locked view, connected terminal", Type::ObjectGraph, true, "", "", ConnectedTerminal,
            "Break Connections-"},
    };
    show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view->setType(c.type);
        LTNGNodeGraphView::g_copyNodePath = c.copyPath;
        LTNGNodeGraphView::g_copyNodeName = c.copyName;
        // Each row is unlocked for the hover and locked only afterwards, so the view knows the
        // place under the mouse equally well in locked and unlocked rows.
        setLocked(false);
        view->setSelectedNode(itemOf(b), false);
        const QPoint point = pointOf(c.where);
        moveTo(point);
        setLocked(c.locked);
        // Starts after B has been selected, so the count holds only what opening the menu causes.
        QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);

        // The menu is built but not run, so no prompt is involved. The view is its parent, yet the
        // caller may delete it: a QObject that is destroyed takes itself off its parent's list of
        // children.
        std::unique_ptr<QMenu> menu(view->contextMenuAt(point));

        EXPECT_EQ(entriesOf(menu.get()).toStdString(), c.entries.toStdString());
        EXPECT_EQ(menu->parent(), view.get());
        // A node's menu selects the node; a terminal's and empty space's leave the selection.
        const bool selects = c.where != Empty && c.where != ConnectedTerminal;
        EXPECT_EQ(selections.count(), selects ? 1 : 0);
        EXPECT_EQ(itemOf(b)->isSelected(), !selects);
    }
}

// Relies on an empty copy buffer, which the fixture restores after each of its tests. Without a
// graph only the top-level type still offers the reordering; the other two end at the separator.
TEST(NodeGraphViewContextMenu, ViewWithoutGraph)
{
    struct Case
    {
        LTNGNodeGraphView::GraphType type;
        QString entries;
    };
    const Case cases[] = {
        {LTNGNodeGraphView::TopLevelGraph, "Paste Node- | | Reorder Nodes+"},
        {LTNGNodeGraphView::ObjectGraph, "Paste Node- |"},
        {LTNGNodeGraphView::MaterialGraph, "Paste Node- |"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        LTNGNodeGraphView view;
        view.setType(c.type);
        std::unique_ptr<QMenu> menu(view.contextMenuAt({10, 10}));
        EXPECT_EQ(entriesOf(menu.get()).toStdString(), c.entries.toStdString());
    }
}

TEST_F(ViewContextMenu, ChosenEntriesAskForTheirChange)
{
    struct Case
    {
        const char *what;
        Where where;
        // The text of the entry to choose; an empty text closes the menu without a choice.
        const char *entry;
        bool locked;
        QStringList asked;
    };
    const Case cases[] = {
        {"delete", PlainNode, "Delete", false, {"delete A"}},
        {"collapse", PlainNode, "Collapse", false, {"collapse A"}},
        {"expand", SubGraphNode, "Expand", false, {"expand Graph"}},
        {"disabled expand", PlainNode, "Expand", false, {}},
        {"locked delete", PlainNode, "Delete", true, {}},
        {"static delete", StaticNodeBody, "Delete", false, {}},
        {"closed without choice", PlainNode, "", false, {}},
    };
    show();
    QStringList asked;
    // Connected once before the loop, because all rows share this view. A connection per row would
    // note the same request several times.
    QObject::connect(view.get(), &LTNGNodeGraphView::collapseNodeInGraph,
        [&](LTNGNodeGraphView *, Node *node) { asked << "collapse " + node->name(); });
    QObject::connect(view.get(), &LTNGNodeGraphView::expandNodeInGraph,
        [&](LTNGNodeGraphView *, Node *node) { asked << "expand " + node->name(); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        asked.clear();
        deleted.clear();
        setLocked(false);
        const QPoint point = pointOf(c.where);
        moveTo(point);
        setLocked(c.locked);
        ScriptedPrompts prompts;
        // Has to be set up before the press: the menu runs inside it, and by the time press()
        // returns the choice has been made and carried out.
        prompts.chooseMenuAction(c.entry);

        press(point, Qt::RightButton);

        ASSERT_EQ(prompts.prompts().size(), 1);
        EXPECT_EQ(prompts.prompts().at(0).kind, OVPrompt::Menu);
        // Deletions are noted by the receiver of the fixture. They are added here in the same
        // wording as the other requests, so one comparison covers all three kinds.
        for (const QString &name : qAsConst(deleted))
            asked << "delete " + name;
        EXPECT_EQ(asked.join(',').toStdString(), c.asked.join(',').toStdString());
        // Put back what a deletion took.
        if (!deleted.isEmpty()) {
            // The later rows press at the place of A again and need a picture there, and the
            // member must point to the new node.
            a = addNode("A", atA, {}, {"out"});
            ASSERT_EQ(a->connect("out", b, "in"), 0);
            view->updateGraph();
        }
    }
}

TEST_F(ViewContextMenu, BreakConnectionsAsksOncePerConnectionAndStopsWhenNothingBreaks)
{
    struct Case
    {
        const char *what;
        // With three connections and one honoured, the first request leaves 2. The second changes
        // nothing, so the view gives up after 2 requests with 2 left. Without this stop, a
        // receiver that refuses would be asked forever.
        int honoured; // how many break requests the receiver carries out
        int requests;
        int left;
    };
    const Case cases[] = {
        {"every request carried out", 3, 3, 0},
        {"receiver breaks nothing", 0, 1, 3},
        {"receiver stops after one", 1, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // F's output keeps several connections (bit 0 of its mask).
        auto *f = new TestNode("F");
        // Mask 3 is the usual 2 with bit 0 added. The output needs it to hold the three
        // connections made below.
        Terminal *out = f->output("out", 3);
        graph.addNode(f, -1);
        const QPoint atF(20, 350);
        place(f, atF);
        QList<TestNode *> fed;
        for (const QPoint &at : {QPoint(300, 350), QPoint(500, 350), QPoint(500, 450)}) {
            fed << addNode("fed", at, {"in"}, {});
            ASSERT_EQ(out->connect(fed.last()->getTerminal("in")), 0);
        }
        ASSERT_EQ(out->numConnections(), 3);
        show();
        int honoured = c.honoured;
        // The receiver of the fixture now only records, so the one below alone decides what is
        // broken.
        performRequests = false;
        QList<ConnectionRequest> breaks;
        QMetaObject::Connection receiver
            = QObject::connect(view.get(), &LTNGNodeGraphView::nodeConnectionChangedInGraphView,
                [&](LTNGNodeGraphView *from, Terminal *x, Terminal *y, bool connect) {
                    breaks.append({from, x, y, connect});
                    // Counts down with each request: starting from 1, the first finds 1 and is
                    // carried out, the second finds 0 and is not. The rebuild happens while the
                    // view is still working through its connections, so it has to read them anew
                    // each time.
                    if (honoured-- > 0) {
                        x->disconnect(y, false);
                        from->updateGraph();
                    }
                });
        QSignalSpy selections(view.get(), &LTNGNodeGraphView::selectedNodeChanged);
        ScriptedPrompts prompts;
        prompts.chooseMenuAction("Break Connections");

        moveTo(outputAt(atF));
        press(outputAt(atF), Qt::RightButton);

        ASSERT_EQ(prompts.prompts().size(), 1);
        ASSERT_EQ(breaks.size(), c.requests);
        QList<Terminal *> others;
        for (const ConnectionRequest &r : qAsConst(breaks)) {
            EXPECT_EQ(r.view, view.get());
            EXPECT_EQ(r.a, out);
            EXPECT_FALSE(r.connect);
            others << r.b;
        }
        // The order in which the connections are broken is left open. Only when all three requests
        // were honoured is it certain that each fed input appears among them.
        if (c.honoured == 3) {
            for (TestNode *node : qAsConst(fed))
                EXPECT_TRUE(others.contains(node->getTerminal("in")));
        }
        EXPECT_EQ(out->numConnections(), c.left);
        EXPECT_EQ(selections.count(), 0);

        // The receiver refers to variables of this row, while the view lives on into the next one.
        // It has to be cut off before they go out of scope.
        QObject::disconnect(receiver);
        graph.removeNode(f);
        for (TestNode *node : qAsConst(fed))
            graph.removeNode(node);
    }
}

// --- Links ------------------------------------------------------------------------------------

TEST_F(ViewInteraction, LinksSelectTheSceneObjectOfASubGraph)
{
    TestNode *plain = addNode("plain", {20, 20});
    NodeGraph *outer = graph.addSubGraph(-1);
    NodeGraph *inner = outer->addSubGraph(-1);
    NodeGraph *bare = graph.addSubGraph(-1);
    // Only the addresses matter. They stand in for scene objects and are compared as plain
    // pointers, which keeps the two sub-graphs apart.
    int objects[2];
    outer->setNGObjectPtr(&objects[0]);
    inner->setNGObjectPtr(&objects[1]);
    QList<void *> selected;
    QObject::connect(view.get(), &LTNGNodeGraphView::objectSelected,
        [&](LTNGObject *object) { selected.append(object); });

    struct Case
    {
        const char *what;
        QString link;
        // An empty list means that the signal is not emitted at all. A list holding one null means
        // that it is emitted with no object, as for the sub-graph that was never given one.
        QList<void *> selected;
    };
    const Case cases[] = {
        {"sub-graph", QString::number(outer->graphUid()), {&objects[0]}},
        {"nested sub-graph", QString::number(inner->graphUid()), {&objects[1]}},
        {"sub-graph without object", QString::number(bare->graphUid()), {nullptr}},
        {"plain node", QString::number(plain->graphUid()), {}},
        {"no such uid", "9999", {}},
        {"not a number", "abc", {}},
        {"empty", "", {}},
    };
    // Looked up from the top-level graph, whichever graph is shown.
    view->setObject(inner);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        selected.clear();
        // Called directly with the link text, which is the uid of a node as a decimal number. Text
        // that is no number, an unknown uid and the uid of a plain node must all pass without a
        // signal.
        view->linkActivated(c.link);
        EXPECT_EQ(selected, c.selected);
    }

    LTNGNodeGraphView empty;
    QObject::connect(&empty, &LTNGNodeGraphView::objectSelected,
        [&](LTNGObject *object) { selected.append(object); });
    selected.clear();
    // The uid exists in the graph of the fixture, but this view was never given a graph and so has
    // nothing to search.
    empty.linkActivated(QString::number(outer->graphUid()));
    EXPECT_TRUE(selected.isEmpty());
}

} // namespace
