/*
 * Checks calcCubicSpline2D, which turns n points into n - 1 cubics, one for each neighbouring pair
 * in the list. Four conditions fix a cubic: the y values and the tangents at its two ends, the
 * tangents being finite differences of the points. Coefficients apply to x itself, not to the
 * distance from the segment's start, so value() and slope() take a point's own x.
 */
#include "ltu_spline.h"

#include <gtest/gtest.h>

using namespace VAZevir;

namespace {

constexpr float Tolerance = 1e-4f;

struct Coefficients
{
    float a, b, c, d;
};

void expectSegment(const CubicPolynomial &p, const Coefficients &expected)
{
    EXPECT_NEAR(p.a, expected.a, Tolerance);
    EXPECT_NEAR(p.b, expected.b, Tolerance);
    EXPECT_NEAR(p.c, expected.c, Tolerance);
    EXPECT_NEAR(p.d, expected.d, Tolerance);
}

float value(const CubicPolynomial &p, float x)
{
    return ((p.a * x + p.b) * x + p.c) * x + p.d;
}

float slope(const CubicPolynomial &p, float x)
{
    return (3.0f * p.a * x + 2.0f * p.b) * x + p.c;
}

} // namespace

TEST(CubicSpline, FewerThanTwoPointsGiveNothing)
{
    EXPECT_TRUE(calcCubicSpline2D({}).isEmpty());
    EXPECT_TRUE(calcCubicSpline2D({Point2D(1.0f, 2.0f)}).isEmpty());
}

TEST(CubicSpline, HandComputedSegments)
{
    struct Case
    {
        const char *name;
        QList<Point2D> points;
        // May be shorter than the list of segments: the four-point case checks only the first of
        // its three.
        QList<Coefficients> expected; // leading segments to check
    };
    const Case cases[] = {
        {"straight line", {Point2D(0, 0), Point2D(2, 4)}, {{0, 0, 2, 0}}},
        // Tangents 1, 0, -1.
        {"arch", {Point2D(0, 0), Point2D(1, 1), Point2D(2, 0)}, {{-1, 1, 1, 0}, {1, -5, 7, -2}}},
        // Tangents 2, 1, -2/3, -3.
        {"four points", {Point2D(0, 0), Point2D(1, 2), Point2D(3, 3), Point2D(4, 0)},
            {{-1, 1, 2, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CubicPolynomial> segments = calcCubicSpline2D(c.points);
        // Must stop the test on a mismatch, because the loop below indexes segments.
        ASSERT_EQ(segments.size(), c.points.size() - 1);
        for (int i = 0; i < c.expected.size(); ++i)
            expectSegment(segments[i], c.expected[i]);
    }
}

TEST(CubicSpline, SegmentsMeetTheirPointsWithTheFiniteDifferenceTangents)
{
    const QList<Point2D> points = {Point2D(0, 0), Point2D(1, 2), Point2D(3, 3), Point2D(4, 0)};
    // End points use their only neighbour, (2 - 0) / (1 - 0) = 2; inner points use the neighbours
    // on both sides, (3 - 0) / (3 - 0) = 1 and (0 - 2) / (4 - 1) = -2/3.
    const float tangents[] = {2.0f, 1.0f, -2.0f / 3.0f, -3.0f};
    const QList<CubicPolynomial> segments = calcCubicSpline2D(points);
    ASSERT_EQ(segments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const float xp = points[i][0];
        const float xq = points[i + 1][0];
        EXPECT_NEAR(value(segments[i], xp), points[i][1], Tolerance);
        EXPECT_NEAR(value(segments[i], xq), points[i + 1][1], Tolerance);
        EXPECT_NEAR(slope(segments[i], xp), tangents[i], Tolerance);
        EXPECT_NEAR(slope(segments[i], xq), tangents[i + 1], Tolerance);
    }
}

TEST(CubicSpline, PointsAreTakenInListOrder)
{
    // Decreasing x: each segment still spans its own pair in list order.
    const QList<Point2D> points = {Point2D(2, 0), Point2D(1, 1), Point2D(0, 0)};
    const QList<CubicPolynomial> segments = calcCubicSpline2D(points);
    ASSERT_EQ(segments.size(), 2);
    // Mirror image of the arch (0, 0), (1, 1), (2, 0): the same curve.
    expectSegment(segments[0], {1, -5, 7, -2});
    expectSegment(segments[1], {-1, 1, 1, 0});
}

TEST(CubicSpline, SegmentWithoutWidthKeepsValuesAndTangents)
{
    // Points 1 and 2 share x = 1: their segment's system is singular. The tangents around it are
    // (0 - 3) / (0 - 1) = 3 and (1 - 4) / (1 - 2) = 3.
    const QList<Point2D> points = {Point2D(0, 0), Point2D(1, 1), Point2D(1, 3), Point2D(2, 4)};
    const QList<CubicPolynomial> segments = calcCubicSpline2D(points);
    ASSERT_EQ(segments.size(), 3);
    // The fields hold the four conditions themselves, not coefficients: the y values 1 and 3, then
    // the tangents 3 and 3. Evaluating them as a cubic at x = 1 would give 10, which is on neither
    // point.
    expectSegment(segments[1], {1, 3, 3, 3});
    // Its neighbours are ordinary segments ending in those tangents.
    EXPECT_NEAR(slope(segments[0], 1.0f), 3.0f, Tolerance);
    // Segment 2 starts at the second of the two points at x = 1, so its value there is 3, not 1.
    EXPECT_NEAR(value(segments[2], 1.0f), 3.0f, Tolerance);
}
