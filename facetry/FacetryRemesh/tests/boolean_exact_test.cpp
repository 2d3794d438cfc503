// Booleans of solids, computed exactly: a table of configurations that the filter got wrong or
// refused (a cylinder through a cube on and off the diagonals of its triangulation and through
// its corner, moved along each axis; spheres at many offsets, touching included; coplanar sides;
// nested and disjoint solids; a torus through a box), each run as union, intersection and
// difference. Every result must be a closed manifold surface with finite positions whose volumes
// obey vol(A u B) + vol(A n B) = vol(A) + vol(B) and vol(A - B) = vol(A) - vol(A n B), and where
// the volume is known in closed form, equal it. Then the materials, texture ids and UVs that the
// faces of a cut keep, the open sheet that still goes through the filter, and the meshes crossing
// themselves that are refused before it.

#include "FacetryBoolean.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "boolean_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Facetry;
using namespace BooleanShapes;

namespace {

const double Unknown = std::numeric_limits<double>::quiet_NaN();

struct Outcome
{
    SharedPointer<Mesh> mesh;
    Boolean::Method method = Boolean::Method::None;
    std::string failure;
    std::string inexact;
};

Outcome run(SharedPointer<Mesh> first, SharedPointer<Mesh> second, int operation)
{
    Boolean boolean(first, second);
    boolean.setOperation(Boolean::Operation(operation));
    boolean.setReorient(true);
    Outcome outcome;
    outcome.mesh = boolean.perform();
    outcome.method = boolean.method();
    outcome.failure = boolean.failureReason();
    outcome.inexact = boolean.inexactReason();
    return outcome;
}

// --- the area of a convex polygon clipped to the unit square, for the cube and the prism

using Point2 = std::array<double, 2>;

// Sutherland-Hodgman against the four sides of [0, 1]^2, then the shoelace formula.
double areaInUnitSquare(std::vector<Point2> polygon)
{
    for (int side = 0; side < 4; ++side) {
        const int axis = side / 2;
        const bool low = side % 2 == 0;
        auto inside = [&](const Point2 &p) { return low ? p[axis] >= 0 : p[axis] <= 1; };
        std::vector<Point2> clipped;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point2 &a = polygon[i];
            const Point2 &b = polygon[(i + 1) % polygon.size()];
            if (inside(a))
                clipped.push_back(a);
            if (inside(a) != inside(b)) {
                const double limit = low ? 0.0 : 1.0;
                const double t = (limit - a[axis]) / (b[axis] - a[axis]);
                clipped.push_back({{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}});
            }
        }
        polygon = clipped;
    }
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2 &a = polygon[i];
        const Point2 &b = polygon[(i + 1) % polygon.size()];
        area += a[0] * b[1] - a[1] * b[0];
    }
    return area / 2;
}

// The volume the prism (the ring of the first `segments` vertices of a makeCylinder mesh, as
// stored) shares with the unit cube: the clipped ring's area times the overlap of the heights.
double prismInUnitCube(const Mesh &prism, int segments)
{
    std::vector<Point2> ring;
    for (int i = 0; i < segments; ++i)
        ring.push_back({{double(prism.vertex(i)[0]), double(prism.vertex(i)[1])}});
    const double z0 = prism.vertex(0)[2];
    const double z1 = prism.vertex(segments)[2];
    const double height = std::max(0.0, std::min(1.0, z1) - std::max(0.0, z0));
    return areaInUnitSquare(ring) * height;
}

// --- the table

struct Case
{
    std::string name;
    SharedPointer<Mesh> first;
    SharedPointer<Mesh> second;
    // The exact volume of the intersection where it is known in closed form, else Unknown; the
    // union and the difference follow from it and the operands' volumes.
    double intersection;
};

SharedPointer<Mesh> unitCube()
{
    return makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
}

// The prism through the cube, at 20 offsets along each axis for three places.
std::vector<Case> prismCases()
{
    std::vector<Case> table;
    const int Segments = 12;
    auto cube = unitCube;
    // A prism through the cube from z = -0.5 to 1.5, around (x, y), moved by the offset.
    auto prismCase = [&](const std::string &name, double x, double y, double r, int axis,
                         double offset) {
        double shift[3] = {0, 0, 0};
        shift[axis] = offset;
        SharedPointer<Mesh> prism = makeCylinder(
            x + shift[0], y + shift[1], r, -0.5 + shift[2], 1.5 + shift[2], Segments);
        const double expected = prismInUnitCube(*prism, Segments);
        table.push_back({name + ", axis " + std::to_string(axis) + " offset "
                + std::to_string(offset),
            cube(), prism, expected});
    };
    // The centre (0.5, 0.5) lies on the diagonals that split the cube's sides; (0.3, 0.6) on
    // none of them; the corner line x = y = 0 is an edge of the cube. The radius 0.31 keeps the
    // prism's corners off the cube's sides for the offsets in steps of 0.05 (no corner lies
    // exactly on a side: that would leave the difference touching itself along a line).
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 20; ++k) {
            const double offset = -0.5 + 0.05 * k;
            prismCase("prism on the diagonals", 0.5, 0.5, 0.31, axis, offset);
            prismCase("prism off the diagonals", 0.3, 0.6, 0.31, axis, offset);
            prismCase("prism through the corner", 0.0, 0.0, 0.31, axis, offset);
        }
    }
    return table;
}

// Spheres, coplanar sides, nested, disjoint and touching solids, and a torus.
std::vector<Case> solidCases()
{
    std::vector<Case> table;
    auto cube = unitCube;
    // Spheres of radius 0.5 whose centres lie 0 to 1.2 apart along a slanted line; at 1.0 they
    // touch at a point.
    for (int k = 0; k < 20; ++k) {
        const double distance = 0.06 * k + (k == 0 ? 0.013 : 0.0);
        table.push_back({"spheres " + std::to_string(distance) + " apart",
            makeSphere(Vec3(0, 0, 0), 0.5, 16, 8),
            makeSphere(Vec3(float(distance * 0.6), float(distance * 0.8), 0.0f), 0.5, 14, 7),
            Unknown});
    }
    // Two spheres touching at their poles: the north pole of the first is the south pole of
    // the second.
    table.push_back({"spheres touching at their poles", makeSphere(Vec3(0, 0, 0), 0.5, 16, 8),
        makeSphere(Vec3(0, 0, 1), 0.5, 16, 8), 0.0});
    table.push_back({"cubes sharing a side", cube(), makeBox(Vec3(1, 0, 0), Vec3(2, 1, 1)), 0.0});
    table.push_back(
        {"cubes sharing half a side", cube(), makeBox(Vec3(1, 0.5f, 0), Vec3(2, 1.5f, 1)), 0.0});
    // Sides in the planes x = 0, z = 0 and z = 1 overlap in part: 0.5 * 0.5 * 1 in common.
    table.push_back({"boxes with overlapping coplanar sides", cube(),
        makeBox(Vec3(0.5f, 0.25f, 0), Vec3(1.5f, 0.75f, 1)), 0.25});
    table.push_back({"cubes sharing an edge", cube(), makeBox(Vec3(1, 1, 0), Vec3(2, 2, 1)), 0.0});
    table.push_back({"identical cubes", cube(), cube(), 1.0});
    table.push_back({"nested cubes, the second inside",
        cube(), makeBox(Vec3(0.25f, 0.25f, 0.25f), Vec3(0.75f, 0.75f, 0.75f)), 0.125});
    table.push_back({"nested cubes, the first inside",
        makeBox(Vec3(0.25f, 0.25f, 0.25f), Vec3(0.75f, 0.75f, 0.75f)), cube(), 0.125});
    table.push_back({"disjoint cubes", cube(), makeBox(Vec3(3, 3, 3), Vec3(4, 4, 4)), 0.0});
    table.push_back({"torus through a box", makeTorus(1.0, 0.25, 32, 12),
        makeBox(Vec3(0.5f, -0.5f, -0.5f), Vec3(1.5f, 0.5f, 0.5f)), Unknown});
    return table;
}

// Runs every operation on every case of the table and checks each result.
void checkCases(const std::vector<Case> &table)
{
    const char *names[] = {"union", "intersection", "difference"};
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        const double first = enclosedVolume(*c.first);
        const double second = enclosedVolume(*c.second);
        ASSERT_GT(first, 0.0);
        ASSERT_GT(second, 0.0);
        std::array<double, 3> volumes;
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(names[operation]);
            const Outcome outcome = run(c.first, c.second, operation);
            ASSERT_TRUE(outcome.mesh) << outcome.failure;
            EXPECT_EQ(outcome.failure, "");
            EXPECT_EQ(outcome.inexact, "");
            EXPECT_EQ(outcome.method, Boolean::Method::Exact);
            EXPECT_EQ(solidFault(*outcome.mesh), "");
            volumes[std::size_t(operation)] = enclosedVolume(*outcome.mesh);
        }
        const double tolerance = 1e-6 * (first + second);
        EXPECT_NEAR(volumes[0] + volumes[1], first + second, tolerance);
        EXPECT_NEAR(volumes[2] + volumes[1], first, tolerance);
        if (!std::isnan(c.intersection)) {
            // Float positions of cut points: 1e-5 of the operands' volumes.
            const double slack = 1e-5 * (first + second);
            EXPECT_NEAR(volumes[1], c.intersection, slack);
            EXPECT_NEAR(volumes[0], first + second - c.intersection, slack);
            EXPECT_NEAR(volumes[2], first - c.intersection, slack);
        }
    }
}

TEST(ExactBooleanPrisms, EveryCaseGivesCheckedSolids)
{
    const std::vector<Case> table = prismCases();
    EXPECT_EQ(table.size(), 180u);
    checkCases(table);
}

TEST(ExactBooleanSolids, EveryCaseGivesCheckedSolids)
{
    const std::vector<Case> table = solidCases();
    EXPECT_EQ(table.size(), 30u);
    checkCases(table);
}

// The closed cube [0, 2]^3 whose sides are divided into 2 x 2 unit quads facing out, each split
// along the diagonal from its first corner, with its lattice point `from` moved to `to`.
SharedPointer<Mesh> dividedCube(const std::array<int, 3> &from, const Vec3 &to)
{
    using Lattice = std::array<int, 3>;
    // Per side: its first corner and the two directions its quads run along.
    const Lattice sides[6][3] = {
        {{{0, 0, 2}}, {{1, 0, 0}}, {{0, 1, 0}}},
        {{{0, 0, 0}}, {{0, 1, 0}}, {{1, 0, 0}}},
        {{{2, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}},
        {{{0, 0, 0}}, {{0, 0, 1}}, {{0, 1, 0}}},
        {{{0, 2, 0}}, {{0, 0, 1}}, {{1, 0, 0}}},
        {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 0, 1}}},
    };
    SharedPointer<Mesh> mesh(new Mesh);
    std::vector<Lattice> points;
    auto vertex = [&](const Lattice(&side)[3], int a, int b) {
        Lattice p;
        for (std::size_t axis = 0; axis < 3; ++axis)
            p[axis] = side[0][axis] + a * side[1][axis] + b * side[2][axis];
        const auto found = std::find(points.begin(), points.end(), p);
        if (found != points.end())
            return int(found - points.begin());
        points.push_back(p);
        mesh->addVertex(p == from ? to : Vec3(float(p[0]), float(p[1]), float(p[2])));
        return int(points.size()) - 1;
    };
    for (const auto &side : sides) {
        for (int b = 0; b < 2; ++b) {
            for (int a = 0; a < 2; ++a) {
                const int quad[4] = {vertex(side, a, b), vertex(side, a + 1, b),
                    vertex(side, a + 1, b + 1), vertex(side, a, b + 1)};
                addTriangle(*mesh, quad[0], quad[1], quad[2]);
                addTriangle(*mesh, quad[0], quad[2], quad[3]);
            }
        }
    }
    return mesh;
}

// A divided cube with a lattice point pulled out, and a box whose low sides lie in the cube's
// middle planes, through its grid points: one of the three results would pinch along an edge in
// a side of the box, which a diagonal of that side splits. The corefinement built that result all
// the same and never ended; it is refused as not manifold, and the other two are given, each
// checked against the other: u = d + b, d + i = a.
TEST(ExactBoolean, ResultPinchedInASharedPlaneIsRefusedAndTheOthersChecked)
{
    struct Case
    {
        const char *name;
        std::array<int, 3> from;
        Vec3 to;
        Vec3 boxLow;
        Vec3 boxHigh;
        int pinched;
        // The intersection's volume where known in closed form, else Unknown.
        double intersection;
    };
    const Case cases[] = {
        // The intersection pinches along the top's edge from (1, 1, 2) to (2, 1, 2) in the box's
        // side y = 1, with the cube's block in the box below it and a sliver of the pulled part
        // above it.
        {"the top edge's middle pulled over the box", {{1, 0, 2}}, Vec3(3, 2, 5), Vec3(1, 1, 1),
            Vec3(11, 12, 10), Boolean::Intersection, Unknown},
        // The union pinches along the edge from (2, 2, 1) to the pulled corner, which lies in the
        // box's side z = 1 with the triangles below it outside the box: the cube's part in the
        // box is [1, 2]^3.
        {"a bottom corner pulled into the box's side", {{2, 2, 0}}, Vec3(6, 8, 1), Vec3(1, 1, 1),
            Vec3(13, 14, 12), Boolean::Union, 1.0},
    };
    const char *names[] = {"union", "intersection", "difference"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> cube = dividedCube(c.from, c.to);
        const SharedPointer<Mesh> box = makeBox(c.boxLow, c.boxHigh);
        ASSERT_EQ(solidFault(*cube), "");
        const double first = enclosedVolume(*cube);
        const double second = enclosedVolume(*box);
        std::array<double, 3> volumes = {{Unknown, Unknown, Unknown}};
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(names[operation]);
            const Outcome outcome = run(cube, box, operation);
            EXPECT_EQ(outcome.inexact, "");
            if (operation == c.pinched) {
                EXPECT_FALSE(outcome.mesh);
                EXPECT_EQ(outcome.method, Boolean::Method::None);
                EXPECT_EQ(outcome.failure,
                    std::string("the ") + names[operation]
                        + " would not be a manifold surface (the meshes touch along an edge or at "
                          "a point)");
                continue;
            }
            ASSERT_TRUE(outcome.mesh) << outcome.failure;
            EXPECT_EQ(outcome.method, Boolean::Method::Exact);
            EXPECT_EQ(solidFault(*outcome.mesh), "");
            volumes[std::size_t(operation)] = enclosedVolume(*outcome.mesh);
        }
        const double tolerance = 1e-6 * (first + second);
        if (c.pinched == Boolean::Intersection)
            EXPECT_NEAR(volumes[0], volumes[2] + second, tolerance);
        else
            EXPECT_NEAR(volumes[2] + volumes[1], first, tolerance);
        if (!std::isnan(c.intersection))
            EXPECT_NEAR(volumes[1], c.intersection, tolerance);
    }
}

// Disjoint solids are exact cases: the union holds both meshes whole, the difference is the first
// and the intersection is empty, a result and not a failure. Nested ones give the inner solid.
TEST(ExactBoolean, DisjointAndNestedSolidsGiveTheOperandsThemselves)
{
    const SharedPointer<Mesh> cube = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const SharedPointer<Mesh> far = makeBox(Vec3(3, 3, 3), Vec3(4, 4, 4));
    const SharedPointer<Mesh> inner = makeBox(Vec3(0.25f, 0.25f, 0.25f), Vec3(0.75f, 0.75f, 0.75f));

    const Outcome both = run(cube, far, Boolean::Union);
    ASSERT_TRUE(both.mesh);
    EXPECT_EQ(both.mesh->faceCount(), 24);
    EXPECT_NEAR(enclosedVolume(*both.mesh), 2.0, 1e-6);
    const Outcome first = run(cube, far, Boolean::Difference);
    ASSERT_TRUE(first.mesh);
    EXPECT_EQ(first.mesh->faceCount(), 12);
    EXPECT_NEAR(enclosedVolume(*first.mesh), 1.0, 1e-6);
    const Outcome none = run(cube, far, Boolean::Intersection);
    ASSERT_TRUE(none.mesh) << none.failure;
    EXPECT_EQ(none.mesh->faceCount(), 0);
    EXPECT_EQ(none.failure, "");

    const Outcome nested = run(cube, inner, Boolean::Intersection);
    ASSERT_TRUE(nested.mesh);
    EXPECT_EQ(nested.mesh->faceCount(), 12);
    Vec3 lo, hi;
    nested.mesh->computeAABoundingBox(lo, hi);
    EXPECT_EQ(lo, Vec3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(hi, Vec3(0.75f, 0.75f, 0.75f));
    // The cube with a cavity: its outer shell faces out, the cavity's faces inward.
    const Outcome hollow = run(cube, inner, Boolean::Difference);
    ASSERT_TRUE(hollow.mesh);
    EXPECT_EQ(hollow.mesh->faceCount(), 24);
    EXPECT_NEAR(enclosedVolume(*hollow.mesh), 1.0 - 0.125, 1e-6);
}

// The first cube's sides carry materials 0..5, texture id 2 on the top, and UVs that map x and y
// (scaled by 2) on every side; the prism's faces carry material 7 and the UV (0.5, 0.5). A
// difference cuts a hole through the top and bottom: every face of the result lies on a cube side
// or on the prism's wall and keeps that face's ids, and every corner the UV its position has in
// the map of the face it lies in, also the new corners on the hole's rim.
TEST(ExactBoolean, KeptFacesKeepMaterialsTexturesAndUvs)
{
    const SharedPointer<Mesh> cube = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    for (int f = 0; f < cube->faceCount(); ++f) {
        cube->setMaterialId(f, f / 2);
        cube->setTextureId(f, f / 2 == 1 ? 2 : -1);
        const FaceT<VertexHandle> corners = cube->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 p = cube->vertex(corners.v(c));
            cube->setVertexTexCoord(corners.v(c).idx(), f, Vec3(2 * p[0], 2 * p[1], 0));
        }
    }
    const SharedPointer<Mesh> prism = makeCylinder(0.3, 0.6, 0.31, -0.5, 1.5, 24);
    for (int f = 0; f < prism->faceCount(); ++f) {
        prism->setMaterialId(f, 7);
        const FaceT<VertexHandle> corners = prism->face(f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            prism->setVertexTexCoord(corners.v(c).idx(), f, Vec3(0.5f, 0.5f, 0));
    }

    const Outcome cut = run(cube, prism, Boolean::Difference);
    ASSERT_TRUE(cut.mesh) << cut.failure;
    const Mesh &result = *cut.mesh;
    EXPECT_EQ(result.materialsNum(), 8);
    EXPECT_EQ(result.texturesNum(), 3);
    result.getMeshData().data();
    int onSides = 0;
    int onWall = 0;
    for (int f = 0; f < result.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = result.face(f);
        ASSERT_EQ(corners.vertexCount(), 3);
        // The side of the cube the face lies on, from its corners: all at one value of an axis.
        int side = -1;
        for (int axis = 0; axis < 3 && side < 0; ++axis) {
            for (float value : {0.0f, 1.0f}) {
                bool all = true;
                for (int c = 0; c < 3; ++c)
                    all = all && result.vertex(corners.v(c))[axis] == value;
                if (all)
                    side = 2 * (2 - axis) + (value == 1.0f ? 1 : 0);
            }
        }
        if (side < 0) {
            ++onWall;
            EXPECT_EQ(result.materialId(f), 7) << f;
            EXPECT_EQ(result.textureId(f), -1) << f;
            for (int c = 0; c < 3; ++c) {
                const Vec3 uv = result.vertexTexCoord(corners.v(c).idx(), f);
                EXPECT_NEAR(uv[0], 0.5f, 1e-5f);
                EXPECT_NEAR(uv[1], 0.5f, 1e-5f);
            }
            continue;
        }
        ++onSides;
        EXPECT_EQ(result.materialId(f), side) << f;
        EXPECT_EQ(result.textureId(f), side == 1 ? 2 : -1) << f;
        for (int c = 0; c < 3; ++c) {
            const Vec3 p = result.vertex(corners.v(c));
            const Vec3 uv = result.vertexTexCoord(corners.v(c).idx(), f);
            EXPECT_NEAR(uv[0], 2 * p[0], 1e-5f) << f;
            EXPECT_NEAR(uv[1], 2 * p[1], 1e-5f) << f;
        }
    }
    EXPECT_GT(onSides, 12);
    EXPECT_GE(onWall, 2 * 24);
}

// An open sheet is no solid: the boolean says why it goes through the filter, and the filter's
// result is checked for finite positions only (an open operand gives no closed result). The
// sheet z = 0.5 over [-1, 2]^2 cut by the unit cube: the intersection is the unit square within
// the cube, area 1, whatever the filter makes of the rest.
TEST(ExactBoolean, OpenSheetGoesThroughTheFilter)
{
    const SharedPointer<Mesh> sheet = makeSheet(-1.0, 2.0, 0.5, 6);
    const SharedPointer<Mesh> cube = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    for (int operation = 0; operation < 3; ++operation) {
        SCOPED_TRACE(operation);
        const Outcome outcome = run(sheet, cube, operation);
        EXPECT_EQ(outcome.inexact, "the first mesh has open edges");
        if (!outcome.mesh) {
            EXPECT_NE(outcome.failure, "");
            EXPECT_EQ(outcome.method, Boolean::Method::None);
            continue;
        }
        EXPECT_EQ(outcome.method, Boolean::Method::Filter);
        EXPECT_EQ(outcome.failure, "");
        for (int v = 0; v < outcome.mesh->vertexCount(); ++v) {
            const Vec3 p = outcome.mesh->vertex(v);
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        }
    }
}

// Operands the corefinement does not take, each with the reason the boolean keeps.
TEST(ExactBoolean, OperandsThatAreNoSolidsSayWhy)
{
    struct Refusal
    {
        const char *name;
        std::function<SharedPointer<Mesh>()> make;
        const char *reason;
    };
    const Refusal refusals[] = {
        {"open box",
            [] {
                SharedPointer<Mesh> box = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
                box->deleteFace(FaceHandle(0), false);
                box->collectGarbage();
                return box;
            },
            "the second mesh has open edges"},
        {"two boxes crossing each other in one mesh",
            [] {
                SharedPointer<Mesh> box = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
                const SharedPointer<Mesh> other = makeBox(Vec3(0.5f, 0.5f, 0.5f), Vec3(2, 2, 2));
                box->appendMesh(*other, 0, 0, nullptr, nullptr);
                return box;
            },
            "the second mesh intersects itself"},
        // Surfaces of many triangles of one size, where the search runs on a grid of cells.
        {"two spheres crossing each other in one mesh",
            [] {
                SharedPointer<Mesh> sphere = makeSphere(Vec3(0, 0, 0), 1.0, 24, 16);
                const SharedPointer<Mesh> other = makeSphere(Vec3(0.7f, 0.2f, 0.1f), 0.8, 24, 16);
                sphere->appendMesh(*other, 0, 0, nullptr, nullptr);
                return sphere;
            },
            "the second mesh intersects itself"},
        {"sphere whose pole is pulled through its other side",
            [] {
                SharedPointer<Mesh> sphere = makeSphere(Vec3(0, 0, 0), 1.0, 24, 16);
                sphere->setVertex(VertexHandle(0), Vec3(0.05f, 0.02f, -1.5f));
                return sphere;
            },
            "the second mesh intersects itself"},
        {"box facing inward",
            [] {
                SharedPointer<Mesh> box = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
                SharedPointer<Mesh> turned(new Mesh);
                for (int v = 0; v < box->vertexCount(); ++v)
                    turned->addVertex(box->vertex(v));
                for (int f = 0; f < box->faceCount(); ++f) {
                    const FaceT<VertexHandle> corners = box->face(f);
                    addTriangle(*turned, corners.v(0).idx(), corners.v(2).idx(),
                        corners.v(1).idx());
                }
                return turned;
            },
            "the second mesh does not bound a solid (a shell faces inward)"},
    };
    // Far from the refused meshes, so that the filter, which can take very long on a mesh that
    // intersects itself, finds nothing to cut.
    const SharedPointer<Mesh> cube = makeBox(Vec3(10, 10, 10), Vec3(11, 11, 11));
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Boolean boolean(cube, refusal.make());
        boolean.setOperation(Boolean::Union);
        boolean.perform();
        EXPECT_EQ(boolean.inexactReason(), refusal.reason);
        EXPECT_NE(boolean.method(), Boolean::Method::Exact);
    }
}

// A position that is not finite stops the boolean before either path, with the reason.
TEST(ExactBoolean, NonFinitePositionIsAFailureWithItsReason)
{
    const SharedPointer<Mesh> cube = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const SharedPointer<Mesh> broken = makeBox(Vec3(0.5f, 0.5f, 0.5f), Vec3(2, 2, 2));
    broken->setVertex(VertexHandle(3), Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    const Outcome outcome = run(cube, broken, Boolean::Union);
    EXPECT_FALSE(outcome.mesh);
    EXPECT_EQ(outcome.failure, "the second mesh has a vertex position that is not finite");
    EXPECT_EQ(outcome.method, Boolean::Method::None);
}

// Meshes whose triangles cross one another go through the filter no more: where the box cuts
// through two triangles folded flat onto each other across their edge, (1, 1), (2, 1), (2, 2)
// and (2, 1), (1, 1), far in the plane z = 0, or touches them in that plane, the filter's
// splitting of the cells ran forever; on a torn tube whose triangles cross it read past its
// points. Such a mesh is refused, as either operand; a fold lifted out of the plane, a flat sheet
// and folded faces of four corners (which the filter triangulates itself) are not refused for
// crossing themselves (their corner (1, 1, 0) on the box's edge is refused after that check).
TEST(ExactBoolean, MeshCrossingItselfIsRefusedBeforeTheFilter)
{
    auto folded = [](const Vec3 &far) {
        SharedPointer<Mesh> sheet(new Mesh);
        for (const Vec3 &p : {Vec3(1, 1, 0), Vec3(2, 1, 0), Vec3(2, 2, 0), far})
            sheet->addVertex(p);
        addTriangle(*sheet, 0, 1, 2);
        addTriangle(*sheet, 1, 0, 3);
        return sheet;
    };
    auto foldedQuads = [] {
        SharedPointer<Mesh> sheet(new Mesh);
        for (const Vec3 &p : {Vec3(1, 1, 0), Vec3(2, 1, 0), Vec3(2, 2, 0), Vec3(1, 2, 0),
                 Vec3(1.2f, 1.8f, 0), Vec3(1.8f, 1.8f, 0)})
            sheet->addVertex(p);
        sheet->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2), VertexHandle(3)});
        sheet->addFace({VertexHandle(1), VertexHandle(0), VertexHandle(4), VertexHandle(5)});
        return sheet;
    };
    // An open tube of six segments with four corners pulled far out, so that its triangles
    // cross (the circle's points as the tube builds them, float cosines and sines: the filter's
    // fault depends on their last bits).
    auto tornTube = [] {
        SharedPointer<Mesh> tube(new Mesh);
        const float points[12][3] = {{28.75f, -0.5f, 24}, {15, 19.75f, 29},
            {0.50000035762786865f, -0.86602520942687988f, 1}, {-17, -18.366024017333984f, -17.75f},
            {-0.49999991059303284f, -0.86602544784545898f, 0},
            {-0.49999991059303284f, -0.86602544784545898f, 1}, {-1, -8.7422776573475858e-08f, 1},
            {0.5f, -2.25f, -0.25f}, {0.24999997019767761f, -7.883974552154541f, -7.75f},
            {0.49999997019767761f, 0.86602544784545898f, 0},
            {-0.50000005960464478f, 0.86602538824081421f, 1},
            {-0.50000005960464478f, 0.86602538824081421f, 0}};
        for (const auto &p : points)
            tube->addVertex(Vec3(p[0], p[1], p[2]));
        const int triangles[12][3] = {{0, 1, 2}, {2, 3, 0}, {4, 2, 5}, {4, 3, 2}, {4, 5, 6},
            {6, 7, 4}, {8, 1, 0}, {0, 9, 8}, {10, 8, 9}, {9, 11, 10}, {11, 7, 6}, {11, 6, 10}};
        for (const auto &t : triangles)
            addTriangle(*tube, t[0], t[1], t[2]);
        return tube;
    };
    const SharedPointer<Mesh> smallBox = makeBox(Vec3(1, 1, -0.25f), Vec3(1.25f, 1.25f, 0.1f));
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> first;
        SharedPointer<Mesh> second;
        const char *failure;
    };
    const char *firstCrosses = "the first mesh intersects itself, which VTK's boolean filter "
                               "cannot take";
    const char *secondCrosses = "the second mesh intersects itself, which VTK's boolean filter "
                                "cannot take";
    const Case cases[] = {
        {"folded, the box cutting through", folded(Vec3(2.5f, 1.5f, 0)), smallBox, firstCrosses},
        {"folded, the box's top in its plane", folded(Vec3(2.5f, 1.5f, 0)),
            makeBox(Vec3(1, 1, -0.25f), Vec3(1.25f, 1.25f, 0)), firstCrosses},
        {"folded far along the edge", folded(Vec3(4, 1.2f, 0)), smallBox, firstCrosses},
        {"folded, as the second mesh", smallBox, folded(Vec3(2.5f, 1.5f, 0)), secondCrosses},
        {"a torn tube", tornTube(), makeBox(Vec3(0.5f, 0.5f, 0), Vec3(31, 29, 27.75f)),
            firstCrosses},
        {"folded, lifted out of the plane", folded(Vec3(2.5f, 1.5f, 0.001f)), smallBox, nullptr},
        {"a flat sheet", folded(Vec3(1.5f, 0.5f, 0)), smallBox, nullptr},
        {"folded quads", foldedQuads(), smallBox, nullptr},
    };
    for (const Case &c : cases) {
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(operation));
            const Outcome outcome = run(c.first, c.second, operation);
            EXPECT_NE(outcome.method, Boolean::Method::Exact);
            if (c.failure) {
                EXPECT_FALSE(outcome.mesh);
                EXPECT_EQ(outcome.failure, c.failure);
                EXPECT_EQ(outcome.method, Boolean::Method::None);
            } else {
                EXPECT_EQ(outcome.failure.find("intersects itself"), std::string::npos);
                EXPECT_EQ(bool(outcome.mesh), outcome.method == Boolean::Method::Filter);
            }
        }
    }
}

// A mesh with a corner on the other's surface goes through the filter no more: a tetrahedron
// facing inward (no solid, so the exact path refuses it) with its corner (3, 3, 1.34) on the edge
// of the box [1, 3]^3 where its sides x = 3 and y = 3 meet, or (3, 2.5, 1.5) inside the side x = 3,
// and its other corners outside, made the filter read a cell that does not exist, and the program
// ended. Such a mesh is refused, as either operand; with the corner 0.01 off the box (outside or
// inside) it still goes to the filter.
TEST(ExactBoolean, CornerOnTheOtherSurfaceIsRefusedBeforeTheFilter)
{
    auto inwardTetrahedron = [](const Vec3 &corner) {
        SharedPointer<Mesh> tetrahedron(new Mesh);
        for (const Vec3 &p : {Vec3(0, 2.31818175f, 3),
                 Vec3(2.35997462f, 0.0614236034f, 2.39992595f), Vec3(0, 0.6f, 0), corner})
            tetrahedron->addVertex(p);
        // Each side wound clockwise seen from outside.
        addTriangle(*tetrahedron, 2, 0, 1);
        addTriangle(*tetrahedron, 0, 2, 3);
        addTriangle(*tetrahedron, 2, 1, 3);
        addTriangle(*tetrahedron, 1, 0, 3);
        return tetrahedron;
    };
    const SharedPointer<Mesh> box = makeBox(Vec3(1, 1, 1), Vec3(3, 3, 3));
    struct Case
    {
        const char *name;
        Vec3 corner;
        bool tetrahedronFirst;
        const char *failure;
    };
    const char *firstOnSecond = "a corner of the first mesh lies on the surface of the second "
                                "mesh, which VTK's boolean filter cannot take";
    const char *secondOnFirst = "a corner of the second mesh lies on the surface of the first "
                                "mesh, which VTK's boolean filter cannot take";
    const Case cases[] = {
        {"on the box's edge", Vec3(3, 3, 1.34482753f), true, firstOnSecond},
        {"inside the box's side", Vec3(3, 2.5f, 1.5f), true, firstOnSecond},
        {"on the box's edge, as the second mesh", Vec3(3, 3, 1.34482753f), false, secondOnFirst},
        {"0.01 outside the box", Vec3(3.01f, 3.01f, 1.34482753f), true, nullptr},
        {"0.01 inside the box", Vec3(2.99f, 2.99f, 1.34482753f), true, nullptr},
    };
    for (const Case &c : cases) {
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(operation));
            const SharedPointer<Mesh> tetrahedron = inwardTetrahedron(c.corner);
            const Outcome outcome = c.tetrahedronFirst ? run(tetrahedron, box, operation)
                                                       : run(box, tetrahedron, operation);
            EXPECT_NE(outcome.inexact.find("a shell faces inward"), std::string::npos);
            EXPECT_NE(outcome.method, Boolean::Method::Exact);
            if (c.failure) {
                EXPECT_FALSE(outcome.mesh);
                EXPECT_EQ(outcome.failure, c.failure);
                EXPECT_EQ(outcome.method, Boolean::Method::None);
            } else {
                EXPECT_EQ(outcome.failure.find("lies on the surface"), std::string::npos);
            }
        }
    }
}

} // namespace
