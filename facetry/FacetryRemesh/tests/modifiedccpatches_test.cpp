// The patch evaluators of exact evaluation: the bicubic B-spline patch, the level and sub-patch of
// a parameter pair, the offset tables into the built-in eigenstructures, and the interior and
// boundary eigen evaluations checked against surfaces known independently: the B-spline patch of a
// regular configuration, closed-form limit positions and boundary curves, planes, and the bicubic
// patches of the configuration subdivided step by step by the Catmull-Clark and boundary rules.

#include "FacetryEigenData.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace Facetry {
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = ModifiedCCSubdivisionTestAccess::Impl;

namespace {

const Vec3 zero(0.0f, 0.0f, 0.0f);

float distance(const Vec3 &a, const Vec3 &b)
{
    return (a - b).length();
}

// Unit-size points in [-1, 1]^3 from a fixed seed (the engine's output is fixed by the standard).
std::vector<Vec3> randomPoints(size_t count, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    const auto next = [&engine]() { return float(double(engine()) / 4294967295.0 * 2.0 - 1.0); };
    std::vector<Vec3> points;
    for (size_t i = 0; i < count; ++i) {
        const float x = next();
        const float y = next();
        const float z = next();
        points.emplace_back(x, y, z);
    }
    return points;
}

struct Surface
{
    Vec3 position = zero;
    Vec3 derivativeU = zero;
    Vec3 derivativeV = zero;
};

Surface bspline(const std::vector<Vec3> &grid, double u, double v)
{
    Surface result;
    Impl::evalBspline(grid.data(), u, v, result.position, result.derivativeU, result.derivativeV);
    return result;
}

Surface interiorEigen(int valence, const std::vector<Vec3> &points, double u, double v)
{
    std::vector<Vec3> projected;
    Impl::projectControlPoints(valence, points, projected);
    Surface result;
    Impl::evalEigenBasis(
        projected, valence, u, v, result.position, result.derivativeU, result.derivativeV);
    return result;
}

Surface boundaryEigen(
    int valence, int position, const std::vector<Vec3> &points, double u, double v)
{
    std::vector<Vec3> projected;
    Impl::projectBoundaryControlPoints(valence, position, points, projected);
    Surface result;
    Impl::evalBoundaryEigenBasis(projected, valence, position, u, v, result.position,
        result.derivativeU, result.derivativeV);
    return result;
}

// Stored positions of a boundary valence: one at a corner vertex, 0 .. N/2 - 1 otherwise.
int storedPositions(int valence)
{
    return valence == 2 ? 1 : valence / 2;
}

int boundaryCount(int valence, int position)
{
    return valence == 2 ? 9 : position == 0 ? 2 * valence + 6 : 2 * valence + 7;
}

// Derivatives grow with the level's scale s, and so do their rounding errors.
void expectSurfaceNear(const Surface &actual, const Surface &expected, float positionTolerance,
    float derivativeTolerance, const std::string &where)
{
    EXPECT_LT(distance(actual.position, expected.position), positionTolerance) << where;
    EXPECT_LT(distance(actual.derivativeU, expected.derivativeU), derivativeTolerance) << where;
    EXPECT_LT(distance(actual.derivativeV, expected.derivativeV), derivativeTolerance) << where;
}

std::string at(int valence, int position, double u, double v)
{
    return "N " + std::to_string(valence) + ", l " + std::to_string(position) + ", (u, v) = ("
        + std::to_string(u) + ", " + std::to_string(v) + ")";
}

// The scale 2^n of the level of (u, v), as the eigen evaluation picks it.
double levelScale(double u, double v)
{
    int n = 0;
    int s = 0;
    Impl::eigenSubPatch(u, v, n, s);
    return s;
}

// A corner configuration in the evaluators' control order, subdivided by the rules themselves:
// Catmull-Clark inside, on the boundary midpoints for edges and (6v + p + q) / 8 for vertices, and
// beyond the boundary the extrapolation 2 * (boundary point) - (point inside). The limit surface
// over sub-patch k at level n is then the bicubic patch of the sub-patch's net after n steps, an
// independent reference for the eigen evaluations.
//
// Point 0 is the corner, ring face s has the cycle corner, e(s + 1), f(s), e(s) with e(s) = 2s + 1
// and f(s) = 2s + 2; the patch is ring face l (1 inside), so that (0, 1) = e(l), (1, 1) = f(l) and
// (1, 0) = e(l + 1); the outer points (2, 2), (2, 1), (2, 0), (2, -1), (1, 2), (0, 2), (-1, 2)
// follow the ring, without (2, -1) at a corner vertex (N = 2) and without (-1, 2) at position 0.
class CornerConfiguration
{
public:
    CornerConfiguration(int valence, bool boundary, int position)
        : n(valence)
        , onBoundary(boundary)
        , l(boundary ? position : 1)
    {
        place(0, 0, 0);
        place(0, 1, e(l));
        place(1, 1, f(l));
        place(1, 0, e(l + 1));
        if (l >= 1) {
            place(-1, 1, f(l - 1));
            place(-1, 0, e(l - 1));
        }
        if (!onBoundary || l + 1 <= n - 2)
            place(1, -1, f(l + 1));
        if (!onBoundary || l + 2 <= n - 1)
            place(0, -1, e(l + 2));
        count = onBoundary ? 2 * n : 2 * n + 1;
        const std::pair<int, int> outer[]
            = {{2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2}, {0, 2}, {-1, 2}};
        for (const auto &point : outer) {
            if (onBoundary && point == std::make_pair(2, -1) && n == 2)
                continue;
            if (onBoundary && point == std::make_pair(-1, 2) && l == 0)
                continue;
            outerPoints.push_back(point);
            place(point.first, point.second, count++);
        }
    }

    int size() const { return count; }

    // One subdivision step: the new points in the same order.
    std::vector<Vec3> subdivide(const std::vector<Vec3> &points) const
    {
        std::vector<Vec3> result(points.size(), zero);
        result[0] = cornerPoint(points);
        for (int s = 0; s < n; ++s)
            result[size_t(e(s))] = spokePoint(points, s);
        for (int s = 0; s < ringFaces(); ++s)
            result[size_t(f(s))] = ringFacePoint(points, s);
        for (const auto &point : outerPoints)
            result[size_t(at(point.first, point.second))]
                = finePoint(points, point.first, point.second);
        return result;
    }

    // The 16 grid points of sub-patch k one step finer than the points.
    std::vector<Vec3> net(const std::vector<Vec3> &points, int subPatch) const
    {
        const int originA = subPatch == 2 ? -1 : 0;
        const int originB = subPatch == 0 ? -1 : 0;
        std::vector<Vec3> grid;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                grid.push_back(finePoint(points, originA + c, originB + r));
        }
        return grid;
    }

    // The limit surface at (u, v) by subdividing down to the level of (u, v).
    Surface evaluate(const std::vector<Vec3> &points, double u, double v) const
    {
        int level = 0;
        int scale = 0;
        const int subPatch = Impl::eigenSubPatch(u, v, level, scale);
        std::vector<Vec3> current = points;
        for (int step = 1; step < level; ++step)
            current = subdivide(current);
        Surface result = bspline(net(current, subPatch), u, v);
        result.derivativeU *= float(scale);
        result.derivativeV *= float(scale);
        return result;
    }

private:
    int e(int s) const { return 2 * (onBoundary ? s : s % n) + 1; }
    int f(int s) const { return 2 * (onBoundary ? s : s % n) + 2; }
    int ringFaces() const { return onBoundary ? n - 1 : n; }
    void place(int a, int b, int index) { lattice[{a, b}] = index; }
    int at(int a, int b) const
    {
        const auto found = lattice.find({a, b});
        return found == lattice.end() ? -1 : found->second;
    }
    static Vec3 point(const std::vector<Vec3> &points, int index) { return points[size_t(index)]; }
    Vec3 lat(const std::vector<Vec3> &points, int a, int b) const
    {
        const int index = at(a, b);
        if (index < 0) {
            ADD_FAILURE() << "no control point at (" << a << ", " << b << ")";
            return zero;
        }
        return point(points, index);
    }
    static int floorHalf(int x) { return x >= 0 ? x / 2 : -((1 - x) / 2); }

    Vec3 squarePoint(const std::vector<Vec3> &points, int a, int b) const
    {
        return (lat(points, a, b) + lat(points, a + 1, b) + lat(points, a + 1, b + 1)
                   + lat(points, a, b + 1))
            * 0.25f;
    }

    Vec3 ringFacePoint(const std::vector<Vec3> &points, int s) const
    {
        return (point(points, 0) + point(points, e(s + 1)) + point(points, f(s))
                   + point(points, e(s)))
            * 0.25f;
    }

    Vec3 spokePoint(const std::vector<Vec3> &points, int s) const
    {
        if (onBoundary && (s == 0 || s == n - 1))
            return (point(points, 0) + point(points, e(s))) * 0.5f;
        const int before = onBoundary ? s - 1 : (s + n - 1) % n;
        return (point(points, 0) + point(points, e(s)) + ringFacePoint(points, before)
                   + ringFacePoint(points, s))
            * 0.25f;
    }

    Vec3 cornerPoint(const std::vector<Vec3> &points) const
    {
        if (onBoundary)
            return (point(points, 0) * 6.0f + point(points, e(0)) + point(points, e(n - 1)))
                * 0.125f;
        Vec3 sum = zero;
        for (int s = 0; s < n; ++s)
            sum += point(points, e(s)) + ringFacePoint(points, s);
        return point(points, 0) * float(double(n - 2) / n) + sum * float(1.0 / (n * n));
    }

    // The boundary lines of the configuration: u = 0 at position 0, v = 0 at a corner vertex.
    bool onBoundaryLineU(int a, int b) const { return onBoundary && l == 0 && a == 0 && b >= 0; }
    bool onBoundaryLineV(int a, int b) const { return onBoundary && n == 2 && b == 0 && a >= 0; }

    // The new point at half-size lattice position (a, b).
    Vec3 finePoint(const std::vector<Vec3> &points, int a, int b) const
    {
        if (onBoundary && l == 0 && a < 0)
            return finePoint(points, 0, b) * 2.0f - finePoint(points, 1, b);
        if (onBoundary && n == 2 && b < 0)
            return finePoint(points, a, 0) * 2.0f - finePoint(points, a, 1);
        if (a == 0 && b == 0)
            return cornerPoint(points);
        if ((a == 0 && std::abs(b) == 1) || (b == 0 && std::abs(a) == 1))
            return spokePoint(points, (at(a, b) - 1) / 2);
        const int a0 = floorHalf(a);
        const int b0 = floorHalf(b);
        const bool oddA = a % 2 != 0;
        const bool oddB = b % 2 != 0;
        if (oddA && oddB)
            return squarePoint(points, a0, b0);
        if (oddA) {
            if (onBoundaryLineV(a0, b0))
                return (lat(points, a0, b0) + lat(points, a0 + 1, b0)) * 0.5f;
            return (lat(points, a0, b0) + lat(points, a0 + 1, b0) + squarePoint(points, a0, b0 - 1)
                       + squarePoint(points, a0, b0))
                * 0.25f;
        }
        if (oddB) {
            if (onBoundaryLineU(a0, b0))
                return (lat(points, a0, b0) + lat(points, a0, b0 + 1)) * 0.5f;
            return (lat(points, a0, b0) + lat(points, a0, b0 + 1) + squarePoint(points, a0 - 1, b0)
                       + squarePoint(points, a0, b0))
                * 0.25f;
        }
        const Vec3 p = lat(points, a0, b0);
        if (onBoundaryLineU(a0, b0))
            return (p * 6.0f + lat(points, a0, b0 - 1) + lat(points, a0, b0 + 1)) * 0.125f;
        if (onBoundaryLineV(a0, b0))
            return (p * 6.0f + lat(points, a0 - 1, b0) + lat(points, a0 + 1, b0)) * 0.125f;
        const Vec3 neighbours = lat(points, a0 - 1, b0) + lat(points, a0 + 1, b0)
            + lat(points, a0, b0 - 1) + lat(points, a0, b0 + 1);
        const Vec3 faces = squarePoint(points, a0 - 1, b0 - 1) + squarePoint(points, a0, b0 - 1)
            + squarePoint(points, a0 - 1, b0) + squarePoint(points, a0, b0);
        return p * 0.5f + (neighbours + faces) * 0.0625f;
    }

    int n;
    bool onBoundary;
    int l;
    int count = 0;
    std::map<std::pair<int, int>, int> lattice;
    std::vector<std::pair<int, int>> outerPoints;
};

// Parameter pairs over all three sub-patches and several levels, corners and borders included.
const std::vector<std::pair<double, double>> parameterPairs = {{0.3, 0.1}, {0.6, 0.7}, {0.9, 0.2},
    {0.15, 0.85}, {1.0, 1.0}, {0.5, 0.5}, {0.75, 0.25}, {0.02, 0.03}, {0.004, 0.001}, {0.0, 0.6},
    {0.6, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {0.31, 0.999}};

// --- B-spline patches

TEST(BsplinePatch, BasisValuesAndDerivatives)
{
    struct Case
    {
        double t;
        double basis[4];
        double derivative[4];
    };
    // B0 = (1 - t)^3 / 6, B1 = (3t^3 - 6t^2 + 4) / 6, B2 = (-3t^3 + 3t^2 + 3t + 1) / 6, B3 = t^3 /
    // 6 and their derivatives -(1 - t)^2 / 2, (3t^2 - 4t) / 2, (-3t^2 + 2t + 1) / 2, t^2 / 2.
    const Case cases[] = {
        {0.0, {1.0 / 6, 2.0 / 3, 1.0 / 6, 0.0}, {-0.5, 0.0, 0.5, 0.0}},
        {1.0, {0.0, 1.0 / 6, 2.0 / 3, 1.0 / 6}, {0.0, -0.5, 0.0, 0.5}},
        // t = 1/2: 1/48, 23/48, 23/48, 1/48 and -1/8, -5/8, 5/8, 1/8.
        {0.5, {1.0 / 48, 23.0 / 48, 23.0 / 48, 1.0 / 48}, {-0.125, -0.625, 0.625, 0.125}},
    };
    for (const Case &c : cases) {
        double basis[4];
        double derivative[4];
        Impl::bsplineCoeffs(c.t, basis, derivative);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(basis[i], c.basis[i], 1e-15) << "t " << c.t << ", B" << i;
            EXPECT_NEAR(derivative[i], c.derivative[i], 1e-15) << "t " << c.t << ", D" << i;
        }
    }
    for (double t : {0.0, 0.1, 0.25, 0.37, 0.5, 0.8, 0.999, 1.0}) {
        double basis[4];
        double derivative[4];
        Impl::bsplineCoeffs(t, basis, derivative);
        EXPECT_NEAR(basis[0] + basis[1] + basis[2] + basis[3], 1.0, 1e-14) << t;
        EXPECT_NEAR(derivative[0] + derivative[1] + derivative[2] + derivative[3], 0.0, 1e-14) << t;
        EXPECT_NEAR(basis[0], std::pow(1 - t, 3) / 6, 1e-14) << t;
        EXPECT_NEAR(basis[1], (3 * t * t * t - 6 * t * t + 4) / 6, 1e-14) << t;
        EXPECT_NEAR(basis[2], (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, 1e-14) << t;
        EXPECT_NEAR(basis[3], t * t * t / 6, 1e-14) << t;
        EXPECT_NEAR(derivative[0], -(1 - t) * (1 - t) / 2, 1e-14) << t;
        EXPECT_NEAR(derivative[1], (3 * t * t - 4 * t) / 2, 1e-14) << t;
        EXPECT_NEAR(derivative[2], (-3 * t * t + 2 * t + 1) / 2, 1e-14) << t;
        EXPECT_NEAR(derivative[3], t * t / 2, 1e-14) << t;
    }
}

TEST(BsplinePatch, LatticeGridGivesItsParameters)
{
    // Grid point 4r + c at (c - 1, r - 1, 0): the patch is the identity map of the unit square.
    std::vector<Vec3> grid;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            grid.emplace_back(float(c - 1), float(r - 1), 0.0f);
    }
    for (const auto &uv : parameterPairs) {
        const Surface s = bspline(grid, uv.first, uv.second);
        const std::string where = at(4, 0, uv.first, uv.second);
        EXPECT_LT(distance(s.position, Vec3(float(uv.first), float(uv.second), 0.0f)), 1e-6f)
            << where;
        EXPECT_LT(distance(s.derivativeU, Vec3(1.0f, 0.0f, 0.0f)), 1e-6f) << where;
        EXPECT_LT(distance(s.derivativeV, Vec3(0.0f, 1.0f, 0.0f)), 1e-6f) << where;
    }
}

TEST(BsplinePatch, EachGridPointWeighsByItsOwnBasisPair)
{
    // One point lifted to height 1: the patch height is B_c(u) B_r(v), so c runs along u and r
    // along v.
    for (int index = 0; index < 16; ++index) {
        std::vector<Vec3> grid(16, zero);
        grid[size_t(index)] = Vec3(0.0f, 0.0f, 1.0f);
        const int r = index / 4;
        const int c = index % 4;
        for (const auto &uv : parameterPairs) {
            double bu[4];
            double du[4];
            double bv[4];
            double dv[4];
            Impl::bsplineCoeffs(uv.first, bu, du);
            Impl::bsplineCoeffs(uv.second, bv, dv);
            const Surface s = bspline(grid, uv.first, uv.second);
            EXPECT_NEAR(s.position[2], bu[c] * bv[r], 1e-6) << index;
            EXPECT_NEAR(s.derivativeU[2], du[c] * bv[r], 1e-6) << index;
            EXPECT_NEAR(s.derivativeV[2], bu[c] * dv[r], 1e-6) << index;
        }
    }
}

// --- level and sub-patch

TEST(EigenSubPatch, LevelScaleAndLocalParameters)
{
    struct Case
    {
        double u, v;
        int n, s, subPatch;
        double localU, localV;
    };
    const Case cases[] = {
        // min(-log2 0.3, -log2 0.1) = 1.74: n 2, s 4, (1.2, 0.4) has v < 1: sub-patch 0.
        {0.3, 0.1, 2, 4, 0, 0.2, 0.4},
        // min(0.74, 0.51) floors to 0: n 1, s 2, (1.2, 1.4): sub-patch 1.
        {0.6, 0.7, 1, 2, 1, 0.2, 0.4},
        {0.25, 0.75, 1, 2, 2, 0.5, 0.5},
        {0.75, 0.25, 1, 2, 0, 0.5, 0.5},
        {1.0, 1.0, 1, 2, 1, 1.0, 1.0},
        // -log2 0.5 = 1 exactly: n 2, s 4, (2, 2).
        {0.5, 0.5, 2, 4, 1, 1.0, 1.0},
        {0.3, 0.3, 2, 4, 1, 0.2, 0.2},
        // Raised to 1e-6: -log2 1e-6 = 19.9, n 20, s 2^20 = 1048576, both scaled to 1.048576.
        {0.0, 0.0, 20, 1048576, 1, 0.048576, 0.048576},
        {1e-6, 1e-7, 20, 1048576, 1, 0.048576, 0.048576},
        {-1.0, 0.0, 20, 1048576, 1, 0.048576, 0.048576},
        // u raised to 1e-6, v = 0.5 fixes the level: n 2, s 4, (4e-6, 2): sub-patch 2.
        {1e-7, 0.5, 2, 4, 2, 4e-6, 1.0},
    };
    for (const Case &c : cases) {
        double u = c.u;
        double v = c.v;
        int n = 0;
        int s = 0;
        const int subPatch = Impl::eigenSubPatch(u, v, n, s);
        const std::string where = "(" + std::to_string(c.u) + ", " + std::to_string(c.v) + ")";
        EXPECT_EQ(n, c.n) << where;
        EXPECT_EQ(s, c.s) << where;
        EXPECT_EQ(subPatch, c.subPatch) << where;
        EXPECT_NEAR(u, c.localU, 1e-9) << where;
        EXPECT_NEAR(v, c.localV, 1e-9) << where;
    }
}

TEST(EigenSubPatch, NonFiniteAndOversizedParametersStayInsideThePatch)
{
    // Callers check their parameters; these only must not leave the tables or overflow the shift.
    for (const auto &uv : std::vector<std::pair<double, double>> {
             {std::nan(""), 0.5}, {0.5, std::nan("")}, {7.0, 0.2}, {HUGE_VAL, HUGE_VAL}}) {
        double u = uv.first;
        double v = uv.second;
        int n = 0;
        int s = 0;
        const int subPatch = Impl::eigenSubPatch(u, v, n, s);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 20);
        EXPECT_GE(subPatch, 0);
        EXPECT_LE(subPatch, 2);
        EXPECT_GE(u, 0.0);
        EXPECT_LE(u, 1.0);
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
}

// --- tables

TEST(EigenTables, InteriorOffsetsAreRunningSumsOfTheRecords)
{
    // Valence 3, K = 14: eigenvalues at 0, inverse at 14, sub-patches at 14 + 196 = 210, 434, 658;
    // the record takes 14 * (14 + 49) = 882 doubles.
    const int first[5] = {0, 14, 210, 434, 658};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(Impl::m_eigenIndices[0][column], first[column]) << column;
    EXPECT_EQ(Impl::m_eigenIndices[1][0], 882);
    EXPECT_EQ(Impl::m_eigenIndices[47][0], 341972);
    for (int valence = 3; valence <= 50; ++valence) {
        const int k = 2 * valence + 8;
        const int *row = Impl::m_eigenIndices[valence - 3];
        EXPECT_EQ(row[1] - row[0], k) << valence;
        EXPECT_EQ(row[2] - row[1], k * k) << valence;
        EXPECT_EQ(row[3] - row[2], 16 * k) << valence;
        EXPECT_EQ(row[4] - row[3], 16 * k) << valence;
        const int end = row[4] + 16 * k;
        EXPECT_EQ(end, valence < 50 ? Impl::m_eigenIndices[valence - 2][0] : eigenDataSize)
            << valence;
        // The dominant eigenvalue 1 leads every record.
        EXPECT_NEAR(eigenData[row[0]], 1.0, 1e-9) << valence;
    }
}

TEST(EigenTables, BoundaryOffsetsFollowTheLayout)
{
    Impl::buildBoundaryEigenIndices(20);
    const Impl::BoundedEigenStruct &corner = Impl::m_boundaryEigenIndices[0];
    EXPECT_EQ(corner.eigenValueOffset, 110);
    EXPECT_EQ(corner.ringBlockOffset, 119);
    EXPECT_EQ(corner.outerBlockOffsetEdge, 0);
    EXPECT_EQ(corner.outerBlockOffsetInner, 0);
    EXPECT_EQ(corner.mixedBlockOffsets, std::vector<int>({135}));
    EXPECT_EQ(corner.coefficientOffsets[0], std::vector<int>({155}));
    EXPECT_EQ(corner.coefficientOffsets[1], std::vector<int>({299}));
    EXPECT_EQ(corner.coefficientOffsets[2], std::vector<int>({443}));
    EXPECT_EQ(Impl::m_boundaryEigenIndices[1].eigenValueOffset, 587);
    // N = 3 takes 12 eigenvalues, a 6 x 6 ring block, a 6 x 6 mixed block and 3 x 12 x 16:
    // 587 + 12 + 36 + 36 + 576 = 1247.
    EXPECT_EQ(Impl::m_boundaryEigenIndices[2].eigenValueOffset, 1247);
    for (int valence = 3; valence <= 20; ++valence) {
        const Impl::BoundedEigenStruct &entry = Impl::m_boundaryEigenIndices[valence - 2];
        const size_t positions = size_t(valence / 2);
        EXPECT_EQ(entry.ringBlockOffset - entry.eigenValueOffset,
            valence == 3 ? 2 * valence + 6 : 2 * valence + 7)
            << valence;
        EXPECT_EQ(entry.outerBlockOffsetEdge, 25) << valence;
        EXPECT_EQ(entry.outerBlockOffsetInner, valence == 3 ? 25 : 61) << valence;
        ASSERT_EQ(entry.mixedBlockOffsets.size(), positions) << valence;
        for (int subPatch = 0; subPatch < 3; ++subPatch)
            ASSERT_EQ(entry.coefficientOffsets[subPatch].size(), positions) << valence;
        EXPECT_EQ(entry.mixedBlockOffsets[0], entry.ringBlockOffset + 4 * valence * valence);
    }
    // The last block of N = 20 (position 9, sub-patch 2, 47 points) ends the table.
    const Impl::BoundedEigenStruct &last = Impl::m_boundaryEigenIndices[18];
    EXPECT_EQ(last.coefficientOffsets[2].back() + 16 * 47, 196702);
    EXPECT_EQ(boundaryEigenDataSize, 196702);
    EXPECT_TRUE(Impl::m_boundaryEigenIndices[19].mixedBlockOffsets.empty());
    EXPECT_TRUE(Impl::m_boundaryEigenIndices[19].coefficientOffsets[0].empty());
}

TEST(EigenTables, BoundaryIndicesAreBuiltOnce)
{
    Impl::buildBoundaryEigenIndices(20);
    std::vector<Impl::BoundedEigenStruct> before(
        Impl::m_boundaryEigenIndices, Impl::m_boundaryEigenIndices + 20);
    for (int valence : {20, 5, 2, 30}) {
        Impl::buildBoundaryEigenIndices(valence);
        for (size_t i = 0; i < before.size(); ++i) {
            const Impl::BoundedEigenStruct &now = Impl::m_boundaryEigenIndices[i];
            EXPECT_EQ(now.eigenValueOffset, before[i].eigenValueOffset) << i;
            EXPECT_EQ(now.ringBlockOffset, before[i].ringBlockOffset) << i;
            EXPECT_EQ(now.mixedBlockOffsets, before[i].mixedBlockOffsets) << i;
            for (int subPatch = 0; subPatch < 3; ++subPatch)
                EXPECT_EQ(now.coefficientOffsets[subPatch], before[i].coefficientOffsets[subPatch])
                    << i;
        }
    }
}

TEST(EigenTables, BoundaryEigenvaluesSitAtTheirOffsets)
{
    Impl::buildBoundaryEigenIndices(20);
    const double cornerValues[9]
        = {1.0, 0.5, 0.25, 0.25, 1.0 / 64, 1.0 / 16, 1.0 / 8, 1.0 / 16, 1.0 / 8};
    const double *corner = boundaryEigenData + Impl::m_boundaryEigenIndices[0].eigenValueOffset;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(corner[i], cornerValues[i], 1e-9) << i;
    // The first row of the corner vertex's outer block.
    const double outerRow[5] = {1.0, -2.0, 1.0, -2.0, 1.0};
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(boundaryEigenData[j], outerRow[j], 1e-9) << j;
    const double outerValues[7]
        = {1.0 / 64, 1.0 / 8, 1.0 / 16, 1.0 / 32, 1.0 / 8, 1.0 / 16, 1.0 / 32};
    for (int valence = 3; valence <= 20; ++valence) {
        const double *values
            = boundaryEigenData + Impl::m_boundaryEigenIndices[valence - 2].eigenValueOffset;
        EXPECT_NEAR(values[0], 1.0, 1e-9) << valence;
        bool half = false;
        for (int i = 0; i < 2 * valence; ++i)
            half = half || std::abs(values[i] - 0.5) < 1e-9;
        EXPECT_TRUE(half) << valence;
        for (int i = 0; i < (valence == 3 ? 6 : 7); ++i)
            EXPECT_NEAR(values[2 * valence + i], outerValues[i], 1e-12) << valence << ", " << i;
    }
}

TEST(EigenTables, JordanPairOfTheBoundaryValences)
{
    struct Case
    {
        int valence;
        int index;
        double lambda;
    };
    // (N + 1) mod 4 = 2: index (N - 1) / 2 with 0.5; 1 or 3: index N with 0.25; 0: none.
    const Case cases[] = {{5, 2, 0.5}, {4, 4, 0.25}, {3, -1, 0.0}, {7, -1, 0.0}, {2, 2, 0.25},
        {6, 6, 0.25}, {9, 4, 0.5}, {20, 20, 0.25}};
    for (const Case &c : cases) {
        double lambda = 0.0;
        EXPECT_EQ(Impl::jordanIndex(c.valence, lambda), c.index) << c.valence;
        if (c.index >= 0) {
            EXPECT_DOUBLE_EQ(lambda, c.lambda) << c.valence;
        }
    }
    // The stored eigenvalues agree: the pair's two values are equal to the pair's eigenvalue.
    Impl::buildBoundaryEigenIndices(20);
    for (int valence = 2; valence <= 20; ++valence) {
        double lambda = 0.0;
        const int index = Impl::jordanIndex(valence, lambda);
        if (index < 0)
            continue;
        const double *values
            = boundaryEigenData + Impl::m_boundaryEigenIndices[valence - 2].eigenValueOffset;
        EXPECT_NEAR(values[index], lambda, 1e-9) << valence;
        EXPECT_NEAR(values[index + 1], lambda, 1e-9) << valence;
    }
}

// --- interior extraordinary corners

// The interior control order of the regular case (N = 4) as lattice positions (u, v); point i goes
// to grid slot 4 (v + 1) + (u + 1).
const int regularLattice[16][2] = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1},
    {0, -1}, {-1, -1}, {2, 2}, {2, 1}, {2, 0}, {2, -1}, {1, 2}, {0, 2}, {-1, 2}};

TEST(InteriorEigenPatch, RegularCornerIsTheBsplinePatch)
{
    const std::vector<Vec3> points = randomPoints(16, 4);
    std::vector<Vec3> grid(16, zero);
    for (int i = 0; i < 16; ++i)
        grid[size_t(4 * (regularLattice[i][1] + 1) + regularLattice[i][0] + 1)] = points[size_t(i)];
    for (const auto &uv : parameterPairs) {
        const double scale = levelScale(uv.first, uv.second);
        expectSurfaceNear(interiorEigen(4, points, uv.first, uv.second),
            bspline(grid, uv.first, uv.second), 1e-5f, float(2e-5 * scale),
            at(4, 0, uv.first, uv.second));
    }
}

TEST(InteriorEigenPatch, CornerIsTheLimitPositionOfItsVertex)
{
    // Limit of a vertex of valence n: (n^2 P0 + 4 sum of edge neighbours + sum of the corners
    // opposite it) / (n (n + 5)); in the control order the edge neighbours are the odd ring
    // points and the opposite corners the even ones.
    struct Case
    {
        int valence;
        float tolerance; // the subdominant eigenvalue to the power 19 remains
    };
    const Case cases[] = {{3, 1e-5f}, {4, 1e-5f}, {5, 1e-4f}};
    for (const Case &c : cases) {
        const int n = c.valence;
        const std::vector<Vec3> points = randomPoints(size_t(2 * n + 8), std::uint32_t(10 + n));
        Vec3 edges = zero;
        Vec3 faces = zero;
        for (int s = 0; s < n; ++s) {
            edges += points[size_t(2 * s + 1)];
            faces += points[size_t(2 * s + 2)];
        }
        const Vec3 limit
            = (points[0] * float(n * n) + edges * 4.0f + faces) * float(1.0 / (n * (n + 5)));
        for (const auto &uv : std::vector<std::pair<double, double>> {{1e-6, 1e-6}, {0.0, 0.0}}) {
            const Surface s = interiorEigen(n, points, uv.first, uv.second);
            EXPECT_LT(distance(s.position, limit), c.tolerance) << n;
        }
    }
}

TEST(InteriorEigenPatch, AgreesWithStepwiseSubdivision)
{
    // Valences 3 and 5 .. 50 against the bicubic patches of the configuration subdivided down to
    // the level of (u, v).
    for (int valence : {3, 5, 6, 7, 8, 12, 20, 50}) {
        const CornerConfiguration configuration(valence, false, 1);
        ASSERT_EQ(configuration.size(), 2 * valence + 8);
        const std::vector<Vec3> points
            = randomPoints(size_t(configuration.size()), std::uint32_t(100 + valence));
        for (const auto &uv : parameterPairs) {
            const double scale = levelScale(uv.first, uv.second);
            expectSurfaceNear(interiorEigen(valence, points, uv.first, uv.second),
                configuration.evaluate(points, uv.first, uv.second), 2e-5f, float(5e-5 * scale),
                at(valence, 0, uv.first, uv.second));
        }
    }
}

TEST(InteriorEigenPatch, PlanarControlPointsGiveAPlanarSurface)
{
    // Points on the plane z = 0.3 x - 0.2 y + 0.5: the surface stays on it and both derivatives
    // lie in it.
    const Vec3 normal = Vec3(-0.3f, 0.2f, 1.0f).normalize();
    for (int valence : {3, 4, 5, 9, 30, 50}) {
        std::vector<Vec3> points = randomPoints(size_t(2 * valence + 8), std::uint32_t(valence));
        for (Vec3 &p : points)
            p[2] = 0.3f * p[0] - 0.2f * p[1] + 0.5f;
        for (const auto &uv : parameterPairs) {
            const Surface s = interiorEigen(valence, points, uv.first, uv.second);
            const std::string where = at(valence, 0, uv.first, uv.second);
            const float scale = float(levelScale(uv.first, uv.second));
            EXPECT_NEAR(s.position[2], 0.3f * s.position[0] - 0.2f * s.position[1] + 0.5f, 1e-5f)
                << where;
            EXPECT_NEAR(s.derivativeU * normal, 0.0f, 2e-5f * scale) << where;
            EXPECT_NEAR(s.derivativeV * normal, 0.0f, 2e-5f * scale) << where;
        }
    }
}

// --- boundary corners

TEST(BoundaryEigenPatch, RegularBoundaryCornerIsTheExtrapolatedBsplinePatch)
{
    // N = 3, l = 0: the 12 points at lattice (0,0), (0,1), (1,1), (1,0), (1,-1), (0,-1), (2,2),
    // (2,1), (2,0), (2,-1), (1,2), (0,2); the column u = -1 lies beyond the boundary u = 0 and is
    // extrapolated as 2 * (0, v) - (1, v).
    const int lattice[12][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {2, 2}, {2, 1},
        {2, 0}, {2, -1}, {1, 2}, {0, 2}};
    const std::vector<Vec3> points = randomPoints(12, 3);
    std::vector<Vec3> grid(16, zero);
    for (int i = 0; i < 12; ++i)
        grid[size_t(4 * (lattice[i][1] + 1) + lattice[i][0] + 1)] = points[size_t(i)];
    for (int r = 0; r < 4; ++r)
        grid[size_t(4 * r)] = grid[size_t(4 * r + 1)] * 2.0f - grid[size_t(4 * r + 2)];
    for (const auto &uv : parameterPairs) {
        const double scale = levelScale(uv.first, uv.second);
        expectSurfaceNear(boundaryEigen(3, 0, points, uv.first, uv.second),
            bspline(grid, uv.first, uv.second), 1e-5f, float(2e-5 * scale),
            at(3, 0, uv.first, uv.second));
    }
}

TEST(BoundaryEigenPatch, CornerIsTheBoundaryLimitPosition)
{
    // (4v + p + q) / 6 with p, q the corner's boundary neighbours, points 1 and 2N - 1. The
    // parameters are raised to 1e-6, level 20, where the ring terms below the eigenvalue 1 still
    // weigh lambda^19: some 2e-6 for N = 2 and 3, whose largest of them is 1/2, but up to 3e-4 from
    // N = 4 on, whose ring has eigenvalues between 0.58 and 0.65.
    Impl::buildBoundaryEigenIndices(20);
    for (int valence = 2; valence <= 20; ++valence) {
        const double *values
            = boundaryEigenData + Impl::m_boundaryEigenIndices[valence - 2].eigenValueOffset;
        double subdominant = 0.0;
        for (int i = 1; i < 2 * valence; ++i)
            subdominant = std::max(subdominant, values[i]);
        const float tolerance = float(1e-5 + 4.0 * std::pow(subdominant, 19));
        for (int position = 0; position < storedPositions(valence); ++position) {
            const std::vector<Vec3> points = randomPoints(
                size_t(boundaryCount(valence, position)), std::uint32_t(valence * 31 + position));
            const Vec3 limit
                = (points[0] * 4.0f + points[1] + points[size_t(2 * valence - 1)]) / 6.0f;
            for (const auto &uv :
                std::vector<std::pair<double, double>> {{1e-6, 1e-6}, {0.0, 0.0}}) {
                const Surface s = boundaryEigen(valence, position, points, uv.first, uv.second);
                EXPECT_LT(distance(s.position, limit), tolerance)
                    << at(valence, position, uv.first, uv.second);
            }
        }
    }
}

TEST(BoundaryEigenPatch, BoundaryEdgeIsTheCubicBsplineOfTheBoundaryPolygon)
{
    // At position 0 the side u = 0 lies on the boundary: the curve of the boundary polygon q, P0,
    // P1, P2, that is points 2N - 1, 0, 1 and (0, 2) (2N + 5; 8 at a corner vertex, whose order
    // lacks (2, -1)).
    for (int valence = 2; valence <= 20; ++valence) {
        const int count = boundaryCount(valence, 0);
        const std::vector<Vec3> points = randomPoints(size_t(count), std::uint32_t(700 + valence));
        const Vec3 polygon[4] = {points[size_t(2 * valence - 1)], points[0], points[1],
            points[size_t(valence == 2 ? 8 : 2 * valence + 5)]};
        for (double v : {0.001, 0.03, 0.2, 0.5, 0.6, 0.9, 1.0}) {
            double basis[4];
            double derivative[4];
            Impl::bsplineCoeffs(v, basis, derivative);
            Vec3 curve = zero;
            Vec3 tangent = zero;
            for (int i = 0; i < 4; ++i) {
                curve += polygon[i] * float(basis[i]);
                tangent += polygon[i] * float(derivative[i]);
            }
            const Surface s = boundaryEigen(valence, 0, points, 0.0, v);
            const std::string where = at(valence, 0, 0.0, v);
            EXPECT_LT(distance(s.position, curve), 1e-5f) << where;
            EXPECT_LT(distance(s.derivativeV, tangent), float(2e-5 * levelScale(1e-6, v))) << where;
        }
    }
}

TEST(BoundaryEigenPatch, AgreesWithStepwiseSubdivision)
{
    // Every boundary valence and stored position, the corner vertex (N = 2) included, against the
    // bicubic patches of the configuration subdivided down to the level of (u, v) by the boundary
    // rules; at level 1 this is the once-subdivided configuration itself. Levels past 1 also check
    // the Jordan term of the repeated eigenvalue.
    for (int valence = 2; valence <= 20; ++valence) {
        for (int position = 0; position < storedPositions(valence); ++position) {
            const CornerConfiguration configuration(valence, true, position);
            ASSERT_EQ(configuration.size(), boundaryCount(valence, position));
            const std::vector<Vec3> points = randomPoints(
                size_t(configuration.size()), std::uint32_t(1000 + 50 * valence + position));
            for (const auto &uv : parameterPairs) {
                const double scale = levelScale(uv.first, uv.second);
                expectSurfaceNear(boundaryEigen(valence, position, points, uv.first, uv.second),
                    configuration.evaluate(points, uv.first, uv.second), 2e-5f, float(5e-5 * scale),
                    at(valence, position, uv.first, uv.second));
            }
        }
    }
}

TEST(BoundaryEigenPatch, PlanarControlPointsGiveAPlanarSurface)
{
    const Vec3 normal = Vec3(-0.3f, 0.2f, 1.0f).normalize();
    for (int valence : {2, 3, 4, 5, 6, 11, 20}) {
        for (int position = 0; position < storedPositions(valence); ++position) {
            std::vector<Vec3> points = randomPoints(
                size_t(boundaryCount(valence, position)), std::uint32_t(valence + position));
            for (Vec3 &p : points)
                p[2] = 0.3f * p[0] - 0.2f * p[1] + 0.5f;
            for (const auto &uv : parameterPairs) {
                const Surface s = boundaryEigen(valence, position, points, uv.first, uv.second);
                const std::string where = at(valence, position, uv.first, uv.second);
                const float scale = float(levelScale(uv.first, uv.second));
                EXPECT_NEAR(
                    s.position[2], 0.3f * s.position[0] - 0.2f * s.position[1] + 0.5f, 1e-5f)
                    << where;
                EXPECT_NEAR(s.derivativeU * normal, 0.0f, 2e-5f * scale) << where;
                EXPECT_NEAR(s.derivativeV * normal, 0.0f, 2e-5f * scale) << where;
            }
        }
    }
}

// --- arguments without data

TEST(EigenPatchArguments, ValencesAndPositionsWithoutDataGiveNothing)
{
    struct Case
    {
        bool boundary;
        int valence;
        int position;
        size_t points;
    };
    const Case cases[] = {
        {false, 2, 0, 12}, // below the interior table
        {false, 51, 0, 110}, // above it
        {false, 5, 0, 17}, // one point short of K = 18
        {true, 1, 0, 9}, {true, 21, 0, 48}, {true, 2, 1, 9}, // a corner vertex has one position
        {true, 5, 2, 17}, // positions past the middle are mirrored by the caller
        {true, 6, -1, 19}, {true, 6, 1, 18}, // position 1 of N = 6 takes 19 points
    };
    for (const Case &c : cases) {
        const std::vector<Vec3> points = randomPoints(c.points, 5);
        std::vector<Vec3> projected(3, zero);
        Surface s;
        s.position = Vec3(1.0f, 1.0f, 1.0f);
        if (c.boundary) {
            Impl::projectBoundaryControlPoints(c.valence, c.position, points, projected);
            Impl::evalBoundaryEigenBasis(
                points, c.valence, c.position, 0.3, 0.4, s.position, s.derivativeU, s.derivativeV);
        } else {
            Impl::projectControlPoints(c.valence, points, projected);
            Impl::evalEigenBasis(
                points, c.valence, 0.3, 0.4, s.position, s.derivativeU, s.derivativeV);
        }
        const std::string where = std::to_string(c.valence) + ", " + std::to_string(c.position);
        EXPECT_TRUE(projected.empty()) << where;
        EXPECT_EQ(s.position, zero) << where;
        EXPECT_EQ(s.derivativeU, zero) << where;
        EXPECT_EQ(s.derivativeV, zero) << where;
    }
}

} // namespace
