// The script vector and transform matrix: coordinates by index, length and normalising (with the
// zero and subnormal guard), tangents, and matrices from scale, rotation, position and pivot.

#include "ngtransmatrix.h"
#include "ngvector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace VEDoriro;

namespace {

// Both forms of the transform: into a result (this vector unchanged) and in place.
void expectMaps(const NGTransMatrix &matrix, const float (&point)[3], const float (&expected)[3],
    const char *what)
{
    // The vector is built from the point for each call, so the two forms below start from the same
    // coordinates.
    NGVector3 vector(point[0], point[1], point[2]);
    NGVector3 result;
    vector.transformed(matrix, result);
    EXPECT_NEAR(result.x(), expected[0], 1e-5f) << what;
    EXPECT_NEAR(result.y(), expected[1], 1e-5f) << what;
    EXPECT_NEAR(result.z(), expected[2], 1e-5f) << what;
    // Exact comparison on purpose: the form with a result must not touch its source, which also
    // serves as the input of the in-place form below.
    EXPECT_EQ(vector.x(), point[0]) << what;
    EXPECT_EQ(vector.y(), point[1]) << what;
    EXPECT_EQ(vector.z(), point[2]) << what;

    // This has to come last, because it overwrites the coordinates that the checks above compare
    // with the point.
    vector.transform(matrix);
    EXPECT_NEAR(vector.x(), expected[0], 1e-5f) << what;
    EXPECT_NEAR(vector.y(), expected[1], 1e-5f) << what;
    EXPECT_NEAR(vector.z(), expected[2], 1e-5f) << what;
}

} // namespace

// Index 0 gives x and 1 gives y; every other number tried here, negative ones included, falls
// through to z. With (1.5, -2, 7), both -1 and 100 give 7 rather than an error.
TEST(Vector3, CoordinatesByIndexWithEveryOtherNumberGivingZ)
{
    NGVector3 vector(1.5f, -2.0f, 7.0f);
    const struct
    {
        int index;
        float expected;
    } cases[] = {{0, 1.5f}, {1, -2.0f}, {2, 7.0f}, {3, 7.0f}, {-1, 7.0f}, {100, 7.0f}};
    for (const auto &c : cases)
        EXPECT_EQ(vector.index(c.index), c.expected) << c.index;

    // The single setters are read back by index and set() by accessor. All values differ, so a
    // setter that wrote the wrong coordinate would show.
    vector.setX(4.0f);
    vector.setY(5.0f);
    vector.setZ(6.0f);
    EXPECT_EQ(vector.index(0), 4.0f);
    EXPECT_EQ(vector.index(1), 5.0f);
    EXPECT_EQ(vector.index(2), 6.0f);
    vector.set(-1.0f, -2.0f, -3.0f);
    EXPECT_EQ(vector.x(), -1.0f);
    EXPECT_EQ(vector.y(), -2.0f);
    EXPECT_EQ(vector.z(), -3.0f);

    // The factories: three floats, a copy (independent of its original), zero.
    NGVector3 *made = NGVector3_Factory(1.0f, 2.0f, 3.0f);
    // The copy is taken before the original changes: x becomes 9 in the original and must stay 1
    // in the copy.
    NGVector3 *copy = NGVector3_FactoryCopy(*made);
    NGVector3 *empty = NGVector3_FactoryEmpty();
    made->setX(9.0f);
    EXPECT_EQ(copy->x(), 1.0f);
    EXPECT_EQ(copy->z(), 3.0f);
    EXPECT_EQ(empty->x(), 0.0f);
    EXPECT_EQ(empty->y(), 0.0f);
    EXPECT_EQ(empty->z(), 0.0f);
    // A factory hands over one reference, and copying from the object takes no further one. Each
    // object is therefore released exactly once below.
    EXPECT_EQ(made->refCount(), 1);
    made->release();
    copy->release();
    empty->release();
}

// Each row checks the length, then both ways of normalising against the same expected vector.
TEST(Vector3, LengthAndNormalising)
{
    struct Case
    {
        float in[3];
        float length;
        float normalized[3];
    };
    const Case cases[] = {
        // 3-4-5.
        {{3.0f, 4.0f, 0.0f}, 5.0f, {0.6f, 0.8f, 0.0f}},
        {{0.0f, 0.0f, -2.0f}, 2.0f, {0.0f, 0.0f, -1.0f}},
        // Length 3: (1, 2, 2) / 3.
        {{1.0f, 2.0f, 2.0f}, 3.0f, {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}},
        // A zero vector stays zero.
        {{0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
        // Squared length 1e-40, below the smallest normal float: left as it is.
        {{1e-20f, 0.0f, 0.0f}, 1e-20f, {1e-20f, 0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        NGVector3 vector(c.in[0], c.in[1], c.in[2]);
        // Above length 1 the tolerance grows with the length, so 5 allows 5e-6; shorter vectors
        // keep the fixed 1e-6.
        EXPECT_NEAR(vector.length(), c.length, 1e-6f * std::max(1.0f, c.length)) << c.in[0];

        // The result starts at 9 so that a call that wrote nothing would show, also in the row
        // that expects zeros.
        NGVector3 result(9.0f, 9.0f, 9.0f);
        vector.normalized(result);
        EXPECT_EQ(vector.x(), c.in[0]);
        // The in-place form runs only after the source was checked, since it replaces the
        // coordinates.
        vector.normalize();
        for (const NGVector3 *v : {&result, &vector}) {
            EXPECT_NEAR(v->x(), c.normalized[0], 1e-6f) << c.in[0];
            EXPECT_NEAR(v->y(), c.normalized[1], 1e-6f) << c.in[0];
            EXPECT_NEAR(v->z(), c.normalized[2], 1e-6f) << c.in[0];
        }
        // Dividing the zero vector by its own length would be 0 / 0, which is not a number.
        EXPECT_FALSE(std::isnan(vector.x()));
    }
}

// The input is normalised first, so (3, 0, 4) counts as (0.6, 0, 0.8). The first tangent leaves
// out the smaller of x and y: for (0, 1, 0) the other formula, (-z, 0, x), would be a zero vector.
TEST(Vector3, TangentsFormARightHandedBasisWithTheDirection)
{
    struct Case
    {
        float in[3];
        float t1[3];
        float t2[3];
    };
    const Case cases[] = {
        // n = (0, 0, 1), |x| >= |y|: t1 = (-z, 0, x) = (-1, 0, 0); t2 = n x t1 = (0, -1, 0).
        {{0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
        // n = (0, 1, 0), |x| < |y|: t1 = (0, z, -y) = (0, 0, -1); t2 = n x t1 = (-1, 0, 0).
        {{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {-1.0f, 0.0f, 0.0f}},
        // n = (0.6, 0, 0.8): t1 = (-0.8, 0, 0.6); t2 = n x t1 = (0, -0.64 - 0.36, 0).
        {{3.0f, 0.0f, 4.0f}, {-0.8f, 0.0f, 0.6f}, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        const NGVector3 vector(c.in[0], c.in[1], c.in[2]);
        NGVector3 t1, t2;
        vector.tangents(t1, t2);
        EXPECT_NEAR(t1.x(), c.t1[0], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_NEAR(t1.y(), c.t1[1], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_NEAR(t1.z(), c.t1[2], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_NEAR(t2.x(), c.t2[0], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_NEAR(t2.y(), c.t2[1], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
        EXPECT_NEAR(t2.z(), c.t2[2], 1e-6f) << c.in[0] << c.in[1] << c.in[2];
    }

    // No guard for a zero vector: the tangents are not numbers.
    NGVector3 t1, t2;
    NGVector3().tangents(t1, t2);
    // One such coordinate is enough, since a tangent also has a coordinate that is set to plain
    // zero.
    EXPECT_TRUE(std::isnan(t1.x()) || std::isnan(t1.y()) || std::isnan(t1.z()));
    EXPECT_TRUE(std::isnan(t2.x()) || std::isnan(t2.y()) || std::isnan(t2.z()));
}

// The order is: subtract the pivot, scale, rotate, add pivot and position. In the third row (2, 0,
// 0) becomes (1, 0, 0), turns to (0, 1, 0), and ends at (1, 1, 5).
TEST(TransMatrix, ScalesAndRotatesAboutThePivotThenAddsThePosition)
{
    EXPECT_FLOAT_EQ(degToRad(180.0f), 3.1415926f);
    EXPECT_NEAR(degToRad(90.0f), 1.5707963f, 1e-6f);

    struct Case
    {
        const char *what;
        float parameters[12]; // scale, rotation (degrees), position, pivot
        float point[3];
        float expected[3];
    };
    const Case cases[] = {
        {"scale 2 about (1, 1, 1): 1 + 2 (2 - 1) = 3", {2, 2, 2, 0, 0, 0, 0, 0, 0, 1, 1, 1},
            {2, 1, 1}, {3, 1, 1}},
        {"translation only", {1, 1, 1, 0, 0, 0, 1, 2, 3, 0, 0, 0}, {1, 1, 1}, {2, 3, 4}},
        {"90 about z around (1, 0, 0), then up 5: (1, 0, 0) -> (0, 1, 0), + pivot + position",
            {1, 1, 1, 0, 0, 90, 0, 0, 5, 1, 0, 0}, {2, 0, 0}, {1, 1, 5}},
        {"scale before rotation: (1, 0, 0) -> (2, 0, 0) -> (0, 2, 0)",
            {2, 1, 1, 0, 0, 90, 0, 0, 0, 0, 0, 0}, {1, 0, 0}, {0, 2, 0}},
        {"x first, then y: (0, 1, 0) -> (0, 0, 1) -> (1, 0, 0)",
            {1, 1, 1, 90, 90, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        const float *p = c.parameters;
        // The factory takes the numbers in the order of the table, three each, with the rotation
        // in degrees.
        NGTransMatrix *matrix = NGTransMatrix_Factory(
            p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11]);
        expectMaps(*matrix, c.point, c.expected, c.what);
        matrix->release();
    }

    // The identity leaves every vector as it is.
    NGTransMatrix *identity = NGTransMatrix_FactoryEmpty();
    // Neighbouring floats near 1e6 lie 0.0625 apart, so with a tolerance of 1e-5 the large
    // coordinate has to come back exactly.
    for (const auto &point : {std::array<float, 3> {5.0f, -3.0f, 0.5f},
             std::array<float, 3> {0.0f, 0.0f, 0.0f}, std::array<float, 3> {-1e6f, 2e-6f, 7.0f}}) {
        // The helper takes references to plain arrays of three floats, which std::array does not
        // convert to.
        const float in[3] = {point[0], point[1], point[2]};
        expectMaps(*identity, in, in, "identity");
    }
    identity->release();
}
