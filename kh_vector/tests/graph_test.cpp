/*
 * Exercises the curve and graph code on small shapes whose results can be worked out by hand:
 * control points and hit bits, chaining curves into pathes, the point table and the stream form.
 * Points are held by QSharedPointer and handed to several curves, and many checks compare those
 * pointers rather than coordinates. The stream tests write a graph, then read it back whole, field
 * by field, or after patching single fields at offsets computed from the record sizes; those
 * offsets must change together with the format.
 */
#include "khv_checkedstream.h"
#include "khv_editgeometry.h"
#include "khv_path.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using kh_vector::Curve;
using kh_vector::Graph;
using kh_vector::Path;
using kh_vector::Point;
using PointRef = QSharedPointer<Point>;

// The default of -1 matches the vertex index of a fresh Point. Curves that should meet have to be
// given the same returned pointer; the tests compare pointers, so a second point at the same place
// would not pass for the first.
PointRef makePoint(double x, double y, int vertex = -1)
{
    PointRef point(new Point(QPointF(x, y)));
    point->setVertexIdx(vertex);
    return point;
}

// A control point is its base point minus the stored vector, so zero vectors put both control
// points on the ends and make the curve a straight line.
Curve straight(const PointRef &a, const PointRef &b)
{
    return Curve(a, b, QVector2D(), QVector2D());
}

// Two triangles sharing the edge B-C: A(0,0) B(10,0) C(0,10) and B, D(10,10), C.
struct TwoTriangles
{
    PointRef a = makePoint(0, 0, 1);
    PointRef b = makePoint(10, 0, 2);
    PointRef c = makePoint(0, 10, 3);
    PointRef d = makePoint(10, 10, 4);
    Graph graph;

    TwoTriangles()
    {
        Path first;
        first.addAtEnd(straight(a, b));
        first.addAtEnd(straight(b, c));
        first.addAtEnd(straight(c, a));
        first.setFaceIdx(7);
        first.setMaterialId(3);
        Path second;
        second.addAtEnd(straight(b, d));
        second.addAtEnd(straight(d, c));
        // The shared edge runs C to B here and B to C in the first path: two curves, but the same
        // two point objects, so the table lists B and C once.
        second.addAtEnd(straight(c, b));
        second.setFaceIdx(8);
        second.setMaterialId(5);
        graph.addPath(first);
        graph.addPath(second);
    }
};

QByteArray written(const Graph &graph)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    graph.serialize(out);
    return bytes;
}

TEST(VectorCurveGeometry, MovingAPointMovesTheControlPointsOfEveryCurveOnIt)
{
    const PointRef a = makePoint(0, 0);
    const PointRef b = makePoint(10, 0);
    const PointRef c = makePoint(20, 0);
    const Curve first(a, b, QVector2D(-2, -3), QVector2D(1, -4));
    const Curve second(b, c, QVector2D(-1, 2), QVector2D(3, 3));
    // Control points: start - start vector, end - end vector.
    EXPECT_EQ(first.endControlPoint(), QPointF(9, 4));
    EXPECT_EQ(second.startControlPoint(), QPointF(11, -2));

    // Only the point is moved, by (5, 5). The vectors are relative to it, so the end control point
    // of one curve and the start control point of the other shift by the same amount without being
    // set.
    b->setPosition(QPointF(15, 5));
    EXPECT_EQ(first.endControlPoint(), QPointF(14, 9));
    EXPECT_EQ(second.startControlPoint(), QPointF(16, 3));
    // The far ends stay.
    EXPECT_EQ(first.startControlPoint(), QPointF(2, 3));
    EXPECT_EQ(second.endControlPoint(), QPointF(17, -3));
}

TEST(VectorCurveGeometry, ControlPointKeepsFloatPrecisionOnly)
{
    Curve curve(makePoint(0, 0), makePoint(50, 0), QVector2D(), QVector2D());
    curve.setStartControlFromPoint(QPointF(10.1, 20.3));
    // Stored as the vector (0, 0) - (10.1, 20.3) in floats.
    EXPECT_EQ(curve.startVector(), QVector2D(-10.1f, -20.3f));
    const QPointF back = curve.startControlPoint();
    EXPECT_EQ(back, QPointF(-double(-10.1f), -double(-20.3f)));
    // 10.1f widened to double is about 10.1000004, so a control point does not come back exactly
    // and needs a tolerance.
    EXPECT_NE(back.x(), 10.1);
    EXPECT_NEAR(back.x(), 10.1, 1e-5);
    EXPECT_NEAR(back.y(), 20.3, 1e-5);
    // A curve without its base point keeps its vector.
    Curve bare;
    bare.setStartControlFromPoint(QPointF(4, 4));
    EXPECT_EQ(bare.startVector(), QVector2D());
    EXPECT_TRUE(bare.toPath().isEmpty());
}

TEST(VectorCurveGeometry, HitBitsPerRectangle)
{
    // An arch from (0, 0) to (100, 0) with control points (30, 30) and (70, 30): its body
    // peaks at y = 0.75 * 30 = 22.5.
    const Curve arch(makePoint(0, 0), makePoint(100, 0), QVector2D(-30, -30), QVector2D(30, -30));
    // A flat curve from (0, 0) to (200, 0) with both control points on (10, 0).
    const Curve flat(makePoint(0, 0), makePoint(200, 0), QVector2D(-10, 0), QVector2D(190, 0));
    // A straight segment from (0, 0) to (100, 0).
    const Curve line(makePoint(0, 0), makePoint(100, 0), QVector2D(), QVector2D());

    struct Case
    {
        const char *what;
        const Curve *curve;
        QRectF rect;
        // Sum of the parts hit: 1 start point, 2 end point, 4 start control point, 8 end control
        // point, 16 body. The body counts only when it passes within a quarter of the rectangle's
        // diagonal of the centre, so 13 = 1 + 4 + 8 means the curve crosses the rectangle but too
        // far from its middle.
        int bits;
    };
    const Case cases[] = {
        {"only the start control point", &arch, QRectF(25, 25, 10, 10), 4},
        {"only the end control point", &arch, QRectF(65, 25, 10, 10), 8},
        // The body runs along the bottom edge, 49 from the centre (5, 49); a quarter of the
        // diagonal is sqrt(6^2 + 50^2) / 2 = 25.2.
        {"start and both control points", &flat, QRectF(-1, -1, 12, 100), 13},
        // A straight curve's control points lie on its base points.
        {"start point, edges included", &line, QRectF(-20, -20, 20, 20), 1 + 4},
        {"end point", &line, QRectF(100, -10, 20, 20), 2 + 8},
        // Quarter diagonal of a 20 x 20 rectangle: sqrt(200) / 2 = 7.07.
        {"body through the centre", &line, QRectF(40, -10, 20, 20), 16},
        {"body 5 from the centre", &line, QRectF(40, -5, 20, 20), 16},
        {"body 8 from the centre", &line, QRectF(40, -2, 20, 20), 0},
        {"nothing", &line, QRectF(40, 30, 20, 20), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.curve->hasPoint(c.rect), c.bits) << c.what;
}

TEST(VectorCurveGeometry, BoundsAndPathOfACurve)
{
    const Curve arch(makePoint(0, 0), makePoint(100, 0), QVector2D(-30, -30), QVector2D(30, -30));
    // The height is that of the control points, 30, not the 22.5 where the body peaks.
    EXPECT_EQ(arch.boundingRect(), QRectF(0, 0, 100, 30));
    const QPainterPath path = arch.toPath();
    ASSERT_EQ(path.elementCount(), 4);
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(30, 30));
    EXPECT_EQ(QPointF(path.elementAt(3)), QPointF(100, 0));
}

TEST(VectorCurveGeometry, NearestPathParameterSamplesByLength)
{
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    // Samples at every 1/100: the one under (37.2, 5) is t = 0.37.
    EXPECT_NEAR(kh_vector::pathPos(QPointF(37.2, 5), line), 0.37, 1e-9);
    EXPECT_EQ(kh_vector::pathPos(QPointF(-50, 0), line), 0.0);
    QPainterPath tiny;
    tiny.moveTo(0, 0);
    tiny.lineTo(0.5, 0);
    // The path is only 0.5 long, too short for a second sample, so even its far end maps to 0.
    EXPECT_EQ(kh_vector::pathPos(QPointF(0.5, 0), tiny), 0.0);
    EXPECT_EQ(kh_vector::toVector2D(QPointF(1.5, -2.25)), QVector2D(1.5f, -2.25f));
}

TEST(VectorCurveGeometry, DeCasteljauSplitAtHalf)
{
    const auto halves
        = kh_vector::getPoints(QPointF(0, 0), QPointF(0, 10), QPointF(10, 10), QPointF(10, 0), 0.5);
    // p01 (0, 5), p12 (5, 10), p23 (10, 5); p012 (2.5, 7.5), p123 (7.5, 7.5); joint (5, 7.5).
    EXPECT_EQ(halves.first.start, QPointF(0, 0));
    EXPECT_EQ(halves.first.control1, QPointF(0, 5));
    EXPECT_EQ(halves.first.control2, QPointF(2.5, 7.5));
    EXPECT_EQ(halves.first.end, QPointF(5, 7.5));
    EXPECT_EQ(halves.second.start, QPointF(5, 7.5));
    EXPECT_EQ(halves.second.control1, QPointF(7.5, 7.5));
    EXPECT_EQ(halves.second.control2, QPointF(10, 5));
    EXPECT_EQ(halves.second.end, QPointF(10, 0));
    const kh_vector::Crv empty;
    EXPECT_EQ(empty.control2, QPointF(0, 0));
    // A 20 x 20 square centred on the given point: 5 - 10 = -5.
    EXPECT_EQ(kh_vector::takeRect(QPointF(5, 5)), QRectF(-5, -5, 20, 20));
}

TEST(VectorGraphChaining, CreatePathesFollowsTheCurveOrder)
{
    const PointRef a = makePoint(0, 0);
    const PointRef b = makePoint(1, 0);
    const PointRef c = makePoint(1, 1);
    const PointRef d = makePoint(0, 1);
    struct Case
    {
        const char *what;
        QList<QPair<PointRef, PointRef>> curves;
        QList<QList<QPair<PointRef, PointRef>>> pathes;
    };
    // A curve joins a path only end to start. In the third case a-b and c-b share b, but both end
    // there, so each stays alone. In the last, a-b and c-d have nothing in common and open a path
    // each; b-c then fits both, goes to the front of c-d, and the two pathes stay apart although
    // one now ends where the other starts.
    const Case cases[] = {
        {"closed loop in order", {{a, b}, {b, c}, {c, a}}, {{{a, b}, {b, c}, {c, a}}}},
        {"prepend", {{b, c}, {a, b}}, {{{a, b}, {b, c}}}},
        {"no reversal", {{a, b}, {c, b}}, {{{a, b}}, {{c, b}}}},
        {"no merge after the scan", {{a, b}, {c, d}, {b, c}}, {{{a, b}}, {{b, c}, {c, d}}}},
    };
    for (const Case &test : cases) {
        QList<Curve> curves;
        for (const auto &ends : test.curves)
            curves.append(straight(ends.first, ends.second));
        Graph graph;
        graph.makePathes(curves);
        ASSERT_EQ(graph.pathes().size(), test.pathes.size()) << test.what;
        for (int p = 0; p < test.pathes.size(); ++p) {
            const QList<Curve> got = graph.pathes().at(p).path();
            ASSERT_EQ(got.size(), test.pathes.at(p).size()) << test.what;
            for (int i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got.at(i).start(), test.pathes.at(p).at(i).first) << test.what;
                EXPECT_EQ(got.at(i).end(), test.pathes.at(p).at(i).second) << test.what;
            }
        }
    }
    Graph none;
    none.makePathes({});
    EXPECT_TRUE(none.pathes().isEmpty());
}

TEST(VectorGraphChaining, JoinPathesListsEveryCurveOnce)
{
    const PointRef a = makePoint(0, 0);
    const PointRef b = makePoint(1, 0);
    const PointRef c = makePoint(1, 1);
    Graph graph;
    graph.addNewPath(straight(b, c));
    graph.addNewPath(straight(a, b));
    graph.joinPathes();
    ASSERT_EQ(graph.pathes().size(), 1);
    const QList<Curve> curves = graph.pathes().first().path();
    ASSERT_EQ(curves.size(), 2);
    EXPECT_EQ(curves.at(0).start(), a);
    EXPECT_EQ(curves.at(1).end(), c);
}

TEST(VectorGraphChaining, PathJoinsAndPolyline)
{
    const PointRef a = makePoint(0, 0);
    const PointRef b = makePoint(4, 0);
    const PointRef c = makePoint(4, 3);
    const PointRef d = makePoint(0, 3);
    Path front;
    front.addAtEnd(straight(a, b));
    Path back;
    back.addAtEnd(straight(c, d));
    back.addAtBegin(straight(b, c));
    EXPECT_FALSE(back.tryAdd(straight(a, d))); // would need a reversal
    EXPECT_TRUE(back.tryAdd(front)); // front ends where back starts: prepended
    const QList<Curve> curves = back.path();
    ASSERT_EQ(curves.size(), 3);
    EXPECT_EQ(curves.at(0).start(), a);
    EXPECT_EQ(curves.at(2).end(), d);
    EXPECT_EQ(back.gatherPoints(), (QSet<PointRef> {a, b, c, d}));

    const QPainterPath polyline = back.toPainterPath();
    // The polyline is left open from d to a; QPainterPath::contains() closes it implicitly, so (2,
    // 1) counts as inside.
    EXPECT_TRUE(polyline.contains(QPointF(2, 1)));
    // A move, then the lines through b, c and d (the lines to a joint's second copy add none).
    EXPECT_EQ(polyline.elementCount(), 4);
    EXPECT_TRUE(Path().toPainterPath().isEmpty());
    // An empty path has no end to join, so tryAdd() refuses even a first curve; addAtEnd() is a
    // way to start one.
    EXPECT_FALSE(Path().tryAdd(straight(a, b)));
}

TEST(VectorGraphTable, PointsOfTwoTrianglesInFirstAppearanceOrder)
{
    const TwoTriangles fixture;
    const QList<PointRef> table = fixture.graph.points();
    // Six curves name twelve ends, but only four distinct points; the fifth entry is the null at
    // index 0, which keeps real indices starting at 1.
    ASSERT_EQ(table.size(), 5);
    EXPECT_TRUE(table.at(0).isNull());
    EXPECT_EQ(table.at(1), fixture.a);
    EXPECT_EQ(table.at(2), fixture.b);
    EXPECT_EQ(table.at(3), fixture.c);
    EXPECT_EQ(table.at(4), fixture.d);
}

TEST(VectorGraphStream, RoundTripKeepsStructureButNoMaterialIds)
{
    const TwoTriangles fixture;
    const QByteArray bytes = written(fixture.graph);
    EXPECT_EQ(bytes, written(fixture.graph)); // reproducible

    QDataStream in(bytes);
    Graph read;
    const QList<PointRef> table = read.deserialize(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    ASSERT_EQ(table.size(), 5);
    EXPECT_TRUE(table.at(0).isNull());
    ASSERT_EQ(read.pathes().size(), 2);
    const int faces[] = {7, 8};
    for (int p = 0; p < 2; ++p) {
        const Path &path = read.pathes().at(p);
        EXPECT_EQ(path.faceIdx(), faces[p]);
        // The fixture set 3 and 5, but the stream has no field for material ids, so the pathes
        // read back have the default -1.
        EXPECT_EQ(path.materialId(), -1);
        const QList<Curve> original = fixture.graph.pathes().at(p).path();
        const QList<Curve> curves = path.path();
        ASSERT_EQ(curves.size(), original.size());
        for (int i = 0; i < curves.size(); ++i) {
            EXPECT_EQ(curves.at(i).start()->position(), original.at(i).start()->position());
            EXPECT_EQ(curves.at(i).start()->vertexIdx(), original.at(i).start()->vertexIdx());
            EXPECT_EQ(curves.at(i).end()->position(), original.at(i).end()->position());
            EXPECT_EQ(curves.at(i).displayFlags(), 0);
        }
    }
    // Sharing: B ends the first curve of path 0 and starts path 1.
    EXPECT_EQ(read.pathes().at(0).path().at(0).end(), read.pathes().at(1).path().at(0).start());
    EXPECT_EQ(read.pathes().at(0).path().at(1).end(), read.pathes().at(1).path().at(1).end());
    EXPECT_EQ(written(read), bytes);
}

TEST(VectorGraphStream, IndicesAreOneBasedAndControlPointsAbsolute)
{
    // 9 and 10 differ from the table indices 1 and 2, so the checks below can tell a vertex index
    // from a place in the table.
    const PointRef a = makePoint(1, 2, 9);
    const PointRef b = makePoint(3, 4, 10);
    Path path;
    path.addAtEnd(Curve(a, b, QVector2D(-1, 0), QVector2D(0, 1)));
    path.setFaceIdx(5);
    Graph graph;
    graph.addPath(path);
    const QByteArray bytes = written(graph);
    // 4 + 2 * 20 + 4 + (4 + 4 + 40)
    ASSERT_EQ(bytes.size(), 96);
    // In order: point count; per point x, y and vertex index; path count; then per path the face
    // index, the curve count and 40 bytes per curve, made of two table indices and two control
    // points of 16 bytes each.
    QDataStream in(bytes);
    qint32 count = 0, vertex = 0, pathCount = 0, face = 0, curveCount = 0, start = 0, end = 0;
    double x = 0, y = 0;
    in >> count >> x >> y >> vertex;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(QPointF(x, y), QPointF(1, 2));
    EXPECT_EQ(vertex, 9);
    in >> x >> y >> vertex >> pathCount >> face >> curveCount >> start >> end;
    EXPECT_EQ(pathCount, 1);
    EXPECT_EQ(face, 5);
    EXPECT_EQ(curveCount, 1);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    QPointF startControl, endControl;
    in >> startControl >> endControl;
    EXPECT_EQ(startControl, QPointF(2, 2)); // (1, 2) - (-1, 0)
    EXPECT_EQ(endControl, QPointF(3, 3)); // (3, 4) - (0, 1)
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
}

// Offsets in the stream of the two triangles: 4 + 4 * 20 point records, the path count, the first
// path (8 + 3 * 40), then the second path's header.
constexpr int PathCountAt = 4 + 4 * 20;
// 84 + 4 + 8 + 120 = 216. The 8 bytes are the first path's face index and curve count, the 120 its
// three curves.
constexpr int SecondPathAt = PathCountAt + 4 + 8 + 3 * 40;
constexpr int SecondPathFirstIndexAt = SecondPathAt + 8;

// Takes the array by value, so the caller's good stream stays whole for the next case. Four bytes
// replace four, which keeps the later offsets valid; the offset must be that of an integer field.
QByteArray withInt(QByteArray bytes, int offset, qint32 value)
{
    QByteArray patch;
    QDataStream(&patch, QIODevice::WriteOnly) << value;
    bytes.replace(offset, 4, patch);
    return bytes;
}

QByteArray withDouble(QByteArray bytes, int offset, double value)
{
    QByteArray patch;
    QDataStream(&patch, QIODevice::WriteOnly) << value;
    bytes.replace(offset, 8, patch);
    return bytes;
}

TEST(VectorGraphStream, FirstFaultEndsTheReadAndKeepsWholePaths)
{
    const QByteArray good = written(TwoTriangles().graph);
    ASSERT_EQ(good.size(), SecondPathAt + 8 + 3 * 40);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        // Entries in the returned table, the null at index 0 included: 1 means no point was kept,
        // 5 all four. Points read before the fault stay, so a bad second point leaves 2.
        int tableSize;
        int pathes;
    };
    // Counts are refused before a record is read: the short stream holds one whole point but
    // announces four, and its table stays at 1. 1 << 28 path headers of 8 bytes make 2^31 bytes,
    // one more than a qint32 holds. Index 5 is out because a table of size 5 ends at 4.
    const Case cases[] = {
        {"empty", QByteArray(), 1, 0},
        {"short point record", good.left(4 + 20 + 7), 1, 0},
        // Point records of x, y and a vertex index from byte 4 on.
        {"a first point's y infinite",
            withDouble(good, 4 + 8, std::numeric_limits<double>::infinity()), 1, 0},
        {"a second point's x not a number",
            withDouble(good, 4 + 20, std::numeric_limits<double>::quiet_NaN()), 2, 0},
        {"point count beyond the bytes", withInt(good, 0, 0x7fffffff), 1, 0},
        {"negative point count", withInt(good, 0, -1), 1, 0},
        {"path count beyond the bytes", withInt(good, PathCountAt, 1 << 28), 5, 0},
        {"curve count beyond the bytes", withInt(good, SecondPathAt + 4, 1 << 28), 5, 1},
        {"truncated second path", good.left(good.size() - 10), 5, 1},
        {"index 0", withInt(good, SecondPathFirstIndexAt, 0), 5, 1},
        {"index past the table", withInt(good, SecondPathFirstIndexAt, 5), 5, 1},
        {"negative index", withInt(good, SecondPathFirstIndexAt + 4, -3), 5, 1},
    };
    for (const Case &c : cases) {
        QByteArray bytes = c.bytes;
        // What a shape stream behind the graph would start with.
        QDataStream(&bytes, QIODevice::Append) << qint32(42);
        // The empty case now consists of the appended 42 alone, which the graph takes for its
        // point count and refuses with no bytes behind it.
        QDataStream in(bytes);
        Graph graph;
        // The graph is not empty beforehand. deserialize() must drop this path, or the expected
        // counts of 0 and 1 would be one too high.
        graph.addNewPath(straight(makePoint(0, 0), makePoint(1, 1)));
        const QList<PointRef> table = graph.deserialize(in);
        EXPECT_EQ(in.status(), QDataStream::ReadCorruptData) << c.what;
        EXPECT_EQ(table.size(), c.tableSize) << c.what;
        EXPECT_TRUE(table.at(0).isNull()) << c.what;
        ASSERT_EQ(graph.pathes().size(), c.pathes) << c.what;
        if (c.pathes == 1)
            EXPECT_EQ(graph.pathes().at(0).path().size(), 3) << c.what;
        // A checked reader behind the graph reads nothing more.
        qint32 behind = 0;
        EXPECT_FALSE(kh_vector::CheckedStream(in).read(behind)) << c.what;
        // In cases such as index 0 the 42 is still unread and would fit; the failed status is what
        // stops the read.
        EXPECT_EQ(behind, 0) << c.what;
    }
}

} // namespace
