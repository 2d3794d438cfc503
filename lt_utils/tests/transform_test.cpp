/*
 * Checks how transform components (scale, shear, mirror, rotation, pivot, translation) become 3x4
 * matrices, how those matrices map points, vectors, normals and rays, and how components are
 * recovered from a matrix. ComposedTransform holds the components with rotation in degrees, while
 * extractRotationAngles answers in radians. AffineTransform pairs the object-to-world matrix with
 * its inverse and keeps the scale apart, so that callers can leave it out. The expected values are
 * small cases worked out by hand or products that must come back to the identity.
 */
#include "ltu_transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VAZevir;

namespace {

constexpr float Tolerance = 1e-5f;
constexpr float DegreesToRadians = 0.017453292f;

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

// The fourth column is the translation, so it has to be zero as well; the bottom row 0, 0, 0, 1 is
// implied and not stored.
void expectIdentity(const float (&m)[3][4], float tolerance = Tolerance)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, tolerance) << "at " << i << ", " << j;
}

void expectDiagonal(const float (&m)[3][4], float x, float y, float z)
{
    const float diagonal[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m[i][j], i == j ? diagonal[i] : 0.0f, Tolerance) << "at " << i << ", " << j;
}

// Angles are in degrees; the other components keep their defaults, which add nothing to the
// matrix.
ComposedTransform rotationOnly(float ax, float ay, float az)
{
    ComposedTransform t;
    t.rotation[0] = ax;
    t.rotation[1] = ay;
    t.rotation[2] = az;
    return t;
}

} // namespace

TEST(TransformBasics, DefaultIsIdentity)
{
    const ComposedTransform t;
    float m[3][4], inv[3][4];
    composedTransToMatrix(m, t);
    composedTransToMatrixInv(inv, t);
    // A tolerance of 0 demands exact ones and zeros, so default components may not pick up any
    // rounding.
    expectIdentity(m, 0.0f);
    expectIdentity(inv, 0.0f);

    const AffineTransform affine(t);
    EXPECT_FALSE(affine.scaled);
    EXPECT_TRUE(affine.identity());
    const AffineTransform plain;
    EXPECT_TRUE(plain.identity());
    expectIdentity(plain.inverse.values, 0.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plain.scale[i], 1.0f);
        EXPECT_EQ(plain.invScale[i], 1.0f);
    }
}

TEST(TransformBasics, ScaleMirrorAndTheScaledFlag)
{
    ComposedTransform doubled;
    doubled.scale[0] = 2.0f;
    const AffineTransform a(doubled);
    expectDiagonal(a.matrix.values, 2.0f, 1.0f, 1.0f);
    expectDiagonal(a.inverse.values, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(a.scaled);
    EXPECT_FALSE(a.identity());
    EXPECT_FLOAT_EQ(a.scale[0], 2.0f);
    EXPECT_FLOAT_EQ(a.scale[1], 1.0f);
    EXPECT_FLOAT_EQ(a.invScale[0], 0.5f);
    EXPECT_FLOAT_EQ(a.invScale[2], 1.0f);
    float gl[16];
    // With true the scale is divided out of the columns, which leaves the unit matrix here; with
    // false the stretch by 2 stays in gl[0].
    a.getGlMatrix(gl, true);
    const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(gl[i], unit[i], Tolerance) << i;
    a.getGlMatrix(gl, false);
    EXPECT_FLOAT_EQ(gl[0], 2.0f);

    // Within 0.998 ... 1.002 of squared length a column counts as unscaled.
    ComposedTransform almost;
    // 1.0004 squared is 1.0008, inside that band, so the scale is reported as exactly 1. The
    // matrix is also only 0.0004 away from the identity, which identity() accepts.
    almost.scale[0] = 1.0004f;
    const AffineTransform b(almost);
    EXPECT_FALSE(b.scaled);
    EXPECT_TRUE(b.identity());
    EXPECT_EQ(b.scale[0], 1.0f);

    ComposedTransform mirrored;
    // A mirrored column still has length 1, so the scaled flag stays off, yet the matrix is not
    // the identity. Code that treats an unscaled transform as a pure rotation would miss the flip.
    mirrored.mirror[0] = 1;
    const AffineTransform c(mirrored);
    expectDiagonal(c.matrix.values, -1.0f, 1.0f, 1.0f);
    expectDiagonal(c.inverse.values, -1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(c.scaled);
    EXPECT_FALSE(c.identity());
}

TEST(TransformBasics, IdentityToleranceCoversTranslation)
{
    ComposedTransform t;
    // The two values bracket the tolerance of identity(): a shift of 0.0005 is ignored, one of
    // 0.002 is not.
    t.translation[1] = 0.0005f;
    EXPECT_TRUE(AffineTransform(t).identity());
    t.translation[1] = 0.002f;
    EXPECT_FALSE(AffineTransform(t).identity());
}

TEST(TransformMapping, PointsVectorsAndRays)
{
    ComposedTransform turn = rotationOnly(0.0f, 0.0f, 90.0f);
    // The turn goes around the pivot: (2, 0, 0) is (1, 0, 0) away from it, a quarter turn makes
    // that (0, 1, 0), and adding the pivot back gives (1, 1, 0).
    turn.pivot = Point(1.0f, 0.0f, 0.0f);
    const AffineTransform a(turn);
    const Point world = a.toWorld(Point(2.0f, 0.0f, 0.0f));
    expectNear(world, 1.0f, 1.0f, 0.0f);
    expectNear(a.toObject(world), 2.0f, 0.0f, 0.0f);

    ComposedTransform grow;
    grow.scale[0] = grow.scale[1] = grow.scale[2] = 2.0f;
    grow.pivot = Point(1.0f, 1.0f, 1.0f);
    grow.translation[0] = 1.0f;
    grow.translation[1] = 2.0f;
    grow.translation[2] = 3.0f;
    const AffineTransform b(grow);
    Point p(2.0f, 1.0f, 1.0f);
    b.toWorld(p);
    // The offset from the pivot, (1, 0, 0), doubles to (2, 0, 0); adding the pivot (1, 1, 1) and
    // the translation (1, 2, 3) gives (4, 3, 4).
    expectNear(p, 4.0f, 3.0f, 4.0f);
    b.toObject(p);
    expectNear(p, 2.0f, 1.0f, 1.0f);

    // Vectors skip the translation; ray directions are not renormalised.
    expectNear(b.toWorld(Vector(1.0f, 0.0f, 0.0f)), 2.0f, 0.0f, 0.0f);
    Ray r(Point(2.0f, 1.0f, 1.0f), Vector(0.0f, 1.0f, 0.0f));
    b.toWorld(r);
    expectNear(r.origin, 4.0f, 3.0f, 4.0f);
    expectNear(r.direction, 0.0f, 2.0f, 0.0f);
    // The cast to const picks the overload that returns a new ray; r itself must stay in world
    // space for the check of r(0.5) below.
    const Ray back = b.toObject(static_cast<const Ray &>(r));
    expectNear(back.origin, 2.0f, 1.0f, 1.0f);
    expectNear(back.direction, 0.0f, 1.0f, 0.0f);
    // The parameter of a point on the ray is the same in both spaces.
    expectNear(r(0.5f), 4.0f, 4.0f, 4.0f);
    expectNear(b.toWorld(back(0.5f)), 4.0f, 4.0f, 4.0f);
}

TEST(TransformMapping, NormalsAndUnscaledObjectSpace)
{
    ComposedTransform stretch;
    stretch.scale[0] = 2.0f;
    stretch.translation[0] = 1.0f;
    const AffineTransform a(stretch);

    // Normals go through the transposed inverse, so that they stay perpendicular to the surface.
    // The tangent (1, -1, 0) becomes (2, -1, 0), and its dot product with (0.5, 1, 0) is 1 - 1 =
    // 0. The result is not brought back to unit length.
    expectNear(a.normalToWorld(Vector(1.0f, 1.0f, 0.0f)), 0.5f, 1.0f, 0.0f);
    Vector n(1.0f, 1.0f, 0.0f);
    a.normalToWorld(n);
    expectNear(n, 0.5f, 1.0f, 0.0f);
    // The origin maps as a point, 2 * 1 + 1 = 3, and only the direction maps as a normal.
    const Ray normalRay = a.normalToWorld(Ray(Point(1.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 0.0f)));
    expectNear(normalRay.origin, 3.0f, 0.0f, 0.0f);
    expectNear(normalRay.direction, 0.5f, 1.0f, 0.0f);

    // The world point (5, 0, 0) is object point (2, 0, 0); without the object's scale it lies 4
    // world units along the object's x axis.
    Point p(5.0f, 0.0f, 0.0f);
    a.toObjectNoScale(p);
    expectNear(p, 4.0f, 0.0f, 0.0f);
    // There is no rotation here and the scale is left out, so the vector comes back unchanged.
    expectNear(a.toObjectNoScale(Vector(2.0f, 3.0f, 0.0f)), 2.0f, 3.0f, 0.0f);

    const AffineTransform unscaled(rotationOnly(0.0f, 0.0f, 90.0f));
    Point q(0.0f, 2.0f, 0.0f);
    unscaled.toObjectNoScale(q);
    expectNear(q, 2.0f, 0.0f, 0.0f);
}

TEST(TransformMapping, ShearWithScaleStaysInvertible)
{
    // Shear of y by x together with a scale on x: the world-to-object matrix must undo the
    // object-to-world one exactly, also where shear meets scales other than 1 and mirroring.
    ComposedTransform sheared;
    sheared.scale[0] = 2.0f;
    // This entry adds half of the object's x to y. It uses x before scaling: the point (1, 0, 0)
    // gets y = 0.5 * 1, not 0.5 * 2.
    sheared.shear[2] = 0.5f;
    const AffineTransform a(sheared);
    const Point world = a.toWorld(Point(1.0f, 0.0f, 0.0f));
    expectNear(world, 2.0f, 0.5f, 0.0f);
    expectNear(a.toObject(world), 1.0f, 0.0f, 0.0f);

    ComposedTransform full;
    full.scale[0] = 2.0f;
    full.scale[1] = 0.5f;
    full.scale[2] = 3.0f;
    full.mirror[1] = 1;
    const float shear[6] = {0.3f, -0.2f, 0.4f, 0.1f, -0.5f, 0.25f};
    for (int k = 0; k < 6; ++k)
        full.shear[k] = shear[k];
    full.rotation[0] = 20.0f;
    full.rotation[1] = -35.0f;
    full.rotation[2] = 110.0f;
    full.translation[0] = 4.0f;
    full.translation[2] = -1.0f;
    full.pivot = Point(1.0f, 2.0f, -3.0f);
    // Both matrices are built from the components, the second with the inverse flag set, so a
    // change to the order of the parts in one direction has to be matched in the other.
    // Multiplying them exposes a mismatch.
    const TransformMatrix forward(full, false);
    const TransformMatrix inverse(full, true);
    expectIdentity((forward * inverse).values, 1e-5f);
    expectIdentity((inverse * forward).values, 1e-5f);
}

TEST(TransformMatrix, ProductAppliesRightFactorFirst)
{
    ComposedTransform move;
    move.translation[0] = 1.0f;
    const ComposedTransform turn = rotationOnly(0.0f, 0.0f, 90.0f);

    // The turn takes (1, 0, 0) to (0, 1, 0) and the move then gives (1, 1, 0); the other order
    // would end at (0, 2, 0).
    const TransformMatrix product = TransformMatrix(move, false) * turn;
    const AffineTransform a(product, TransformMatrix());
    expectNear(a.toWorld(Point(1.0f, 0.0f, 0.0f)), 1.0f, 1.0f, 0.0f);

    TransformMatrix inPlace;
    inPlace = move;
    inPlace *= TransformMatrix(turn, false);
    float threeArgument[3][4];
    multiplyAffineMatrix(
        threeArgument, TransformMatrix(move, false).values, TransformMatrix(turn, false).values);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // Compared exactly: the operator, the in-place form and the three-argument function
            // must give identical floats, not just close ones.
            EXPECT_EQ(inPlace.values[i][j], product.values[i][j]);
            EXPECT_EQ(threeArgument[i][j], product.values[i][j]);
        }

    // A translation is carried through the left factor's linear part.
    const TransformMatrix turnThenMove
        = TransformMatrix(turn, false) * TransformMatrix(move, false);
    EXPECT_NEAR(turnThenMove.values[0][3], 0.0f, Tolerance);
    EXPECT_NEAR(turnThenMove.values[1][3], 1.0f, Tolerance);
}

TEST(TransformMatrix, GlMatrixIsColumnMajor)
{
    ComposedTransform t = rotationOnly(0.0f, 0.0f, 90.0f);
    t.scale[0] = 2.0f;
    t.translation[0] = 1.0f;
    t.translation[1] = 2.0f;
    t.translation[2] = 3.0f;
    const AffineTransform a(t);
    float gl[16];
    // Element column * 4 + row holds each entry, so the translation sits in 12 to 14 and the
    // implied bottom row in 3, 7, 11 and 15.
    a.matrix.getGlMatrix(gl);
    // Column 0 is the object's x axis in world space: turned to +y and stretched.
    EXPECT_NEAR(gl[0], 0.0f, Tolerance);
    EXPECT_NEAR(gl[1], 2.0f, Tolerance);
    EXPECT_NEAR(gl[4], -1.0f, Tolerance);
    EXPECT_FLOAT_EQ(gl[12], 1.0f);
    EXPECT_FLOAT_EQ(gl[13], 2.0f);
    EXPECT_FLOAT_EQ(gl[14], 3.0f);
    EXPECT_EQ(gl[3], 0.0f);
    EXPECT_EQ(gl[7], 0.0f);
    EXPECT_EQ(gl[11], 0.0f);
    EXPECT_EQ(gl[15], 1.0f);

    // Only the stretch is removed: column 0 shrinks from length 2 to 1, while the turn and the
    // translation stay.
    a.getGlMatrixNoScale(gl);
    EXPECT_NEAR(gl[1], 1.0f, Tolerance);
    EXPECT_NEAR(gl[4], -1.0f, Tolerance);
    EXPECT_FLOAT_EQ(gl[13], 2.0f);
}

TEST(TransformDecomposition, TwoEulerSolutions)
{
    float m[3][4];
    composedTransToMatrix(m, rotationOnly(10.0f, 20.0f, 30.0f));
    float out[2][3];
    ASSERT_EQ(extractRotationAngles(m, out), 2);
    const float first[3] = {10.0f, 20.0f, 30.0f};
    // The same rotation written the other way: x and z moved by 180 degrees and y replaced by 180
    // - y, so 10, 20, 30 becomes -170, 160, -150.
    const float second[3] = {-170.0f, 160.0f, -150.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[0][i], first[i] * DegreesToRadians, 1e-5f);
        EXPECT_NEAR(out[1][i], second[i] * DegreesToRadians, 1e-5f);
    }
}

TEST(TransformDecomposition, GimbalLockKeepsThePresetZ)
{
    float m[3][4];
    composedTransToMatrix(m, rotationOnly(30.0f, 90.0f, 0.0f));
    // In the lock the z of the first solution is an input, so it has to be set before the call.
    float out[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    ASSERT_EQ(extractRotationAngles(m, out), 1);
    EXPECT_FLOAT_EQ(out[0][1], 1.5707964f);
    EXPECT_NEAR(out[0][0], 30.0f * DegreesToRadians, 1e-5f);

    // Any preset z reproduces the matrix, on both sides of the lock.
    struct Case
    {
        float ax, ay, az;
        float presetZ;
    };
    const Case cases[] = {
        {30.0f, 90.0f, 0.0f, 0.7f}, {-40.0f, -90.0f, 25.0f, -1.1f}, {10.0f, -90.0f, -60.0f, 0.0f}};
    for (const Case &c : cases) {
        composedTransToMatrix(m, rotationOnly(c.ax, c.ay, c.az));
        // At y = 90 only x - z matters, and at y = -90 only x + z. In the first case 0.7 radians
        // is 40.1 degrees, so x has to come back as 70.1 instead of 30. That is why the rebuilt
        // matrix is compared and not the angles.
        out[0][2] = c.presetZ;
        ASSERT_EQ(extractRotationAngles(m, out), 1);
        EXPECT_FLOAT_EQ(out[0][2], c.presetZ);
        float rebuilt[3][4];
        composedTransToMatrix(rebuilt,
            rotationOnly(out[0][0] / DegreesToRadians, out[0][1] / DegreesToRadians,
                out[0][2] / DegreesToRadians));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(rebuilt[i][j], m[i][j], 1e-4f) << c.ax << " " << c.ay;
    }
}

// The angles describe the rotation alone: scale and mirror-free stretch of the columns do not
// change them, on either side of the gimbal lock.
TEST(TransformDecomposition, ScaledMatricesGiveTheirRotation)
{
    struct Case
    {
        float ax, ay, az;
        float sx, sy, sz;
        int solutions;
    };
    const Case cases[] = {
        {10.0f, 20.0f, 30.0f, 2.0f, 3.0f, 4.0f, 2}, {-35.0f, 50.0f, 120.0f, 0.25f, 1.0f, 7.0f, 2},
        {30.0f, 90.0f, 0.0f, 5.0f, 0.5f, 2.0f, 1}, // locked: x comes back with the preset z 0
    };
    for (const Case &c : cases) {
        ComposedTransform t = rotationOnly(c.ax, c.ay, c.az);
        t.scale[0] = c.sx;
        t.scale[1] = c.sy;
        t.scale[2] = c.sz;
        // A translation must have no influence on the angles.
        t.translation[0] = 9.0f;
        float m[3][4];
        composedTransToMatrix(m, t);
        float out[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
        ASSERT_EQ(extractRotationAngles(m, out), c.solutions) << c.ax << " " << c.ay;
        // The first solution is the one with y between -90 and 90 degrees, as in these cases, so
        // it can be compared with the input directly.
        EXPECT_NEAR(out[0][0], c.ax * DegreesToRadians, 1e-4f) << c.ax << " " << c.ay;
        EXPECT_NEAR(out[0][1], c.ay * DegreesToRadians, 1e-4f) << c.ax << " " << c.ay;
        EXPECT_NEAR(out[0][2], c.az * DegreesToRadians, 1e-4f) << c.ax << " " << c.ay;
    }
}

TEST(TransformDecomposition, MatrixBackToComponents)
{
    ComposedTransform original = rotationOnly(10.0f, 20.0f, 30.0f);
    original.scale[0] = 2.0f;
    original.scale[1] = 3.0f;
    original.scale[2] = 4.0f;
    original.translation[0] = 5.0f;
    original.translation[1] = 6.0f;
    original.translation[2] = 7.0f;
    float m[3][4];
    composedTransToMatrix(m, original);

    ComposedTransform t;
    matrixToComposedTrans(m, t);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.scale[i], original.scale[i], 1e-5f);
        // The looser tolerance is in degrees; 1e-3 degrees is about 1.7e-5 radians.
        EXPECT_NEAR(t.rotation[i], original.rotation[i], 1e-3f);
        EXPECT_NEAR(t.translation[i], original.translation[i], 1e-5f);
        EXPECT_EQ(t.mirror[i], 0);
    }

    // In gimbal lock the z angle already in the target is kept.
    composedTransToMatrix(m, rotationOnly(50.0f, 90.0f, 0.0f));
    ComposedTransform locked;
    locked.rotation[2] = 20.0f;
    matrixToComposedTrans(m, locked);
    // x - z has to stay 50 at y = 90, so keeping z = 20 moves x to 70.
    EXPECT_NEAR(locked.rotation[0], 70.0f, 1e-3f);
    EXPECT_NEAR(locked.rotation[1], 90.0f, 1e-3f);
    EXPECT_NEAR(locked.rotation[2], 20.0f, 1e-3f);
}

TEST(TransformInversion, PivotChosenByMagnitude)
{
    // A rotation by -90 degrees about x with a translation: the second pivot must be found by
    // magnitude, the natural order meets a zero.
    const float a[3][4] = {{1, 0, 0, 1}, {0, 0, 1, 2}, {0, -1, 0, 3}};
    // The inverse of a rotation is its transpose, and the last column is minus that transpose
    // times (1, 2, 3): -(1, -3, 2) = (-1, 3, -2).
    const float expected[3][4] = {{1, 0, 0, -1}, {0, 0, -1, 3}, {0, 1, 0, -2}};
    float b[3][4];
    invertMatrix(a, b);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(b[i][j], expected[i][j]) << "at " << i << ", " << j;
}

TEST(TransformInversion, GeneralMatricesBothWays)
{
    // Each matrix strains the choice of pivot: the first starts with a zero, the second has its
    // largest first-column entries with opposite signs, and in the third, subtracting row 0 from
    // row 1 leaves a zero in the second column.
    const float matrices[][3][4] = {
        {{0.0f, 2.0f, 1.0f, 3.0f}, {3.0f, -1.0f, 0.5f, -2.0f}, {1.0f, 1.0f, 4.0f, 0.5f}},
        {{0.2f, 0.0f, 5.0f, 1.0f}, {-0.3f, 4.0f, 1.0f, 0.0f}, {0.3f, 1.0f, -2.0f, 7.0f}},
        {{1.0f, 2.0f, 3.0f, 0.0f}, {1.0f, 2.0f, -3.0f, 1.0f}, {1.0f, -2.0f, 3.0f, 2.0f}},
    };
    for (const auto &a : matrices) {
        float b[3][4], product[3][4];
        invertMatrix(a, b);
        // The result is the first argument here, whereas invertMatrix takes its result last.
        multiplyAffineMatrix(product, a, b);
        expectIdentity(product, 1e-5f);
        multiplyAffineMatrix(product, b, a);
        expectIdentity(product, 1e-5f);
    }
    // The second row is twice the first, so there is no inverse. The failure shows only in the
    // output, where at least one entry is infinite or not a number.
    const float singular[3][4] = {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}};
    float b[3][4];
    invertMatrix(singular, b);
    bool allFinite = true;
    for (const auto &row : b)
        for (float value : row)
            allFinite = allFinite && std::isfinite(value);
    EXPECT_FALSE(allFinite);
}
