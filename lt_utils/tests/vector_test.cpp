/*
 * Checks point, vector, ray, basis, sampling and small numeric helpers against hand-worked values
 * and against properties such as round trips and right angles. The tests share no mutable state,
 * only a tolerance and two component-wise comparison helpers, so they can run in any order. Where
 * a function picks between branches, a table of cases drives a loop, with inputs chosen so that
 * the branch taken shows in the result. Degenerate input is part of what is fixed here: zero
 * lengths, NaN, parallel rays and out-of-range numbers have definite expected outcomes, so
 * changing how a helper treats them fails a test.
 */
#include "ltu_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VAZevir;

namespace {

// An absolute bound, not a relative one. Adjacent floats near 1 lie about 1.2e-7 apart, so this
// leaves some 80 steps of rounding there, but only about 20 for values between 4 and 8.
constexpr float Tolerance = 1e-5f;

// The checks are non-fatal, so one bad component does not hide the others. A failure is reported
// at the lines in here rather than at the caller, which is why several table loops add a trace. A
// NaN component fails too, since no difference from NaN is within a tolerance; expected NaNs are
// therefore tested with std::isnan.
void expectNear(const Point &p, float x, float y, float z, float tolerance = Tolerance)
{
    EXPECT_NEAR(p.x(), x, tolerance);
    EXPECT_NEAR(p.y(), y, tolerance);
    EXPECT_NEAR(p.z(), z, tolerance);
}

void expectNear(const Vector &v, float x, float y, float z, float tolerance = Tolerance)
{
    EXPECT_NEAR(v.x(), x, tolerance);
    EXPECT_NEAR(v.y(), y, tolerance);
    EXPECT_NEAR(v.z(), z, tolerance);
}

} // namespace

TEST(VectorLayout, ViewsPlainFloatStorageInPlace)
{
    // The geometry library reinterprets packed float triples as points and vectors.
    float storage[6] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    // Indexing works only while a Point is exactly three floats with no padding or hidden members:
    // points[1] must start at storage[3], which makes its y storage[4], or 5.
    Point *points = reinterpret_cast<Point *>(storage);
    const Vector *vectors = reinterpret_cast<const Vector *>(storage);
    EXPECT_EQ(points[1].y(), 5.0f);
    EXPECT_EQ(vectors[1].z(), 6.0f);
    EXPECT_EQ(points[0].data(), storage);
    // Writing through the subscript has to reach the caller's array, so the accessor must hand out
    // a reference and not a copy.
    points[1][0] = 9.0f;
    EXPECT_EQ(storage[3], 9.0f);
}

TEST(VectorArithmetic, PointAndVectorOperators)
{
    const Point a(1.0f, 2.0f, 3.0f);
    const Point b(3.0f, 2.0f, 7.0f);
    expectNear(a - b, -2.0f, 0.0f, -4.0f); // a Point, component-wise
    expectNear(a * b, 3.0f, 4.0f, 21.0f);
    expectNear(a + Vector(1.0f, 1.0f, 1.0f), 2.0f, 3.0f, 4.0f);
    expectNear(b / 2.0f, 1.5f, 1.0f, 3.5f);
    // Built from two points, a vector runs from the first to the second, b - a = (3-1, 2-2, 7-3),
    // the opposite sign to the a - b above.
    expectNear(Vector(a, b), 2.0f, 0.0f, 4.0f);
    EXPECT_FLOAT_EQ(a.distTo(b), std::sqrt(20.0f));
    // Without an argument the distance is measured from the origin: sqrt(1 + 4 + 4) = 3.
    EXPECT_FLOAT_EQ(Point(1.0f, 2.0f, 2.0f).distTo(), 3.0f);

    Vector v(1.0f, -2.0f, 2.0f);
    // A scalar is added to all three components. The checks that follow depend on this order, as v
    // keeps its new value: (2, -1, 3) is what the next product scales.
    v += 1.0f;
    expectNear(v, 2.0f, -1.0f, 3.0f);
    v *= Point(2.0f, 3.0f, 0.5f);
    expectNear(v, 4.0f, -3.0f, 1.5f);
    expectNear(-v, -4.0f, 3.0f, -1.5f);
    EXPECT_FLOAT_EQ(Vector(2.0f, 3.0f, 6.0f).magnitude(), 7.0f);
    expectNear(Vector(0.0f, 3.0f, 4.0f).normalized(), 0.0f, 0.6f, 0.8f);
}

TEST(VectorArithmetic, ExactComparisonAndNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Point p(nan, 0.0f, 0.0f);
    // NaN differs from itself, so a point holding one is unequal even to itself. A comparison by
    // tolerance, such as |a - b| > eps, would answer false here.
    EXPECT_TRUE(p != p);
    EXPECT_FALSE(Point(1.0f, 2.0f, 3.0f) != Point(1.0f, 2.0f, 3.0f));
    // The NaN sits in y this time, so a comparison that looked at x alone would be caught.
    const Vector v(0.0f, nan, 0.0f);
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != v);
    EXPECT_TRUE(Vector(1.0f, 2.0f, 3.0f) == Vector(1.0f, 2.0f, 3.0f));
}

TEST(VectorArithmetic, ZeroLengthIsNotGuarded)
{
    // The infinity explains the two NaNs below: zero times infinity has no value in IEEE
    // arithmetic. Code that may hold a zero vector has to test its length before normalising or
    // taking a cosine.
    EXPECT_EQ(rsqrt(0.0f), std::numeric_limits<float>::infinity());
    const Vector zero(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(std::isnan(zero.normalized().x()));
    EXPECT_TRUE(std::isnan(cosVectors(zero, Vector(1.0f, 0.0f, 0.0f))));
}

TEST(VectorArithmetic, ProductsAndCosines)
{
    const Vector x(1.0f, 0.0f, 0.0f);
    const Vector y(0.0f, 1.0f, 0.0f);
    expectNear(crossProduct(x, y), 0.0f, 0.0f, 1.0f);
    expectNear(
        crossProduct(Vector(1.0f, 2.0f, 3.0f), Vector(4.0f, 5.0f, 6.0f)), -3.0f, 6.0f, -3.0f);
    EXPECT_FLOAT_EQ(dotProduct(Vector(1.0f, 2.0f, 3.0f), Vector(4.0f, -5.0f, 6.0f)), 12.0f);
    // Neither argument has unit length, so both lengths must be divided out: 6 / (2 * sqrt(18)) =
    // 0.7071.
    EXPECT_NEAR(cosVectors(x * 2.0f, Vector(3.0f, 3.0f, 0.0f)), std::sqrt(0.5f), Tolerance);
    EXPECT_NEAR(cosVectors(x, Vector(-1.0f, 1.0f, 0.0f)), -std::sqrt(0.5f), Tolerance);
    // The squared form loses the sign.
    EXPECT_NEAR(cosVectors2(x, Vector(-1.0f, 1.0f, 0.0f)), 0.5f, Tolerance);
}

TEST(Vector2D, PointsAndDisplacements)
{
    const Point2D a(1.0f, 1.0f);
    const Point2D b(4.0f, 5.0f);
    // The displacement is b - a = (3, 4), giving length 5 and squared length 25. Adding it to a
    // must land on b, and subtracting it from b must return to a.
    const Vector2D d(a, b);
    EXPECT_FLOAT_EQ(d[0], 3.0f);
    EXPECT_FLOAT_EQ(d.magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(d.magnitude2(), 25.0f);
    EXPECT_FLOAT_EQ(a.distTo2(b), 25.0f);
    const Point2D moved = a + d;
    EXPECT_FLOAT_EQ(moved[0], 4.0f);
    EXPECT_FLOAT_EQ(moved[1], 5.0f);
    Point2D back = b;
    back -= d;
    EXPECT_FLOAT_EQ(back[0], 1.0f);
    EXPECT_FLOAT_EQ(back[1], 1.0f);
}

TEST(VectorRotation, KnownTurns)
{
    struct Case
    {
        float angles[3];
        float centre[3];
        Point in;
        Point expected;
    };
    // Angles are degrees about x, y and z, applied in that order. The fourth case shows the order:
    // x takes (0, 1, 0) to (0, 0, 1) and y takes that to (1, 0, 0), whereas y first would end at
    // (0, 0, 1). In the last, (2, 1, 0) is (1, 0, 0) from the centre, turns to (0, 1, 0) and is
    // moved back to (1, 2, 0).
    const Case cases[] = {
        {{90, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, // about x: y turns towards z
        {{0, 0, 90}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, // about z: x turns towards y
        {{0, 90, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, // about y: z turns towards x
        {{90, 90, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, // x first, then y
        {{0, 0, 90}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, // about a centre
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angles[0] << " " << c.angles[1] << " " << c.angles[2]);
        Point p = c.in;
        p.rotate(c.angles[0], c.angles[1], c.angles[2], c.centre[0], c.centre[1], c.centre[2]);
        expectNear(p, c.expected.x(), c.expected.y(), c.expected.z());
        // The inverse takes the same angles but must undo the axes in reverse order. For the
        // fourth case, y by -90 turns (1, 0, 0) into (0, 0, 1), then x by -90 gives (0, 1, 0).
        const Point back = p.rotatedInv(
            c.angles[0], c.angles[1], c.angles[2], c.centre[0], c.centre[1], c.centre[2]);
        expectNear(back, c.in.x(), c.in.y(), c.in.z());
    }
    // A vector turns like a point about the origin.
    expectNear(Vector(0.0f, 1.0f, 0.0f).rotated(90.0f, 90.0f, 0.0f), 1.0f, 0.0f, 0.0f);
}

TEST(VectorRotation, InverseUndoesRotationForPointsVectorsAndRays)
{
    // No angle is a multiple of 90, so all sines and cosines contribute and a swapped axis order
    // or sign cannot cancel out by luck.
    const float ax = 37.0f, ay = -52.0f, az = 113.0f;
    const float cx = 1.0f, cy = -2.0f, cz = 3.0f;

    Point p(0.5f, 4.0f, -1.5f);
    p.rotate(ax, ay, az, cx, cy, cz);
    p.rotateInv(ax, ay, az, cx, cy, cz);
    expectNear(p, 0.5f, 4.0f, -1.5f);

    Vector v(2.0f, -1.0f, 0.25f);
    v.rotate(ax, ay, az);
    // Rotation keeps length: 4 + 1 + 0.0625 = 5.0625, whose root is 2.25.
    EXPECT_NEAR(v.magnitude(), std::sqrt(5.0625f), Tolerance);
    v.rotateInv(ax, ay, az);
    expectNear(v, 2.0f, -1.0f, 0.25f);

    const Ray ray(Point(1.0f, 2.0f, 3.0f), Vector(0.0f, 3.0f, 4.0f));
    const Ray turned = ray.rotated(ax, ay, az, cx, cy, cz);
    // Origin turns about the centre, the direction as a vector, with no normalisation.
    const Point origin = ray.origin.rotated(ax, ay, az, cx, cy, cz);
    expectNear(turned.origin, origin.x(), origin.y(), origin.z());
    EXPECT_NEAR(turned.direction.magnitude(), 5.0f, Tolerance);
    const Ray back = turned.rotatedInv(ax, ay, az, cx, cy, cz);
    expectNear(back.origin, 1.0f, 2.0f, 3.0f);
    expectNear(back.direction, 0.0f, 3.0f, 4.0f);
}

TEST(VectorRay, FromTwoPointsKeepsUnnormalisedDirection)
{
    // The ray parameter counts multiples of the direction, not distance: 0 is the first point, 1
    // the second, and 0.5 gives x = 1 + 0.5 * 2 = 2.
    const Ray r(Point(1.0f, 2.0f, 3.0f), Point(3.0f, 2.0f, 3.0f));
    expectNear(r.direction, 2.0f, 0.0f, 0.0f);
    expectNear(r(0.5f), 2.0f, 2.0f, 3.0f);
}

TEST(VectorIntersection, PerpendicularFootAndLineDistance)
{
    const Ray r(Point(1.0f, 0.0f, 0.0f), Vector(2.0f, 0.0f, 0.0f));
    // The offset (2, 5, -1) dotted with the direction is 4, and dividing by the squared length 4
    // gives parameter 1, hence x = 1 + 2 = 3. Leaving out that division would give x = 9.
    expectNear(intersectionPlane(r, Point(3.0f, 5.0f, -1.0f)), 3.0f, 0.0f, 0.0f);

    const Line l(Point(-1.0f, 0.0f, 0.0f), Point(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(distPointToLine(Point(2.0f, 3.0f, 4.0f), l), 5.0f, Tolerance);
    // Two equal points define no direction, so the distance comes out as NaN and not as the
    // distance to that point.
    const Line degenerate(Point(1.0f, 1.0f, 1.0f), Point(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(std::isnan(distPointToLine(Point(0.0f, 0.0f, 0.0f), degenerate)));
}

TEST(VectorIntersection, RayPlane)
{
    const Point onPlane(0.0f, 0.0f, 2.0f);
    const Vector normal(0.0f, 0.0f, 1.0f);
    float t = 0.0f;

    // The direction has length 2, so the parameter is (2 - 6) / -2 = 2 although the distance
    // travelled is 4.
    const Ray down(Point(1.0f, 1.0f, 6.0f), Vector(0.0f, 0.0f, -2.0f));
    expectNear(rayPlaneIntersection(down, onPlane, normal, &t), 1.0f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);

    // Behind the origin: the negative parameter is still a hit.
    const Ray up(Point(1.0f, 1.0f, 6.0f), Vector(0.0f, 0.0f, 1.0f));
    expectNear(rayPlaneIntersection(up, onPlane, normal, &t), 1.0f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(t, -4.0f);

    // A parallel ray has no hit: the ray's origin is returned and t gets a fixed large value. That
    // value is not applied to the point, or x would be 1000001. The parameter pointer may be null,
    // as the last call shows.
    const Ray parallel(Point(1.0f, 1.0f, 6.0f), Vector(1.0f, 0.0f, 0.0f));
    expectNear(rayPlaneIntersection(parallel, onPlane, normal, &t), 1.0f, 1.0f, 6.0f);
    EXPECT_FLOAT_EQ(t, 1000000.0f);
    expectNear(rayPlaneIntersection(parallel, onPlane, normal, nullptr), 1.0f, 1.0f, 6.0f);
}

TEST(VectorIntersection, MainPlaneFollowsSteepestAxisWithStrictTies)
{
    struct Case
    {
        Ray ray;
        Point expected;
    };
    // The ray is cut with the coordinate plane across its largest direction component by
    // magnitude. First case: x leads, t = -4 / 2 = -2, so y and z become -2. In the second, y is
    // chosen and t = -2 gives (-1, 0, 2); choosing x would give (0, 1, 2.5).
    const Case cases[] = {
        {Ray(Point(4.0f, 0.0f, 0.0f), Vector(2.0f, 1.0f, 1.0f)), Point(0.0f, -2.0f, -2.0f)},
        // A tie between x and y does not select x.
        {Ray(Point(1.0f, 2.0f, 3.0f), Vector(1.0f, 1.0f, 0.5f)), Point(-1.0f, 0.0f, 2.0f)},
        // Three equal magnitudes fall through to z.
        {Ray(Point(1.0f, 1.0f, 2.0f), Vector(1.0f, -1.0f, 1.0f)), Point(-1.0f, 3.0f, 0.0f)},
    };
    for (const Case &c : cases) {
        const Point hit = intersectionMainPlane(c.ray);
        expectNear(hit, c.expected.x(), c.expected.y(), c.expected.z());
    }
}

TEST(VectorIntersection, PlaneCoordinatesOfTheHit)
{
    Vector out(7.0f, 7.0f, 7.0f);
    const Ray down(Point(2.0f, 3.0f, 10.0f), Vector(0.0f, 0.0f, -1.0f));
    // The hit is (2, 3, 5) at parameter 5. The first two outputs measure from the hit back to the
    // plane's point, hence -2 and -3, and the third is the ray parameter. The assertion is fatal
    // because the output means nothing after a miss.
    ASSERT_TRUE(planeIntersectPos(
        out, down, Point(0.0f, 0.0f, 5.0f), Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f)));
    expectNear(out, -2.0f, -3.0f, 5.0f);

    // Skewed spanning vectors: p - hit = out.x * u + out.y * v.
    const Ray skew(Point(3.0f, 1.0f, 4.0f), Vector(0.0f, 0.0f, -2.0f));
    // The hit is (3, 1, 0), so (-3, -1, 0) must be split into the two vectors: y = -1 and then x =
    // -3 + 1 = -2. Plain dot products would give x = -3, which is right only for perpendicular
    // unit vectors.
    ASSERT_TRUE(planeIntersectPos(
        out, skew, Point(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 0.0f)));
    expectNear(out, -2.0f, -1.0f, 2.0f);

    // Values no hit would leave by chance, so the check after the refused call proves that the
    // output was not touched.
    out.set(7.0f, 7.0f, 7.0f);
    const Ray parallel(Point(0.0f, 0.0f, 1.0f), Vector(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(planeIntersectPos(out, parallel, Point(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f),
        Vector(0.0f, 1.0f, 0.0f)));
    expectNear(out, 7.0f, 7.0f, 7.0f);
}

TEST(VectorFrames, TangentsFromNormal)
{
    Vector t1, t2;
    // With x and y equal the first branch gives (-z, 0, x) = (-2, 0, 0). The second tangent is
    // normal x first, and nothing is normalised, so its length is 2 * 2 = 4.
    tangentsFromNormal(Vector(0.0f, 0.0f, 2.0f), t1, t2);
    expectNear(t1, -2.0f, 0.0f, 0.0f);
    expectNear(t2, 0.0f, -4.0f, 0.0f);

    const Vector n(0.0f, 2.0f, 1.0f); // |x| < |y|: the other branch
    tangentsFromNormal(n, t1, t2);
    expectNear(t1, 0.0f, 1.0f, -2.0f);
    expectNear(t2, -5.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(dotProduct(n, t1), 0.0f);
}

TEST(VectorFrames, BuildBasisIsOrthonormalAndRightHanded)
{
    const Vector normals[] = {Vector(0.0f, 0.0f, 3.0f), Vector(1.0f, 2.0f, 2.0f),
        Vector(-4.0f, 1.0f, 0.5f), Vector(0.0f, -1.0f, 0.0f)};
    for (const Vector &n : normals) {
        Vector basis[3];
        buildBasis(basis, n);
        const Vector w = n / n.magnitude();
        expectNear(basis[2], w.x(), w.y(), w.z());
        // The wrapped index covers the pairs 0-1, 1-2 and 2-0.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(basis[i].magnitude(), 1.0f, Tolerance);
            EXPECT_NEAR(dotProduct(basis[i], basis[(i + 1) % 3]), 0.0f, Tolerance);
        }
        // Unit lengths and right angles hold for a left-handed basis too; only the sign of this
        // product tells them apart.
        const Vector c = crossProduct(basis[0], basis[1]);
        expectNear(c, w.x(), w.y(), w.z());
        expectNear(buildVectorFromBasis(basis, 0.0f, 0.0f, 2.0f), 2.0f * w.x(), 2.0f * w.y(),
            2.0f * w.z());
    }
}

TEST(VectorFrames, BuildBasisFirstVectorByTheLargerOfXAndY)
{
    struct Case
    {
        Vector axis;
        Vector first;
        Vector second;
    };
    // w = the unit axis. |w.x| >= |w.y|: first = (-w.z, 0, w.x) / sqrt(w.x^2 + w.z^2); otherwise
    // first = (0, w.z, -w.y) / sqrt(w.y^2 + w.z^2); second = w x first.
    // (0, 0, 3): w = (0, 0, 1), tie -> first (-1, 0, 0), second (0, 0, 1) x (-1, 0, 0) = (0, -1,
    // 0). (0, 2, 0): w = (0, 1, 0) -> first (0, 0, -1), second (0, 1, 0) x (0, 0, -1) = (-1, 0, 0).
    // (3, 0, 4): w = (0.6, 0, 0.8) -> first (-0.8, 0, 0.6), second = (0, -1, 0).
    // (0, 3, -4): w = (0, 0.6, -0.8) -> first (0, -0.8, -0.6), second = (-1, 0, 0).
    const Case cases[] = {{Vector(0, 0, 3), Vector(-1, 0, 0), Vector(0, -1, 0)},
        {Vector(0, 2, 0), Vector(0, 0, -1), Vector(-1, 0, 0)},
        {Vector(3, 0, 4), Vector(-0.8f, 0, 0.6f), Vector(0, -1, 0)},
        {Vector(0, 3, -4), Vector(0, -0.8f, -0.6f), Vector(-1, 0, 0)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.axis.x() << " " << c.axis.y() << " " << c.axis.z());
        Vector basis[3];
        buildBasis(basis, c.axis);
        expectNear(basis[0], c.first.x(), c.first.y(), c.first.z());
        expectNear(basis[1], c.second.x(), c.second.y(), c.second.z());
        const Vector w = c.axis / c.axis.magnitude();
        expectNear(basis[2], w.x(), w.y(), w.z());
        // a * first + b * second + c * axis.
        const Vector v = buildVectorFromBasis(basis, 2.0f, -1.0f, 0.5f);
        // For axis (3, 0, 4) this is (-1.6, 0, 1.2) + (0, 1, 0) + (0.3, 0, 0.4) = (-1.3, 1, 1.6).
        // Unequal weights make swapped basis vectors visible.
        const Vector expected = c.first * 2.0f - c.second + w * 0.5f;
        expectNear(v, expected.x(), expected.y(), expected.z());
    }
}

TEST(VectorSampling, PowerCosineDirectionAboutAnAxis)
{
    struct Case
    {
        float exponent;
        float a;
        float b;
        bool withReference;
        Vector expected;
    };
    // Axis (0, 0, 2): basis (-1, 0, 0), (0, -1, 0), (0, 0, 1). c = max(b, 0.0001)^p,
    // s = sqrt(1 - c^2), phi = 2 pi a; result s cos(phi) first + s sin(phi) second + c axis.
    // p 2, a 0.25, b 0.5: c = 0.25, s = sqrt(0.9375) = 0.968246: (0, -0.968246, 0.25); the
    // reference (0, 1, 0) lies on its negative side, so the tangential part is negated:
    // (0, 0.968246, 0.25). p 0.5, a 0, b 0 (clamped to 0.0001): c = 0.01, s = 0.99995:
    // (-0.99995, 0, 0.01). p 1, a 0.5, b 0.6: c = 0.6, s = 0.8: (0.8, 0, 0.6) (cos pi = -1).
    const Case cases[] = {{2.0f, 0.25f, 0.5f, false, Vector(0, -0.968246f, 0.25f)},
        {2.0f, 0.25f, 0.5f, true, Vector(0, 0.968246f, 0.25f)},
        {0.5f, 0.0f, 0.0f, false, Vector(-0.99995f, 0, 0.01f)},
        {1.0f, 0.5f, 0.6f, false, Vector(0.8f, 0, 0.6f)}};
    const Vector reference(0, 1, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.exponent << " " << c.a << " " << c.b);
        const Vector v = genNCosineDistVec(
            Vector(0, 0, 2), c.exponent, c.a, c.b, c.withReference ? &reference : nullptr);
        expectNear(v, c.expected.x(), c.expected.y(), c.expected.z());
    }
}

TEST(VectorSampling, CosineDirectionsAboutZ)
{
    // Zero is raised to 0.0001 before the root, so z is 0.01 and the direction never lies quite in
    // the plane.
    expectNear(genCosineDistVec(0.0f, 0.0f), std::sqrt(0.9999f), 0.0f, 0.01f);
    // NaN must end at the same lower bound. The operand order of a clamp matters here:
    // std::max(0.0001f, NaN) returns the bound, while the swapped call returns NaN.
    const Vector fromNaN = genCosineDistVec(0.0f, std::numeric_limits<float>::quiet_NaN());
    expectNear(fromNaN, std::sqrt(0.9999f), 0.0f, 0.01f);

    // A quarter turn puts the whole horizontal part on y: z = sqrt(0.36) = 0.6 and y = sqrt(1 -
    // 0.36) = 0.8.
    const Vector quarter = genCosineDistVec(0.25f, 0.36f);
    expectNear(quarter, 0.0f, 0.8f, 0.6f);

    // Exponent 1 is the n = 0 lobe: z = v.
    const Vector uniform = genNCosineDistVec(1.0f, 0.5f, 0.36f);
    expectNear(uniform, -std::sqrt(1.0f - 0.36f * 0.36f), 0.0f, 0.36f);
    EXPECT_NEAR(genNCosineDistVec(0.5f, 0.3f, 0.64f).z(), 0.8f, Tolerance);
}

TEST(VectorSampling, DirectionsAboutANormalAndTheReferenceFlip)
{
    const Vector n(1.0f, 2.0f, 2.0f);
    const Vector unitN = n / 3.0f;
    const Vector plain = genCosineDistVec(n, 0.1f, 0.36f, nullptr);
    EXPECT_NEAR(plain.magnitude(), 1.0f, Tolerance);
    EXPECT_NEAR(dotProduct(plain, unitN), 0.6f, Tolerance);

    // A reference that the sample faces away from turns the tangential part half a turn.
    const Vector tangential = plain - unitN * 0.6f;
    // The sample's dot product with this reference is minus the squared tangential length, -(1 -
    // 0.36) = -0.64, which triggers the flip; afterwards it is +0.64.
    const Vector ref = -tangential;
    const Vector flipped = genCosineDistVec(n, 0.1f, 0.36f, &ref);
    const Vector expected = unitN * 0.6f - tangential;
    expectNear(flipped, expected.x(), expected.y(), expected.z());

    // A reference the sample already agrees with changes nothing.
    const Vector same = genCosineDistVec(n, 0.1f, 0.36f, &plain);
    expectNear(same, plain.x(), plain.y(), plain.z());

    // The flip is done once, without testing again: a reference behind the surface keeps the
    // flipped direction although it still faces away.
    const Vector behind = -unitN;
    const Vector once = genNCosineDistVec(n, 1.0f, 0.1f, 0.36f, &behind);
    const Vector onceTangential = genNCosineDistVec(n, 1.0f, 0.1f, 0.36f, nullptr) - unitN * 0.36f;
    const Vector onceExpected = unitN * 0.36f - onceTangential;
    expectNear(once, onceExpected.x(), onceExpected.y(), onceExpected.z());
    // The flip leaves the part along the normal alone, so this product is -0.36 both before and
    // after it.
    EXPECT_LT(dotProduct(once, behind), 0.0f);
}

TEST(VectorNumeric, EaseInOutQuadratic)
{
    struct Case
    {
        float t;
        float expected;
    };
    // The curve rises from 0 at t = 0 to 1 at the first edge, 0.01, holds until the second, 0.1,
    // and falls to 0 at t = 1. The halves lie midway along the ramps: 0.005, and 0.1 + 0.9 / 2 =
    // 0.55. Outside 0 to 1 the result is 0.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.005f, 0.5f}, {0.01f, 1.0f}, {0.05f, 1.0f},
        {0.1f, 1.0f}, {0.55f, 0.5f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
    for (const Case &c : cases)
        EXPECT_NEAR(easeInOutQuadratic(0.01f, 0.1f, c.t), c.expected, 1e-4f) << "t = " << c.t;
}

TEST(VectorNumeric, QuantizeValue5)
{
    struct Case
    {
        float in;
        float expected;
    };
    // Values snap to 1, 5 or 10 times a power of ten. 2.9 goes down to 1 but 3 already goes up to
    // 5; 40 is 4 tens and gives 50, and 0.02 gives 0.01. Negative, very small and very large
    // inputs yield 1.
    const Case cases[] = {{0.8f, 1.0f}, {2.9f, 1.0f}, {3.0f, 5.0f}, {8.0f, 10.0f}, {0.5f, 0.5f},
        {40.0f, 50.0f}, {0.00005f, 1.0f}, {20000.0f, 1.0f}, {0.02f, 0.01f}, {-3.0f, 1.0f}};
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(quantizeValue5(c.in), c.expected) << "v = " << c.in;
    EXPECT_FLOAT_EQ(quantizeValue5(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(VectorNumeric, CompactString)
{
    struct Case
    {
        float value;
        int precision;
        const char *expected;
    };
    // Trailing zeros and a bare decimal point are dropped after rounding to the precision, which
    // counts decimals: 120 at one decimal keeps its own zero. A negative value that rounds to zero
    // loses its sign too, so -0.0004 gives 0 and not -0.
    const Case cases[] = {
        {2.5f, 3, "2.5"},
        {3.0f, 3, "3"},
        {100.0f, 3, "100"},
        {-0.0004f, 3, "0"},
        {1.23456f, 3, "1.235"},
        {-1.5f, 3, "-1.5"},
        {0.0f, 3, "0"},
        {120.0f, 1, "120"},
        // Without a decimal point no zero may be stripped.
        {100.0f, 0, "100"},
        {20.0f, 0, "20"},
        {-0.4f, 0, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ieeefToCompactString(c.value, c.precision), QString::fromLatin1(c.expected))
            << c.value << " at precision " << c.precision;
}
