// The editable shape's two stream forms: the self-contained byte form (its fields read back one by
// one, the round trip of the whole editing state) and the form behind a graph stream, and how
// both readers end on damaged bytes without making curves that lack a table point.

#include "vector/khv_shape.h"

#include "khv_path.h"
#include "vectortestsupport.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using kh_vector::Curve;
using kh_vector::Point;
using kh_vector::Shape;
using VectorTestSupport::point;
using VectorTestSupport::PointRef;

constexpr quint32 NotInTable = 0xffffffffu;

// The byte form's fields as a reader independent of the shape sees them.
struct ByteForm
{
    quint32 pointCount = 0;
    QList<QPointF> points;
    quint32 curveCount = 0;
    QList<QPair<quint32, quint32>> curveEnds;
    quint32 current = 0;
    quint32 selectedCount = 0;
    QList<quint32> selected;
    bool atEnd = false;
};

ByteForm parse(const QByteArray &bytes)
{
    ByteForm form;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    QColor dark;
    QColor light;
    bool contour = false;
    bool visualisation = false;
    in >> dark >> light >> contour >> visualisation >> form.pointCount;
    for (quint32 i = 0; i < form.pointCount; ++i) {
        double x = 0;
        double y = 0;
        in >> x >> y;
        form.points.append(QPointF(x, y));
    }
    in >> form.curveCount;
    for (quint32 i = 0; i < form.curveCount; ++i) {
        quint32 start = 0;
        quint32 end = 0;
        QVector2D startVector;
        QVector2D endVector;
        qint32 flags = 0;
        bool changed = false;
        in >> start >> end >> startVector >> endVector >> flags >> changed;
        form.curveEnds.append({start, end});
    }
    qint32 curCurve = 0;
    qint32 control = 0;
    QVector2D pending;
    in >> form.current >> curCurve >> control >> pending >> form.selectedCount;
    for (quint32 i = 0; i < form.selectedCount; ++i) {
        quint32 index = 0;
        in >> index;
        form.selected.append(index);
    }
    QRectF selectionRect;
    qint32 mode = 0;
    QRectF affected;
    in >> selectionRect >> mode >> affected;
    form.atEnd = in.status() == QDataStream::Ok && in.atEnd();
    return form;
}

// A closed triangle (a, b, c) with one open curve from c to d; every field off its default.
struct Triangle
{
    PointRef a = point(10, 20);
    PointRef b = point(110, 20);
    PointRef c = point(60, 95.5);
    PointRef d = point(-5, 140);
    Shape shape;

    Triangle()
    {
        QList<Curve> &curves = shape.impl()->curves;
        curves.append(Curve(a, b, QVector2D(1, 2), QVector2D(-3, 4)));
        curves.append(Curve(b, c, QVector2D(0.5f, 0), QVector2D(0, -0.25f)));
        curves.append(Curve(c, a, QVector2D(), QVector2D(7, 7)));
        curves.append(Curve(c, d, QVector2D(2, 2), QVector2D(1, 1)));
        curves[0].setDisplayFlags(Curve::ShowBasePoints | Curve::ShowControlPoints);
        curves[1].setDisplayFlags(Curve::ShowControlPoints);
        curves[2].setChanged(true);
        kh_vector::Impl &impl = *shape.impl();
        impl.currentPoint = c;
        impl.curCurveIdx = 2;
        impl.controlIdx = 1;
        impl.pendingControl = QVector2D(3.5f, -1.5f);
        impl.selectedPoints = {c, a, d};
        impl.selectionRect = QRectF(5, 6, 70, 80);
        shape.setModeType(kh_vector::SelectModeType);
        shape.setDarkColor(QColor(10, 20, 30, 40));
        shape.setLightColor(QColor(200, 210, 220));
        shape.setDrawOnlyContour(true);
        shape.setVisualisationMode(true);
    }
};

// The position index of each curve end in the read shape, by the points' positions.
QList<QPointF> endPositions(const Shape &shape)
{
    QList<QPointF> positions;
    for (const Curve &curve : shape.impl()->curves)
        positions << curve.start()->position() << curve.end()->position();
    return positions;
}

TEST(ShapeStreamTest, TheByteFormKeepsTheWholeEditingState)
{
    Triangle source;
    const QByteArray bytes = source.shape.serialize();
    const ByteForm form = parse(bytes);
    EXPECT_TRUE(form.atEnd);
    EXPECT_EQ(form.pointCount, 4u);
    EXPECT_EQ(form.curveCount, 4u);

    Shape read;
    ASSERT_TRUE(read.deserialize(bytes));
    const kh_vector::Impl &impl = *read.impl();
    const kh_vector::Impl &was = *source.shape.impl();
    ASSERT_EQ(impl.curves.size(), 4);
    EXPECT_EQ(endPositions(read), endPositions(source.shape));
    // Sharing: the triangle closes on one point object, and the open curve starts on c.
    EXPECT_EQ(impl.curves[0].end(), impl.curves[1].start());
    EXPECT_EQ(impl.curves[2].end(), impl.curves[0].start());
    EXPECT_EQ(impl.curves[1].end(), impl.curves[3].start());
    EXPECT_NE(impl.curves[0].start(), source.a);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(impl.curves[i].startVector(), was.curves[i].startVector()) << i;
        EXPECT_EQ(impl.curves[i].endVector(), was.curves[i].endVector()) << i;
        EXPECT_EQ(impl.curves[i].displayFlags(), was.curves[i].displayFlags()) << i;
        EXPECT_EQ(impl.curves[i].changed(), was.curves[i].changed()) << i;
    }
    EXPECT_EQ(impl.currentPoint, impl.curves[1].end());
    EXPECT_EQ(impl.curCurveIdx, 2);
    EXPECT_EQ(impl.controlIdx, 1);
    EXPECT_EQ(impl.pendingControl, QVector2D(3.5f, -1.5f));
    ASSERT_EQ(impl.selectedPoints.size(), 3);
    EXPECT_EQ(impl.selectedPoints[0], impl.curves[1].end());
    EXPECT_EQ(impl.selectedPoints[1], impl.curves[0].start());
    EXPECT_EQ(impl.selectedPoints[2], impl.curves[3].end());
    EXPECT_EQ(impl.selectionRect, QRectF(5, 6, 70, 80));
    EXPECT_EQ(read.modeType(), kh_vector::SelectModeType);
    EXPECT_EQ(read.affectedArea(), source.shape.affectedArea());
    EXPECT_EQ(read.darkColor(), QColor(10, 20, 30, 40));
    EXPECT_EQ(read.lightColor(), QColor(200, 210, 220));
    EXPECT_TRUE(read.drawOnlyContour());
    EXPECT_TRUE(read.visualisationMode());
    EXPECT_EQ(read.boundingRect(), QRectF(QPointF(-5, 20), QPointF(110, 140)));
    // What was read writes the same bytes again.
    EXPECT_EQ(read.serialize(), bytes);
}

// The byte form as QDataStream writes its fields one by one (version Qt_5_15, its default big
// endian byte order and double precision, so that every float goes out as a double): the shape
// writes exactly these bytes, and reads every field back from them, whatever writes them.
QByteArray fieldByField(const Triangle &t, const QList<PointRef> &table)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_5_15);
    const Shape &shape = t.shape;
    s << shape.darkColor() << shape.lightColor() << shape.drawOnlyContour()
      << shape.visualisationMode();
    s << quint32(table.size());
    for (const PointRef &p : table)
        s << p->x() << p->y();
    const auto at = [&table](const PointRef &p) { return quint32(table.indexOf(p) + 1); };
    const kh_vector::Impl &impl = *shape.impl();
    s << quint32(impl.curves.size());
    for (const Curve &curve : impl.curves) {
        s << at(curve.start()) << at(curve.end()) << curve.startVector() << curve.endVector()
          << qint32(curve.displayFlags()) << curve.changed();
    }
    s << at(impl.currentPoint) << qint32(impl.curCurveIdx) << qint32(impl.controlIdx)
      << impl.pendingControl << quint32(impl.selectedPoints.size());
    for (const PointRef &p : impl.selectedPoints)
        s << at(p);
    s << impl.selectionRect << qint32(shape.modeType()) << shape.affectedArea();
    return bytes;
}

TEST(ShapeStreamTest, TheByteFormIsWhatQDataStreamWritesFieldByField)
{
    Triangle source;
    // Values whose bytes tell the byte order and the precision apart.
    source.shape.impl()->curves[3].setDisplayFlags(0x01020304);
    source.shape.impl()->curves[1].setStartVector(QVector2D(0.1f, -1e30f));
    source.shape.impl()->pendingControl = QVector2D(1.0f / 3.0f, 1e-20f);
    source.shape.impl()->selectionRect = QRectF(-0.125, 1e9, 3.3, 1.0 / 7.0);
    // The table in the order the curves first name the points.
    const QList<PointRef> table {source.a, source.b, source.c, source.d};
    const QByteArray expected = fieldByField(source, table);
    EXPECT_EQ(source.shape.serialize(), expected);

    Shape read;
    ASSERT_TRUE(read.deserialize(expected));
    const kh_vector::Impl &impl = *read.impl();
    const kh_vector::Impl &was = *source.shape.impl();
    ASSERT_EQ(impl.curves.size(), was.curves.size());
    for (int i = 0; i < was.curves.size(); ++i) {
        EXPECT_EQ(impl.curves[i].start()->position(), was.curves[i].start()->position()) << i;
        EXPECT_EQ(impl.curves[i].end()->position(), was.curves[i].end()->position()) << i;
        EXPECT_EQ(impl.curves[i].startVector(), was.curves[i].startVector()) << i;
        EXPECT_EQ(impl.curves[i].endVector(), was.curves[i].endVector()) << i;
        EXPECT_EQ(impl.curves[i].displayFlags(), was.curves[i].displayFlags()) << i;
        EXPECT_EQ(impl.curves[i].changed(), was.curves[i].changed()) << i;
    }
    EXPECT_EQ(impl.currentPoint->position(), was.currentPoint->position());
    EXPECT_EQ(impl.curCurveIdx, was.curCurveIdx);
    EXPECT_EQ(impl.controlIdx, was.controlIdx);
    EXPECT_EQ(impl.pendingControl, was.pendingControl);
    ASSERT_EQ(impl.selectedPoints.size(), was.selectedPoints.size());
    for (int i = 0; i < was.selectedPoints.size(); ++i)
        EXPECT_EQ(impl.selectedPoints[i]->position(), was.selectedPoints[i]->position()) << i;
    EXPECT_EQ(impl.selectionRect, was.selectionRect);
    EXPECT_EQ(read.modeType(), source.shape.modeType());
    EXPECT_EQ(read.affectedArea(), source.shape.affectedArea());
    EXPECT_EQ(read.darkColor(), source.shape.darkColor());
    EXPECT_EQ(read.lightColor(), source.shape.lightColor());

    // A true written as another non-zero byte reads as true, as QDataStream reads it.
    QByteArray head;
    {
        // Everything before the first curve's changed flag.
        QDataStream s(&head, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << source.shape.darkColor() << source.shape.lightColor() << true << true << quint32(4);
        for (const PointRef &p : table)
            s << p->x() << p->y();
        const Curve &first = was.curves[0];
        s << quint32(4) << quint32(1) << quint32(2) << first.startVector() << first.endVector()
          << qint32(first.displayFlags());
    }
    const int changedByte = head.size();
    ASSERT_EQ(expected.left(changedByte), head);
    QByteArray otherTrue = expected;
    ASSERT_EQ(otherTrue.at(changedByte), char(0));
    Shape flagged;
    otherTrue[changedByte] = char(7);
    ASSERT_TRUE(flagged.deserialize(otherTrue));
    EXPECT_TRUE(flagged.impl()->curves[0].changed());
}

TEST(ShapeStreamTest, CurrentPointAndSelectionOnlyNameTablePoints)
{
    // No current point writes 0; an empty shape writes no points and no curves.
    Shape empty;
    ByteForm form = parse(empty.serialize());
    EXPECT_TRUE(form.atEnd);
    EXPECT_EQ(form.pointCount, 0u);
    EXPECT_EQ(form.curveCount, 0u);
    EXPECT_EQ(form.current, 0u);

    // A current point on no curve writes all ones and reads back as none.
    Triangle off;
    off.shape.impl()->currentPoint = point(1, 1);
    form = parse(off.shape.serialize());
    EXPECT_EQ(form.current, NotInTable);
    Shape read;
    ASSERT_TRUE(read.deserialize(off.shape.serialize()));
    EXPECT_TRUE(read.impl()->currentPoint.isNull());

    // The open curve goes while its end d is selected: d is neither written nor counted.
    Triangle removed;
    removed.shape.impl()->curCurveIdx = 3;
    removed.shape.impl()->selectedPoints = {removed.d, removed.b};
    removed.shape.removeSelectedCurve();
    ASSERT_EQ(removed.shape.impl()->curves.size(), 3);
    ASSERT_TRUE(removed.shape.impl()->selectedPoints.contains(removed.d));
    form = parse(removed.shape.serialize());
    EXPECT_TRUE(form.atEnd);
    EXPECT_EQ(form.pointCount, 3u);
    EXPECT_EQ(form.selectedCount, 1u);
    ASSERT_EQ(form.selected.size(), 1);
    EXPECT_EQ(form.points.value(int(form.selected[0]) - 1), QPointF(110, 20));
}

TEST(ShapeStreamTest, TheFormBehindAGraphSharesTheGraphsPoints)
{
    Triangle source;
    kh_vector::Graph graph;
    graph.makePathes(source.shape.impl()->curves);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        const QList<PointRef> table = graph.serialize(out);
        source.shape.serialize(out, table);
    }

    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_15);
    kh_vector::Graph readGraph;
    const QList<PointRef> table = readGraph.deserialize(in);
    Shape read;
    read.setDarkColor(Qt::red);
    read.recalcBoundingRect({point(1, 2), point(3, 4)});
    ASSERT_TRUE(read.deserialize(in, table));
    EXPECT_TRUE(in.atEnd());

    const kh_vector::Impl &impl = *read.impl();
    ASSERT_EQ(impl.curves.size(), 4);
    EXPECT_EQ(endPositions(read), endPositions(source.shape));
    for (const Curve &curve : impl.curves) {
        EXPECT_TRUE(table.contains(curve.start()));
        EXPECT_TRUE(table.contains(curve.end()));
    }
    EXPECT_EQ(readGraph.points(), table);
    EXPECT_EQ(impl.currentPoint, impl.curves[2].start());
    EXPECT_EQ(impl.selectedPoints.size(), 3);
    EXPECT_EQ(impl.curCurveIdx, 2);
    // Colours, flags and bounds are the reader's own.
    EXPECT_EQ(read.darkColor(), QColor(Qt::red));
    EXPECT_FALSE(read.drawOnlyContour());
    EXPECT_EQ(read.boundingRect(), QRectF(1, 2, 2, 2));
}

// A byte form of two points (0, 0) and (10, 0) with the given curve ends, then the tail.
struct Forged
{
    QList<QPair<quint32, quint32>> curves;
    quint32 current = 1;
    qint32 curCurve = 0;
    qint32 control = 1;
    QList<quint32> selected;
    qint32 mode = 0;
    int cut = 0; // bytes dropped from the end
    quint32 pointCount = 2;
    double secondX = 10.0;
    // Points after the two, counted with them.
    QList<QPointF> morePoints;

    QByteArray bytes() const
    {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_5_15);
        s << QColor(Qt::blue) << QColor(Qt::white) << false << false
          << quint32(pointCount + quint32(morePoints.size()));
        s << 0.0 << 0.0 << secondX << 0.0;
        for (const QPointF &p : morePoints)
            s << p.x() << p.y();
        s << quint32(curves.size());
        for (const auto &c : curves)
            s << c.first << c.second << QVector2D() << QVector2D() << qint32(1) << false;
        s << current << curCurve << control << QVector2D(1, 1) << quint32(selected.size());
        for (quint32 i : selected)
            s << i;
        s << QRectF(1, 1, 2, 2) << mode << QRectF();
        return out.left(out.size() - cut);
    }
};

TEST(ShapeStreamTest, DamagedBytesEndTheReadAndKeepWhatWasWhole)
{
    const auto withCurves = [](QList<QPair<quint32, quint32>> curves) {
        Forged f;
        f.curves = std::move(curves);
        return f;
    };
    const struct
    {
        const char *what;
        Forged forged;
        bool whole;
        int curves;
        int curCurve;
        int control;
        int selected;
        bool current;
    } cases[] = {
        {"sound", withCurves({{1, 2}, {2, 1}}), true, 2, 0, 1, 0, true},
        {"index 0 ends the curves", withCurves({{1, 2}, {0, 1}, {2, 1}}), false, 1, -1, 0, 0,
            false},
        {"index n + 1 ends the curves", withCurves({{1, 2}, {2, 3}}), false, 1, -1, 0, 0, false},
        {"a count the bytes cannot hold",
            [] {
                Forged f;
                f.pointCount = 0x7fffffff;
                return f;
            }(),
            false, 0, -1, 0, 0, false},
        {"selected indices outside the table are skipped",
            [] {
                Forged f;
                f.curves = {{1, 2}};
                f.selected = {3, 2, 0, NotInTable, 1};
                return f;
            }(),
            true, 1, 0, 1, 2, true},
        {"a current curve past the curves and a wild control index",
            [] {
                Forged f;
                f.curves = {{1, 2}};
                f.curCurve = 1;
                f.control = 5;
                f.mode = 9;
                return f;
            }(),
            true, 1, -1, 0, 0, true},
        {"a current curve below -1",
            [] {
                Forged f;
                f.curves = {{1, 2}};
                f.curCurve = -2;
                return f;
            }(),
            true, 1, -1, 1, 0, true},
        {"a point off the plane ends the read",
            [] {
                Forged f;
                f.curves = {{1, 2}};
                f.secondX = std::numeric_limits<double>::quiet_NaN();
                return f;
            }(),
            false, 0, -1, 0, 0, false},
        {"an infinite coordinate ends the read",
            [] {
                Forged f;
                f.curves = {{1, 2}};
                f.secondX = -std::numeric_limits<double>::infinity();
                return f;
            }(),
            false, 0, -1, 0, 0, false},
        {"a short stream keeps the reset values",
            [] {
                Forged f;
                f.curves = {{1, 2}, {2, 1}};
                // Only the first two bytes of the tail are left.
                f.cut = 4 + 4 + 4 + 16 + 4 + 32 + 4 + 32 - 2;
                return f;
            }(),
            false, 2, -1, 0, 0, false},
    };
    for (const auto &c : cases) {
        Triangle target;
        EXPECT_EQ(target.shape.deserialize(c.forged.bytes()), c.whole) << c.what;
        const kh_vector::Impl &impl = *target.shape.impl();
        EXPECT_EQ(impl.curves.size(), c.curves) << c.what;
        for (const Curve &curve : impl.curves) {
            EXPECT_FALSE(curve.start().isNull()) << c.what;
            EXPECT_FALSE(curve.end().isNull()) << c.what;
        }
        EXPECT_EQ(impl.curCurveIdx, c.curCurve) << c.what;
        if (c.whole)
            EXPECT_EQ(impl.controlIdx, c.control) << c.what;
        EXPECT_EQ(impl.selectedPoints.size(), c.selected) << c.what;
        EXPECT_EQ(!impl.currentPoint.isNull(), c.current) << c.what;
        EXPECT_LE(int(target.shape.modeType()), 2) << c.what;
    }
}

// The writer's table holds the curves' ends only, and it writes a current point on no curve as the
// all-ones index, which reads as none. Bytes that name a current point among the table's points
// but on no curve read as none too, so that what was read writes a form that reads back to the
// same bytes; a current point that starts or ends a curve is kept.
TEST(ShapeStreamTest, ACurrentPointIsKeptOnlyWhereItEndsACurve)
{
    const auto forged = [](QList<QPair<quint32, quint32>> curves, quint32 current,
                            QList<QPointF> morePoints = {}) {
        Forged f;
        f.curves = std::move(curves);
        f.current = current;
        f.curCurve = -1;
        f.morePoints = std::move(morePoints);
        return f;
    };
    const struct
    {
        const char *what;
        Forged forged;
        bool kept;
        QPointF at;
        // The index written: the writer numbers the curve ends from 1 in the order the curves
        // name them, 0 for none.
        quint32 written;
    } cases[] = {
        {"the end of a curve", forged({{1, 2}}, 2), true, QPointF(10, 0), 2},
        {"the start of a curve, written first", forged({{2, 1}}, 2), true, QPointF(10, 0), 1},
        {"no curve in a shape without curves", forged({}, 2), false, QPointF(), 0},
        {"no curve beside a curve", forged({{1, 2}}, 3, {QPointF(5, 5)}), false, QPointF(), 0},
        {"index 0", forged({{1, 2}}, 0), false, QPointF(), 0},
        {"the all-ones index", forged({{1, 2}}, NotInTable), false, QPointF(), 0},
    };
    for (const auto &c : cases) {
        Shape read;
        ASSERT_TRUE(read.deserialize(c.forged.bytes())) << c.what;
        const PointRef current = read.impl()->currentPoint;
        ASSERT_EQ(!current.isNull(), c.kept) << c.what;
        if (c.kept)
            EXPECT_EQ(current->position(), c.at) << c.what;
        const QByteArray written = read.serialize();
        const ByteForm form = parse(written);
        EXPECT_TRUE(form.atEnd) << c.what;
        EXPECT_EQ(form.current, c.written) << c.what;
        Shape again;
        ASSERT_TRUE(again.deserialize(written)) << c.what;
        EXPECT_EQ(again.serialize(), written) << c.what;
    }
}

TEST(ShapeStreamTest, TheGraphFormRefusesCurveEndsOutsideTheCallersTable)
{
    const QList<PointRef> table {PointRef(), point(0, 0), point(5, 5)};
    Triangle source; // its points are in no table: every end is written as all ones
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        source.shape.serialize(out, table);
    }
    QDataStream in(bytes);
    Shape read;
    EXPECT_FALSE(read.deserialize(in, table));
    EXPECT_TRUE(read.impl()->curves.isEmpty());
    EXPECT_NE(in.status(), QDataStream::Ok);
}

} // namespace
