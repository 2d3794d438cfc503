// The stroke spacer, the rectangle operators and the refinement of free-hand strokes.

#include "filters/offset.h"
#include "base/refinedcurve.h"
#include "base/recthelpers.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF &point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

QPointF at(const QPainterPath &path, int i)
{
    return QPointF(path.elementAt(i));
}

bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

} // namespace

TEST(OffsetTest, SpacesTheStroke)
{
    struct Case
    {
        const char *what;
        int spacing;
        QList<QPoint> positions; // handed in one after the other
        QList<QList<QPoint>> emitted;
    };
    const Case cases[] = {
        {"first point alone, then the same point adds nothing", 10, {{5, 5}, {5, 5}},
            {{{5, 5}}, {}}},
        {"35 then 6 more", 10, {{0, 0}, {35, 0}, {41, 0}},
            {{{0, 0}}, {{10, 0}, {20, 0}, {30, 0}}, {{40, 0}}}},
        {"exactly the spacing emits nothing yet", 10, {{0, 0}, {10, 0}, {11, 0}},
            {{{0, 0}}, {}, {{10, 0}}}},
        {"diagonal points round to pixels", 5, {{0, 0}, {0, 0}, {8, 6}}, {{{0, 0}}, {}, {{4, 3}}}},
        {"an emitted (-1, -1) reads as no point", 10, {{-1, -1}, {3, 3}}, {{{-1, -1}}, {{3, 3}}}},
        {"spacing 0 works as 1", 0, {{0, 0}, {3, 0}}, {{{0, 0}}, {{1, 0}, {2, 0}}}},
        {"a negative spacing works as 1", -4, {{0, 0}, {0, 2}}, {{{0, 0}}, {{0, 1}}}},
    };
    for (const Case &c : cases) {
        Offset spacer(c.spacing);
        EXPECT_EQ(spacer.offset(), c.spacing) << c.what;
        EXPECT_EQ(spacer.line(), QLineF(-1, -1, -1, -1)) << c.what;
        for (int i = 0; i < c.positions.size(); ++i)
            EXPECT_EQ(spacer.calculatePoints(c.positions[i]), c.emitted[i]) << c.what << " " << i;
    }

    // Setting the marker back restarts the stroke; setOffset stores what it is given.
    Offset spacer(10);
    spacer.calculatePoints(QPoint(0, 0));
    spacer.calculatePoints(QPoint(4, 0));
    EXPECT_EQ(spacer.line(), QLineF(0, 0, 0, 0)); // nothing stored for a short move
    spacer.setLine(QLineF(-1, -1, -1, -1));
    EXPECT_EQ(spacer.calculatePoints(QPoint(50, 50)), QList<QPoint> {QPoint(50, 50)});
    spacer.setOffset(-3);
    EXPECT_EQ(spacer.offset(), -3);
}

TEST(RectOperatorsTest, ScaleAndCorners)
{
    const QRect r(1, 2, 3, 4);
    const QRectF rf(1, 2, 3, 4);
    struct Case
    {
        const char *what;
        QRectF result;
        QRectF expected;
    };
    const Case cases[] = {
        {"QRect * 2", r * 2.0, QRectF(2, 4, 6, 8)},
        {"2 * QRect", 2.0 * r, QRectF(2, 4, 6, 8)},
        {"QRect / 2", r / 2.0, QRectF(0.5, 1, 1.5, 2)},
        {"QRectF * 0.5", rf * 0.5, QRectF(0.5, 1, 1.5, 2)},
        {"0.5 * QRectF", 0.5 * rf, QRectF(0.5, 1, 1.5, 2)},
        {"QRectF / 4", rf / 4.0, QRectF(0.25, 0.5, 0.75, 1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    const QPointF corners[] = {{1, 2}, {3, 2}, {3, 5}, {1, 5}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r | i, corners[i]) << i;
    EXPECT_EQ(r | 4, QPointF(0, 0));
    EXPECT_EQ(r | -1, QPointF(0, 0));
}

TEST(RefinedCurveTest, Segmentation)
{
    // A straight stroke of any length becomes one line.
    QPainterPath straight;
    straight.moveTo(0, 0);
    for (int i = 1; i < 40; ++i)
        straight.lineTo(i * 3, i * 2);
    const QPainterPath line = RefinedCurve::segmentation(straight, 0.5);
    ASSERT_EQ(line.elementCount(), 2);
    EXPECT_EQ(at(line, 0), QPointF(0, 0));
    EXPECT_EQ(at(line, 1), QPointF(117, 78));

    // A bend beyond 10 x level keeps its three points; at level 0 so does a slight one.
    const QPainterPath bend = polyline({{0, 0}, {10, 10}, {20, 0}});
    EXPECT_EQ(RefinedCurve::segmentation(bend, 0.5), bend);
    const QPainterPath slight = polyline({{0, 0}, {10, 1}, {20, 0}});
    EXPECT_EQ(RefinedCurve::segmentation(slight, 0.0), slight);
    EXPECT_EQ(RefinedCurve::segmentation(slight, 0.5).elementCount(), 2);

    // Without smoothing every vertex of the result is a point of the stroke.
    std::mt19937 random(7);
    QPainterPath zigzag;
    QList<QPointF> points;
    for (int i = 0; i < 200; ++i) {
        const QPointF p(i * 2, double(random() % 9));
        points.append(p);
        if (i == 0)
            zigzag.moveTo(p);
        else
            zigzag.lineTo(p);
    }
    const QPainterPath reduced = RefinedCurve::refined(zigzag, RefinedCurveOptionConfig(0.3, false));
    EXPECT_LT(reduced.elementCount(), zigzag.elementCount());
    EXPECT_GT(reduced.elementCount(), 2);
    for (int i = 0; i < reduced.elementCount(); ++i)
        EXPECT_TRUE(points.contains(at(reduced, i))) << i;
    EXPECT_EQ(at(reduced, 0), points.first());
    EXPECT_EQ(at(reduced, reduced.elementCount() - 1), points.last());
}

TEST(RefinedCurveTest, Smoothing)
{
    // Open: a cubic to the middle point whose first control is the start, then a quadratic
    // (stored by Qt as a cubic with controls 2/3 of the way to the quadratic's control).
    const QPainterPath bend = polyline({{0, 0}, {10, 10}, {20, 0}});
    const QPainterPath open = RefinedCurve::refined(bend, RefinedCurveOptionConfig(0.5, true));
    ASSERT_EQ(open.elementCount(), 7);
    EXPECT_TRUE(open.elementAt(1).isCurveTo());
    EXPECT_EQ(at(open, 1), QPointF(0, 0));
    EXPECT_TRUE(near(at(open, 2), QPointF(7.5, 10)));
    EXPECT_EQ(at(open, 3), QPointF(10, 10));
    const QPointF quadControl(12.5, 10);
    EXPECT_TRUE(near(at(open, 4), QPointF(10, 10) + 2.0 / 3 * (quadControl - QPointF(10, 10))));
    EXPECT_TRUE(near(at(open, 5), QPointF(20, 0) + 2.0 / 3 * (quadControl - QPointF(20, 0))));
    EXPECT_EQ(at(open, 6), QPointF(20, 0));

    // Closed: smooth at the start as well, ending with a cubic whose last control is the
    // start's incoming one.
    const QPainterPath square = polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const QPainterPath closed = RefinedCurve::bezier2(square, 0.5);
    ASSERT_EQ(closed.elementCount(), 1 + 4 * 3);
    EXPECT_TRUE(near(at(closed, 1), QPointF(1.25, -1.25)));
    EXPECT_TRUE(near(at(closed, 11), QPointF(-1.25, 1.25)));
    EXPECT_EQ(at(closed, 12), QPointF(0, 0));

    // Level 0: the controls sit on the vertices.
    const QPainterPath slight = polyline({{0, 0}, {10, 1}, {20, 0}});
    const QPainterPath flat = RefinedCurve::refined(slight, RefinedCurveOptionConfig(0.0, true));
    ASSERT_EQ(flat.elementCount(), 7);
    EXPECT_EQ(at(flat, 1), QPointF(0, 0));
    EXPECT_EQ(at(flat, 2), QPointF(10, 1));
    EXPECT_EQ(at(flat, 4), QPointF(10, 1));

    // Collinear, evenly spaced: the controls lie on the line half a spacing off.
    QPointF c1, c2;
    RefinedCurve::controlPoints(QPointF(0, 0), QPointF(10, 0), QPointF(20, 0), c1, c2, 1.0);
    EXPECT_TRUE(near(c1, QPointF(5, 0)));
    EXPECT_TRUE(near(c2, QPointF(15, 0)));
    // Three equal points give controls on the vertex, not NaN.
    RefinedCurve::controlPoints(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3), c1, c2, 1.0);
    EXPECT_EQ(c1, QPointF(3, 3));
    EXPECT_EQ(c2, QPointF(3, 3));
}

TEST(RefinedCurveTest, ShortPathsPassUnchanged)
{
    const QPainterPath paths[] = {QPainterPath(), polyline({{1, 1}}), polyline({{1, 1}, {5, 2}})};
    for (const QPainterPath &path : paths) {
        EXPECT_EQ(RefinedCurve::segmentation(path, 0.5), path);
        EXPECT_EQ(RefinedCurve::bezier2(path, 0.5), path);
        EXPECT_EQ(RefinedCurve::staticPoints(path, 0.5), path);
        EXPECT_EQ(RefinedCurve::bezier(path, 0.5), path);
        EXPECT_EQ(RefinedCurve::toQuadraticBezier(path), path);
        EXPECT_EQ(RefinedCurve::refined(path, RefinedCurveOptionConfig(0.5, true)), path);
    }
    // Every side of length 0: no farthest element, the fit leaves the path.
    const QPainterPath still = polyline({{2, 2}, {2, 2}, {2, 2}});
    EXPECT_EQ(RefinedCurve::maxDistanse(still), -1);
    EXPECT_EQ(RefinedCurve::toQuadraticBezier(still), still);
}

TEST(RefinedCurveTest, TurningPointsAndQuadratics)
{
    // The vertex at (20, 0) turns by 45 degrees as seen from (10, 0); (10, 0) does not turn.
    const QPainterPath corner = polyline({{0, 0}, {10, 0}, {20, 0}, {20, 10}});
    const QPainterPath turns = RefinedCurve::staticPoints(corner, 1.0);
    EXPECT_EQ(turns, polyline({{0, 0}, {20, 0}, {20, 10}}));
    EXPECT_EQ(RefinedCurve::staticPoints(corner, 2.0), polyline({{0, 0}, {20, 10}}));

    // One quadratic through the vertex after the longest side (the first of two equal ones).
    const QPainterPath bend = polyline({{0, 0}, {10, 10}, {20, 0}});
    EXPECT_EQ(RefinedCurve::maxDistanse(bend), 1);
    const QPainterPath fit = RefinedCurve::toQuadraticBezier(bend);
    ASSERT_EQ(fit.elementCount(), 4);
    // Back from Qt's cubic to the quadratic's control: the curve passes (10, 10) at t = 0.55
    // (d = 20 is at least 2h = 13.3).
    const QPointF control = QPointF(0, 0) + 1.5 * (at(fit, 1) - QPointF(0, 0));
    EXPECT_TRUE(near(RefinedCurve::bezierQ(QPointF(0, 0), control, QPointF(20, 0), 0.55),
        QPointF(10, 10)));
    EXPECT_EQ(RefinedCurve::phi(QPointF(0, 0), QPointF(3, 4)).inverted(), QMatrix());

    // A nearly straight run is taken by one quadratic at level 1.
    const QPainterPath slight = polyline({{0, 0}, {10, 1}, {20, 0}});
    const QPainterPath quadratic = RefinedCurve::bezier(slight, 1.0);
    ASSERT_EQ(quadratic.elementCount(), 4);
    EXPECT_TRUE(quadratic.elementAt(1).isCurveTo());
    EXPECT_EQ(at(quadratic, 3), QPointF(20, 0));
}

TEST(RefinedCurveTest, BlendedPoints)
{
    EXPECT_DOUBLE_EQ(RefinedCurve::w0(0.25), 0.5625);
    EXPECT_DOUBLE_EQ(RefinedCurve::w1(0.25), 0.375);
    EXPECT_DOUBLE_EQ(RefinedCurve::w2(0.25), 0.0625);
    EXPECT_EQ(RefinedCurve::bezierL(QPointF(0, 0), QPointF(8, 4), 0.25), QPointF(2, 1));

    // On a straight path every degree gives the point at t of the segment.
    const QPainterPath straight = polyline({{0, 0}, {30, 0}});
    for (int n = 0; n <= 5; ++n)
        EXPECT_TRUE(near(RefinedCurve::bezierN(straight, 0, 1, n, 0.25), QPointF(7.5, 0))) << n;
    EXPECT_TRUE(near(RefinedCurve::bezierN(straight, 0.2, 0.8, 3, 0.5), QPointF(15, 0)));

    // On a bent path degree 3 blends the two degree-2 curves over the first and last three of
    // the four points at a + k (b - a) / 3.
    const QPainterPath bent = polyline({{0, 0}, {10, 10}, {20, 0}, {30, 10}});
    const double a = 0.1, b = 0.9, t = 0.3;
    QPointF q[4];
    for (int k = 0; k < 4; ++k)
        q[k] = bent.pointAtPercent(a + k * (b - a) / 3);
    const QPointF expected = (1 - t) * RefinedCurve::bezierQ(q[0], q[1], q[2], t)
        + t * RefinedCurve::bezierQ(q[1], q[2], q[3], t);
    EXPECT_TRUE(near(RefinedCurve::bezierN(bent, a, b, 3, t), expected));
    EXPECT_TRUE(near(RefinedCurve::bezierN(bent, a, b, 2, t),
        RefinedCurve::bezierQ(bent.pointAtPercent(a), bent.pointAtPercent(0.5),
            bent.pointAtPercent(b), t)));
    EXPECT_TRUE(near(RefinedCurve::bezierN(bent, a, b, 1, t),
        RefinedCurve::bezierL(bent.pointAtPercent(a), bent.pointAtPercent(b), t)));
    EXPECT_TRUE(near(RefinedCurve::bezierN(bent, a, b, 0, t), bent.pointAtPercent(t)));
}
