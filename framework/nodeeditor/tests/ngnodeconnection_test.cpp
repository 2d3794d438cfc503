// The connection line: which terminals may be joined, where the line runs between the terminal
// rectangles of the node pictures (expanded or collapsed, started from an output or an input,
// with or without end), the link it makes or breaks in the model, and its line item's life
// beside the scene.
#include "ltngnode.h"
#include "ltngnodeconnection.h"
#include "ngtestnodes.h"

#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPen>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace {

using LTNodes::Terminal;
using NGTest::TestNode;

// Two nodes of one graph, each shown by a node item in one scene. The picture of a node places
// its k-th input at (6, 26 + 14k, 10, 10) and its k-th output at (138, 26 + 14k, 10, 10); while
// the terminals are collapsed every input ends at (5, 22, 10, 10) and every output at
// (139, 22, 10, 10) (the bottom strip of a 38-pixel picture).
class ConnectionTest : public ::testing::Test
{
protected:
    ~ConnectionTest() override
    {
        for (const QPointer<LTNGNode> &item : shown)
            delete item.data();
    }

    // The node item of node, its picture in the scene at pos.
    LTNGNode *show(TestNode *node, QPointF pos)
    {
        auto *item = new LTNGNode(node);
        QGraphicsItem *picture = item->allocatePixmapItem(&scene);
        scene.addItem(picture);
        picture->setPos(pos);
        item->updatePixmap(&scene);
        shown.append(item);
        return item;
    }
    QGraphicsPixmapItem *picture(LTNGNode *item) { return item->pixmapItem(&scene); }

    static QPointF begin(const LTNGNodeConnection &c)
    {
        return c.lineItem()->connectingLine().begin();
    }
    static QPointF end(const LTNGNodeConnection &c) { return c.lineItem()->connectingLine().end(); }

    NGTest::TestGraph graph;
    QGraphicsScene scene;
    QList<QPointer<LTNGNode>> shown;
};

// The program's skin switches antialiasing of connecting lines on; for a test that must see the
// connection do it, the skin's flag is off meanwhile.
class SkinAntialiasingOff
{
public:
    SkinAntialiasingOff()
        : m_before(LTStyleConfig::instance()->value<QVariant>(key()))
    {
        LTStyleConfig::instance()->add(key(), false);
        ConnectingLine::setAntialiasing(false);
    }
    ~SkinAntialiasingOff()
    {
        LTStyleConfig::instance()->add(key(), m_before);
        ConnectingLine::setAntialiasing(true);
    }

private:
    static QString key() { return ConnectingLine::ID_TAG_ANTIALIASING; }
    QVariant m_before;
};

// --- Which terminals may be joined --------------------------------------------------------------

TEST_F(ConnectionTest, CompatibleTerminalsShareAKindBeyondBitZero)
{
    struct Case
    {
        const char *name;
        unsigned startIn, startOut;
        unsigned endIn, endOut;
        bool compatible;
    };
    const Case cases[] = {
        {"output 6 to input 2 (share bit 1)", 0, 6, 2, 0, true},
        {"output 1 to input 1 (only bit 0)", 0, 1, 1, 0, false},
        {"input 4 from output 12 (share bit 2)", 4, 0, 0, 12, true},
        {"output 3 to input 1 (share only bit 0)", 0, 3, 1, 0, false},
        {"output 3 to input 3 (share bits 0 and 1)", 0, 3, 3, 0, true},
        {"two outputs of one kind", 0, 2, 0, 2, false},
        {"two inputs of one kind", 2, 0, 2, 0, false},
        {"output to input of another kind", 0, 4, 2, 0, false},
        // The masks are unsigned: the top bit alone is a kind like any other.
        {"top bit from output to input", 0, 0x80000000u, 0x80000000u, 0, true},
        {"top bit from input to output", 0x80000000u, 0, 0, 0x80000000u, true},
        // A terminal that is both may meet either side.
        {"input-and-output 2 to input 2", 2, 2, 2, 0, true},
    };
    const QPointF mouse(333, 44);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestNode *startNode = graph.add(QStringLiteral("start"));
        Terminal *start = startNode->terminalWith(QStringLiteral("s"), c.startIn, c.startOut);
        TestNode *endNode = graph.add(QStringLiteral("end"));
        Terminal *other = endNode->terminalWith(QStringLiteral("e"), c.endIn, c.endOut);
        LTNGNode *startItem = show(startNode, QPointF(0, 0));
        LTNGNode *endItem = show(endNode, QPointF(300, 0));

        LTNGNodeConnection connection(&scene, startItem, start);
        EXPECT_EQ(connection.canConnect(other), c.compatible);

        // Dragged over it: a compatible terminal becomes the end, an incompatible one leaves the
        // line with the mouse.
        connection.setDestination(endItem, other);
        EXPECT_EQ(connection.destNode(), endItem);
        EXPECT_EQ(connection.destTerminal(), c.compatible ? other : nullptr);
        connection.previewTo(mouse);
        if (c.compatible) {
            EXPECT_NE(end(connection), mouse);
        } else {
            EXPECT_EQ(end(connection), mouse);
        }
    }
}

TEST_F(ConnectionTest, NoTerminalIsNeverCompatible)
{
    TestNode *node = graph.add();
    Terminal *out = node->output(QStringLiteral("out"), 0xffffffffu);
    LTNGNodeConnection connection(&scene, show(node, QPointF()), out);
    EXPECT_FALSE(connection.canConnect(nullptr));
}

// --- Where the line runs ------------------------------------------------------------------------

TEST_F(ConnectionTest, LineRunsBetweenTheTerminalRectanglesAtTheirVerticalCentres)
{
    struct Case
    {
        const char *name;
        bool fromOutput;
        bool leftCollapsed, rightCollapsed;
        QPointF begin, end;
    };
    const Case cases[] = {
        // Left output 0 at (238, 76, 10, 10): 4 right of x 248, centre y 81. Right input 1 at
        // (406, 120, 10, 10): 6 left of x 406, centre y 125.
        {"from an output", true, false, false, {252, 81}, {400, 125}},
        // Left input 0 at (106, 76, 10, 10): 6 left of x 106. Right output 0 at (538, 106, 10,
        // 10): 4 right of x 548, centre y 111.
        {"from an input", false, false, false, {100, 81}, {552, 111}},
        // Right collapsed: its inputs end at the left indicator (405, 102, 10, 10).
        {"end node collapsed", true, false, true, {252, 81}, {399, 107}},
        // Left collapsed: its outputs start at the right indicator (239, 72, 10, 10).
        {"start node collapsed", true, true, false, {253, 77}, {400, 125}},
        // Both collapsed, from the input side: left indicator (105, 72, 10, 10), right
        // indicator (539, 102, 10, 10).
        {"both collapsed from an input", false, true, true, {99, 77}, {553, 107}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Left at (100, 50): input "in" (mask 4) and output "out" (mask 6). Right at (400, 80):
        // inputs "a" (2) and "b" (2), output "c" (12).
        TestNode *leftNode = graph.add(QStringLiteral("Left"));
        Terminal *leftIn = leftNode->input(QStringLiteral("in"), 4);
        Terminal *leftOut = leftNode->output(QStringLiteral("out"), 6);
        TestNode *rightNode = graph.add(QStringLiteral("Right"));
        rightNode->input(QStringLiteral("a"), 2);
        Terminal *rightB = rightNode->input(QStringLiteral("b"), 2);
        Terminal *rightC = rightNode->output(QStringLiteral("c"), 12);
        LTNGNode *left = show(leftNode, QPointF(100, 50));
        LTNGNode *right = show(rightNode, QPointF(400, 80));
        // A click on the title bar's switch folds the terminal block.
        if (c.leftCollapsed) {
            ASSERT_TRUE(left->checkForUIActionAtPos(&scene, QPointF(230, 60)));
        }
        if (c.rightCollapsed) {
            ASSERT_TRUE(right->checkForUIActionAtPos(&scene, QPointF(530, 90)));
        }

        LTNGNodeConnection connection(&scene, left, c.fromOutput ? leftOut : leftIn);
        connection.setConnectedDestination(right, c.fromOutput ? rightB : rightC);
        connection.update();
        EXPECT_EQ(begin(connection), c.begin);
        EXPECT_EQ(end(connection), c.end);
    }
}

TEST_F(ConnectionTest, LineFollowsAMovedNodeOnUpdate)
{
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *out = leftNode->output(QStringLiteral("out"), 2);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *in = rightNode->input(QStringLiteral("in"), 2);
    LTNGNode *left = show(leftNode, QPointF(0, 0));
    LTNGNode *right = show(rightNode, QPointF(300, 0));

    LTNGNodeConnection connection(&scene, left, out);
    connection.setConnectedDestination(right, in);
    connection.update();
    // Input 0 at (306, 26, 10, 10).
    EXPECT_EQ(end(connection), QPointF(300, 31));

    picture(right)->setPos(320, -40);
    picture(left)->setPos(10, 10);
    connection.update();
    // Output 0 at (148, 36, 10, 10); input 0 at (326, -14, 10, 10).
    EXPECT_EQ(begin(connection), QPointF(162, 41));
    EXPECT_EQ(end(connection), QPointF(320, -9));
}

TEST_F(ConnectionTest, WithoutEndTheLineRunsToTheMouseOrOnUpdateToTheOrigin)
{
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *out = leftNode->output(QStringLiteral("out"), 2);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *in = rightNode->input(QStringLiteral("in"), 2);
    LTNGNode *left = show(leftNode, QPointF(100, 50));
    LTNGNode *right = show(rightNode, QPointF(300, 0));

    LTNGNodeConnection connection(&scene, left, out);
    EXPECT_EQ(connection.destNode(), nullptr);
    EXPECT_EQ(connection.destTerminal(), nullptr);
    connection.previewTo(QPointF(170, 230));
    EXPECT_EQ(begin(connection), QPointF(252, 81));
    EXPECT_EQ(end(connection), QPointF(170, 230));
    connection.update();
    EXPECT_EQ(end(connection), QPointF(0, 0));

    // Over a terminal and away again.
    connection.setDestination(right, in);
    connection.previewTo(QPointF(170, 230));
    EXPECT_EQ(end(connection), QPointF(300, 31));
    connection.setDestination(nullptr, nullptr);
    EXPECT_EQ(connection.destNode(), nullptr);
    connection.previewTo(QPointF(170, 230));
    EXPECT_EQ(end(connection), QPointF(170, 230));

    // An existing connection missing either end has none either.
    connection.setConnectedDestination(right, nullptr);
    connection.update();
    EXPECT_EQ(end(connection), QPointF(0, 0));
    connection.setConnectedDestination(nullptr, in);
    connection.update();
    EXPECT_EQ(end(connection), QPointF(0, 0));
}

TEST_F(ConnectionTest, LineIsOneStraightSegmentInTheConnectionPenAboveTheNodes)
{
    TestNode *node = graph.add();
    Terminal *out = node->output(QStringLiteral("out"), 2);
    LTNGNode *item = show(node, QPointF());
    item->setSelected(true);

    SkinAntialiasingOff skin;
    LTNGNodeConnection connection(&scene, item, out);
    ASSERT_NE(connection.lineItem(), nullptr);
    EXPECT_EQ(connection.lineItem()->scene(), &scene);
    // Above node pictures, selected ones included.
    EXPECT_EQ(connection.lineItem()->zValue(), 1.0);
    EXPECT_GE(connection.lineItem()->zValue(), picture(item)->zValue());

    connection.previewTo(QPointF(400, 300));
    const ConnectingLine &line = connection.lineItem()->connectingLine();
    const QPen pen = LTStyleValue<QPen>(QStringLiteral("LTNodeConnection.connectionPen"));
    EXPECT_TRUE(line.straight());
    EXPECT_FALSE(line.topBottom());
    EXPECT_EQ(line.penLine(), pen);
    EXPECT_EQ(line.penArrow(), pen);
    EXPECT_DOUBLE_EQ(line.arrowLength(), 8.0);
    // The one switch for every connecting line is turned on by drawing.
    EXPECT_TRUE(ConnectingLine::getAntialiasing());
}

// --- Links in the model -------------------------------------------------------------------------

TEST_F(ConnectionTest, ConnectLinksFromTheOutputWhicheverEndTheDragStartedAt)
{
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *leftIn = leftNode->input(QStringLiteral("in"), 4);
    Terminal *leftOut = leftNode->output(QStringLiteral("out"), 2);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *rightIn = rightNode->input(QStringLiteral("in"), 2);
    Terminal *rightOut = rightNode->output(QStringLiteral("out"), 12);
    LTNGNode *left = show(leftNode, QPointF(100, 50));
    LTNGNode *right = show(rightNode, QPointF(400, 80));

    // Started at the left node's input, dropped on the right node's output.
    {
        const qint64 leftPicture = picture(left)->pixmap().cacheKey();
        const qint64 rightPicture = picture(right)->pixmap().cacheKey();
        LTNGNodeConnection connection(&scene, left, leftIn);
        connection.setDestination(right, rightOut);
        connection.previewTo(QPointF(250, 250));
        connection.connect();

        ASSERT_EQ(rightOut->numConnections(), 1);
        EXPECT_EQ(rightOut->connectedTo(0), leftIn);
        // The ends are swapped: the line now starts at the output.
        EXPECT_EQ(connection.sourceNode(), right);
        EXPECT_EQ(connection.sourceTerminal(), rightOut);
        EXPECT_EQ(connection.destNode(), left);
        EXPECT_EQ(connection.destTerminal(), leftIn);
        // Right output 0 at (538, 106, 10, 10); left input 0 at (106, 76, 10, 10).
        EXPECT_EQ(begin(connection), QPointF(552, 111));
        EXPECT_EQ(end(connection), QPointF(100, 81));
        // Both pictures were drawn anew.
        EXPECT_NE(picture(left)->pixmap().cacheKey(), leftPicture);
        EXPECT_NE(picture(right)->pixmap().cacheKey(), rightPicture);
    }

    // Started at the left node's output: no swap.
    {
        LTNGNodeConnection connection(&scene, left, leftOut);
        connection.setDestination(right, rightIn);
        connection.connect();
        ASSERT_EQ(leftOut->numConnections(), 1);
        EXPECT_EQ(leftOut->connectedTo(0), rightIn);
        EXPECT_EQ(connection.sourceTerminal(), leftOut);
        EXPECT_EQ(connection.destTerminal(), rightIn);
    }
}

TEST_F(ConnectionTest, ConnectWithoutEndRequestsNothing)
{
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *leftIn = leftNode->input(QStringLiteral("in"), 4);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *rightIn = rightNode->input(QStringLiteral("in"), 4);
    LTNGNode *left = show(leftNode, QPointF(100, 50));
    LTNGNode *right = show(rightNode, QPointF(400, 80));

    // Released over an incompatible terminal (two inputs), and with no end at all. A start at an
    // input must not be swapped with an end that is not there.
    LTNGNodeConnection connection(&scene, left, leftIn);
    connection.setDestination(right, rightIn);
    connection.connect();
    connection.setDestination(nullptr, nullptr);
    connection.connect();
    EXPECT_EQ(leftIn->numConnections(), 0);
    EXPECT_EQ(rightIn->numConnections(), 0);
    EXPECT_EQ(connection.sourceNode(), left);
    EXPECT_EQ(connection.sourceTerminal(), leftIn);
}

TEST_F(ConnectionTest, DisconnectUnlinksBothTerminals)
{
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *out = leftNode->output(QStringLiteral("out"), 3);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *in = rightNode->input(QStringLiteral("in"), 2);
    Terminal *other = rightNode->input(QStringLiteral("other"), 2);
    ASSERT_EQ(out->connect(in), 0);
    ASSERT_EQ(out->connect(other), 0);
    LTNGNode *left = show(leftNode, QPointF());
    LTNGNode *right = show(rightNode, QPointF(300, 0));

    LTNGNodeConnection connection(&scene, left, out);
    connection.setConnectedDestination(right, in);
    connection.update();
    connection.disconnect();
    EXPECT_EQ(in->numConnections(), 0);
    // Only this link: the output keeps its other one.
    ASSERT_EQ(out->numConnections(), 1);
    EXPECT_EQ(out->connectedTo(0), other);
}

// --- The line item and the scene ----------------------------------------------------------------

TEST_F(ConnectionTest, DeletingTheConnectionTakesItsLineOutOfTheScene)
{
    TestNode *node = graph.add();
    Terminal *out = node->output(QStringLiteral("out"), 2);
    LTNGNode *item = show(node, QPointF());
    auto connection = std::make_unique<LTNGNodeConnection>(&scene, item, out);
    QGraphicsItem *line = connection->lineItem();
    ASSERT_TRUE(scene.items().contains(line));
    connection.reset();
    EXPECT_FALSE(scene.items().contains(line));
    EXPECT_EQ(scene.items().size(), 1);
}

TEST_F(ConnectionTest, ASceneThatGoesFirstTakesTheLineAndIsNotTouchedAgain)
{
    // Under the address sanitizer: nothing may use or delete the line item, or reach the dead
    // scene through the node items, once the scene deleted its items.
    TestNode *leftNode = graph.add(QStringLiteral("Left"));
    Terminal *out = leftNode->output(QStringLiteral("out"), 2);
    TestNode *rightNode = graph.add(QStringLiteral("Right"));
    Terminal *in = rightNode->input(QStringLiteral("in"), 2);
    LTNGNode *left = show(leftNode, QPointF());
    LTNGNode *right = show(rightNode, QPointF(300, 0));

    // Cleared.
    {
        LTNGNodeConnection connection(&scene, left, out);
        connection.setConnectedDestination(right, in);
        connection.update();
        scene.clear();
        EXPECT_EQ(connection.lineItem(), nullptr);
        connection.update();
        connection.previewTo(QPointF(5, 5));
    }

    // Destroyed.
    auto other = std::make_unique<QGraphicsScene>();
    left->allocatePixmapItem(other.get());
    right->allocatePixmapItem(other.get());
    LTNGNodeConnection connection(other.get(), left, out);
    connection.setDestination(right, in);
    other.reset();
    EXPECT_EQ(connection.lineItem(), nullptr);
    connection.setDestination(nullptr, nullptr);
    connection.update();
    connection.setDestination(right, in);
    connection.connect();
    EXPECT_EQ(out->numConnections(), 1);
}

} // namespace
