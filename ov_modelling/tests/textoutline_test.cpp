#include "lton_textoutline.h"

#include "texttestsupport.h"

#include "ltu_statusobserver.h"

#include <QLineF>
#include <QPainterPath>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using LTOVNodes::PainterPathConverter;
using LTOVNodes::PolygonTriangulation;

namespace {

// Records the progress a triangulation reports.
class ProgressRecorder : public VAZevir::StatusObserver
{
public:
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double current, double total) override
    {
        currents.push_back(current);
        totals.push_back(total);
    }
    void completed() override { }
    bool cancelationRequested() override { return false; }

    std::vector<double> currents;
    std::vector<double> totals;
};

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    QPolygonF result;
    for (const QPointF &point : points)
        result.append(point);
    return result;
}

// An axis-aligned square from (x, y) with side s, closed: right, down, left, up on the screen
// (y down), or the other way round when reversed.
QPolygonF square(double x, double y, double s, bool reversed = false)
{
    QPolygonF result = polygon({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}});
    if (reversed)
        std::reverse(result.begin(), result.end());
    return result;
}

double shoelace(const QPolygonF &p)
{
    double sum = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF &a = p.at(i);
        const QPointF &b = p.at((i + 1) % p.size());
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

double triangleArea(const QList<QPolygonF> &triangles)
{
    double area = 0;
    for (const QPolygonF &triangle : triangles)
        area += std::abs(shoelace(triangle));
    return area;
}

// The area the outlines enclose: outer contours less the holes (their signs differ).
double enclosedArea(const QList<QPolygonF> &outlines)
{
    double sum = 0;
    for (const QPolygonF &outline : outlines)
        sum += shoelace(outline);
    return std::abs(sum);
}

QList<QPolygonF> glyphOutlines(const QString &text, int pixelSize = 24, double height = 2.0)
{
    PainterPathConverter converter;
    converter.setMaximumHeight(height);
    return converter.convertPath(TextTest::textPath(text, pixelSize));
}

// The validity test and the ear clipping as plain scans over every pair and every point, for
// comparison with the triangulation's indexed scans, which must give the same answers.
bool plainValidity(const QPolygonF &q)
{
    if (q.size() <= 2)
        return false;
    for (int i = 0; i <= q.size() - 3; ++i) {
        for (int j = i; j <= q.size() - 2; ++j) {
            QPointF crossing;
            if (QLineF(q.at(i), q.at(i + 1)).intersects(QLineF(q.at(j), q.at(j + 1)), &crossing)
                    == QLineF::BoundedIntersection
                && crossing != q.at(i) && crossing != q.at(i + 1))
                return false;
        }
    }
    return true;
}

QList<QPolygonF> plainEarClipping(const QPolygonF &outline, const PolygonTriangulation &t)
{
    QPolygonF q = outline;
    if (q.size() > 1 && q.first() == q.last())
        q.removeLast();
    QList<QPolygonF> triangles;
    int k = 0;
    const int dir = t.determineDirection(q);
    while (q.size() >= 4) {
        const QPointF a = t.polygonPoint(q, k);
        const QPointF b = t.polygonPoint(q, k + dir);
        const QPointF c = t.polygonPoint(q, k - dir);
        if (QLineF(a, b).angleTo(QLineF(a, c)) <= 180) {
            const QPolygonF triangle = polygon({b, a, c});
            bool blocked = false;
            for (int j = k + 2; j < q.size() + k - 1 && !blocked; ++j) {
                const QPointF p = t.polygonPoint(q, j);
                blocked = triangle.containsPoint(p, Qt::OddEvenFill) && !t.onTheEdge(triangle, p);
            }
            if (!blocked) {
                triangles.append(triangle);
                q.remove(t.normalIndex(q, k));
                k = 0;
                continue;
            }
        }
        if (++k > 100 * q.size())
            break;
    }
    if (q.size() == 3)
        triangles.append(q);
    return triangles;
}

class TextOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!TextTest::hasFamily(TextTest::dejaVuSans()))
            GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    }
};

} // namespace

TEST(PainterPathConverterTest, FlatteningSamplesCurvesBySplitFactorUpToTheCap)
{
    // A straight cubic from (0, 0) to (30, 0): length 30.
    QPainterPath curve(QPointF(0, 0));
    curve.cubicTo(QPointF(10, 0), QPointF(20, 0), QPointF(30, 0));
    const struct
    {
        double splitFactor;
        int points; // the move-to point and the samples
        double firstSampleX; // the arc length of the first sample, or the end for the cap
    } cases[] = {
        {40.0, 1, 0.0}, // longer than the curve: no sample, not even the end point
        {10.5, 3, 10.5}, // t = 0.35, 0.7; 1.05 is past the end, so the end point is missing
        {7.0, 5, 7.0}, // t = 7/30 .. 28/30
        {0.01, 1 + 256, 30.0 / 256}, // 3000 samples asked; a curve gets 256 (t = 1/256 .. 1)
        {0.0, 1 + 256, 30.0 / 256}, // no step at all: the smallest step
    };
    for (const auto &c : cases) {
        PainterPathConverter converter;
        converter.setSplitFactor(c.splitFactor);
        const QList<QPolygonF> polygons = converter.pathPolygons(curve, QTransform());
        ASSERT_EQ(polygons.size(), 1) << c.splitFactor;
        ASSERT_EQ(polygons.first().size(), c.points) << c.splitFactor;
        EXPECT_EQ(polygons.first().first(), QPointF(0, 0));
        if (c.points > 1)
            EXPECT_NEAR(polygons.first().at(1).x(), c.firstSampleX, 1e-3) << c.splitFactor;
        // With the cap the step is 1/256 exactly, so the last sample is the end point.
        if (c.points == 257)
            EXPECT_NEAR(polygons.first().last().x(), 30.0, 1e-6) << c.splitFactor;
    }
}

TEST(PainterPathConverterTest, ConvertPathScalesToTheHeightAndCentresByTheBoxSize)
{
    PainterPathConverter converter;
    EXPECT_TRUE(converter.convertPath(QPainterPath()).isEmpty());

    // Box left 10, top -20, 40 x 20; height 2: scale 0.1 in both, and a point p goes to
    // ((p.x - 20) 0.1, (p.y + 10) 0.1): only the size enters the move, not the box's corner.
    QPainterPath path;
    path.addRect(10, -20, 40, 20);
    converter.setMaximumHeight(2.0);
    const QList<QPolygonF> polygons = converter.convertPath(path);
    ASSERT_EQ(polygons.size(), 1);
    const QPolygonF expected
        = polygon({{-1, -1}, {3, -1}, {3, 1}, {-1, 1}, {-1, -1}});
    ASSERT_EQ(polygons.first().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(polygons.first().at(i).x(), expected.at(i).x(), 1e-12) << i;
        EXPECT_NEAR(polygons.first().at(i).y(), expected.at(i).y(), 1e-12) << i;
    }

    // Height 0: everything goes to the origin; a flat path (no height) too, never to a
    // non-finite place.
    converter.setMaximumHeight(0.0);
    const QList<QPolygonF> collapsed = converter.convertPath(path);
    for (const QPointF &point : collapsed.first())
        EXPECT_EQ(point, QPointF(0, 0));
    QPainterPath flat(QPointF(0, 5));
    flat.lineTo(10, 5);
    converter.setMaximumHeight(2.0);
    const QList<QPolygonF> flattened = converter.convertPath(flat);
    for (const QPointF &point : flattened.first())
        EXPECT_TRUE(std::isfinite(point.x()) && std::isfinite(point.y()));

    // Upright in the x-z plane, in single precision.
    EXPECT_EQ(PainterPathConverter::convertPoint(QPointF(1.5, 2.0), 0.25),
        Facetry::Vec3(1.5f, -0.25f, -2.0f));
}

TEST(PolygonTriangulationTest, PreparationAndEarClippingOnHandMadePolygons)
{
    PolygonTriangulation triangulation;

    // An empty list: nothing, and no progress.
    ProgressRecorder silent;
    EXPECT_TRUE(triangulation.triangulatePolygons({}, &silent).isEmpty());
    EXPECT_TRUE(silent.currents.empty());

    // Three points (the closing point dropped) are one triangle, the polygon itself.
    const QPolygonF three = polygon({{0, 0}, {4, 0}, {0, 3}, {0, 0}});
    const QList<QPolygonF> one = triangulation.triangulatePolygon(three);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first(), polygon({{0, 0}, {4, 0}, {0, 3}}));

    // Collinear corners: the shoelace sum is 8 > 0, so the direction is -1; at k = 0 the corner
    // (2, 0) sees (0, 0) at 180 degrees and (4, 0) at 0: the angle between is 180, accepted, and
    // the ear (0, 0), (2, 0), (4, 0) is a null triangle; the three points left are the rest.
    const QList<QPolygonF> collinear
        = triangulation.triangulatePolygon(polygon({{2, 0}, {4, 0}, {2, 2}, {0, 0}}));
    ASSERT_EQ(collinear.size(), 2);
    EXPECT_EQ(collinear.at(0), polygon({{0, 0}, {2, 0}, {4, 0}}));
    EXPECT_TRUE(LTOVNodes::isNullTriangle(collinear.at(0)));
    EXPECT_EQ(collinear.at(1), polygon({{4, 0}, {2, 2}, {0, 0}}));
    EXPECT_FALSE(LTOVNodes::isNullTriangle(collinear.at(1)));

    // A ring inside a ring: the outer contour and the island run one way, the hole the other.
    // Sorted: the outer (largest), then the rest by left edge (island 4 before hole 2) sorted
    // again, which puts the hole (largest) before the island. The hole links into the outer;
    // the linked polygon keeps the outer's direction, so the island stays on its own.
    const QPolygonF outer = square(0, 0, 10);
    const QPolygonF hole = square(2, 2, 6, true);
    const QPolygonF island = square(4, 4, 2);
    const QList<QPolygonF> sorted = triangulation.sortPolygons({island, hole, outer});
    EXPECT_EQ(sorted, (QList<QPolygonF> {outer, hole, island}));
    const QList<QPolygonF> linked = triangulation.linkHoles(sorted);
    ASSERT_EQ(linked.size(), 2);
    EXPECT_EQ(linked.at(1), island);
    // The bridge: the hole runs (2, 2), (2, 8), (8, 8), (8, 2), (2, 2); its rightmost point is
    // (8, 8) (index 2, the first of the two at x = 8), whose ray meets the outer's edge 1-2,
    // (10, 0)-(10, 10), at (10, 8): no end, equal x, so the bridge vertex is b = 2, (10, 10). Outer
    // 0..2, the hole's indices 2..7 wrapped (its closing point repeats (2, 2)), outer 2..4.
    EXPECT_EQ(linked.at(0),
        polygon({{0, 0}, {10, 0}, {10, 10}, {8, 8}, {8, 2}, {2, 2}, {2, 2}, {2, 8}, {8, 8},
            {10, 10}, {0, 10}, {0, 0}}));

    // A hole whose ray meets no tested edge (the outer's right side is its closing edge, which
    // the search leaves out): the hit stays at the origin with the pair (0, 0), no end equals
    // it, both ends have the same x, so the bridge starts at the outer's first point.
    const QPolygonF open = polygon({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    const QPolygonF inner = polygon({{2, 2}, {2, 8}, {8, 8}, {8, 2}});
    EXPECT_EQ(triangulation.linkHoles({open, inner}),
        (QList<QPolygonF> {polygon({{10, 10}, {8, 8}, {8, 2}, {2, 2}, {2, 8}, {8, 8}, {10, 10},
            {0, 10}, {0, 0}, {10, 0}})}));

    ProgressRecorder progress;
    const QList<QPolygonF> triangles
        = triangulation.triangulatePolygons({island, hole, outer}, &progress);
    // 100 - 36 + 4 = 68; two linked polygons of three outlines: 1/3, then 2/3 (never 1).
    EXPECT_NEAR(triangleArea(triangles), 68.0, 1e-9);
    ASSERT_EQ(progress.currents.size(), 2u);
    EXPECT_NEAR(progress.currents.back(), 2.0 / 3.0, 1e-12);
    EXPECT_EQ(progress.currents, progress.totals);
}

TEST(PolygonTriangulationTest, ValidityDirectionAndPointTests)
{
    PolygonTriangulation triangulation;
    const struct
    {
        QPolygonF polygon;
        bool valid;
    } validity[] = {
        {polygon({{0, 0}, {1, 0}}), false}, // two points
        {polygon({{0, 0}, {4, 0}, {0, 3}, {0, 0}}), true},
        {polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}), false}, // a bow tie crossing at (1, 1)
        // The two coinciding edges of a bridge are collinear: they never meet in this test.
        {polygon({{0, 0}, {4, 0}, {4, 4}, {3, 2}, {2, 2}, {3, 2}, {4, 4}, {0, 4}, {0, 0}}), true},
    };
    for (const auto &c : validity)
        EXPECT_EQ(triangulation.isPolygonValid(c.polygon), c.valid) << c.polygon.size();

    // Screen orientation (y down): the shoelace sum of square(0, 0, 1) is +2.
    EXPECT_EQ(triangulation.determineDirection(square(0, 0, 1)), -1);
    EXPECT_EQ(triangulation.determineDirection(square(0, 0, 1, true)), 1);

    const QPolygonF quad = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_EQ(triangulation.normalIndex(quad, 5), 1);
    EXPECT_EQ(triangulation.normalIndex(quad, -1), 3);
    EXPECT_EQ(triangulation.polygonPoint(quad, -2), QPointF(1, 1));
    // Every corner of a square turns by 90 degrees in its own direction, 270 against it.
    EXPECT_TRUE(triangulation.isConvex(quad, 0, -1));
    EXPECT_FALSE(triangulation.isConvex(quad, 0, 1));

    // On an edge by equal ratios; axis-aligned edges give 0/0 and never count.
    const QPolygonF slanted = polygon({{0, 0}, {4, 2}, {0, 4}});
    EXPECT_TRUE(triangulation.onTheEdge(slanted, QPointF(2, 1)));
    EXPECT_FALSE(triangulation.onTheEdge(slanted, QPointF(1, 1)));
    EXPECT_FALSE(triangulation.onTheEdge(slanted, QPointF(0, 2)));

    EXPECT_TRUE(LTOVNodes::isNullTriangle(polygon({{0, 0}, {1, 1}, {2, 2}})));
    EXPECT_FALSE(LTOVNodes::isNullTriangle(polygon({{0, 0}, {1, 0}, {0, 1}})));
    // Twice the area 1e-16: below 1e-15.
    EXPECT_TRUE(LTOVNodes::isNullTriangle(polygon({{0, 0}, {1e-8, 0}, {0, 1e-8}})));
}

TEST_F(TextOutlineTest, GlyphsLinkOnePolygonPerOuterContourAndCoverTheirArea)
{
    PolygonTriangulation triangulation;
    const struct
    {
        const char *text;
        int outlines;
        int linked;
    } cases[] = {
        {"I", 1, 1},
        {"O", 2, 1}, // one hole
        {"A", 2, 1},
        {"B", 3, 1}, // two holes into one outer contour
        {"OA", 4, 2},
    };
    for (const auto &c : cases) {
        const QList<QPolygonF> outlines = glyphOutlines(QLatin1String(c.text));
        ASSERT_EQ(outlines.size(), c.outlines) << c.text;
        const QList<QPolygonF> linked
            = triangulation.linkHoles(triangulation.sortPolygons(outlines));
        EXPECT_EQ(linked.size(), c.linked) << c.text;

        ProgressRecorder progress;
        const QList<QPolygonF> triangles = triangulation.triangulatePolygons(outlines, &progress);
        const double expected = enclosedArea(outlines);
        EXPECT_NEAR(triangleArea(triangles), expected, 1e-6 * expected) << c.text;
        ASSERT_EQ(progress.currents.size(), static_cast<std::size_t>(c.linked)) << c.text;
        EXPECT_NEAR(progress.currents.back(), double(c.linked) / c.outlines, 1e-12) << c.text;
    }
}

TEST(PolygonTriangulationTest, APolygonThatExhaustsTheEarSearchIsStillCovered)
{
    // The edge (4, 5)-(6, 3) passes through the corner (5, 4): a figure of two lobes that the
    // validity test lets through (they meet at a corner). One ear is cut, then no corner of the
    // four left is an ear in the polygon's direction, and the search gives up; the rest is
    // covered all the same. Every point inside (odd-even, off the edges on a 0.1 grid) lies in
    // some triangle.
    PolygonTriangulation triangulation;
    const QPolygonF lobes = polygon({{6, 3}, {2, 1}, {5, 4}, {6, 6}, {4, 5}, {6, 3}});
    ASSERT_TRUE(triangulation.isPolygonValid(lobes));
    const QList<QPolygonF> triangles = triangulation.triangulatePolygon(lobes);
    int inside = 0;
    for (double x = 0.05; x < 7; x += 0.1) {
        for (double y = 0.05; y < 7; y += 0.1) {
            const QPointF point(x, y);
            if (!lobes.containsPoint(point, Qt::OddEvenFill))
                continue;
            ++inside;
            bool covered = false;
            for (const QPolygonF &triangle : triangles)
                covered = covered || triangle.containsPoint(point, Qt::OddEvenFill);
            EXPECT_TRUE(covered) << x << ", " << y;
        }
    }
    EXPECT_GT(inside, 100);
}

TEST_F(TextOutlineTest, IndexedScansGiveThePlainScansTriangles)
{
    PolygonTriangulation triangulation;
    const struct
    {
        const char *text;
        int pixelSize;
        double splitFactor;
    } cases[] = {
        {"Ovaldra", 200, 1.0}, // the benchmark's word at its size
        {"Ovaldra", 24, 1.0},
        {"Sphinx of black quartz, judge my vow: 0123456789 &@%?", 24, 0.5},
        {"gB8", 120, 0.3},
    };
    int compared = 0;
    for (const auto &c : cases) {
        PainterPathConverter converter;
        converter.setMaximumHeight(2.0);
        converter.setSplitFactor(c.splitFactor);
        const QList<QPolygonF> linked = triangulation.linkHoles(triangulation.sortPolygons(
            converter.convertPath(TextTest::textPath(QLatin1String(c.text), c.pixelSize))));
        for (const QPolygonF &outline : linked) {
            const bool valid = plainValidity(outline);
            ASSERT_EQ(triangulation.isPolygonValid(outline), valid) << c.text;
            if (!valid)
                continue;
            EXPECT_EQ(triangulation.triangulatePolygon(outline),
                plainEarClipping(outline, triangulation))
                << c.text;
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);
}
