#include "nodetransform.h"
#include "objecttransformundo.h"

#include "lton_nodegraph.h"

#include "tracertestutil.h"

#include <gtest/gtest.h>

using namespace LTTracer;
using TracerTest::expectPoint;
using VAZevir::Point;

namespace {

Point valuesOf(const NodeTransform *node, const char *name)
{
    return Point(node->paramContainer()->getFloatGroupParam(QLatin1String(name)));
}

void setValues(NodeTransform *node, const char *name, const Point &p)
{
    node->paramContainer()->setFloatGroupParam(QLatin1String(name), p.data());
}

// Three object graphs under one root, each holding a transform node with its defaults.
class ObjectTransformUndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (NodeTransform *&node : nodes) {
            LTOVNodes::OVNodeGraph *object = root.addSubGraph(-1);
            node = new NodeTransform(0);
            object->addNode(node, -1);
        }
    }

    // Position, rotation, scale and pivot of every node, in that order.
    QList<Point> snapshot() const
    {
        QList<Point> all;
        for (const NodeTransform *node : nodes) {
            for (const char *name : {"position", "rotation", "scale", "pivot"})
                all.append(valuesOf(node, name));
        }
        return all;
    }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    NodeTransform *nodes[3] = {nullptr, nullptr, nullptr};
};

void expectSame(const QList<Point> &actual, const QList<Point> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        expectPoint(actual.at(i), expected.at(i));
    }
}

} // namespace

TEST_F(ObjectTransformUndoTest, WritesTheLayoutOfEachAction)
{
    const Point a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), d(-1, -2, -3), e(2, 2, 2), f(3, 3, 3);
    const Point zero(0, 0, 0), one(1, 1, 1);
    struct Case
    {
        const char *name;
        int action;
        bool pivot;
        QList<Point> values;
        // What each of the two nodes holds afterwards: position, rotation, scale, pivot.
        Point expected[2][4];
    };
    const Case cases[] = {
        // One point per node: the position.
        {"move", 1, false, {a, b}, {{a, zero, one, zero}, {b, zero, one, zero}}},
        // One point, the first node's pivot; the second point is never read.
        {"pivot", 1, true, {a, b}, {{zero, zero, one, a}, {zero, zero, one, zero}}},
        // Two points per node: scale, position.
        {"scale", 2, false, {e, a, f, b}, {{a, zero, e, zero}, {b, zero, f, zero}}},
        // Three points per node: rotation, position, pivot.
        {"rotate", 3, false, {c, a, d, f, b, e}, {{a, c, one, d}, {b, f, one, e}}},
        // Any other action is a move.
        {"other action", 7, false, {a, b}, {{a, zero, one, zero}, {b, zero, one, zero}}},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        for (NodeTransform *node : nodes) {
            setValues(node, "position", zero);
            setValues(node, "rotation", zero);
            setValues(node, "scale", one);
            setValues(node, "pivot", zero);
        }
        const QList<Point> before = snapshot();
        ObjectTransformUndo step(QStringLiteral("Edit"), {nodes[0], nodes[1]}, QList<Point>(),
            cs.values, cs.action, cs.pivot);
        EXPECT_EQ(step.text(), QStringLiteral("Edit"));
        step.redo();
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            expectPoint(valuesOf(nodes[n], "position"), cs.expected[n][0]);
            expectPoint(valuesOf(nodes[n], "rotation"), cs.expected[n][1]);
            expectPoint(valuesOf(nodes[n], "scale"), cs.expected[n][2]);
            expectPoint(valuesOf(nodes[n], "pivot"), cs.expected[n][3]);
        }
        // The third node was not part of the edit.
        expectSame(snapshot().mid(8), before.mid(8));
    }
}

TEST_F(ObjectTransformUndoTest, UndoAndRedoAlternate)
{
    // A rotation of two nodes: before values are the defaults, after values hand-picked.
    const QList<Point> before = {Point(0, 0, 0), Point(0, 0, 0), Point(0, 0, 0), Point(0, 0, 0),
        Point(0, 0, 0), Point(0, 0, 0)};
    const QList<Point> after = {Point(0, 0, 90), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 45),
        Point(0, 2, 0), Point(3, 0, 0)};
    for (int i = 0; i < 2; ++i) {
        setValues(nodes[i], "rotation", after.at(3 * i));
        setValues(nodes[i], "position", after.at(3 * i + 1));
        setValues(nodes[i], "pivot", after.at(3 * i + 2));
    }
    const QList<Point> edited = snapshot();
    ObjectTransformUndo step(
        QStringLiteral("Rotate A and B"), {nodes[0], nodes[1]}, before, after, 3, false);
    // Redo right after construction leaves the scene as the tool left it.
    step.redo();
    expectSame(snapshot(), edited);
    step.undo();
    for (int i = 0; i < 2; ++i) {
        expectPoint(valuesOf(nodes[i], "rotation"), Point(0, 0, 0));
        expectPoint(valuesOf(nodes[i], "position"), Point(0, 0, 0));
        expectPoint(valuesOf(nodes[i], "pivot"), Point(0, 0, 0));
    }
    step.redo();
    expectSame(snapshot(), edited);
    step.undo();
    step.redo();
    expectSame(snapshot(), edited);
}

TEST_F(ObjectTransformUndoTest, NodesThatAreGoneAreSkippedWithTheirPoints)
{
    const QList<Point> before = {Point(1, 0, 0), Point(2, 0, 0), Point(3, 0, 0)};
    const QList<Point> after = {Point(0, 1, 0), Point(0, 2, 0), Point(0, 3, 0)};
    ObjectTransformUndo step(
        QStringLiteral("Move 3 objects"), {nodes[0], nodes[1], nodes[2]}, before, after, 1, false);
    EXPECT_EQ(step.findNode(1), nodes[1]);

    // The middle object is deleted after the edit.
    ASSERT_EQ(root.removeNode(nodes[1]->parentGraph()), 0);
    nodes[1] = nullptr;
    EXPECT_EQ(step.findNode(1), nullptr);

    step.undo();
    // The nodes after it still get their own values, not the missing node's.
    expectPoint(valuesOf(nodes[0], "position"), Point(1, 0, 0));
    expectPoint(valuesOf(nodes[2], "position"), Point(3, 0, 0));
    step.redo();
    expectPoint(valuesOf(nodes[0], "position"), Point(0, 1, 0));
    expectPoint(valuesOf(nodes[2], "position"), Point(0, 3, 0));
}

TEST_F(ObjectTransformUndoTest, ShortListsAndEmptyNodeListsWriteOnlyWhatTheyHold)
{
    // A scale record of two nodes that holds only the first node's two points.
    ObjectTransformUndo shortStep(QStringLiteral("Scale"), {nodes[0], nodes[1]}, {},
        {Point(2, 2, 2), Point(5, 0, 0)}, 2, false);
    shortStep.redo();
    expectPoint(valuesOf(nodes[0], "scale"), Point(2, 2, 2));
    expectPoint(valuesOf(nodes[0], "position"), Point(5, 0, 0));
    expectPoint(valuesOf(nodes[1], "scale"), Point(1, 1, 1));
    expectPoint(valuesOf(nodes[1], "position"), Point(0, 0, 0));
    // Undo with an empty list writes nothing.
    shortStep.undo();
    expectPoint(valuesOf(nodes[0], "scale"), Point(2, 2, 2));

    const QList<Point> unchanged = snapshot();
    ObjectTransformUndo empty(
        QStringLiteral("Move"), {}, {Point(9, 9, 9)}, {Point(8, 8, 8)}, 1, false);
    empty.redo();
    empty.undo();
    expectSame(snapshot(), unchanged);
}
