/*
 * Checks quaternion products, vector and point rotation, and the reading back of rotation angles
 * against values worked out by hand. Components are given as w, x, y, z and angles in radians. The
 * angle tests compose known turns and expect the same three angles back, so they rest on the
 * product order that the rotation test pins down. Rotated results get a tolerance because float
 * sines and cosines of Pi / 2 are not exact.
 */
#include "ltu_quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VAZevir;

namespace {

constexpr float Tolerance = 1e-5f;
constexpr float Pi = 3.14159265f;

void expectNear(const Vector &v, float x, float y, float z)
{
    EXPECT_NEAR(v.x(), x, Tolerance);
    EXPECT_NEAR(v.y(), y, Tolerance);
    EXPECT_NEAR(v.z(), z, Tolerance);
}

Quaternion about(float x, float y, float z, float angle)
{
    return Quaternion(Vector(x, y, z), angle);
}

} // namespace

TEST(Quaternion, HamiltonProduct)
{
    const Quaternion i(0.0f, 1.0f, 0.0f, 0.0f);
    const Quaternion j(0.0f, 0.0f, 1.0f, 0.0f);
    const Quaternion k = i * j;
    EXPECT_FLOAT_EQ(k.w, 0.0f);
    EXPECT_FLOAT_EQ(k.z, 1.0f);
    const Quaternion minusK = j * i;
    EXPECT_FLOAT_EQ(minusK.z, -1.0f);

    // By hand, w = 1 * 5 - 2 * 6 - 3 * 7 - 4 * 8 = -60 and x = 1 * 6 + 2 * 5 + 3 * 8 - 4 * 7 = 12.
    Quaternion q(1.0f, 2.0f, 3.0f, 4.0f);
    q *= Quaternion(5.0f, 6.0f, 7.0f, 8.0f);
    EXPECT_FLOAT_EQ(q.w, -60.0f);
    EXPECT_FLOAT_EQ(q.x, 12.0f);
    EXPECT_FLOAT_EQ(q.y, 30.0f);
    EXPECT_FLOAT_EQ(q.z, 24.0f);
}

TEST(Quaternion, RotatesVectorsAndPoints)
{
    const Quaternion q = about(0.0f, 0.0f, 1.0f, Pi / 2.0f);
    EXPECT_NEAR(q.w, std::cos(Pi / 4.0f), Tolerance);

    Vector v(1.0f, 0.0f, 0.0f);
    const Vector copy = q.rotatedVector(v);
    expectNear(copy, 0.0f, 1.0f, 0.0f);
    expectNear(v, 1.0f, 0.0f, 0.0f);
    q.rotateVector(v);
    expectNear(v, 0.0f, 1.0f, 0.0f);

    Point p(2.0f, 0.0f, 3.0f);
    q.rotatePoint(p);
    EXPECT_NEAR(p.x(), 0.0f, Tolerance);
    EXPECT_NEAR(p.y(), 2.0f, Tolerance);
    EXPECT_NEAR(p.z(), 3.0f, Tolerance);

    // The product rotates by the right factor first.
    const Quaternion qx = about(1.0f, 0.0f, 0.0f, Pi / 2.0f);
    // qx takes y to z, which the turn about z leaves alone; the other order would give (-1, 0, 0).
    expectNear((q * qx).rotatedVector(Vector(0.0f, 1.0f, 0.0f)), 0.0f, 0.0f, 1.0f);
    expectNear((qx * q).rotatedVector(Vector(1.0f, 0.0f, 0.0f)), 0.0f, 0.0f, 1.0f);
}

TEST(Quaternion, RotationAnglesOfSingularAndSimpleTurns)
{
    float out[3];
    // With z at a quarter turn, x and y turn about the same line, so x is expected to be exactly
    // 0.
    about(0.0f, 0.0f, 1.0f, Pi / 2.0f).getRotationAngles(out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_NEAR(out[1], 0.0f, Tolerance);
    EXPECT_FLOAT_EQ(out[2], 1.5707964f);

    about(0.0f, 0.0f, 1.0f, -Pi / 2.0f).getRotationAngles(out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], -1.5707964f);

    about(1.0f, 0.0f, 0.0f, Pi / 6.0f).getRotationAngles(out);
    EXPECT_NEAR(out[0], 0.5235988f, Tolerance);
    EXPECT_NEAR(out[1], 0.0f, Tolerance);
    EXPECT_NEAR(out[2], 0.0f, Tolerance);
}

TEST(Quaternion, RotationAnglesTurnAboutXThenZThenY)
{
    struct Case
    {
        float x, y, z;
    };
    // Each z lies inside plus or minus Pi / 2 and each x and y inside plus or minus Pi; beyond
    // that another triple describes the same turn.
    const Case cases[] = {{0.3f, -0.7f, 0.5f}, {-1.2f, 2.0f, -1.0f}, {2.5f, 0.1f, 1.3f}};
    for (const Case &c : cases) {
        const Quaternion q = about(0.0f, 1.0f, 0.0f, c.y) * about(0.0f, 0.0f, 1.0f, c.z)
            * about(1.0f, 0.0f, 0.0f, c.x);
        float out[3];
        q.getRotationAngles(out);
        EXPECT_NEAR(out[0], c.x, 1e-4f);
        EXPECT_NEAR(out[1], c.y, 1e-4f);
        EXPECT_NEAR(out[2], c.z, 1e-4f);

        // The angles are measured against the quaternion's own length.
        const Quaternion doubled(2.0f * q.w, 2.0f * q.x, 2.0f * q.y, 2.0f * q.z);
        float scaled[3];
        doubled.getRotationAngles(scaled);
        EXPECT_NEAR(scaled[2], c.z, 1e-4f);
    }
}
