/*
 * Checks B-spline basis functions, B-spline curves, their conversion to Bezier pieces,
 * interpolation through points and curves lying on a plane. Small anonymous-namespace helpers make
 * repeatable points, copy knots out for comparison and match exceptions by type and message, and
 * the test cases build on them. The shared constants describe one cubic before and after the knot
 * 0.5 is inserted, so generated knots, insertion and Bezier conversion are measured against the
 * same data. Expected values are worked out by hand or compared with a second evaluation route.
 * The tests share no mutable state and can run in any order.
 */
#include "FacetryBSpline.h"

#include "FacetryBezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

typedef BSplineT<Vec3> BSpline;

// A curve needs points + degree + 1 knots. These eight fit four cubic points (4 + 3 + 1), and the
// nine below fit five.
const std::vector<double> clampedCubic = {0, 0, 0, 0, 1, 1, 1, 1};
const std::vector<double> cubicWithMiddleKnot = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};

// The control points of a cubic with a known Bezier form.
const std::vector<Vec3> cubicPoints = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(3, 2, 0), Vec3(4, 0, 8)};

// The coordinates depend only on the index, so two calls agree on their common points and a test
// may call this again instead of keeping the vector. The y values run 0, 2, 4, 1, 3 and then
// repeat, which keeps neighbouring points from lining up.
std::vector<Vec3> somePoints(int count)
{
    std::vector<Vec3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(float(i), float((i * 7) % 5), float(i % 2));
    return points;
}

// Copies the knots out through the public accessors, so that a whole knot vector can be compared
// in one EXPECT_EQ. An empty basis gives an empty vector.
std::vector<double> knotsOf(const BSplineBasis &basis)
{
    std::vector<double> knots;
    for (unsigned int i = 0; i < basis.getKnotCount(); ++i)
        knots.push_back(basis.getKnot(i));
    return knots;
}

// For values that went through rounding. The tolerance is absolute and applies to each coordinate,
// so points with much larger coordinates than the ones used here would need a wider one.
void expectNear(const Vec3 &actual, const Vec3 &expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// For values that must come through without any rounding: stored points, curve ends, and results
// on small integers that float holds exactly.
void expectExact(const Vec3 &actual, const Vec3 &expected)
{
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
    EXPECT_EQ(actual.z(), expected.z());
}

// Passes only if the call throws Exception, or a type derived from it, with exactly this text. An
// exception of another type is not caught here and reaches the test framework, which fails the
// test. Because std::range_error derives from std::runtime_error, asking for the latter would
// accept both, and the text then tells them apart.
template<typename Exception, typename Call>
void expectThrowWithText(Call call, const std::string &text)
{
    try {
        // If this returns normally, the next line records the failure.
        call();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const Exception &error) {
        EXPECT_EQ(std::string(error.what()), text);
    }
}

// Compared to the letter, so rewording a message in the library means changing it here too.
const std::string knotCountText
    = "Knots vector have to contain at least one more entry than controlpoints exist.";
const std::string rangeText = "Evaluation of BSplineT out of the BSplineT's parameter range.";

} // namespace

TEST(BSplineBasis, CubicBasisFunctionsOnAClampedKnotVector)
{
    const BSplineBasis basis(clampedCubic);
    struct Case
    {
        double t;
        double values[4];
    };
    // Bernstein polynomials of degree 3; at t = 1 the last one is 1 by the end rule.
    const Case cases[] = {
        {0.0, {1, 0, 0, 0}},
        {0.5, {0.125, 0.375, 0.375, 0.125}},
        {1.0, {0, 0, 0, 1}},
    };
    for (const Case &testCase : cases) {
        for (unsigned int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(basis.evaluate(testCase.t, i, 3), testCase.values[i])
                << "t " << testCase.t << ", N(" << i << ", 3)";
        }
    }
    // The two-argument form reads degree 3 from the clamped start.
    EXPECT_DOUBLE_EQ(basis.evaluate(0.5, 1), 0.375);
    // Functions the knot vector does not hold are 0.
    EXPECT_EQ(basis.evaluate(0.5, 4, 3), 0.0);
    // N(i, p) spans the knots i to i + p + 1. With eight knots the last index is 7, while both
    // N(4, 3) and N(0, 7) would need index 8.
    EXPECT_EQ(basis.evaluate(0.5, 0, 7), 0.0);
    EXPECT_EQ(BSplineBasis().evaluate(0.5, 0), 0.0);
}

TEST(BSplineBasis, DegreeZeroUsesHalfOpenIntervals)
{
    // N(i, 0) is 1 on [u[i], u[i + 1]) and 0 elsewhere. At t = 1 exactly one function may be 1,
    // the one whose interval starts there; counting both neighbours would make the basis sum to 2
    // at a knot.
    const BSplineBasis basis({0, 1, 2, 3});
    EXPECT_EQ(basis.evaluate(1.0, 1, 0), 1.0);
    EXPECT_EQ(basis.evaluate(1.0, 0, 0), 0.0);
    EXPECT_EQ(basis.evaluate(0.5, 0, 0), 1.0);
    EXPECT_EQ(basis.evaluate(2.5, 1, 0), 0.0);
}

TEST(BSplineBasis, MultiplicityIntervalsAndInsertion)
{
    const BSplineBasis basis(cubicWithMiddleKnot);
    // The argument is a knot index, not a value, and the whole run of equal knots is counted from
    // any position in it: index 2 lies inside the run of four zeros and still gives 4. Index 9 is
    // past the last knot and gives 0.
    EXPECT_EQ(basis.getMultiplicity(2), 4u);
    EXPECT_EQ(basis.getMultiplicity(4), 1u);
    EXPECT_EQ(basis.getMultiplicity(8), 4u);
    EXPECT_EQ(basis.getMultiplicity(9), 0u);

    struct Case
    {
        double t;
        unsigned int interval;
    };
    // Inside the range the result is the last knot not greater than t, so t = 0 gives 3, the end
    // of the run of zeros, and not 0. From the last knot value upwards the result is the knot
    // count, 9, and below the first knot it is 0. Callers must treat 9 as no interval, since it is
    // no valid knot index.
    const Case cases[] = {{0.0, 3}, {0.25, 3}, {0.5, 4}, {0.75, 4}, {1.0, 9}, {2.0, 9}, {-1.0, 0}};
    for (const Case &testCase : cases)
        EXPECT_EQ(basis.searchKnotInterval(testCase.t), testCase.interval) << testCase.t;

    BSplineBasis inserted = basis;
    // The returned index is a position of the inserted value in the new vector. With 0.5 already
    // present it is 4, the first of the two equal knots.
    EXPECT_EQ(inserted.insertKnot(0.5), 4u);
    EXPECT_EQ(knotsOf(inserted), std::vector<double>({0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(knotsOf(basis), cubicWithMiddleKnot);

    // Outside the knots the vector stays sorted.
    BSplineBasis outside({0, 1});
    EXPECT_EQ(outside.insertKnot(2.0), 2u);
    EXPECT_EQ(outside.insertKnot(-1.0), 0u);
    EXPECT_EQ(knotsOf(outside), std::vector<double>({-1, 0, 1, 2}));
}

TEST(BSplineBasis, TextFormRoundTrip)
{
    std::stringstream stream;
    // The text form is the knot count followed by the knots, separated by single spaces.
    stream << BSplineBasis({0, 0.5, 1});
    EXPECT_EQ(stream.str(), "3 0 0.5 1");

    BSplineBasis read;
    stream >> read;
    EXPECT_FALSE(stream.fail());
    EXPECT_EQ(knotsOf(read), std::vector<double>({0, 0.5, 1}));

    // Knots are written with the stream's default precision of six digits, so a round trip is
    // exact only for values that fit in them: 1/3 comes back as 0.333333.
    std::stringstream third;
    third << BSplineBasis({1.0 / 3.0});
    third >> read;
    EXPECT_EQ(knotsOf(read), std::vector<double>({0.333333}));
}

TEST(BSplineBasis, FailedReadsKeepTheKnots)
{
    // In turn: one knot too few, a count that is no number, a knot that is no number, a count far
    // above the values that follow, and no text at all.
    const char *inputs[] = {"3 0 0.5", "x 1 2", "2 1 y", "4000000000 1 2", ""};
    for (const char *input : inputs) {
        SCOPED_TRACE(input);
        // The old knots must survive a failed read, so the new ones may replace them only once the
        // whole text has been read.
        BSplineBasis basis({7, 8});
        std::istringstream stream(input);
        stream >> basis;
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(knotsOf(basis), std::vector<double>({7, 8}));
    }
}

TEST(BSpline, KnotVectorFollowsThePointCount)
{
    struct Case
    {
        std::vector<double> knots;
        unsigned int degree;
    };
    // Row i belongs to i + 1 points. The degree is the smaller of the requested 3 and the point
    // count minus 1, and the knot count is points + degree + 1: two points give degree 1 and 2 + 1
    // + 1 = 4 knots.
    const Case cases[] = {
        {{0, 1}, 0},
        {{0, 0, 1, 1}, 1},
        {{0, 0, 0, 1, 1, 1}, 2},
        {clampedCubic, 3},
        {cubicWithMiddleKnot, 3},
    };
    // Without points there is nothing to cap the degree, so the requested 3 is reported although
    // no knots exist.
    BSpline curve(3);
    EXPECT_EQ(curve.getDegree(), 3u);
    EXPECT_EQ(curve.getBasis().getKnotCount(), 0u);
    const std::vector<Vec3> points = somePoints(5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        curve.addControlPoint(points[i]);
        EXPECT_EQ(knotsOf(curve.getBasis()), cases[i].knots);
        EXPECT_EQ(curve.getDegree(), cases[i].degree);
    }
    // Erasing rebuilds the knots for the smaller count. The inner knot 0.5 goes away, and the end
    // of the vector is not simply cut off.
    curve.eraseLastControlPoint();
    EXPECT_EQ(knotsOf(curve.getBasis()), clampedCubic);

    const BSpline six(somePoints(6), 3);
    const std::vector<double> knots = knotsOf(six.getBasis());
    // Six cubic points need ten knots. Four at each end are clamped, and the two left over divide
    // [0, 1] evenly.
    const double expected[] = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    ASSERT_EQ(knots.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ(knots[i], expected[i]);

    // Back to no points: no knots, the requested degree stays and erasing more does nothing.
    for (int i = 0; i < 5; ++i)
        curve.eraseLastControlPoint();
    // Four points were left before the loop, so its fifth call meets a curve that is already
    // empty.
    EXPECT_EQ(curve.getControlPointCount(), 0u);
    EXPECT_EQ(curve.getBasis().getKnotCount(), 0u);
    EXPECT_EQ(curve.getDegree(), 3u);
    EXPECT_EQ(curve.getLowerBound(), 0.0);
    EXPECT_EQ(curve.getUpperBound(), 0.0);
}

TEST(BSpline, RequestedDegreeIsCappedByThePointCount)
{
    // A degree read from outside may be anything; it never drives the knot count.
    const BSpline curve(somePoints(3), std::numeric_limits<unsigned int>::max());
    // Three points cap the degree at 2, giving 3 + 2 + 1 = 6 knots.
    EXPECT_EQ(knotsOf(curve.getBasis()), std::vector<double>({0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(curve.getDegree(), 2u);
}

TEST(BSpline, ConstructionFromKnots)
{
    // The degree is not passed but follows from the sizes: 9 knots - 5 points - 1 = 3.
    const BSpline curve(cubicWithMiddleKnot, somePoints(5));
    EXPECT_EQ(curve.getDegree(), 3u);
    EXPECT_EQ(curve.getLowerBound(), 0.0);
    EXPECT_EQ(curve.getUpperBound(), 1.0);

    // Two points need at least three knots, which would leave degree 0. With fewer the degree
    // would be negative, so both constructors refuse the input.
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline(std::vector<double>({0, 1}), somePoints(2));
        },
        knotCountText);
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline(BSplineBasis({0, 1}), somePoints(3));
        },
        knotCountText);
}

TEST(BSpline, EvaluationByDeBoor)
{
    const BSpline cubic(cubicPoints, 3);
    expectExact(cubic.evaluate(0.0), cubicPoints[0]);
    expectExact(cubic.evaluate(1.0), cubicPoints[3]);
    // (P0 + 3 P1 + 3 P2 + P3) / 8
    expectNear(cubic.evaluate(0.5), Vec3(2, 1.5, 1));

    // A polyline of degree 1 interpolates linearly between its points.
    const BSpline linear({Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(2, 4, 0)}, 1);
    // The generated knots are 0, 0, 0.5, 1, 1, so each segment takes half of the range and t =
    // 0.25 is the middle of the first one.
    expectNear(linear.evaluate(0.25), Vec3(1, 0, 0));
    expectNear(linear.evaluate(0.75), Vec3(2, 2, 0));

    // At t = 1 the half-open intervals contain no span, so the upper end needs its own handling to
    // return the last point.
    const BSpline five(somePoints(5), 3);
    expectExact(five.evaluate(0.0), somePoints(5)[0]);
    expectExact(five.evaluate(1.0), somePoints(5)[4]);
}

TEST(BSpline, EvaluationOutsideTheRangeThrows)
{
    const BSpline cubic(cubicPoints, 3);
    // NaN compares false with both bounds, so a test for t below or above the range would let it
    // through. It has to be rejected as well.
    const double outside[] = {-0.000001, 1.000001, std::nan("")};
    for (double t : outside) {
        SCOPED_TRACE(t);
        expectThrowWithText<std::range_error>([&] { cubic.evaluate(t); }, rangeText);
    }

    // No points: no range at all.
    expectThrowWithText<std::range_error>([] { BSpline(3).evaluate(0.0); }, rangeText);
    // More knots than a curve of two points can use: the degree leaves no range either.
    const BSpline overKnotted(std::vector<double>(10, 0.0), somePoints(2));
    // The sizes give degree 10 - 2 - 1 = 7, more than two points can carry. Since every knot is 0,
    // t = 0 equals any bound read from them, so comparing t with the knots alone would not catch
    // this case.
    expectThrowWithText<std::range_error>([&] { overKnotted.evaluate(0.0); }, rangeText);
}

TEST(BSpline, DerivativeCurve)
{
    const BSpline cubic(cubicPoints, 3);
    const BSpline derivative = cubic.derive();
    EXPECT_EQ(derivative.getDegree(), 2u);
    EXPECT_EQ(knotsOf(derivative.getBasis()), std::vector<double>({0, 0, 0, 1, 1, 1}));
    ASSERT_EQ(derivative.getControlPointCount(), 3u);
    // Each point is p * (P[i + 1] - P[i]) / (u[i + p + 1] - u[i + 1]). Here the divisor is 1, so
    // the first is 3 * ((1, 2, 0) - (0, 0, 0)) = (3, 6, 0). The knot vector loses one knot at each
    // end.
    expectExact(derivative.getControlPoint(0), Vec3(3, 6, 0));
    expectExact(derivative.getControlPoint(1), Vec3(6, 0, 0));
    expectExact(derivative.getControlPoint(2), Vec3(3, -6, 24));

    // One point caps the degree at 0, and so do three knots with two points (3 - 2 - 1). A curve
    // of degree 0 has no derivative curve, and neither has one without points.
    expectThrowWithText<std::runtime_error>(
        [] { BSpline({Vec3(1, 2, 3)}, 3).derive(); }, knotCountText);
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline(std::vector<double>({0, 1, 2}), somePoints(2)).derive();
        },
        knotCountText);
    expectThrowWithText<std::runtime_error>([] { BSpline(2).derive(); }, knotCountText);
}

TEST(BSpline, KnotInsertionKeepsTheCurve)
{
    const BSpline cubic(cubicPoints, 3);
    BSpline refined = cubic;
    refined.insertKnot(0.5);

    EXPECT_EQ(knotsOf(refined.getBasis()), cubicWithMiddleKnot);
    ASSERT_EQ(refined.getControlPointCount(), 5u);
    // Boehm's weights are (0.5 - u[i]) / (u[i + 3] - u[i]). For i = 1 to 3 this is 0.5 / 1, so the
    // three inner points are plain midpoints, while the end points stay.
    const Vec3 &p0 = cubicPoints[0];
    const Vec3 &p1 = cubicPoints[1];
    const Vec3 &p2 = cubicPoints[2];
    const Vec3 &p3 = cubicPoints[3];
    expectExact(refined.getControlPoint(0), p0);
    expectExact(refined.getControlPoint(1), Vec3(Vec3(p0 + p1) * 0.5f));
    expectExact(refined.getControlPoint(2), Vec3(Vec3(p1 + p2) * 0.5f));
    expectExact(refined.getControlPoint(3), Vec3(Vec3(p2 + p3) * 0.5f));
    expectExact(refined.getControlPoint(4), p3);

    for (double t : {0.0, 0.2, 0.5, 0.7, 1.0})
        expectNear(refined.evaluate(t), cubic.evaluate(t));

    // Parameters outside [u[p], u[n]) change nothing.
    for (double t : {1.0, -0.1, std::nan("")}) {
        // A fresh copy for each parameter, so that one wrong insertion cannot hide or cause
        // another.
        BSpline unchanged = cubic;
        unchanged.insertKnot(t);
        EXPECT_EQ(knotsOf(unchanged.getBasis()), clampedCubic);
        EXPECT_EQ(unchanged.getControlPointCount(), 4u);
    }
    // With no points there is no span to insert into, and the call must return without reading a
    // knot.
    BSpline empty(3);
    empty.insertKnot(0.0);
    EXPECT_EQ(empty.getBasis().getKnotCount(), 0u);
}

TEST(BSpline, CopiesOwnTheirPointsAndKnots)
{
    BSpline original(cubicPoints, 3);
    BSpline copy = original;
    // The non-const accessor returns a reference into the curve, so this writes to the copy's own
    // storage. If the points were shared, the original would change too.
    copy.getControlPoint(0) = Vec3(9, 9, 9);
    copy.addControlPoint(Vec3(5, 5, 5));
    expectExact(original.getControlPoint(0), cubicPoints[0]);
    EXPECT_EQ(knotsOf(original.getBasis()), clampedCubic);
    EXPECT_THROW(original.getControlPoint(4), std::out_of_range);
}

TEST(BSplineToBezier, CubicWithOneInnerKnotGivesTwoPieces)
{
    // Five points with generated knots [0,0,0,0,0.5,1,1,1,1]. Raising the knot 0.5 to
    // multiplicity 3 (Boehm, twice) gives the points P0, P1, (P1 + P2) / 2, (P1 + 2 P2 + P3) / 4,
    // (P2 + P3) / 2, P3, P4: the first piece takes the first four, the second the last four.
    const std::vector<Vec3> p
        = {Vec3(0, 0, 0), Vec3(4, 8, 0), Vec3(8, 0, 4), Vec3(12, 8, 8), Vec3(16, 0, 0)};
    const BSpline curve(p, 3);
    // The expected points below are derived for exactly these knots, so the test stops here if the
    // generated vector differs.
    ASSERT_EQ(knotsOf(curve.getBasis()), cubicWithMiddleKnot);
    const Vec3 joint = Vec3(Vec3(p[1] + p[2] * 2.0f + p[3]) * 0.25f); // (8, 4, 4)
    const Vec3 expected[2][4] = {
        {p[0], p[1], Vec3(Vec3(p[1] + p[2]) * 0.5f), joint},
        {joint, Vec3(Vec3(p[2] + p[3]) * 0.5f), p[3], p[4]},
    };
    const double bounds[3] = {0.0, 0.5, 1.0};

    const BezierSplineT<Vec3> spline = curve.toBezierSpline();
    ASSERT_EQ(spline.size(), 2);
    for (unsigned int s = 0; s < 2; ++s) {
        SCOPED_TRACE(testing::Message() << "piece " << s);
        const BezierCurveT<Vec3> &piece = spline.getBezierCurve(s);
        EXPECT_EQ(piece.getDegree(), 3u);
        EXPECT_EQ(piece.getLowerBound(), bounds[s]);
        EXPECT_EQ(piece.getUpperBound(), bounds[s + 1]);
        for (unsigned int m = 0; m < 4; ++m)
            expectNear(piece.getControlPoint(m), expected[s][m]);
    }
    // The pieces store the joint separately, and the curve is continuous only if both copies
    // agree.
    expectNear(
        spline.getBezierCurve(0).getControlPoint(3), spline.getBezierCurve(1).getControlPoint(0));

    // The piece that starts at knot 3 (the clamped start) is the first one; knot 4 starts the
    // second.
    for (unsigned int index : {3u, 4u}) {
        const BezierCurveT<Vec3> piece = curve.toBezierCurve(index);
        // The first valid index equals the degree, 3, so subtracting it gives the piece number.
        const unsigned int s = index - 3;
        EXPECT_EQ(piece.getLowerBound(), bounds[s]);
        EXPECT_EQ(piece.getUpperBound(), bounds[s + 1]);
        for (unsigned int m = 0; m < 4; ++m)
            expectNear(piece.getControlPoint(m), spline.getBezierCurve(s).getControlPoint(m));
    }

    // Each piece traces the B-spline over its span.
    for (int k = 0; k <= 20; ++k) {
        // The samples include both ends and, at k = 10, the joint at 0.5.
        const double t = k / 20.0;
        SCOPED_TRACE(t);
        expectNear(spline.evaluate(t), curve.evaluate(t));
    }
}

TEST(BSplineToBezier, PiecesTraceTheCurve)
{
    struct Case
    {
        const char *name;
        BSpline curve;
        std::vector<double> pieceStarts; // the knot value each piece starts at
    };
    // A piece belongs to each non-empty knot span in the range. Six points of degree 2 have the
    // inner knots 0.25, 0.5 and 0.75 and give four pieces; a single point has degree 0, knots 0
    // and 1, and gives one.
    const Case cases[] = {
        {"quadratic, six points", BSpline(somePoints(6), 2), {0.0, 0.25, 0.5, 0.75}},
        {"cubic, four points", BSpline(somePoints(4), 3), {0.0}},
        {"linear, three points", BSpline(somePoints(3), 1), {0.0, 0.5}},
        {"one point", BSpline(somePoints(1), 3), {0.0}},
        // A double inner knot of a cubic: still one piece per distinct knot.
        {"cubic, double inner knot",
            BSpline(std::vector<double>({0, 0, 0, 0, 0.4, 0.4, 1, 1, 1, 1}), somePoints(6)),
            {0.0, 0.4}},
        // Unclamped uniform knots: the range [3, 6] has its ends inside the knot vector, so both
        // ends of every span are raised by insertion, the last one at the end of the range.
        {"cubic, unclamped knots",
            BSpline(std::vector<double>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), somePoints(6)),
            {3.0, 4.0, 5.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned int p = c.curve.getDegree();
        const BezierSplineT<Vec3> spline = c.curve.toBezierSpline();
        // Also guards the loop below, which indexes pieceStarts by piece number.
        ASSERT_EQ(size_t(spline.size()), c.pieceStarts.size());
        const double lower = c.curve.getLowerBound();
        // The spline is moved to start at 0 whatever the curve's range is. The unclamped cubic on
        // [3, 6] becomes a spline on [0, 3] whose pieces start at 0, 1 and 2.
        EXPECT_EQ(spline.getLowerBound(), 0.0);
        EXPECT_NEAR(spline.getUpperBound(), c.curve.getUpperBound() - lower, 1e-12);
        for (int s = 0; s < spline.size(); ++s) {
            const BezierCurveT<Vec3> &piece = spline.getBezierCurve(unsigned(s));
            EXPECT_EQ(piece.getDegree(), p);
            EXPECT_NEAR(piece.getLowerBound(), c.pieceStarts[size_t(s)] - lower, 1e-12);
        }
        // The spline runs from 0, the curve from its lower bound.
        for (int k = 0; k <= 24; ++k) {
            // Multiplying by k before dividing by 24 makes the last sample land on the upper
            // bound; a value just above it would make the evaluation throw. On [3, 6] the step is
            // 0.125, so k = 8 and k = 16 hit the joints 4 and 5.
            const double t = lower + (c.curve.getUpperBound() - lower) * k / 24.0;
            SCOPED_TRACE(t);
            expectNear(spline.evaluate(t - lower), c.curve.evaluate(t), 1e-4f);
        }
    }
}

TEST(BSplineToBezier, IndicesThatStartNoPieceThrow)
{
    const std::string text = "Knot index out of range.";
    // Five points, degree 3: indices 3 and 4 start pieces. Below the degree, at the point count
    // (which would read past the knots) and above it there is none.
    const BSpline curve(somePoints(5), 3);
    for (unsigned int index : {0u, 2u, 5u, 6u, 100u}) {
        SCOPED_TRACE(index);
        expectThrowWithText<std::range_error>([&] { curve.toBezierCurve(index); }, text);
    }
    // A knot at the end of the range starts no piece either: here u[n - 1] = u[n] = 1.
    const BSpline endRun(std::vector<double>({0, 0, 0, 1, 1, 1, 1}), somePoints(4));
    // The degree is 7 - 4 - 1 = 2, so index 3 lies between the degree and the point count, yet its
    // span from u[3] = 1 to u[4] = 1 is empty. Only index 2 starts a piece, which is why the
    // spline has size 1.
    expectThrowWithText<std::range_error>([&] { endRun.toBezierCurve(3); }, text);
    EXPECT_EQ(endRun.toBezierSpline().size(), 1);

    // A curve without points has no pieces.
    const BSpline empty(3);
    expectThrowWithText<std::range_error>([&] { empty.toBezierCurve(0); }, text);
    expectThrowWithText<std::range_error>([&] { empty.toBezierCurve(3); }, text);
    expectThrowWithText<std::range_error>([&] { empty.toBezierSpline(); }, text);
}

TEST(BSplineInterpolation, TwoPointsAndTheTrace)
{
    const Vec3 a(1, 2, 3);
    const Vec3 b(-4, 5, 6);
    // Interpolation prints its working to standard output. The capture has to be ended by
    // GetCapturedStdout before another one can start.
    testing::internal::CaptureStdout();
    // Parameters are mapped to [0, 1] by the first and last of them: 5 becomes (5 - 5) / 2 = 0 and
    // 7 becomes (7 - 5) / 2 = 1.
    const BSpline curve = BSpline::interpolateOpened(1, {a, b}, {5, 7});
    const std::string trace = testing::internal::GetCapturedStdout();

    ASSERT_EQ(curve.getControlPointCount(), 2u);
    expectExact(curve.getControlPoint(0), a);
    expectExact(curve.getControlPoint(1), b);
    EXPECT_EQ(knotsOf(curve.getBasis()), std::vector<double>({0, 0, 1, 1}));
    EXPECT_EQ(curve.getDegree(), 1u);

    // At t = 0 only the first basis function is 1 and at t = 1 only the second, so the matrix is
    // the identity before elimination and stays so. That is also why the control points equal the
    // data points exactly.
    const std::string expected = "knots[0] = 0 <= 0 < knots[2] = 1\n"
                                 "knots[1] = 0 <= 1 < knots[3] = 1\n"
                                 "\n"
                                 "params:\n"
                                 "0 1 \n"
                                 "knots:\n"
                                 "0 0 1 1 \n"
                                 "1 0 \n"
                                 "0 1 \n"
                                 "\n"
                                 "1 0 \n"
                                 "0 1 \n"
                                 "\n";
    EXPECT_EQ(trace, expected);
}

TEST(BSplineInterpolation, QuadraticThroughThreePoints)
{
    const Vec3 a(0, 0, 0);
    const Vec3 m(1, 1, 0);
    const Vec3 b(2, 0, 0);
    testing::internal::CaptureStdout();
    // The parameters become 0, 0.5 and 1.
    const BSpline curve = BSpline::interpolateOpened(2, {a, m, b}, {0, 1, 2});
    // A degree the three points cannot carry is lowered to 2.
    const BSpline capped = BSpline::interpolateOpened(5, {a, m, b}, {0, 1, 2});
    const std::string trace = testing::internal::GetCapturedStdout();

    // The row for t = 0.5 is 0.25, 0.5, 0.25, so its first entry has to be eliminated, unlike in
    // the two-point case.
    EXPECT_NE(trace.find("eliminate entry 1 0"), std::string::npos);
    EXPECT_EQ(trace.find("NOT invertable"), std::string::npos);
    for (const BSpline *result : {&curve, &capped}) {
        EXPECT_EQ(knotsOf(result->getBasis()), std::vector<double>({0, 0, 0, 1, 1, 1}));
        EXPECT_EQ(result->getDegree(), 2u);
        ASSERT_EQ(result->getControlPointCount(), 3u);
        // The middle control point of a quadratic through m at 0.5: 2 m - (a + b) / 2.
        expectNear(result->getControlPoint(0), a);
        expectNear(result->getControlPoint(1), Vec3(1, 2, 0));
        expectNear(result->getControlPoint(2), b);
        expectNear(result->evaluate(0.5), m);
    }
}

TEST(BSplineInterpolation, InvalidInput)
{
    // Parameters out of order break the Schoenberg-Whitney condition: reported, not refused.
    testing::internal::CaptureStdout();
    const BSpline curve
        = BSpline::interpolateOpened(1, {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0)}, {0, 2, 1});
    // The middle parameter maps to 2, outside the knots. The result still has one control point
    // per input point, but only their count is checked, as a singular system defines no useful
    // positions.
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("The matrix is NOT invertable!\n"), std::string::npos);
    EXPECT_EQ(curve.getControlPointCount(), 3u);

    // Each call breaks one rule only, so the message shows which check fired: too few points,
    // fewer parameters than points, and equal end parameters, whose difference of 0 could not be
    // divided by.
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline::interpolateOpened(1, {Vec3(0, 0, 0)}, {0, 1});
        },
        "at least two points to interpolate an open B-Spline.");
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline::interpolateOpened(1, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, {0});
        },
        "need a parameter.");
    expectThrowWithText<std::runtime_error>(
        [] {
            BSpline::interpolateOpened(1, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, {3, 3});
        },
        "need different first and last parameters.");
}

TEST(CurveOnPlane, SamplingAndControlPolygon)
{
    const std::vector<Vec3> points = somePoints(5);
    BSpline curve(points, 3);
    const PlaneT<float> plane(Vec3(0, 2, 0), 1.5f);
    SharedPointer<CurveOnPlane> onPlane(new CurveOnPlane(plane, curve));
    // The point is added after construction, so the count of 5 below shows that the plane curve
    // holds its own copy.
    curve.addControlPoint(Vec3(7, 7, 7));

    EXPECT_EQ(onPlane->getSupportPlane().getConstant(), 1.5f);
    EXPECT_EQ(onPlane->getSplineCurve().getControlPointCount(), 5u);

    // The argument is the number of segments: 4 gives five samples at t = 0, 0.25, 0.5, 0.75 and
    // 1.
    const PolylineT<Vec3> samples = onPlane->convertToPolyline(4);
    const BSpline stored = onPlane->getSplineCurve();
    ASSERT_EQ(samples.size(), 5u);
    for (int i = 0; i <= 4; ++i)
        expectExact(samples.getPoint(i), stored.evaluate(0.25 * i));
    expectExact(samples.getPoint(0), points[0]);
    expectExact(samples.getPoint(4), points[4]);

    // Zero segments leave just the sample at t = 0, and the step 1 / 0 must not be used.
    const PolylineT<Vec3> start = onPlane->convertToPolyline(0);
    ASSERT_EQ(start.size(), 1u);
    expectExact(start.getPoint(0), points[0]);

    const PolylineT<Vec3> control = onPlane->getControlPolyline();
    ASSERT_EQ(control.size(), 5u);
    for (int i = 0; i < 5; ++i)
        expectExact(control.getPoint(i), points[size_t(i)]);
}

TEST(CurveOnPlane, ShortAndUnusualCurves)
{
    const PlaneT<float> plane;
    // One point is one sample whatever the segment count; nine equal samples would form segments
    // of length zero.
    const CurveOnPlane single(plane, BSpline({Vec3(1, 2, 3)}, 3));
    const PolylineT<Vec3> one = single.convertToPolyline(8);
    ASSERT_EQ(one.size(), 1u);
    expectExact(one.getPoint(0), Vec3(1, 2, 3));

    const CurveOnPlane empty(plane, BSpline(3));
    // Evaluating a curve without points throws, so the empty polyline has to be returned before
    // any sampling.
    EXPECT_EQ(empty.convertToPolyline(8).size(), 0u);
    EXPECT_EQ(empty.getControlPolyline().size(), 0u);

    // A range that does not cover [0, 1] cannot be sampled there.
    const CurveOnPlane shifted(
        plane, BSpline(std::vector<double>({0.5, 0.5, 2, 2}), somePoints(2)));
    // Four knots and two points give degree 1 and the range [0.5, 2]. Sampling is fixed to [0, 1]
    // and is not fitted to the curve, so t = 0 is out of range and the evaluation error reaches
    // the caller.
    EXPECT_THROW(shifted.convertToPolyline(4), std::range_error);
}
