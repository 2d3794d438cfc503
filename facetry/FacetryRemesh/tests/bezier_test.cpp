// Bezier curves and splines: the three evaluation schemes against closed forms, derivative,
// degree elevation and subdivision, how appended segments follow on, which segment a parameter
// goes to, the open and closed cubic interpolations, and the refusals with their texts.

#include "FacetryBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

typedef BezierCurveT<Vec3> Curve;
typedef BezierSplineT<Vec3> Spline;

void expectNear(const Vec3 &actual, const Vec3 &expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// The cubic with a known Bernstein form: its point at the middle of its range is
// (c0 + 3 c1 + 3 c2 + c3) / 8 = ((0 + 3 + 9 + 4) / 8, (0 + 6 + 6 + 0) / 8, 8 / 8) = (2, 1.5, 1).
const std::vector<Vec3> cubicPoints = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(3, 2, 0), Vec3(4, 0, 8)};

// A curve of the degree over [a, b] that is constant: every control point is the point.
Curve constantCurve(const Vec3 &point, double a, double b)
{
    return Curve(std::vector<Vec3>(1, point), RangeT<double>(a, b));
}

// The derivative of a spline segment at one end, from the segment's derivative curve.
Vec3 tangentAt(const Curve &segment, double t)
{
    return segment.derive().evaluate(t);
}

} // namespace

TEST(BezierCurve, TheThreeSchemesAgreeWithTheClosedForm)
{
    struct Case
    {
        const char *name;
        Curve curve;
        double t;
        Vec3 expected;
    };
    const RangeT<double> range24(2.0, 4.0);
    // A quadratic over [0, 1] at u = 1/4: (9 c0 + 6 c1 + c2) / 16 with c = (0, 0, 0), (4, 8, 0),
    // (16, 0, 16): (24 + 16, 48, 16) / 16 = (2.5, 3, 1).
    const Curve quadratic(
        {Vec3(0, 0, 0), Vec3(4, 8, 0), Vec3(16, 0, 16)}, RangeT<double>(0.0, 1.0));
    // Moved to [10, 14], the same quadratic has u = 1/4 at t = 11 (its basis moves with it).
    Curve movedQuadratic = quadratic;
    movedQuadratic.reparameterize(RangeT<double>(10.0, 14.0));
    const Case cases[] = {
        {"degree 0 inside", constantCurve(Vec3(1, -2, 3), 0.0, 1.0), 0.3, Vec3(1, -2, 3)},
        {"degree 0 outside", constantCurve(Vec3(1, -2, 3), 0.0, 1.0), 7.0, Vec3(1, -2, 3)},
        {"cubic at its start", Curve(cubicPoints, range24), 2.0, cubicPoints[0]},
        {"cubic in the middle", Curve(cubicPoints, range24), 3.0, Vec3(2, 1.5f, 1)},
        {"cubic at its end", Curve(cubicPoints, range24), 4.0, cubicPoints[3]},
        {"quadratic at a quarter", quadratic, 0.25, Vec3(2.5f, 3, 1)},
        {"reparameterized quadratic", movedQuadratic, 11.0, Vec3(2.5f, 3, 1)},
        // Outside the range the polynomial goes on: a straight line from (0, 0, 0) to (1, 2, 3)
        // over [0, 1] at t = 2 is at (2, 4, 6).
        {"line extrapolated", Curve({Vec3(0, 0, 0), Vec3(1, 2, 3)}, RangeT<double>(0.0, 1.0)), 2.0,
            Vec3(2, 4, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.curve.evaluate(c.t), c.expected);
        expectNear(c.curve.evaluateHornerScheme(c.t), c.expected);
        expectNear(c.curve.evaluateDeCasteljau(c.t), c.expected);
        expectNear(c.curve.evaluateExplicit(c.t), c.expected);
    }
}

TEST(BezierCurve, ConstructionSetsDegreeRangeAndPointCount)
{
    const Curve fromPoints(cubicPoints, RangeT<double>(2.0, 4.0));
    EXPECT_EQ(fromPoints.getDegree(), 3u);
    EXPECT_EQ(fromPoints.getControlPointCount(), 4u);
    EXPECT_EQ(fromPoints.getBasis().getDegree(), 3u);

    const Curve fromDegree(5, RangeT<double>(-1.0, 2.0));
    const Curve fromBounds(5, -1.0, 2.0);
    for (const Curve *curve : {&fromDegree, &fromBounds}) {
        EXPECT_EQ(curve->getDegree(), 5u);
        EXPECT_EQ(curve->getControlPointCount(), 6u);
        EXPECT_EQ(curve->getLowerBound(), -1.0);
        EXPECT_EQ(curve->getUpperBound(), 2.0);
        EXPECT_EQ(curve->getBasis().getRange().lbound(), -1.0);
        EXPECT_EQ(curve->getBasis().getRange().ubound(), 2.0);
    }
}

TEST(BezierCurve, DerivativeIsTheDerivativeWithRespectToT)
{
    // Over [0, 2] the factor is n / (b - a) = 3 / 2: control points 1.5 (c(i+1) - ci).
    const Curve cubic(cubicPoints, RangeT<double>(0.0, 2.0));
    const Curve derivative = cubic.derive();
    ASSERT_EQ(derivative.getDegree(), 2u);
    ASSERT_EQ(derivative.getControlPointCount(), 3u);
    EXPECT_EQ(derivative.getLowerBound(), 0.0);
    EXPECT_EQ(derivative.getUpperBound(), 2.0);
    const Vec3 expected[] = {Vec3(1.5f, 3, 0), Vec3(3, 0, 0), Vec3(1.5f, -3, 12)};
    for (unsigned int i = 0; i < 3; ++i)
        expectNear(derivative.getControlPoint(i), expected[i]);

    // The derivative matches a central difference of the curve.
    for (double t : {0.3, 1.0, 1.7}) {
        const double h = 1e-3;
        const Vec3 difference
            = Vec3(cubic.evaluate(t + h) - cubic.evaluate(t - h)) * float(0.5 / h);
        expectNear(derivative.evaluate(t), difference, 1e-2f);
    }

    // A constant curve has the zero curve of degree 0 as its derivative.
    const Curve zero = constantCurve(Vec3(4, 5, 6), 1.0, 3.0).derive();
    EXPECT_EQ(zero.getDegree(), 0u);
    ASSERT_EQ(zero.getControlPointCount(), 1u);
    EXPECT_EQ(zero.getControlPoint(0), Vec3(0, 0, 0));
    EXPECT_EQ(zero.getLowerBound(), 1.0);
    EXPECT_EQ(zero.getUpperBound(), 3.0);
}

TEST(BezierCurve, DegreeElevationKeepsTheShape)
{
    const Curve curves[]
        = {Curve(cubicPoints, RangeT<double>(2.0, 4.0)), constantCurve(Vec3(1, 2, 3), 0.0, 1.0),
            Curve({Vec3(0, 0, 0), Vec3(3, 3, 3)}, RangeT<double>(-1.0, 1.0))};
    for (const Curve &curve : curves) {
        SCOPED_TRACE(testing::Message() << "degree " << curve.getDegree());
        const Curve elevated = curve.incrementDegree();
        EXPECT_EQ(elevated.getDegree(), curve.getDegree() + 1);
        EXPECT_EQ(elevated.getControlPointCount(), curve.getControlPointCount() + 1);
        EXPECT_EQ(elevated.getLowerBound(), curve.getLowerBound());
        EXPECT_EQ(elevated.getUpperBound(), curve.getUpperBound());
        EXPECT_EQ(elevated.getControlPoint(0), curve.getControlPoint(0));
        EXPECT_EQ(elevated.getControlPoint(elevated.getDegree()),
            curve.getControlPoint(curve.getDegree()));
        for (int k = 0; k <= 8; ++k) {
            const double t = curve.getLowerBound() + curve.getParameterRange().length() * k / 8.0;
            expectNear(elevated.evaluate(t), curve.evaluate(t));
        }
    }
    // A line elevated to a quadratic puts its middle point halfway: (0 + 3) / 2.
    const Curve quadratic = curves[2].incrementDegree();
    expectNear(quadratic.getControlPoint(1), Vec3(1.5f, 1.5f, 1.5f));
}

TEST(BezierCurve, SubdivisionSplitsAtTheMiddle)
{
    const RangeT<double> ranges[] = {RangeT<double>(0.0, 1.0), RangeT<double>(2.0, 6.0)};
    for (const RangeT<double> &range : ranges) {
        SCOPED_TRACE(testing::Message() << "[" << range.lbound() << ", " << range.ubound() << "]");
        const Curve curve(cubicPoints, range);
        const double middle = (range.lbound() + range.ubound()) / 2.0;
        const std::pair<Curve, Curve> halves = curve.subdivide();
        EXPECT_EQ(halves.first.getLowerBound(), range.lbound());
        EXPECT_EQ(halves.first.getUpperBound(), middle);
        EXPECT_EQ(halves.second.getLowerBound(), middle);
        EXPECT_EQ(halves.second.getUpperBound(), range.ubound());
        EXPECT_EQ(halves.first.getDegree(), 3u);
        EXPECT_EQ(halves.second.getDegree(), 3u);

        // The outer ends are the curve's; the shared end is its point at the middle (2, 1.5, 1).
        EXPECT_EQ(halves.first.getControlPoint(0), cubicPoints[0]);
        EXPECT_EQ(halves.second.getControlPoint(3), cubicPoints[3]);
        expectNear(halves.first.getControlPoint(3), Vec3(2, 1.5f, 1));
        expectNear(halves.second.getControlPoint(0), Vec3(2, 1.5f, 1));
        // First inner points of the first half: (c0 + c1) / 2 and (c0 + 2 c1 + c2) / 4.
        expectNear(halves.first.getControlPoint(1), Vec3(0.5f, 1, 0));
        expectNear(halves.first.getControlPoint(2), Vec3(1.25f, 1.5f, 0));

        for (int k = 0; k <= 8; ++k) {
            const double t = range.lbound() + range.length() * k / 8.0;
            const Curve &half = t <= middle ? halves.first : halves.second;
            expectNear(half.evaluate(t), curve.evaluate(t));
        }
    }
}

TEST(BezierSpline, AppendedSegmentsFollowOnWithTheirOwnLength)
{
    Spline spline;
    EXPECT_EQ(spline.size(), 0);
    EXPECT_EQ(spline.getLowerBound(), 0.0);
    EXPECT_EQ(spline.getUpperBound(), 0.0);

    struct Step
    {
        double lower, upper;
        double splineUpper;
    };
    // [5, 7] becomes [0, 2]; [1, 4] then becomes [2, 5]; a curve of length 0.5 then [5, 5.5].
    const Step steps[] = {{5.0, 7.0, 2.0}, {1.0, 4.0, 5.0}, {-3.0, -2.5, 5.5}};
    double start = 0.0;
    for (const Step &step : steps) {
        const Curve curve(cubicPoints, RangeT<double>(step.lower, step.upper));
        spline.add(curve);
        const Curve &segment = spline.getBezierCurve(unsigned(spline.size() - 1));
        EXPECT_EQ(spline.getLowerBound(), 0.0);
        EXPECT_EQ(spline.getUpperBound(), step.splineUpper);
        EXPECT_EQ(segment.getLowerBound(), start);
        EXPECT_EQ(segment.getUpperBound(), step.splineUpper);
        // Only the parameter moved: the same points at the same relative parameters.
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_EQ(segment.getControlPoint(i), cubicPoints[i]);
        expectNear(segment.evaluateExplicit((start + step.splineUpper) / 2.0), Vec3(2, 1.5f, 1));
        start = step.splineUpper;
    }
    EXPECT_EQ(spline.size(), 3);

    // The one-curve and two-curve constructors append the same way.
    const Curve first(cubicPoints, RangeT<double>(5.0, 7.0));
    const Curve second(cubicPoints, RangeT<double>(1.0, 4.0));
    const Spline single(first);
    EXPECT_EQ(single.size(), 1);
    EXPECT_EQ(single.getUpperBound(), 2.0);
    const Spline pair(std::make_pair(first, second));
    EXPECT_EQ(pair.size(), 2);
    EXPECT_EQ(pair.getLowerBound(), 0.0);
    EXPECT_EQ(pair.getUpperBound(), 5.0);
    EXPECT_EQ(pair.getBezierCurve(1).getLowerBound(), 2.0);
}

TEST(BezierSpline, ParameterGoesToTheSegmentTheBisectionFindsFirst)
{
    // Constant segments of length 1 show which segment answered: segment i is at (i, 0, 0).
    const auto steps = [](int count) {
        Spline spline;
        for (int i = 0; i < count; ++i)
            spline.add(constantCurve(Vec3(float(i), 0, 0), 0.0, 1.0));
        return spline;
    };
    struct Case
    {
        int segments;
        double t;
        float segment;
    };
    const Case cases[] = {
        {1, 0.0, 0},
        {1, 1.0, 0},
        {2, 0.0, 0},
        {2, 1.0, 0}, // the joint goes to the first segment probed, segment 0
        {2, 1.5, 1},
        {2, 2.0, 1},
        {3, 0.5, 0},
        {3, 1.0, 1}, // joint 0-1: the bisection probes segment 1 first
        {3, 2.0, 1}, // joint 1-2: also segment 1
        {3, 2.5, 2},
        {3, 3.0, 2},
        {5, 2.0, 2}, // joint 1-2: segment 2 is probed first
        {5, 3.0, 2},
        {5, 4.0, 3},
        {5, 4.5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments at " << c.t);
        expectNear(steps(c.segments).evaluate(c.t), Vec3(c.segment, 0, 0));
    }

    // The segment is evaluated at t itself, over its own (moved) range: a line from (0, 0, 0) to
    // (2, 2, 2) appended as the second segment over [1, 3] is at (1, 1, 1) at t = 2.
    Spline spline = steps(1);
    spline.add(Curve({Vec3(0, 0, 0), Vec3(2, 2, 2)}, RangeT<double>(7.0, 9.0)));
    expectNear(spline.evaluate(2.0), Vec3(1, 1, 1));
}

TEST(BezierSpline, SubdivisionDoublesTheSegmentsOverTheSameDomain)
{
    Spline spline;
    spline.add(Curve(cubicPoints, RangeT<double>(0.0, 1.0)));
    spline.add(Curve({Vec3(4, 0, 8), Vec3(6, 1, 8), Vec3(7, 7, 7)}, RangeT<double>(0.0, 3.0)));
    const Spline subdivided = spline.subdivide();
    ASSERT_EQ(subdivided.size(), 4);
    EXPECT_EQ(subdivided.getLowerBound(), 0.0);
    EXPECT_EQ(subdivided.getUpperBound(), 4.0);
    const double joints[] = {0.0, 0.5, 1.0, 2.5, 4.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(subdivided.getBezierCurve(unsigned(i)).getLowerBound(), joints[i]) << i;
        EXPECT_EQ(subdivided.getBezierCurve(unsigned(i)).getUpperBound(), joints[i + 1]) << i;
    }
    for (int k = 0; k <= 16; ++k) {
        const double t = 4.0 * k / 16.0;
        SCOPED_TRACE(t);
        expectNear(subdivided.evaluate(t), spline.evaluate(t));
    }
    EXPECT_EQ(Spline().subdivide().size(), 0);
}

TEST(BezierSpline, OpenInterpolation)
{
    // Two points: a straight cubic with its inner points at the thirds.
    const Vec3 a(0, 0, 0);
    const Vec3 b(3, 6, 9);
    const Spline line = Spline::interpolateOpened({a, b}, {0.0, 1.0});
    ASSERT_EQ(line.size(), 1);
    const Curve &segment = line.getBezierCurve(0);
    EXPECT_EQ(segment.getDegree(), 3u);
    EXPECT_EQ(segment.getControlPoint(0), a);
    expectNear(segment.getControlPoint(1), Vec3(1, 2, 3));
    expectNear(segment.getControlPoint(2), Vec3(2, 4, 6));
    EXPECT_EQ(segment.getControlPoint(3), b);

    // Three points (0, 0, 0), (1, 1, 0), (2, 0, 0) at 0, 1, 2: the chord at the middle point is
    // T1 = (2, 0, 0), h = 1. First segment: c2 = P1 - T1 / 6 = (2/3, 1, 0), c1 the midpoint of P0
    // and c2 = (1/3, 1/2, 0). Last: c1 = P1 + T1 / 6 = (4/3, 1, 0), c2 the midpoint of c1 and P2 =
    // (5/3, 1/2, 0).
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 1, 0), Vec3(2, 0, 0)};
    const Spline arc = Spline::interpolateOpened(points, {0.0, 1.0, 2.0});
    ASSERT_EQ(arc.size(), 2);
    const Vec3 expected[2][4] = {
        {points[0], Vec3(1.0f / 3, 0.5f, 0), Vec3(2.0f / 3, 1, 0), points[1]},
        {points[1], Vec3(4.0f / 3, 1, 0), Vec3(5.0f / 3, 0.5f, 0), points[2]},
    };
    for (unsigned int s = 0; s < 2; ++s) {
        for (unsigned int i = 0; i < 4; ++i)
            expectNear(arc.getBezierCurve(s).getControlPoint(i), expected[s][i]);
    }

    // Parameters 10, 11, 12 give the domain [0, 2].
    const Spline shifted = Spline::interpolateOpened(points, {10.0, 11.0, 12.0});
    EXPECT_EQ(shifted.getLowerBound(), 0.0);
    EXPECT_EQ(shifted.getUpperBound(), 2.0);
}

TEST(BezierSpline, InterpolationsPassThroughThePointsWithContinuousTangents)
{
    // At an inner point Pj both neighbouring segments have the derivative (P(j+1) - P(j-1)) / 2
    // with respect to the spline parameter, whatever the spacing of the parameters.
    const std::vector<Vec3> points
        = {Vec3(0, 0, 0), Vec3(2, 1, 0), Vec3(3, 3, 1), Vec3(1, 4, 2), Vec3(-1, 2, 2)};
    struct Case
    {
        const char *name;
        bool closed;
        std::vector<double> parameters;
    };
    const Case cases[] = {
        {"open, even", false, {0, 1, 2, 3, 4}},
        {"open, uneven", false, {0, 0.5, 2, 2.25, 5}},
        {"closed, even", true, {0, 1, 2, 3, 4, 5}},
        {"closed, uneven", true, {1, 1.5, 3, 3.25, 6, 6.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Spline spline = c.closed ? Spline::interpolateClosed(points, c.parameters)
                                       : Spline::interpolateOpened(points, c.parameters);
        const size_t n = points.size();
        ASSERT_EQ(size_t(spline.size()), c.closed ? n : n - 1);
        EXPECT_EQ(spline.getLowerBound(), 0.0);
        EXPECT_NEAR(spline.getUpperBound(), c.parameters.back() - c.parameters.front(), 1e-12);
        for (int s = 0; s < spline.size(); ++s) {
            const Curve &segment = spline.getBezierCurve(unsigned(s));
            EXPECT_EQ(segment.getControlPoint(0), points[size_t(s)]);
            EXPECT_EQ(segment.getControlPoint(3), points[(size_t(s) + 1) % n]);
        }
        // The joints between segments s - 1 and s (for a closed spline also the one at P0).
        for (size_t j = c.closed ? 0 : 1; j < n - (c.closed ? 0 : 1); ++j) {
            SCOPED_TRACE(testing::Message() << "point " << j);
            const Vec3 chord = Vec3(points[(j + 1) % n] - points[(j + n - 1) % n]) * 0.5f;
            const Curve &before = spline.getBezierCurve(unsigned((j + n - 1) % n));
            const Curve &after = spline.getBezierCurve(unsigned(j));
            expectNear(tangentAt(before, before.getUpperBound()), chord, 1e-4f);
            expectNear(tangentAt(after, after.getLowerBound()), chord, 1e-4f);
        }
    }
}

TEST(BezierSpline, ClosedInterpolationOfASquare)
{
    const std::vector<Vec3> square = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(-1, 0, 0), Vec3(0, -1, 0)};
    const Spline loop = Spline::interpolateClosed(square, {0, 1, 2, 3, 4});
    ASSERT_EQ(loop.size(), 4);
    EXPECT_EQ(loop.getUpperBound(), 4.0);
    EXPECT_EQ(loop.getBezierCurve(3).getControlPoint(3), square[0]);
    expectNear(loop.evaluate(0.0), square[0]);
    expectNear(loop.evaluate(4.0), square[0]);
    // The tangent at P0 is (P1 - P3) / 2 = (0, 1, 0) from both sides.
    expectNear(tangentAt(loop.getBezierCurve(0), 0.0), Vec3(0, 1, 0));
    expectNear(tangentAt(loop.getBezierCurve(3), 4.0), Vec3(0, 1, 0));
    // First segment: P0 + (P1 - P3) / 6 and P1 - (P2 - P0) / 6.
    expectNear(loop.getBezierCurve(0).getControlPoint(1), Vec3(1, 1.0f / 3, 0));
    expectNear(loop.getBezierCurve(0).getControlPoint(2), Vec3(1.0f / 3, 1, 0));
}

TEST(BezierSpline, RefusalsCarryTheirTexts)
{
    enum Kind { Runtime, Range };
    struct Case
    {
        const char *name;
        std::function<void()> call;
        Kind kind;
        const char *text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Spline spline(Curve(cubicPoints, RangeT<double>(5.0, 7.0)));
    const std::vector<Vec3> one(1, Vec3(1, 2, 3));
    const std::vector<Vec3> two(2, Vec3(1, 2, 3));
    const std::vector<Vec3> three(3, Vec3(1, 2, 3));
    const char *const noPoint = "Bezier Curve have at least one control point.";
    const char *const outside = "The evaluation parameter is out";
    const char *const openShort = "at least two points to interpolate an open bezier spline.";
    const char *const closedShort = "at least three points to interpolate a closed bezier spline.";
    const char *const parameterCount = "need a parameter.";
    const Case cases[] = {
        {"curve without points", [] { (void)Curve(std::vector<Vec3>(), RangeT<double>(0, 1)); },
            Runtime, noPoint},
        {"spline below its range", [&] { spline.evaluate(-1e-9); }, Range, outside},
        {"spline above its range", [&] { spline.evaluate(2.0 + 1e-9); }, Range, outside},
        {"spline at no number", [&] { spline.evaluate(nan); }, Range, outside},
        {"empty spline at 0", [] { Spline().evaluate(0.0); }, Range, outside},
        {"empty spline at 1", [] { Spline().evaluate(1.0); }, Range, outside},
        {"open, no points", [] { Spline::interpolateOpened({}, {}); }, Runtime, openShort},
        {"open, one point", [&] { Spline::interpolateOpened(one, {0.0}); }, Runtime, openShort},
        // The point count is checked before the parameter count.
        {"open, one point, wrong parameters",
            [&] {
                Spline::interpolateOpened(one, {0, 1, 2});
            },
            Runtime, openShort},
        {"open, too few parameters", [&] { Spline::interpolateOpened(two, {0.0}); }, Runtime,
            parameterCount},
        {"open, too many parameters",
            [&] {
                Spline::interpolateOpened(two, {0, 1, 2});
            },
            Runtime, parameterCount},
        {"closed, two points",
            [&] {
                Spline::interpolateClosed(two, {0, 1, 2});
            },
            Runtime, closedShort},
        {"closed, two points, wrong parameters", [&] { Spline::interpolateClosed(two, {0.0}); },
            Runtime, closedShort},
        {"closed, one parameter per point",
            [&] {
                Spline::interpolateClosed(three, {0, 1, 2});
            },
            Runtime, parameterCount},
        {"closed, too many parameters",
            [&] {
                Spline::interpolateClosed(three, {0, 1, 2, 3, 4});
            },
            Runtime, parameterCount},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const std::range_error &error) {
            EXPECT_EQ(c.kind, Range);
            EXPECT_EQ(std::string(error.what()), c.text);
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(c.kind, Runtime);
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }

    // The bounds themselves are inside.
    expectNear(spline.evaluate(0.0), cubicPoints[0]);
    expectNear(spline.evaluate(2.0), cubicPoints[3]);
}
