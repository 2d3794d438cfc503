// The interpolating curve: the cubic segments through control points, their values, the polyline
// path and reading one curve from several threads at once.

#include "base/interpolant.h"

#include <QList>
#include <QPointF>
#include <QVector4D>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The matrix and the coefficients are single precision: coefficients agree to about 1e-6.
const double CoefficientTolerance = 1e-5;

void expectCoefficients(const Polynome &segment, const QList<double> &expected)
{
    const QList<double> coefficients = segment.coefs();
    ASSERT_EQ(coefficients.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(coefficients.at(i), expected.at(i), CoefficientTolerance)
            << "coefficient " << i;
}

TEST(Polynome, EvaluatesHighestPowerFirst)
{
    // 2x^3 - x^2 + 0.5x + 3 at x = 2: 16 - 4 + 1 + 3 = 16.
    const Polynome segment(QVector4D(2.0f, -1.0f, 0.5f, 3.0f));
    EXPECT_DOUBLE_EQ(segment.calc(2.0), 16.0);
    EXPECT_DOUBLE_EQ(segment.myPow(3.0, 0), 1.0);
    EXPECT_DOUBLE_EQ(segment.myPow(3.0, -2), 1.0);
    EXPECT_DOUBLE_EQ(segment.myPow(-2.0, 3), -8.0);
}

TEST(Interpolant, TwoPointsGiveTheStraightLineExtrapolatedToTheLeftOnly)
{
    const Interpolant curve({QPointF(0, 0), QPointF(1, 1)});
    // Slopes: the chord (1 - 0) / (1 - 0) = 1 at both ends.
    Interpolant builder;
    const QList<QPointF> slopes = builder.derivatives({QPointF(0, 0), QPointF(1, 1)});
    ASSERT_EQ(slopes.size(), 2);
    EXPECT_DOUBLE_EQ(slopes.at(0).y(), 1.0);
    EXPECT_DOUBLE_EQ(slopes.at(1).y(), 1.0);
    // One segment under the right end's key: 0x^3 + 0x^2 + 1x + 0.
    ASSERT_EQ(curve.segments.size(), 1);
    ASSERT_TRUE(curve.segments.contains(1.0));
    expectCoefficients(curve.segments.value(1.0), {0, 0, 1, 0});

    const struct
    {
        double x;
        double value;
    } cases[] = {
        {0.5, 0.5}, {-0.5, -0.5}, // left of the first point the first segment goes on
        {1.0, 1.0}, {1.5, 0.0}, // right of the last point nothing answers
    };
    for (const auto &c : cases)
        EXPECT_NEAR(curve.valuePointAt(c.x), c.value, 1e-6) << "x = " << c.x;
}

TEST(Interpolant, ThreePointsTakeTheirSlopesFromTheNeighbours)
{
    const QList<QPointF> points {QPointF(0, 0), QPointF(0.5, 1), QPointF(1, 0)};
    Interpolant builder;
    // First: (1 - 0) / 0.5 = 2; inner: the neighbours' chord (0 - 0) / (0 - 1) = 0; last: the
    // chord from the previous point (1 - 0) / (0.5 - 1) = -2.
    const QList<QPointF> slopes = builder.derivatives(points);
    ASSERT_EQ(slopes.size(), 3);
    EXPECT_DOUBLE_EQ(slopes.at(0).y(), 2.0);
    EXPECT_DOUBLE_EQ(slopes.at(1).y(), 0.0);
    EXPECT_DOUBLE_EQ(slopes.at(2).y(), -2.0);

    const Interpolant curve(points);
    ASSERT_EQ(curve.segments.keys(), QList<double>({0.5, 1.0}));
    // y(0) = 0, y(0.5) = 1, y'(0) = 2, y'(0.5) = 0 give -8x^3 + 4x^2 + 2x.
    expectCoefficients(curve.segments.value(0.5), {-8, 4, 2, 0});
    // -8/64 + 4/16 + 2/4 = 0.625, and the mirror image on the right.
    EXPECT_NEAR(curve.valuePointAt(0.25), 0.625, 1e-5);
    EXPECT_NEAR(curve.valuePointAt(0.75), 0.625, 1e-5);
    EXPECT_NEAR(curve.valuePointAt(0.5), 1.0, 1e-5);
}

TEST(Interpolant, TheOrderOfThePointsChangesNothingButThePointList)
{
    QList<QPointF> points {QPointF(0, 0), QPointF(0.5, 1), QPointF(1, 0)};
    const Interpolant reference(points);
    std::sort(points.begin(), points.end(), lesstThan);
    do {
        SCOPED_TRACE(testing::Message()
            << points.at(0).x() << ", " << points.at(1).x() << ", " << points.at(2).x());
        const Interpolant curve(points);
        EXPECT_EQ(curve.points, points);
        ASSERT_EQ(curve.segments.keys(), reference.segments.keys());
        for (double key : reference.segments.keys())
            expectCoefficients(curve.segments.value(key), reference.segments.value(key).coefs());
    } while (std::next_permutation(points.begin(), points.end(), lesstThan));
}

TEST(Interpolant, FewerThanTwoPointsAnswerZeroEverywhere)
{
    const Interpolant none(QList<QPointF> {});
    EXPECT_TRUE(none.segments.isEmpty());
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_EQ(none.path.elementCount(), 0);

    const Interpolant one({QPointF(0.3, 0.7)});
    EXPECT_TRUE(one.segments.isEmpty());
    // A move to the point; the line to the same point adds nothing to a painter path.
    ASSERT_GE(one.path.elementCount(), 1);
    EXPECT_TRUE(one.path.elementAt(0).isMoveTo());
    for (int i = 0; i < one.path.elementCount(); ++i)
        EXPECT_EQ(QPointF(one.path.elementAt(i)), QPointF(0.3, 0.7));
    for (double x : {-1.0, 0.0, 0.3, 0.5, 2.0}) {
        EXPECT_EQ(none.valuePointAt(x), 0.0);
        EXPECT_EQ(one.valuePointAt(x), 0.0);
    }
}

TEST(Interpolant, PointsOfOneXGiveTheRightHandSideAsCoefficients)
{
    // The slope 0 / 0 is not a number and the matrix is singular: its inverse is the identity,
    // so the segment's coefficients are (y0, y1, s0, s1).
    const Interpolant curve({QPointF(0.5, 0.25), QPointF(0.5, 0.25)});
    ASSERT_EQ(curve.segments.size(), 1);
    const QList<double> coefficients = curve.segments.value(0.5).coefs();
    ASSERT_EQ(coefficients.size(), 4);
    EXPECT_DOUBLE_EQ(coefficients.at(0), 0.25);
    EXPECT_DOUBLE_EQ(coefficients.at(1), 0.25);
    EXPECT_TRUE(std::isnan(coefficients.at(2)));
    EXPECT_TRUE(std::isnan(coefficients.at(3)));

    // Two points of one x with different heights: an infinite slope, the heights kept.
    const Interpolant steep({QPointF(0, 0), QPointF(0.5, 0.25), QPointF(0.5, 0.75)});
    ASSERT_TRUE(steep.segments.contains(0.5));
    EXPECT_EQ(steep.points.size(), 3);
}

TEST(Interpolant, ThePathStepsByAHundredthUpToARangeOfAThousand)
{
    struct Case
    {
        QList<QPointF> points;
        int minimumSegments;
        int maximumSegments;
    };
    const Case cases[] = {
        // The curves filter's 0..255: 255 / 0.01 = 25,500 steps, plus the move and the last line.
        {{QPointF(0, 0), QPointF(128, 200), QPointF(255, 255)}, 25500, 25502},
        // The gradient strip's 0..1: 100 steps.
        {{QPointF(0, 0), QPointF(1, 1)}, 100, 102},
        // A damaged stop list far apart: the step grows, the path stays bounded.
        {{QPointF(0, 0), QPointF(1e9, 1)}, 99999, Interpolant::MaxPathSegments + 2},
        // Coordinates so large that 0.01 no longer moves x: the count bound ends the walk.
        {{QPointF(1e17, 0), QPointF(1e17 + 2000, 1)}, 1, Interpolant::MaxPathSegments + 2},
    };
    for (const Case &c : cases) {
        const Interpolant curve(c.points);
        const int elements = curve.path.elementCount();
        EXPECT_GE(elements, c.minimumSegments) << c.points.last().x();
        EXPECT_LE(elements, c.maximumSegments) << c.points.last().x();
        EXPECT_EQ(QPointF(curve.path.elementAt(elements - 1)), c.points.last());
    }
}

TEST(Interpolant, NotANumberAmongThePointsStillBuilds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Interpolant curve({QPointF(nan, 0), QPointF(0, 0), QPointF(1, 1), QPointF(nan, 1)});
    EXPECT_LE(curve.path.elementCount(), Interpolant::MaxPathSegments + 2);
    EXPECT_EQ(curve.points.size(), 4);
}

TEST(Interpolant, ACopyAnswersAsTheOriginal)
{
    const Interpolant original({QPointF(0, 0), QPointF(0.5, 1), QPointF(1, 0)});
    Interpolant assigned;
    assigned = original;
    const Interpolant copied(original);
    for (double x = -0.25; x <= 1.25; x += 0.125) {
        EXPECT_EQ(assigned.valuePointAt(x), original.valuePointAt(x));
        EXPECT_EQ(copied.valuePointAt(x), original.valuePointAt(x));
    }
    EXPECT_EQ(assigned.path, original.path);
    EXPECT_EQ(copied.points, original.points);
}

// The curves filter reads one curve from its worker threads while the interface thread reads it
// too: every thread must see exactly the values one thread sees alone.
TEST(Interpolant, SeveralThreadsReadOneCurveAtOnce)
{
    QList<QPointF> points;
    for (int i = 0; i <= 8; ++i)
        points << QPointF(i * 32, (i * 97) % 256);
    const Interpolant curve(points);
    std::vector<double> expected;
    for (int i = 0; i < 4096; ++i)
        expected.push_back(curve.valuePointAt(i / 16.0));

    std::atomic<int> mismatches {0};
    std::atomic<bool> start {false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 6; ++t) {
        readers.emplace_back([&curve, &expected, &mismatches, &start, t] {
            while (!start.load())
                std::this_thread::yield();
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 4096; ++i) {
                    // Each thread walks the values from another place.
                    const int j = (i + t * 701) % 4096;
                    if (curve.valuePointAt(j / 16.0) != expected[size_t(j)])
                        ++mismatches;
                }
            }
        });
    }
    start = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Interpolant, OrderingHelpers)
{
    EXPECT_TRUE(lesstThan(QPointF(0.1, 5), QPointF(0.2, -5)));
    EXPECT_FALSE(lesstThan(QPointF(0.2, 0), QPointF(0.2, 1)));
    EXPECT_TRUE(equalsPoint(QPointF(0.5, 0), QPointF(0.519, 9)));
    EXPECT_FALSE(equalsPoint(QPointF(0.5, 0), QPointF(0.521, 0)));
}

} // namespace
