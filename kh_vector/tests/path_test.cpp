#include "khv_path.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kh_vector::Curve;
using kh_vector::Graph;
using kh_vector::Path;
using kh_vector::Point;

QSharedPointer<Point> makePoint(double x, double y, int vertex)
{
    QSharedPointer<Point> point(new Point(QPointF(x, y)));
    point->setVertexIdx(vertex);
    return point;
}

TEST(VectorPoint, KeepsItsPositionAndVertexIndex)
{
    Point fresh(QPointF(0.25, -3.5));
    EXPECT_EQ(fresh.x(), 0.25);
    EXPECT_EQ(fresh.y(), -3.5);
    EXPECT_EQ(fresh.vertexIdx(), -1);
    EXPECT_TRUE(fresh.curves().isEmpty());
    fresh.setVertexIdx(17);
    EXPECT_EQ(fresh.vertexIdx(), 17);
    const QPointF &asPoint = fresh;
    EXPECT_EQ(asPoint, QPointF(0.25, -3.5));
}

TEST(VectorCurve, ValueConstructorRegistersWithBothPoints)
{
    const QSharedPointer<Point> a = makePoint(0, 0, 1);
    const QSharedPointer<Point> b = makePoint(1, 0, 2);
    {
        Curve curve(a, b, QVector2D(0.5f, 0), QVector2D(0, 0.5f));
        EXPECT_EQ(curve.start(), a);
        EXPECT_EQ(curve.end(), b);
        EXPECT_EQ(curve.startVector(), QVector2D(0.5f, 0));
        EXPECT_EQ(curve.endVector(), QVector2D(0, 0.5f));
        EXPECT_EQ(curve.displayFlags(), 0);
        EXPECT_FALSE(curve.changed());
        EXPECT_EQ(a->curves(), QList<Curve *> {&curve});
        EXPECT_EQ(b->curves(), QList<Curve *> {&curve});

        // Moving the end elsewhere leaves b's list.
        const QSharedPointer<Point> c = makePoint(2, 0, 3);
        curve.setEnd(c);
        EXPECT_TRUE(b->curves().isEmpty());
        EXPECT_EQ(c->curves(), QList<Curve *> {&curve});
        curve.setEnd(b);
        EXPECT_TRUE(c->curves().isEmpty());
    }
    // Gone: unregistered from both.
    EXPECT_TRUE(a->curves().isEmpty());
    EXPECT_TRUE(b->curves().isEmpty());

    const Curve empty;
    EXPECT_TRUE(empty.start().isNull());
    EXPECT_TRUE(empty.end().isNull());
    EXPECT_EQ(empty.displayFlags(), int(Curve::ShowBasePoints));
}

TEST(VectorCurve, CopiesSharePointsWithoutRegistering)
{
    const QSharedPointer<Point> a = makePoint(0, 0, 4);
    const QSharedPointer<Point> b = makePoint(1, 1, 5);
    Curve original(a, b, QVector2D(1, 2), QVector2D(3, 4));
    a->update();
    ASSERT_TRUE(original.changed());

    auto copy = std::make_unique<Curve>(original);
    EXPECT_EQ(copy->start().data(), a.data());
    EXPECT_EQ(copy->end().data(), b.data());
    EXPECT_EQ(copy->startVector(), QVector2D(1, 2));
    EXPECT_EQ(copy->endVector(), QVector2D(3, 4));
    EXPECT_EQ(copy->displayFlags(), original.displayFlags());
    EXPECT_TRUE(copy->changed());
    EXPECT_EQ(a->curves(), QList<Curve *> {&original});

    // A point moved through one holder is the point of the other.
    copy->start()->setVertexIdx(40);
    EXPECT_EQ(original.start()->vertexIdx(), 40);

    // The copy going does not take the original's registration with it.
    copy.reset();
    EXPECT_EQ(a->curves(), QList<Curve *> {&original});
    EXPECT_EQ(b->curves(), QList<Curve *> {&original});
}

TEST(VectorCurve, AssignmentLeavesNoStaleRegistration)
{
    const QSharedPointer<Point> a = makePoint(0, 0, 0);
    const QSharedPointer<Point> b = makePoint(1, 0, 1);
    const QSharedPointer<Point> c = makePoint(2, 0, 2);
    const QSharedPointer<Point> d = makePoint(3, 0, 3);
    const Curve source(c, d, QVector2D(), QVector2D());
    {
        Curve target(a, b, QVector2D(), QVector2D());
        target = source;
        EXPECT_EQ(target.start(), c);
        EXPECT_EQ(target.end(), d);
        // The old points no longer name the object, which is about to go.
        EXPECT_TRUE(a->curves().isEmpty());
        EXPECT_TRUE(b->curves().isEmpty());
    }
    // Marking a's and c's curves after the target went touches only live curves (a stale entry
    // would be written through after its object was freed).
    a->update();
    c->update();
    EXPECT_TRUE(source.changed());
    EXPECT_EQ(c->curves().size(), 1);
}

TEST(VectorPath, CopiesItsCurvesFaceIndexAndMaterialId)
{
    const QSharedPointer<Point> a = makePoint(0, 0, 0);
    const QSharedPointer<Point> b = makePoint(1, 0, 1);
    const QSharedPointer<Point> c = makePoint(0, 1, 2);
    Path path;
    EXPECT_TRUE(path.path().isEmpty());
    EXPECT_EQ(path.faceIdx(), -1);
    EXPECT_EQ(path.materialId(), -1);
    path.addAtEnd(Curve(a, b, QVector2D(), QVector2D()));
    path.addAtEnd(Curve(b, c, QVector2D(), QVector2D()));
    path.addAtEnd(Curve(c, a, QVector2D(), QVector2D()));
    path.setFaceIdx(7);
    path.setMaterialId(3);

    const Path copy = path;
    ASSERT_EQ(copy.path().size(), 3);
    EXPECT_EQ(copy.faceIdx(), 7);
    EXPECT_EQ(copy.materialId(), 3);
    // Curve order and point identity: each curve ends on the next one's start, the last on the
    // first one's start.
    const QList<Curve> curves = copy.path();
    for (int i = 0; i < curves.size(); ++i)
        EXPECT_EQ(curves[i].end().data(), curves[(i + 1) % curves.size()].start().data()) << i;
    EXPECT_EQ(curves[0].start().data(), a.data());
    // The temporaries the path was built from are gone, and its stored curves never registered.
    EXPECT_TRUE(a->curves().isEmpty());

    // Changing the original afterwards leaves the copy as it was.
    path.setFaceIdx(8);
    path.addAtEnd(Curve(a, c, QVector2D(), QVector2D()));
    EXPECT_EQ(copy.faceIdx(), 7);
    EXPECT_EQ(copy.path().size(), 3);
}

TEST(VectorGraph, AddPathStoresACopy)
{
    const QSharedPointer<Point> a = makePoint(0, 0, 0);
    const QSharedPointer<Point> b = makePoint(1, 0, 1);
    Graph graph;
    EXPECT_TRUE(graph.pathes().isEmpty());
    Path path;
    path.addAtEnd(Curve(a, b, QVector2D(), QVector2D()));
    path.setFaceIdx(2);
    path.setMaterialId(5);
    graph.addPath(path);
    path.setFaceIdx(9);
    path.addAtEnd(Curve(b, a, QVector2D(), QVector2D()));

    ASSERT_EQ(graph.pathes().size(), 1);
    const Path &stored = graph.pathes().first();
    EXPECT_EQ(stored.faceIdx(), 2);
    EXPECT_EQ(stored.materialId(), 5);
    ASSERT_EQ(stored.path().size(), 1);
    EXPECT_EQ(stored.path().first().start().data(), a.data());

    // Copies of the graph share the points too.
    const Graph copy = graph;
    EXPECT_EQ(copy.pathes().first().path().first().end().data(), b.data());
}

} // namespace
