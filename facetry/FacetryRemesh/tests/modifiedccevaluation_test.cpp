// Exact evaluation of the limit surface at a point of a face: corner frames, the patch chosen for
// a face or a cell and the points kept for it, the valence limits and their notices, refused
// input, and the surface itself against three references: exact values on flat grids, the exact
// limit-surface evaluator on closed meshes, and deep subdivision followed by limit positions on
// open meshes.

#include "FacetryModifiedCCSubdivision.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryLimitSurfaceEvaluator.h"
#include "FacetryLimitSurfaceEvaluatorImpl.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Facetry {
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
struct LimitSurfaceEvaluatorTestAccess
{
    using Impl = LimitSurfaceEvaluator::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = ModifiedCCSubdivisionTestAccess::Impl;
using LimitImpl = LimitSurfaceEvaluatorTestAccess::Impl;

namespace {

constexpr double pi = 3.14159265358979323846;

// A grid of size x size quads over [0, size]^2; vertex (x, y) has index y * (size + 1) + x and
// face (x, y) index y * size + x.
SharedPointer<Mesh> gridOf(int size, const std::function<float(int, int)> &height)
{
    return gridMeshOf(size, size, height, everyFaceTaken);
}

float flat(int, int)
{
    return 0.0f;
}

// Heights without symmetry, so that no point agrees with another by accident.
float bumpy(int x, int y)
{
    return 0.3f * float(std::sin(1.3 * x + 0.7 * y * y)) + 0.1f * float(x * y % 3);
}

// Vertex 0 with n edges: n spokes (vertices 1 .. n) and, between neighbouring spokes, a far
// corner (vertices n + 1 ...), one quad (0, spoke i, corner i, spoke i + 1) per gap. Closed, the
// n gaps go all around and vertex 0 is interior; open, the n - 1 gaps span a fan and vertex 0 lies
// on the boundary. Face i is the quad of gap i.
SharedPointer<Mesh> fanOf(int n, bool closed)
{
    const int gaps = closed ? n : n - 1;
    const double span = closed ? 2.0 * pi : 1.4 * pi;
    const double step = span / (closed ? n : n - 1);
    std::vector<Vec3> points = {Vec3(0.0f, 0.0f, 0.4f)};
    for (int i = 0; i < n; ++i) {
        const double angle = step * i;
        points.emplace_back(float(std::cos(angle)), float(std::sin(angle)),
            0.2f * float(std::sin(3.0 * angle + 0.5)));
    }
    for (int i = 0; i < gaps; ++i) {
        const double angle = step * (i + 0.5);
        points.emplace_back(float(1.7 * std::cos(angle)), float(1.7 * std::sin(angle)),
            -0.15f + 0.25f * float(std::cos(2.0 * angle)));
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < gaps; ++i)
        faces.push_back({0, 1 + i, 1 + n + i, 1 + (i + 1) % n});
    return meshOf(points, faces, everyFaceTaken);
}

// Vertex 0 with n edges inside two rings of quads. Ring 1 alternates spoke ends and the far
// corners of the first quads (interior vertices of valence 4 and 3); ring 2 is the mesh's
// boundary. Open, vertex 0 lies on the boundary between the first and the last spoke.
SharedPointer<Mesh> polarOf(int n, bool closed)
{
    const int gaps = closed ? n : n - 1;
    const int ring = closed ? 2 * n : 2 * n - 1;
    const double span = closed ? 2.0 * pi : 1.3 * pi;
    const double step = span / (closed ? 2 * n : 2 * n - 2);
    std::vector<Vec3> points = {Vec3(0.1f, -0.05f, 0.5f)};
    for (int r = 1; r <= 2; ++r) {
        for (int j = 0; j < ring; ++j) {
            const double angle = step * j;
            const double radius = r * (j % 2 == 0 ? 1.0 : 1.25);
            points.emplace_back(float(radius * std::cos(angle)), float(radius * std::sin(angle)),
                0.5f - 0.3f * float(r) + 0.15f * float(std::sin(2.0 * angle + r)));
        }
    }
    const auto at = [ring](int r, int j) { return 1 + (r - 1) * ring + j % ring; };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < gaps; ++i)
        faces.push_back({0, at(1, 2 * i), at(1, 2 * i + 1), at(1, 2 * i + 2)});
    const int between = closed ? ring : ring - 1;
    for (int j = 0; j < between; ++j)
        faces.push_back({at(1, j), at(2, j), at(2, j + 1), at(1, j + 1)});
    return meshOf(points, faces, everyFaceTaken);
}

// Two quads glued along two sides: vertex 0 is interior with two edges.
SharedPointer<Mesh> pillow()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {0, 1, 0}, {1, 1, -0.5f}},
        {{0, 1, 2, 3}, {0, 3, 4, 1}}, everyFaceTaken);
}

// Closed shapes: a cube and prisms over a pentagon and a hexagon, each vertex moved a little
// so that the shapes have no symmetry.
SharedPointer<Mesh> prismOf(int n)
{
    std::vector<Vec3> points;
    for (int level = 0; level < 2; ++level) {
        for (int i = 0; i < n; ++i) {
            const double angle = 2.0 * pi * (i + 0.5) / n;
            const float wobble = 0.05f * float((i * 7 + level * 3) % 5);
            points.emplace_back(float(std::cos(angle)) + wobble, float(std::sin(angle)),
                float(level) * 1.4f - 0.7f + wobble);
        }
    }
    std::vector<std::vector<int>> faces;
    std::vector<int> bottom;
    std::vector<int> top;
    for (int i = 0; i < n; ++i) {
        bottom.push_back(n - 1 - i);
        top.push_back(n + i);
        faces.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    faces.push_back(bottom);
    faces.push_back(top);
    return meshOf(points, faces, everyFaceTaken);
}

SharedPointer<Mesh> subdivided(const SharedPointer<Mesh> &mesh, unsigned int levels)
{
    SharedPointer<Mesh> copy(new Mesh(mesh.reference()));
    CCMeshSubdivider().subdivide(copy, levels, nullptr);
    return copy;
}

std::unique_ptr<Impl> loaded(const SharedPointer<Mesh> &mesh)
{
    std::unique_ptr<Impl> work(new Impl(mesh));
    EXPECT_TRUE(work->loadArrayMesh());
    return work;
}

// The vertex of corner c of a face of the array mesh.
int cornerVertex(const Impl &work, int face, int c)
{
    return work.faceVertices[size_t(work.faceOffsets[size_t(face)] + c)];
}

Vec3 cornerPosition(const Impl &work, int face, int c)
{
    return work.positions[size_t(cornerVertex(work, face, c))];
}

int cornerOf(const Impl &work, int face, int vertex)
{
    for (int c = 0; c < work.faceSizes[size_t(face)]; ++c) {
        if (cornerVertex(work, face, c) == vertex)
            return c;
    }
    return -1;
}

// A parameter inside the quarter of corner c, `inset` away from the corner along both sides.
std::pair<double, double> nearCorner(int c, double inset)
{
    const double far = 1.0 - inset;
    switch (c) {
    case 1:
        return {far, inset};
    case 2:
        return {far, far};
    case 3:
        return {inset, far};
    default:
        return {inset, inset};
    }
}

// The parameter at fraction s along side j of a face (from corner j to corner j + 1).
std::pair<double, double> alongSide(int j, double s)
{
    switch (j) {
    case 1:
        return {1.0, s};
    case 2:
        return {1.0 - s, 1.0};
    case 3:
        return {0.0, 1.0 - s};
    default:
        return {s, 0.0};
    }
}

// The face parameter seen from corner c: c's corner at the origin, its side along the first
// parameter.
std::pair<double, double> inCornerFrame(int c, double u, double v)
{
    switch (c) {
    case 1:
        return {v, 1.0 - u};
    case 2:
        return {1.0 - u, 1.0 - v};
    case 3:
        return {1.0 - v, u};
    default:
        return {u, v};
    }
}

struct Sample
{
    bool ok = false;
    Vec3 position = Vec3(0.0f, 0.0f, 0.0f);
    Vec3 du = Vec3(0.0f, 0.0f, 0.0f);
    Vec3 dv = Vec3(0.0f, 0.0f, 0.0f);
};

Sample evaluate(Impl &work, int face, double u, double v)
{
    Sample s;
    s.ok = work.evaluateAtPoint(face, u, v, s.position, s.du, s.dv);
    return s;
}

Sample evaluatePublic(const SharedPointer<Mesh> &mesh, int face, double u, double v)
{
    Sample s;
    s.ok = ModifiedCCSubdivision().evaluateAtPoint(
        mesh, FaceHandle(face), Vec3(float(u), float(v), 0.0f), s.position, s.du, s.dv);
    return s;
}

float distance(const Vec3 &a, const Vec3 &b)
{
    return (a - b).length();
}

Vec3 unitNormal(const Sample &s)
{
    const Vec3 n = s.du.cross(s.dv);
    return n / n.length();
}

// The number of edges at a vertex and whether it lies on the boundary, from the kernel.
std::pair<int, bool> valenceOf(const SharedPointer<Mesh> &mesh, int vertex)
{
    const MeshKernel &kernel = mesh->getMeshData().data();
    const OpenMesh::VertexHandle v(vertex);
    return {int(kernel.valence(v)), kernel.is_boundary(v)};
}

// Every face evaluates on both sides of its cell borders to the same point and derivatives, and
// neighbouring faces to the same point and normal along their shared side.
void expectSeamless(const SharedPointer<Mesh> &mesh, const std::string &name)
{
    SCOPED_TRACE(name);
    std::unique_ptr<Impl> work = loaded(mesh);
    ASSERT_TRUE(work->buildMesh(true));
    const double below = 0.5 - 1e-9;
    const float positionTolerance = 2e-5f;
    const float derivativeTolerance = 2e-3f;
    for (int face = 0; face < work->nfaces(); ++face) {
        for (double t : {0.05, 0.3, 0.5, 0.7, 0.95}) {
            for (bool alongU : {true, false}) {
                const Sample before
                    = alongU ? evaluate(*work, face, below, t) : evaluate(*work, face, t, below);
                const Sample after
                    = alongU ? evaluate(*work, face, 0.5, t) : evaluate(*work, face, t, 0.5);
                ASSERT_TRUE(before.ok && after.ok) << "face " << face << " t " << t;
                EXPECT_LT(distance(before.position, after.position), positionTolerance)
                    << "face " << face << " t " << t << " across u = 0.5: " << alongU;
                EXPECT_LT(distance(before.du, after.du), derivativeTolerance)
                    << "face " << face << " t " << t << " across u = 0.5: " << alongU;
                EXPECT_LT(distance(before.dv, after.dv), derivativeTolerance)
                    << "face " << face << " t " << t << " across u = 0.5: " << alongU;
            }
        }
        for (int j = 0; j < 4; ++j) {
            int other = -1;
            int otherSide = -1;
            work->getAdjacentFace(face, j, other, otherSide);
            if (other < 0)
                continue;
            for (double s : {0.1, 0.35, 0.5, 0.8}) {
                const auto here = alongSide(j, s);
                const auto there = alongSide(otherSide, 1.0 - s);
                const Sample a = evaluate(*work, face, here.first, here.second);
                const Sample b = evaluate(*work, other, there.first, there.second);
                ASSERT_TRUE(a.ok && b.ok);
                EXPECT_LT(distance(a.position, b.position), positionTolerance)
                    << "faces " << face << " and " << other << " at " << s;
                EXPECT_GT(unitNormal(a) * unitNormal(b), 0.9999f)
                    << "faces " << face << " and " << other << " at " << s;
            }
        }
    }
}

// --- corner frames

TEST(ModifiedCCEvaluationFrames, CornerParametersAndDerivativesTurnWithTheCorner)
{
    // (u, v) = (0.25, 0.125) in the frame of corner k, doubled into the cell.
    struct Case
    {
        int corner;
        double a;
        double b;
    };
    const Case cases[] = {
        {0, 0.5, 0.25}, // (u, v)
        {1, 0.25, 1.5}, // (v, 1 - u)
        {2, 1.5, 1.75}, // (1 - u, 1 - v)
        {3, 1.75, 0.5}, // (1 - v, u)
    };
    for (const Case &c : cases) {
        double a = -1.0;
        double b = -1.0;
        Impl::rotateFaceUvs(c.corner, 0.25, 0.125, a, b);
        EXPECT_NEAR(a, c.a, 1e-15) << "corner " << c.corner;
        EXPECT_NEAR(b, c.b, 1e-15) << "corner " << c.corner;
    }

    // Cell derivatives (1, 2, 3) and (4, 5, 6) back to the face frame, doubled.
    struct TangentCase
    {
        int corner;
        Vec3 du;
        Vec3 dv;
    };
    const TangentCase tangents[] = {
        {0, {2, 4, 6}, {8, 10, 12}}, // (du, dv)
        {1, {-8, -10, -12}, {2, 4, 6}}, // (-dv, du)
        {2, {-2, -4, -6}, {-8, -10, -12}}, // (-du, -dv)
        {3, {8, 10, 12}, {-2, -4, -6}}, // (dv, -du)
    };
    for (const TangentCase &c : tangents) {
        Vec3 du(1, 2, 3);
        Vec3 dv(4, 5, 6);
        Impl::rotateTangents(c.corner, du, dv);
        EXPECT_EQ(du, c.du) << "corner " << c.corner;
        EXPECT_EQ(dv, c.dv) << "corner " << c.corner;
    }
}

TEST(ModifiedCCEvaluationFrames, TurnedDerivativesFollowTheChainRule)
{
    // A linear map L(a, b) = a * A + b * B seen in the frame of corner k, at the doubled
    // parameters: its turned derivatives must be the face derivatives of L(rotateFaceUvs(u, v)).
    const Vec3 A(1.0f, -2.0f, 0.5f);
    const Vec3 B(0.25f, 3.0f, -1.0f);
    for (int k = 0; k < 4; ++k) {
        const double h = 1e-3;
        const auto at = [&](double u, double v) {
            double a = 0.0;
            double b = 0.0;
            Impl::rotateFaceUvs(k, u, v, a, b);
            return A * float(a) + B * float(b);
        };
        Vec3 du = A;
        Vec3 dv = B;
        Impl::rotateTangents(k, du, dv);
        const Vec3 numericU = (at(0.3 + h, 0.2) - at(0.3 - h, 0.2)) / float(2.0 * h);
        const Vec3 numericV = (at(0.3, 0.2 + h) - at(0.3, 0.2 - h)) / float(2.0 * h);
        EXPECT_LT(distance(du, numericU), 1e-3f) << "corner " << k;
        EXPECT_LT(distance(dv, numericV), 1e-3f) << "corner " << k;
    }
}

// --- faces and cells

TEST(ModifiedCCEvaluationPatches, FlatGridFacesAreExactAndKeptInTheirFrames)
{
    // 4 x 4 unit squares: inner faces are regular (face frame), faces along a side but not at a
    // grid corner have one boundary side (kept in that side's corner frame); both reproduce the
    // plane with its parametrization exactly.
    SharedPointer<Mesh> mesh = gridOf(4, flat);
    std::unique_ptr<Impl> work = loaded(mesh);
    const auto onBorder = [](const Vec3 &a, const Vec3 &b) {
        return (a.x() == 0.0f && b.x() == 0.0f) || (a.x() == 4.0f && b.x() == 4.0f)
            || (a.y() == 0.0f && b.y() == 0.0f) || (a.y() == 4.0f && b.y() == 4.0f);
    };
    struct Case
    {
        int x;
        int y;
    };
    const Case faces[] = {{1, 1}, {2, 1}, {2, 2}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {3, 2}, {1, 3}};
    for (const Case &c : faces) {
        const int face = c.y * 4 + c.x;
        SCOPED_TRACE("face " + std::to_string(face));
        const Vec3 c0 = cornerPosition(*work, face, 0);
        const Vec3 c1 = cornerPosition(*work, face, 1);
        const Vec3 c3 = cornerPosition(*work, face, 3);
        // The corners of a unit square: corner 1 and corner 3 one unit along the two axes.
        ASSERT_NEAR((c1 - c0).length(), 1.0f, 1e-6f);
        ASSERT_NEAR((c3 - c0).length(), 1.0f, 1e-6f);
        int expectedRotation = -1;
        for (int j = 0; j < 4; ++j) {
            if (onBorder(cornerPosition(*work, face, j), cornerPosition(*work, face, (j + 1) % 4)))
                expectedRotation = j;
        }
        for (const auto &uv : std::vector<std::pair<double, double>> {
                 {0.0, 0.0}, {0.3, 0.1}, {0.5, 0.5}, {0.9, 0.6}, {1.0, 1.0}, {0.2, 1.0}}) {
            const Sample s = evaluate(*work, face, uv.first, uv.second);
            ASSERT_TRUE(s.ok);
            const Vec3 expected = c0 + (c1 - c0) * float(uv.first) + (c3 - c0) * float(uv.second);
            EXPECT_LT(distance(s.position, expected), 1e-5f) << uv.first << " " << uv.second;
            EXPECT_LT(distance(s.du, c1 - c0), 1e-5f) << uv.first << " " << uv.second;
            EXPECT_LT(distance(s.dv, c3 - c0), 1e-5f) << uv.first << " " << uv.second;
        }
        const auto entry = work->faceControls.find(face);
        ASSERT_NE(entry, work->faceControls.end());
        EXPECT_EQ(entry->second.rotation, expectedRotation);
        EXPECT_EQ(entry->second.controls.size(), 16u);
    }
    // Whole faces are kept, no cell.
    EXPECT_TRUE(work->cellControls.empty());

    // The public entry reads (u, v) from x and y of its parameter and gives the same point.
    const int face = 2 * 4 + 1;
    Vec3 position(0, 0, 0);
    Vec3 du(0, 0, 0);
    Vec3 dv(0, 0, 0);
    ASSERT_TRUE(ModifiedCCSubdivision().evaluateAtPoint(
        mesh, FaceHandle(face), Vec3(0.25f, 0.75f, 3.0f), position, du, dv));
    const Sample s = evaluate(*work, face, 0.25, 0.75);
    EXPECT_LT(distance(position, s.position), 1e-6f);
    EXPECT_LT(distance(du, s.du), 1e-6f);
    EXPECT_LT(distance(dv, s.dv), 1e-6f);
}

TEST(ModifiedCCEvaluationPatches, HalfwayParametersBelongToTheUpperCell)
{
    // A single quad: every corner is a corner vertex, so the face is evaluated by cells.
    SharedPointer<Mesh> quad
        = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, everyFaceTaken);
    struct Case
    {
        double u;
        double v;
        int cell;
    };
    const Case cases[] = {
        {0.5, 0.25, 1},
        {0.25, 0.5, 3},
        {0.5, 0.5, 2},
        {0.4999, 0.4999, 0},
        {0.0, 0.0, 0},
        {0.5, 0.0, 1},
        {0.0, 0.5, 3},
        {1.0, 1.0, 2},
    };
    for (const Case &c : cases) {
        std::unique_ptr<Impl> work = loaded(quad);
        ASSERT_TRUE(evaluate(*work, 0, c.u, c.v).ok) << c.u << " " << c.v;
        ASSERT_EQ(work->cellControls.size(), 1u) << c.u << " " << c.v;
        EXPECT_EQ(work->cellControls.begin()->first, std::make_pair(0, c.cell))
            << c.u << " " << c.v;
        EXPECT_TRUE(work->faceControls.empty());
    }
}

TEST(ModifiedCCEvaluationPatches, ValenceThreeCornerIsAnEigenCellAtItsLimitPosition)
{
    // One level of subdivision turns a cube into quads with one corner of valence 3 each.
    SharedPointer<Mesh> mesh = subdivided(
        meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1},
                   {0, 1, 1}},
            {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}},
            everyFaceTaken),
        1);
    std::unique_ptr<Impl> work = loaded(mesh);
    std::unique_ptr<Impl> limits = loaded(mesh);
    const Vec3 *limit = limits->limitverts();
    int checked = 0;
    for (int face = 0; face < work->nfaces(); ++face) {
        int corner = -1;
        for (int c = 0; c < 4; ++c) {
            if (valenceOf(mesh, cornerVertex(*work, face, c)).first == 3)
                corner = c;
        }
        ASSERT_GE(corner, 0) << "face " << face;
        for (int c = 0; c < 4; ++c) {
            const auto uv = nearCorner(c, 0.2);
            ASSERT_TRUE(evaluate(*work, face, uv.first, uv.second).ok);
            const Impl::CellControlPoint &cell = work->cellControls.at({face, c});
            if (c == corner) {
                EXPECT_EQ(cell.type, EigenCell);
                EXPECT_EQ(cell.valence, 3);
                EXPECT_EQ(cell.controls.size(), 14u);
            } else {
                EXPECT_EQ(cell.type, BSplineCell);
                EXPECT_EQ(cell.valence, 4);
                EXPECT_EQ(cell.controls.size(), 16u);
            }
        }
        // At the extraordinary corner the surface passes through that vertex's limit position.
        const auto uv = nearCorner(corner, 0.0);
        const Sample s = evaluate(*work, face, uv.first, uv.second);
        ASSERT_TRUE(s.ok);
        EXPECT_LT(distance(s.position, limit[cornerVertex(*work, face, corner)]), 1e-5f);
        ++checked;
    }
    EXPECT_EQ(checked, 24);
    EXPECT_TRUE(work->faceControls.empty());
}

TEST(ModifiedCCEvaluationPatches, SingleFaceCornersAreNinePointBoundaryCells)
{
    // On a lone quad every corner has one face. The boundary curves are the cubic B-splines of
    // the boundary polygon, so the surface at a corner is (4v + p + q) / 6 of that corner and its
    // two neighbours.
    SharedPointer<Mesh> quad = meshOf({{0, 0, 0}, {2, 0, 0.5f}, {2.2f, 1.5f, 0}, {-0.3f, 1, 0.2f}},
        {{0, 1, 2, 3}}, everyFaceTaken);
    std::unique_ptr<Impl> work = loaded(quad);
    for (int c = 0; c < 4; ++c) {
        const auto uv = nearCorner(c, 0.0);
        const Sample s = evaluate(*work, 0, uv.first, uv.second);
        ASSERT_TRUE(s.ok);
        const Impl::CellControlPoint &cell = work->cellControls.at({0, c});
        EXPECT_EQ(cell.type, BoundaryEigenCell);
        EXPECT_EQ(cell.valence, 2);
        EXPECT_EQ(cell.position, 0);
        EXPECT_FALSE(cell.mirrored);
        EXPECT_EQ(cell.controls.size(), 9u);
        const Vec3 expected
            = (cornerPosition(*work, 0, c) * 4.0f + cornerPosition(*work, 0, (c + 1) % 4)
                  + cornerPosition(*work, 0, (c + 3) % 4))
            / 6.0f;
        EXPECT_LT(distance(s.position, expected), 1e-5f) << "corner " << c;
    }
    expectSeamless(quad, "lone quad");
}

TEST(ModifiedCCEvaluationPatches, BoundaryFanMirrorsTheFacesNearItsFirstEdge)
{
    // Five edges at a boundary vertex, four faces. Face i lies i faces away from the boundary edge
    // that its u side leads to: faces 0 and 1 are evaluated as their mirror images at positions 0
    // and 1, faces 2 and 3 directly at positions 5 - 2 - i.
    SharedPointer<Mesh> fan = fanOf(5, false);
    std::unique_ptr<Impl> work = loaded(fan);
    struct Case
    {
        int face;
        bool mirrored;
        int position;
    };
    const Case cases[] = {{0, true, 0}, {1, true, 1}, {2, false, 1}, {3, false, 0}};
    for (const Case &c : cases) {
        const int corner = cornerOf(*work, c.face, 0);
        ASSERT_GE(corner, 0);
        const auto uv = nearCorner(corner, 0.1);
        ASSERT_TRUE(evaluate(*work, c.face, uv.first, uv.second).ok) << "face " << c.face;
        const Impl::CellControlPoint &cell = work->cellControls.at({c.face, corner});
        EXPECT_EQ(cell.type, BoundaryEigenCell) << "face " << c.face;
        EXPECT_EQ(cell.valence, 5) << "face " << c.face;
        EXPECT_EQ(cell.mirrored, c.mirrored) << "face " << c.face;
        EXPECT_EQ(cell.position, c.position) << "face " << c.face;
        // 2N + 6 points at position 0, 2N + 7 beyond.
        EXPECT_EQ(cell.controls.size(), c.position == 0 ? 16u : 17u) << "face " << c.face;
    }
}

TEST(ModifiedCCEvaluationPatches, NeighbouringCellsAndFacesMeetWithoutSeams)
{
    expectSeamless(gridOf(3, bumpy), "bumpy grid");
    for (int n : {3, 5, 6})
        expectSeamless(polarOf(n, true), "interior valence " + std::to_string(n));
    for (int n : {2, 3, 4, 5, 6, 9})
        expectSeamless(polarOf(n, false), "boundary valence " + std::to_string(n));
    expectSeamless(fanOf(5, false), "bare fan of five edges");
}

// --- caches

TEST(ModifiedCCEvaluationCaches, FullCachesAreEmptiedBeforeTheNextStore)
{
    SharedPointer<Mesh> mesh = gridOf(1, flat);
    Impl work(mesh);
    const std::vector<Vec3> points(16, Vec3(0, 0, 0));
    for (int face = 0; face < 5000; ++face)
        work.saveFaceControls(face, -1, points);
    EXPECT_EQ(work.faceControls.size(), 5000u);
    work.saveFaceControls(5000, 2, points);
    ASSERT_EQ(work.faceControls.size(), 1u);
    EXPECT_EQ(work.faceControls.begin()->first, 5000);
    EXPECT_EQ(work.faceControls.begin()->second.rotation, 2);

    for (int face = 0; face < 250; ++face) {
        for (int corner = 0; corner < 4; ++corner)
            work.saveCellControls(face, corner, BSplineCell, 4, points);
    }
    EXPECT_EQ(work.cellControls.size(), 1000u);
    work.saveCellControls(7, 1, BoundaryEigenCell, 5, 1, true, std::vector<Vec3>(17));
    ASSERT_EQ(work.cellControls.size(), 1u);
    const auto &entry = *work.cellControls.begin();
    EXPECT_EQ(entry.first, std::make_pair(7, 1));
    EXPECT_EQ(entry.second.type, BoundaryEigenCell);
    EXPECT_EQ(entry.second.valence, 5);
    EXPECT_EQ(entry.second.position, 1);
    EXPECT_TRUE(entry.second.mirrored);
    EXPECT_EQ(entry.second.controls.size(), 17u);
}

TEST(ModifiedCCEvaluationCaches, KeptPointsAnswerLaterEvaluations)
{
    // A kept face or cell is evaluated from its points alone: changed points change the answer.
    SharedPointer<Mesh> grid = gridOf(3, bumpy);
    std::unique_ptr<Impl> work = loaded(grid);
    const int inner = 4;
    const Sample first = evaluate(*work, inner, 0.3, 0.6);
    ASSERT_TRUE(first.ok);
    for (Vec3 &p : work->faceControls.at(inner).controls)
        p += Vec3(0.0f, 0.0f, 1.0f);
    const Sample moved = evaluate(*work, inner, 0.3, 0.6);
    ASSERT_TRUE(moved.ok);
    EXPECT_NEAR(moved.position.z() - first.position.z(), 1.0f, 1e-5f);

    SharedPointer<Mesh> quad
        = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, everyFaceTaken);
    std::unique_ptr<Impl> cells = loaded(quad);
    ASSERT_TRUE(evaluate(*cells, 0, 0.1, 0.2).ok);
    // A kept cell of no known type.
    cells->cellControls.at({0, 0}).type = static_cast<CellType>(7);
    testing::internal::CaptureStdout();
    const Sample empty = evaluate(*cells, 0, 0.1, 0.2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "empty entry for faceid 0, cell 0 (this should not happen)\n");
    EXPECT_FALSE(empty.ok);
}

// --- valence limits and refused input

TEST(ModifiedCCEvaluationLimits, ValencesBeyondTheTablesGiveTheirNotice)
{
    struct Case
    {
        int valence;
        bool closed;
        bool evaluates;
        std::string notice;
    };
    const Case cases[] = {
        {50, true, true, ""},
        {51, true, false, "valence 51 exceeds max interior valence of 50\n"},
        {20, false, true, ""},
        {21, false, false, "valence 21 exceeds max boundary valence of 20\n"},
        // The edge count of a vertex stops at 255.
        {300, true, false, "valence 255 exceeds max interior valence of 50\n"},
        {300, false, false, "valence 255 exceeds max boundary valence of 20\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.valence) + (c.closed ? " interior" : " boundary"));
        SharedPointer<Mesh> mesh = fanOf(c.valence, c.closed);
        std::unique_ptr<Impl> work = loaded(mesh);
        const int corner = cornerOf(*work, 0, 0);
        ASSERT_GE(corner, 0);
        const auto uv = nearCorner(corner, 0.1);
        const Vec3 untouched(7, 8, 9);
        Vec3 position = untouched;
        Vec3 du = untouched;
        Vec3 dv = untouched;
        testing::internal::CaptureStdout();
        const bool ok = work->evaluateAtPoint(0, uv.first, uv.second, position, du, dv);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.notice);
        EXPECT_EQ(ok, c.evaluates);
        if (ok) {
            const Impl::CellControlPoint &cell = work->cellControls.at({0, corner});
            EXPECT_EQ(cell.type, c.closed ? EigenCell : BoundaryEigenCell);
            EXPECT_EQ(cell.valence, c.valence);
            EXPECT_TRUE(std::isfinite(position.x()) && std::isfinite(du.length())
                && std::isfinite(dv.length()));
        } else {
            EXPECT_EQ(position, untouched);
            EXPECT_EQ(du, untouched);
            EXPECT_EQ(dv, untouched);
        }
    }
}

TEST(ModifiedCCEvaluationLimits, RefusedInputGivesFalseAndLeavesTheOutputs)
{
    const auto grid = [] { return gridOf(3, bumpy); };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        std::string name;
        std::function<SharedPointer<Mesh>()> mesh;
        int face;
        double u;
        double v;
        std::string notice;
        // When not negative, (u, v) is taken near the corner of this vertex.
        int vertex = -1;
    };
    const Case cases[] = {
        {"no mesh", [] { return SharedPointer<Mesh>(); }, 0, 0.5, 0.5, ""},
        {"deleted face not collected",
            [&] {
                SharedPointer<Mesh> mesh = grid();
                mesh->deleteFace(FaceHandle(8), false);
                return mesh;
            },
            0, 0.5, 0.5, ""},
        {"u not a number", grid, 4, nan, 0.5, ""},
        {"v not a number", grid, 4, 0.5, nan, ""},
        {"u infinite", grid, 4, inf, 0.5, ""},
        {"u below 0", grid, 4, -0.1, 0.5, ""},
        {"v above 1", grid, 4, 0.5, 1.1, ""},
        {"negative face", grid, -5, 0.5, 0.5, ""},
        {"invalid face", grid, -1, 0.5, 0.5, ""},
        {"face beyond the mesh", grid, 9, 0.5, 0.5, "faceid 9 >= upper bound of 9\n"},
        // Four corners per face on average, yet not a quad mesh.
        {"triangles among quads",
            [] {
                return meshOf(
                    {{0, 0, 0}, {1, 0, 0}, {2, 0.5f, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5f, 0}},
                    {{0, 1, 3, 4}, {1, 2, 3}, {0, 4, 5}}, everyFaceTaken);
            },
            1, 0.5, 0.5,
            "ModifiedCCSubdivision::Impl::eval(): the mesh contains non-quads, aborting\n"},
        {"triangle and pentagon only",
            [] {
                return meshOf(
                    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0.5f, 0}, {0.5f, -1, 0}},
                    {{0, 1, 2, 3, 4}, {0, 5, 1}}, everyFaceTaken);
            },
            0, 0.5, 0.5,
            "ModifiedCCSubdivision::Impl::eval(): the mesh contains non-quads, aborting\n"},
        {"interior corner with two edges", pillow, 0, 0.0, 0.0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = c.mesh();
        double u = c.u;
        double v = c.v;
        if (c.vertex >= 0) {
            std::unique_ptr<Impl> work = loaded(mesh);
            const int corner = cornerOf(*work, c.face, c.vertex);
            ASSERT_GE(corner, 0);
            std::tie(u, v) = nearCorner(corner, 0.1);
        }
        const Vec3 untouched(7, 8, 9);
        Vec3 position = untouched;
        Vec3 du = untouched;
        Vec3 dv = untouched;
        const Vec3 parameter(float(u), float(v), 0.0f);
        testing::internal::CaptureStdout();
        const bool ok = ModifiedCCSubdivision().evaluateAtPoint(
            mesh, FaceHandle(c.face), parameter, position, du, dv);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.notice);
        EXPECT_FALSE(ok);
        EXPECT_EQ(position, untouched);
        EXPECT_EQ(du, untouched);
        EXPECT_EQ(dv, untouched);
    }
}

TEST(ModifiedCCEvaluationLimits, CellsNextToAnUnsupportedCornerStayInsideItsFan)
{
    // The pillow's corner with two edges has no eigenstructure, and the regular cell of the
    // corner before it would need a third edge there: both refuse without a notice. The other two
    // cells evaluate.
    SharedPointer<Mesh> mesh = pillow();
    std::unique_ptr<Impl> work = loaded(mesh);
    const int corner = cornerOf(*work, 0, 0);
    ASSERT_GE(corner, 0);
    for (int c = 0; c < 4; ++c) {
        const auto uv = nearCorner(c, 0.2);
        testing::internal::CaptureStdout();
        const Sample s = evaluate(*work, 0, uv.first, uv.second);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        const bool refused = c == corner || c == (corner + 3) % 4;
        EXPECT_EQ(s.ok, !refused) << "corner " << c;
        if (s.ok) {
            EXPECT_TRUE(std::isfinite(s.position.length())) << "corner " << c;
        }
    }
}

TEST(ModifiedCCEvaluationLimits, TriangleFaceGivesFalseWithoutNotice)
{
    // Records built without the quad test (as a whole-mesh operation builds them) let the
    // evaluation reach a triangle.
    SharedPointer<Mesh> mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}},
        {{0, 1, 2, 3}, {1, 4, 2}}, everyFaceTaken);
    std::unique_ptr<Impl> work = loaded(mesh);
    ASSERT_TRUE(work->buildMesh(false));
    const Vec3 untouched(7, 8, 9);
    Vec3 position = untouched;
    Vec3 du = untouched;
    Vec3 dv = untouched;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(work->evaluateAtPoint(1, 0.3, 0.3, position, du, dv));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(position, untouched);
}

// --- the surface against references

TEST(ModifiedCCEvaluationSurface, ClosedMeshesMatchTheExactLimitSurfaceEvaluator)
{
    // The public entry on closed quad meshes with corners of valence 3, 5 and 6 against the
    // evaluator of meshes whose faces have at most one extraordinary corner:
    // - on the quad mesh R itself (each face one patch of the evaluator), at corners, centres and
    //   two inner points, positions and normals;
    // - on the quad mesh Q that R subdivides once (faces with up to four extraordinary corners),
    //   at the nine points (i/2, j/2), which are the limit points at R's face corners.
    struct Case
    {
        std::string name;
        SharedPointer<Mesh> quads;
    };
    const Case cases[] = {
        {"cube", prismOf(4)},
        {"pentagonal prism, subdivided", subdivided(prismOf(5), 1)},
        {"hexagonal prism, subdivided", subdivided(prismOf(6), 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> &q = c.quads;
        const SharedPointer<Mesh> r = subdivided(q, 1);

        LimitImpl reference(r);
        std::unique_ptr<Impl> rArrays = loaded(r);
        const std::vector<std::pair<double, double>> samples
            = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}, {0.3, 0.7}, {0.85, 0.2}};
        for (int face = 0; face < rArrays->nfaces(); ++face) {
            std::vector<OpenMesh::VertexHandle> controls;
            OpenMesh::HalfedgeHandle halfedge;
            unsigned int valence = 0;
            bool boundary = false;
            ASSERT_TRUE(reference.findNeibhors(
                OpenMesh::FaceHandle(face), controls, halfedge, valence, boundary));
            const unsigned int k = 2 * valence + 8;
            std::vector<Vec3> projected;
            reference.findProjectedPts(controls, k, valence - 3, projected);
            const MeshKernel &kernel = r->getMeshData().data();
            const int origin = cornerOf(*rArrays, face, kernel.from_vertex_handle(halfedge).idx());
            ASSERT_GE(origin, 0);
            ASSERT_EQ(kernel.to_vertex_handle(halfedge).idx(),
                cornerVertex(*rArrays, face, (origin + 1) % 4));
            for (const auto &uv : samples) {
                const Sample mine = evaluatePublic(r, face, uv.first, uv.second);
                ASSERT_TRUE(mine.ok);
                const auto theirs = inCornerFrame(origin, uv.first, uv.second);
                Vec3 normal(0, 0, 0);
                Vec3 tangent(0, 0, 0);
                const Vec3 expected = reference.constructRefinement(float(theirs.first),
                    float(theirs.second), projected, k, valence - 3, normal, tangent);
                EXPECT_LT(distance(mine.position, expected), 1e-4f)
                    << "face " << face << " at " << uv.first << " " << uv.second;
                const bool atCorner = (uv.first == 0.0 || uv.first == 1.0)
                    && (uv.second == 0.0 || uv.second == 1.0);
                if (!atCorner) {
                    EXPECT_GT(unitNormal(mine) * normal, 0.9999f)
                        << "face " << face << " at " << uv.first << " " << uv.second;
                }
            }
        }

        SharedPointer<Mesh> grid(new Mesh(r.reference()));
        LimitSurfaceEvaluator().evaluate(grid, 1, nullptr);
        const MeshKernel &gridKernel = grid->getMeshData().data();
        std::vector<Vec3> limitPoints;
        for (auto vertex : gridKernel.vertices())
            limitPoints.push_back(cvt(gridKernel.point(vertex)));
        std::unique_ptr<Impl> qArrays = loaded(q);
        for (int face = 0; face < qArrays->nfaces(); ++face) {
            for (int i = 0; i <= 2; ++i) {
                for (int j = 0; j <= 2; ++j) {
                    const Sample mine = evaluate(*qArrays, face, 0.5 * i, 0.5 * j);
                    ASSERT_TRUE(mine.ok);
                    float nearest = std::numeric_limits<float>::max();
                    for (const Vec3 &p : limitPoints)
                        nearest = std::min(nearest, distance(p, mine.position));
                    EXPECT_LT(nearest, 1e-4f) << "face " << face << " at " << i << " " << j;
                }
            }
        }
    }
}

TEST(ModifiedCCEvaluationSurface, OpenMeshesMatchTheLimitOfDeepSubdivision)
{
    // Six levels of subdivision, then the limit position of every vertex: each level-6 quad
    // descends from one input face, and its corner 0 sits at a known (u, v) of that face. After
    // one level, quad j of a face spans (corner j, midpoint of side j, centre, midpoint of side
    // j - 1) of its parent, in this order.
    struct Case
    {
        std::string name;
        SharedPointer<Mesh> mesh;
    };
    std::vector<Case> cases
        = {{"bumpy grid", gridOf(3, bumpy)}, {"bare fan of five edges", fanOf(5, false)}};
    for (int n : {2, 3, 4, 5, 6})
        cases.push_back({"boundary valence " + std::to_string(n), polarOf(n, false)});
    for (int n : {3, 5})
        cases.push_back({"interior valence " + std::to_string(n), polarOf(n, true)});

    const int levels = 6;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Impl> work = loaded(c.mesh);
        std::unique_ptr<Impl> fine = loaded(c.mesh);
        const int inputFaces = fine->nfaces();
        fine->subdivide(levels);
        const Vec3 *limit = fine->limitverts();

        // Per face of the current level: its input face, and the (u, v) of its corner 0 and the
        // steps to its corners 1 and 3 in that face.
        struct Frame
        {
            int face;
            double u;
            double v;
            double uu;
            double uv;
            double vu;
            double vv;
        };
        std::vector<Frame> frames;
        for (int f = 0; f < inputFaces; ++f)
            frames.push_back({f, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0});
        for (int level = 0; level < levels; ++level) {
            std::vector<Frame> next;
            next.reserve(4 * frames.size());
            for (const Frame &p : frames) {
                // The parent's corners in its own (s, t): (0,0), (1,0), (1,1), (0,1).
                const double s[4] = {0, 1, 1, 0};
                const double t[4] = {0, 0, 1, 1};
                for (int j = 0; j < 4; ++j) {
                    const int a = (j + 1) % 4;
                    const int b = (j + 3) % 4;
                    const double s0 = s[j];
                    const double t0 = t[j];
                    const double ds1 = 0.5 * (s[a] - s0);
                    const double dt1 = 0.5 * (t[a] - t0);
                    const double ds3 = 0.5 * (s[b] - s0);
                    const double dt3 = 0.5 * (t[b] - t0);
                    next.push_back({p.face, p.u + s0 * p.uu + t0 * p.vu,
                        p.v + s0 * p.uv + t0 * p.vv, ds1 * p.uu + dt1 * p.vu,
                        ds1 * p.uv + dt1 * p.vv, ds3 * p.uu + dt3 * p.vu, ds3 * p.uv + dt3 * p.vv});
                }
            }
            frames.swap(next);
        }
        ASSERT_EQ(int(frames.size()), fine->nfaces());

        for (size_t f = 0; f < frames.size(); ++f) {
            const Frame &frame = frames[f];
            const double u = std::min(1.0, std::max(0.0, frame.u));
            const double v = std::min(1.0, std::max(0.0, frame.v));
            const Sample s = evaluate(*work, frame.face, u, v);
            ASSERT_TRUE(s.ok) << "face " << frame.face << " at " << u << " " << v;
            const int vertex = fine->faceVertices[4 * f];
            const float error = distance(s.position, limit[vertex]);
            EXPECT_LT(error, 1e-4f) << "face " << frame.face << " at " << u << " " << v;
            if (error >= 1e-4f)
                break;
        }
    }
}

} // namespace
