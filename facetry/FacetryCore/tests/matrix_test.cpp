/*
 * Checks matrix, affine-transform and plane arithmetic against results worked out by hand. Small
 * helpers turn plain row arrays into matrices and compare them element by element, so a failure
 * names the exact element that differs. Comparisons use a zero tolerance or exact equality where
 * small integers or powers of two keep float arithmetic exact, and a small tolerance where roots,
 * sines or divisions round. The matrix cases come first, then the transforms built on them, then
 * planes and their intersection with segments. The tests share only constants, so they can run in
 * any order.
 */
#include "FacetryMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Facetry;

namespace {

typedef MatrixT<float, 3> Matrix3;
typedef MatrixT<float, 4> Matrix4;
typedef MatrixUtilsT<float> Utils;
typedef PlaneT<float> Plane;

// Rounded to float, so a quarter turn has a cosine of about -4e-8 instead of zero; rotation
// results therefore need a tolerance.
const float pi = 3.14159265358979f;

// Taking the array by reference lets N be deduced from it, so a table that is not square does not
// compile.
template<int N>
MatrixT<float, N> fromRows(const float (&rows)[N][N])
{
    MatrixT<float, N> m;
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j)
            m(i, j) = rows[i][j];
    }
    return m;
}

// N is deduced from both arguments and must agree. With a tolerance of 0 the elements must be
// equal.
template<int N>
void expectMatrix(const MatrixT<float, N> &m, const float (&rows)[N][N], float tolerance = 1e-6f)
{
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j)
            EXPECT_NEAR(m(i, j), rows[i][j], tolerance) << "element (" << i << ", " << j << ")";
    }
}

void expectVec(const VecT<float, 3> &v, float x, float y, float z, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// Compared exactly even for rotations: the last row should hold plain constants, with no rounding
// to allow for.
void expectLastRowAffine(const Matrix4 &m)
{
    EXPECT_EQ(m(3, 0), 0.0f);
    EXPECT_EQ(m(3, 1), 0.0f);
    EXPECT_EQ(m(3, 2), 0.0f);
    EXPECT_EQ(m(3, 3), 1.0f);
}

// det = 1, with the integer inverse below (cofactors over the determinant).
const float sample3[3][3] = {{1, 2, 3}, {0, 1, 4}, {5, 6, 0}};
// For example, row 0 of the sample times column 0 here is 1 * -24 + 2 * 20 + 3 * -5 = 1.
const float sample3Inverse[3][3] = {{-24, 18, 5}, {20, -15, -4}, {-5, 4, 1}};

} // namespace

TEST(Matrix, ZeroIdentityAndElementAccess)
{
    const Matrix4 zero = Matrix4::zero();
    const Matrix4 identity = Matrix4::identity();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(zero(i, j), 0.0f);
            EXPECT_EQ(identity(i, j), i == j ? 1.0f : 0.0f);
        }
    }
    EXPECT_EQ(identity.rows(), 4);
    EXPECT_EQ(Matrix3::zero().cols(), 3);

    // Element (i, j) is row i, column j.
    const Matrix3 m = fromRows(sample3);
    // The sample is not symmetric, so swapped indices would show: (0, 2) is 3 while (2, 0) is 5.
    EXPECT_EQ(m(0, 2), 3.0f);
    EXPECT_EQ(m(2, 0), 5.0f);
    const VecT<float, 3> row = m.row(1);
    const VecT<float, 3> col = m.col(1);
    expectVec(row, 0, 1, 4);
    expectVec(col, 2, 1, 6);
}

TEST(Matrix, CopiesAreIndependentAndComparisonIsExact)
{
    Matrix3 a = fromRows(sample3);
    Matrix3 b(a);
    EXPECT_TRUE(a == b);
    // The nearest float above 1; a comparison with any tolerance would still call the two matrices
    // equal.
    b(1, 1) = std::nextafter(1.0f, 2.0f);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a(1, 1), 1.0f);

    Matrix3 c = Matrix3::zero();
    c = a;
    c(0, 0) = 9.0f;
    EXPECT_EQ(a(0, 0), 1.0f);
    const Matrix3 &same = c; // assignment to itself, through a second name
    c = same;
    EXPECT_EQ(c(0, 0), 9.0f);
}

TEST(Matrix, ProductsScalingAndTranspose)
{
    const float aRows[3][3] = {{1, 2, 0}, {3, 4, 0}, {0, 0, 1}};
    const float bRows[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 2}};
    const Matrix3 a = fromRows(aRows);
    const Matrix3 b = fromRows(bRows);

    const float ab[3][3] = {{2, 1, 0}, {4, 3, 0}, {0, 0, 2}};
    const float ba[3][3] = {{3, 4, 0}, {1, 2, 0}, {0, 0, 2}};
    // Multiplying by b on the right swaps the columns of a, on the left its rows, so a reversed
    // operand order cannot pass.
    expectMatrix(a * b, ab, 0.0f);
    expectMatrix(b * a, ba, 0.0f);
    Matrix3 c = a;
    c *= b;
    expectMatrix(c, ab, 0.0f);
    c = a;
    // Both operands are the same object. Element (0, 1) must be 1 * 2 + 2 * 4 = 10; a product that
    // had already overwritten (0, 0) with 7 would give 7 * 2 + 2 * 4 = 22.
    c *= c;
    const float aa[3][3] = {{7, 10, 0}, {15, 22, 0}, {0, 0, 1}};
    expectMatrix(c, aa, 0.0f);

    const float a3[3][3] = {{3, 6, 0}, {9, 12, 0}, {0, 0, 3}};
    expectMatrix(a * 3.0f, a3, 0.0f);
    c = a;
    c *= 3.0f;
    expectMatrix(c, a3, 0.0f);

    const float aT[3][3] = {{1, 3, 0}, {2, 4, 0}, {0, 0, 1}};
    expectMatrix(a.transpose(), aT, 0.0f);
    // The transpose that returns a new matrix must leave its source as it was.
    expectMatrix(a, aRows, 0.0f);
    c = a;
    c.transposeInPlace();
    expectMatrix(c, aT, 0.0f);
}

TEST(Matrix, DeterminantNormAndInverse)
{
    const Matrix3 m = fromRows(sample3);
    EXPECT_NEAR(m.determinant(), 1.0f, 1e-5f);
    // The norm is the root of the sum of squared elements: 1 + 4 + 9 + 0 + 1 + 16 + 25 + 36 + 0 =
    // 92.
    EXPECT_NEAR(m.norm(), std::sqrt(92.0f), 1e-5f);
    expectMatrix(m.inverse(), sample3Inverse, 1e-4f);
    EXPECT_TRUE((m * m.inverse()).equal(Matrix3::identity(), 1e-4f));
    Matrix3 inPlace = m;
    inPlace.inverseInPlace();
    expectMatrix(inPlace, sample3Inverse, 1e-4f);

    // A scaled and translated frame: every value is a power of two, so the inverse is exact.
    const float affine[4][4] = {{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}, {0, 0, 0, 1}};
    // The diagonal is inverted and each offset becomes -offset / scale: -1/2, -2/4 and -3/8.
    const float affineInverse[4][4]
        = {{0.5f, 0, 0, -0.5f}, {0, 0.25f, 0, -0.5f}, {0, 0, 0.125f, -0.375f}, {0, 0, 0, 1}};
    const Matrix4 a = fromRows(affine);
    expectMatrix(a.inverse(), affineInverse);
    EXPECT_NEAR(a.determinant(), 64.0f, 1e-4f);
    EXPECT_TRUE((a * a.inverse()).equal(Matrix4::identity(), 1e-6f));
}

TEST(Matrix, SingularInverseIsNotFiniteAndRaisesNothing)
{
    // Row 1 is twice row 0, so the determinant is exactly 0. The inverse must still return
    // normally, and callers can recognise the failure by a non-finite element.
    const float singular[3][3] = {{1, 2, 3}, {2, 4, 6}, {0, 0, 1}};
    const Matrix3 m = fromRows(singular);
    EXPECT_EQ(m.determinant(), 0.0f);
    const Matrix3 inverse = m.inverse();
    bool allFinite = true;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            allFinite = allFinite && std::isfinite(inverse(i, j));
    }
    EXPECT_FALSE(allFinite);
}

TEST(Matrix, EqualWithinTolerance)
{
    struct Case
    {
        float difference;
        float tolerance;
        bool equal;
    };
    // The negative difference catches a missing absolute value, and the zero tolerance shows that
    // the bound is inclusive. NaN must count as unequal, although every ordered comparison with it
    // is false.
    const Case cases[] = {
        {0.5f, 0.1f, false},
        {0.05f, 0.1f, true},
        {-0.5f, 0.1f, false},
        {0.0f, 0.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, false},
    };
    for (const Case &c : cases) {
        Matrix4 other = Matrix4::identity();
        other(2, 1) += c.difference;
        EXPECT_EQ(Matrix4::identity().equal(other, c.tolerance), c.equal) << c.difference;
    }
}

TEST(MatrixUtils, TranslationMovesPointsNotVectors)
{
    const Matrix4 t = Utils::translation3D(1.0f, 2.0f, 3.0f);
    const float expected[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}};
    expectMatrix(t, expected, 0.0f);
    expectVec(Utils::transformPoint3D(t, Vec3(0, 0, 0)), 1, 2, 3);
    expectVec(Utils::transformVector3D(t, Vec3(1, 0, 0)), 1, 0, 0);
}

TEST(MatrixUtils, RotationAboutAxisIsCounterClockwise)
{
    const Matrix4 rz = Utils::rotateAxis3D(Vec3(0, 0, 1), pi / 2);
    expectLastRowAffine(rz);
    expectVec(Utils::transformPoint3D(rz, Vec3(1, 0, 0)), 0, 1, 0);
    expectVec(Utils::transformPoint3D(rz, Vec3(0, 1, 0)), -1, 0, 0);

    const Matrix4 rx = Utils::rotateAxis3D(Vec3(1, 0, 0), pi / 2);
    expectVec(Utils::transformPoint3D(rx, Vec3(0, 1, 0)), 0, 0, 1);

    // Rodrigues by hand for the diagonal axis (1, 1, 1)/sqrt(3) and 120 degrees: the rotation
    // cycles the coordinate axes, x -> y -> z -> x.
    const float s = 1.0f / std::sqrt(3.0f);
    // Each column of the expected matrix is the image of one axis: column 0 is (0, 1, 0), so x
    // goes to y.
    const Matrix4 cycle = Utils::rotateAxis3D(Vec3(s, s, s), 2.0f * pi / 3.0f);
    const float expected[4][4] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
    expectMatrix(cycle, expected, 1e-5f);
}

TEST(MatrixUtils, ScalingAndComposition)
{
    const float uniform[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
    expectMatrix(Utils::scale(2.0f), uniform, 0.0f);
    const float perAxis[4][4] = {{1, 0, 0, 0}, {0, -2, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}};
    expectMatrix(Utils::scale(Vec3(1, -2, 3)), perAxis, 0.0f);

    // (A * B) applies B first.
    const Matrix4 t = Utils::translation3D(1, 2, 3);
    const Matrix4 r = Utils::rotateAxis3D(Vec3(0, 0, 1), pi / 2);
    // With r first, (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 3, 3). With t first, it
    // moves to (2, 2, 3) and then turns to (-2, 2, 3).
    expectVec(Utils::transformPoint3D(t * r, Vec3(1, 0, 0)), 1, 3, 3);
    expectVec(Utils::transformPoint3D(r * t, Vec3(1, 0, 0)), -2, 2, 3);
    expectVec(Utils::transformVector3D(t * r, Vec3(1, 0, 0)), 0, 1, 0);
}

TEST(MatrixUtils, PointTransformDropsFourthComponent)
{
    // A projective last row would divide by z; the point transform must not.
    Matrix4 m = Matrix4::identity();
    // The fourth component of the product is now z, here 8; dividing by it would give (0.25, 0.5,
    // 1).
    m(3, 2) = 1.0f;
    m(3, 3) = 0.0f;
    expectVec(Utils::transformPoint3D(m, Vec3(2, 4, 8)), 2, 4, 8);

    const float rows[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    // The full product keeps all four components; the first is 1 * 1 + 3 * -1 + 4 * 2 = 6.
    const VecT<float, 4> r = fromRows(rows) * Vec4T<float>(1, 0, -1, 2);
    EXPECT_TRUE(r == Vec4T<float>(6, 14, 22, 30));
}

TEST(Plane, FromNormalAndPoint)
{
    // The normal is scaled to unit length and the fourth element is minus its dot product with the
    // point, so getConstant() has the opposite sign to plane[3]. The distance is signed: 7 - 5 = 2
    // above the plane.
    const Plane plane(Vec3(0, 0, 2), Vec3(0, 0, 5));
    EXPECT_TRUE(static_cast<Vec4T<float>>(plane) == Vec4T<float>(0, 0, 1, -5));
    EXPECT_EQ(plane.getConstant(), 5.0f);
    EXPECT_EQ(plane.distanceTo(Vec3(0, 0, 7)), 2.0f);
    EXPECT_EQ(plane.distanceTo(Vec3(0, 0, 0)), -5.0f);
    EXPECT_EQ(plane.distanceTo(Vec3(3, -4, 5)), 0.0f);

    const float *tuple = plane;
    EXPECT_EQ(tuple[2], 1.0f);
    EXPECT_EQ(tuple[3], -5.0f);
    EXPECT_EQ(plane[3], -5.0f);
}

TEST(Plane, FromNormalAndConstant)
{
    // Only the normal is divided by its length 5; the constant 2 is stored negated but not scaled.
    Plane plane(Vec3(3, 0, 4), 2.0f);
    expectVec(plane.getNormal(), 0.6f, 0.0f, 0.8f);
    EXPECT_EQ(plane[3], -2.0f);
    EXPECT_FLOAT_EQ(plane.distanceTo(Vec3(0, 0, 0)), -2.0f);

    plane.setConstant(-1.0f);
    EXPECT_EQ(plane[3], 1.0f);
    EXPECT_EQ(plane.getConstant(), -1.0f);
    // Replacing the normal normalises it and leaves the constant alone.
    plane.setNormal(Vec3(0, 5, 0));
    expectVec(plane.getNormal(), 0, 1, 0);
    EXPECT_EQ(plane[3], 1.0f);

    // The pointer and the index operator reach the plane's own elements, and writes through them
    // are not normalised.
    float *writable = plane;
    writable[3] = 4.0f;
    EXPECT_EQ(plane.getConstant(), -4.0f);
    plane[0] = 7.0f;
    EXPECT_EQ(plane.getNormal().x(), 7.0f);
}

TEST(Plane, FromSpanningDirectionsAndPoint)
{
    // The normal is the first direction crossed with the second, so swapping them flips both the
    // normal and the constant.
    const Plane up(Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 3));
    expectVec(up.getNormal(), 0, 0, 1);
    EXPECT_EQ(up.getConstant(), 3.0f);
    EXPECT_EQ(up.distanceTo(Vec3(5, 5, 3)), 0.0f);

    const Plane down(Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 3));
    expectVec(down.getNormal(), 0, 0, -1);
    EXPECT_EQ(down.getConstant(), -3.0f);
    EXPECT_EQ(down.distanceTo(Vec3(0, 0, 4)), -1.0f);

    EXPECT_TRUE(Plane(Vec3(2, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 3)) == up);
    EXPECT_FALSE(up == down);
}

TEST(Plane, DefaultAndZeroNormal)
{
    const Plane empty;
    EXPECT_TRUE(static_cast<Vec4T<float>>(empty) == Vec4T<float>(0, 0, 0, 0));

    // A zero normal has no direction to scale to, which shows as non-finite elements and not as an
    // exception. The constant survives setNormal.
    const Plane degenerate(Vec3(0, 0, 0), 1.0f);
    EXPECT_FALSE(std::isfinite(degenerate[0]));
    Plane plane(Vec3(0, 0, 1), 1.0f);
    plane.setNormal(Vec3(0, 0, 0));
    EXPECT_FALSE(std::isfinite(plane[2]));
    EXPECT_EQ(plane[3], -1.0f);
}

TEST(Plane, SegmentIntersection)
{
    const Plane z3(Vec3(0, 0, 1), 3.0f);
    struct Case
    {
        const char *name;
        Vec3 a;
        Vec3 b;
        bool meets;
        Vec3 at;
    };
    // A marker value for the result: a miss must leave the output as the caller set it.
    const Vec3 untouched(-9, -9, -9);
    // Touching the plane with an endpoint counts as meeting it, but lying in it does not, as no
    // single point could be returned. In the slanted case z runs from 1 to 5 and reaches 3
    // halfway, at x = 2.
    const Case cases[] = {
        {"crossing", Vec3(0, 0, 0), Vec3(0, 0, 10), true, Vec3(0, 0, 3)},
        {"crossing backwards", Vec3(2, 2, 10), Vec3(2, 2, 0), true, Vec3(2, 2, 3)},
        {"slanted", Vec3(0, 0, 1), Vec3(4, 0, 5), true, Vec3(2, 0, 3)},
        {"above", Vec3(0, 0, 4), Vec3(0, 0, 10), false, untouched},
        {"start on plane", Vec3(1, 0, 3), Vec3(1, 0, 8), true, Vec3(1, 0, 3)},
        {"end on plane", Vec3(1, 1, 0), Vec3(1, 1, 3), true, Vec3(1, 1, 3)},
        {"parallel off plane", Vec3(0, 0, 5), Vec3(4, 0, 5), false, untouched},
        {"lying in plane", Vec3(0, 0, 3), Vec3(4, 0, 3), false, untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 result = untouched;
        EXPECT_EQ(MathUtilsT<float>::segmentPlaneIntersection(result, z3, c.a, c.b), c.meets);
        expectVec(result, c.at[0], c.at[1], c.at[2], 1e-6f);
    }
}
