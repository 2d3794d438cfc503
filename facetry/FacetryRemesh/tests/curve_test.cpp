/*
 * Checks Bernstein weights, and the curves built on them, against values worked out by hand. The
 * first tests ask a basis for single weights by parameter and index; the later ones join a basis
 * to control points in a curve and compare evaluated points. Two ranges are in play: the basis
 * uses its own to map the parameter, while the curve's is only reported, so a test that wants them
 * to agree passes the same range to both.
 */
#include "FacetryCurve.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Facetry;

namespace {

TEST(BezierBasis, CubicWeightsAtTheMiddleOfTheRange)
{
    struct Case
    {
        RangeT<double> range;
        double t;
    };
    // (1 - u)^3, 3u(1 - u)^2, 3u^2(1 - u), u^3 at u = 1/2.
    const double expected[] = {0.125, 0.375, 0.375, 0.125};
    // Both parameters sit mid-range, the second as (3 - 2) / (4 - 2) = 0.5, so a basis that
    // skipped the mapping would fail there alone.
    const Case cases[] = {{RangeT<double>(0.0, 1.0), 0.5}, {RangeT<double>(2.0, 4.0), 3.0}};
    for (const Case &c : cases) {
        const BezierBasis basis(3, c.range);
        for (unsigned int i = 0; i < 4; ++i)
            EXPECT_NEAR(basis.evaluate(c.t, i), expected[i], 1e-12) << c.t << " " << i;
    }
}

TEST(BezierBasis, IndexAboveTheDegreeWeighsNothing)
{
    const BezierBasis basis(3, RangeT<double>(0.0, 1.0));
    EXPECT_EQ(basis.evaluate(0.5, 4), 0.0);
    EXPECT_EQ(basis.evaluate(0.5, 100), 0.0);
    // A default basis acts as degree 0: index 0 weighs 1 and index 1 is already too high.
    EXPECT_EQ(BezierBasis().evaluate(0.5, 1), 0.0);
    EXPECT_EQ(BezierBasis().evaluate(0.5, 0), 1.0);
}

TEST(BezierBasis, HighDegreesSumToOne)
{
    // Degree 40 needs C(40, 20) = 137,846,528,820, beyond 32 bits; degree 64 is the largest a
    // file can bring.
    std::mt19937 random(25);
    std::uniform_real_distribution<double> parameter(0.0, 1.0);
    for (unsigned int degree : {40u, 64u}) {
        const BezierBasis basis(degree, RangeT<double>(0.0, 1.0));
        for (int k = 0; k < 5; ++k) {
            const double t = parameter(random);
            double sum = 0.0;
            for (unsigned int i = 0; i <= degree; ++i)
                sum += basis.evaluate(t, i);
            // The tolerance is wider than elsewhere because up to 65 rounded terms are added.
            EXPECT_NEAR(sum, 1.0, 1e-9) << degree << " " << t;
        }
    }
    // The middle weight of degree 40 at 1/2: C(40, 20) / 2^40.
    const BezierBasis basis(40, RangeT<double>(0.0, 1.0));
    // Both numbers are below 2^53, so doubles hold them exactly and only the division rounds.
    EXPECT_NEAR(basis.evaluate(0.5, 20), 137846528820.0 / 1099511627776.0, 1e-12);
}

TEST(CurveT, BezierBodyInterpolatesItsEnds)
{
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(3, 2, 1), Vec3(4, 0, 8)};
    const RangeT<double> range(2.0, 5.0);
    const CurveT<Vec3, BezierBasis> curve(points, BezierBasis(3, range), range);
    const struct
    {
        double t;
        Vec3 point;
    } cases[] = {
        {2.0, points[0]},
        {5.0, points[3]},
        // The middle: (P0 + 3 P1 + 3 P2 + P3) / 8.
        {3.5, Vec3(2.0f, 1.5f, 1.375f)},
    };
    for (const auto &c : cases) {
        const Vec3 p = curve.evaluate(c.t);
        EXPECT_NEAR(p.x(), c.point.x(), 1e-6) << c.t;
        EXPECT_NEAR(p.y(), c.point.y(), 1e-6) << c.t;
        EXPECT_NEAR(p.z(), c.point.z(), 1e-6) << c.t;
    }
    EXPECT_EQ(curve.getControlPointCount(), 4u);
    EXPECT_EQ(curve.getLowerBound(), 2.0);
    EXPECT_EQ(curve.getUpperBound(), 5.0);
}

TEST(CurveT, EvaluationIgnoresTheCurveRange)
{
    // The basis maps [0, 1]; the curve reports [10, 20] but passes t on unchanged.
    CurveT<Vec3, BezierBasis> curve({Vec3(0, 0, 0), Vec3(2, 0, 0)},
        BezierBasis(1, RangeT<double>(0.0, 1.0)), RangeT<double>(10.0, 20.0));
    // 0.75 * 0 + 0.25 * 2 = 0.5; mapping through [10, 20] first would give -1.95.
    EXPECT_NEAR(curve.evaluate(0.25).x(), 0.5f, 1e-6);
    // Outside the basis range the line extrapolates.
    EXPECT_NEAR(curve.evaluate(1.5).x(), 3.0f, 1e-6);
    // The accessor returns a reference into the curve, so this write changes the next evaluation
    // to 0.25 * 4 = 1.
    curve.getControlPoint(1) = Vec3(4, 0, 0);
    EXPECT_NEAR(curve.evaluate(0.25).x(), 1.0f, 1e-6);
}

TEST(CurveT, BSplineBodyFollowsTheClampedBasis)
{
    // A clamped cubic knot vector is the Bernstein basis on [0, 1].
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(1, 2, 0), Vec3(3, 2, 1), Vec3(4, 0, 8)};
    // Eight knots for four points give degree 8 - 4 - 1 = 3.
    const CurveT<Vec3, BSplineBasis> curve(points,
        BSplineBasis(std::vector<double> {0, 0, 0, 0, 1, 1, 1, 1}), RangeT<double>(0.0, 1.0));
    const Vec3 p = curve.evaluate(0.5);
    EXPECT_NEAR(p.x(), 2.0f, 1e-6);
    EXPECT_NEAR(p.y(), 1.5f, 1e-6);
    EXPECT_NEAR(p.z(), 1.375f, 1e-6);
}

} // namespace
