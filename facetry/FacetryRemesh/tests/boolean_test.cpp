// Booleans of closed triangle boxes: the enclosed volume of each operation against the exact one,
// the clamping of the operation codes, the winding of the faces a difference takes from the
// second box, a conversion that throws, boxes that do not cross, and hard configurations that must
// give a closed result or none. Then open meshes for VTK's filter whose lines of intersection end
// inside a triangle, which it takes or which are refused before it.

#include "FacetryBoolean.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include "boolean_shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

using BooleanShapes::enclosedVolume;
using BooleanShapes::makeBox;

int openEdgeCount(const Mesh &mesh)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    int count = 0;
    for (const OpenMesh::EdgeHandle edge : kernel.edges()) {
        if (kernel.is_boundary(edge))
            ++count;
    }
    return count;
}

// Positions and corner lists, to tell that a mesh did not change.
std::vector<float> snapshot(const Mesh &mesh)
{
    std::vector<float> values;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        for (int axis = 0; axis < 3; ++axis)
            values.push_back(mesh.vertex(v)[axis]);
    }
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> corners = mesh.face(f);
        values.push_back(-1.0f);
        for (int c = 0; c < corners.vertexCount(); ++c)
            values.push_back(float(corners.v(c).idx()));
    }
    return values;
}

SharedPointer<Mesh> run(
    SharedPointer<Mesh> first, SharedPointer<Mesh> second, int operation, bool reorient = true)
{
    Boolean boolean(first, second);
    boolean.setOperation(Boolean::Operation(operation));
    boolean.setTolerance(1e-6);
    boolean.setReorient(reorient);
    return boolean.perform();
}

// A = [0, 2]^3 and B = [1, 3]^3 share the unit cube [1, 2]^3; no two sides lie in one plane.
// Volumes: A 8, B 8, A minus B 8 - 1 = 7, union 8 + 8 - 1 = 15, intersection 1.
class OverlappingBoxes : public ::testing::Test
{
protected:
    SharedPointer<Mesh> first = makeBox(Vec3(0, 0, 0), Vec3(2, 2, 2));
    SharedPointer<Mesh> second = makeBox(Vec3(1, 1, 1), Vec3(3, 3, 3));
};

TEST_F(OverlappingBoxes, EachOperationEnclosesTheExactVolume)
{
    struct Case
    {
        int operation;
        double volume;
    };
    // -1 and 5 lie outside the filter's range, which clamps them to union and difference.
    const Case cases[] = {{0, 15.0}, {1, 1.0}, {2, 7.0}, {5, 7.0}, {-1, 15.0}};
    const std::vector<float> firstBefore = snapshot(*first);
    const std::vector<float> secondBefore = snapshot(*second);
    for (const Case &c : cases) {
        SCOPED_TRACE("operation " + std::to_string(c.operation));
        const SharedPointer<Mesh> result = run(first, second, c.operation);
        ASSERT_TRUE(result);
        EXPECT_GT(result->faceCount(), 0);
        EXPECT_EQ(openEdgeCount(*result), 0);
        EXPECT_NEAR(enclosedVolume(*result), c.volume, 1e-4);
    }
    EXPECT_EQ(snapshot(*first), firstBefore);
    EXPECT_EQ(snapshot(*second), secondBefore);
}

// Every perform makes a mesh of its own.
TEST_F(OverlappingBoxes, PerformTwiceGivesIndependentMeshes)
{
    Boolean boolean(first, second);
    boolean.setOperation(Boolean::Difference);
    boolean.setTolerance(1e-6);
    boolean.setReorient(true);
    const SharedPointer<Mesh> one = boolean.perform();
    const SharedPointer<Mesh> two = boolean.perform();
    ASSERT_TRUE(one);
    ASSERT_TRUE(two);
    EXPECT_NE(one.ptr(), two.ptr());
    EXPECT_EQ(snapshot(*one), snapshot(*two));
    one->clear();
    EXPECT_NEAR(enclosedVolume(*two), 7.0, 1e-4);
}

// The pocket wall that the difference takes from B's side x = 1 lies at x = 1 within A. Seen
// from the result it must face +x (into the removed part); with reorientation off it keeps B's
// own winding, which faces -x.
TEST_F(OverlappingBoxes, ReorientDecidesTheWindingOfTheSecondMeshFaces)
{
    for (const bool reorient : {true, false}) {
        SCOPED_TRACE(reorient ? "reorient" : "no reorient");
        const SharedPointer<Mesh> result = run(first, second, Boolean::Difference, reorient);
        ASSERT_TRUE(result);
        result->updateNormals(true, false);
        int wallFaces = 0;
        for (int f = 0; f < result->faceCount(); ++f) {
            const FaceT<VertexHandle> corners = result->face(f);
            Vec3 centre(0, 0, 0);
            for (int c = 0; c < corners.vertexCount(); ++c)
                centre = centre + result->vertex(corners.v(c));
            centre = centre * (1.0f / corners.vertexCount());
            const bool onWall = std::fabs(centre[0] - 1.0f) < 1e-4f && centre[1] > 1.0f
                && centre[1] < 2.0f && centre[2] > 1.0f && centre[2] < 2.0f;
            if (!onWall)
                continue;
            ++wallFaces;
            EXPECT_NEAR(result->faceNormal(f)[0], reorient ? 1.0f : -1.0f, 1e-4f) << f;
        }
        EXPECT_GT(wallFaces, 0);
    }
}

// A face property whose values cannot be moved: compacting a kernel that holds it throws.
struct Unmovable
{
    Unmovable() = default;
    Unmovable(const Unmovable &) = default;
    Unmovable(Unmovable &&) { throw std::runtime_error("unmovable face data"); }
    Unmovable &operator=(const Unmovable &) = default;
    Unmovable &operator=(Unmovable &&) { throw std::runtime_error("unmovable face data"); }
};

// A face marked deleted makes the export compact a copy of the first kernel, and that copy
// throws: the boolean gives no mesh and both inputs are as they were.
TEST_F(OverlappingBoxes, ConversionThatThrowsGivesNullAndLeavesInputs)
{
    MeshKernel &kernel = first->getMeshData().data();
    OpenMesh::FPropHandleT<Unmovable> unmovable;
    kernel.add_property(unmovable, "unmovable");
    first->deleteFace(FaceHandle(0), false);
    const std::vector<float> firstBefore = snapshot(*first);
    const std::vector<float> secondBefore = snapshot(*second);

    EXPECT_FALSE(run(first, second, Boolean::Union));
    EXPECT_EQ(snapshot(*first), firstBefore);
    EXPECT_TRUE(first->faceStatus(0).deleted());
    EXPECT_EQ(snapshot(*second), secondBefore);
}

TEST(Boolean, NullMeshGivesNull)
{
    const SharedPointer<Mesh> box = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    EXPECT_FALSE(run(box, SharedPointer<Mesh>(), Boolean::Union));
    EXPECT_FALSE(run(SharedPointer<Mesh>(), box, Boolean::Union));
}

// Surfaces that do not cross. The intersection of disjoint boxes is empty, a result without
// faces; their union is both boxes and their difference the first box, whole.
TEST(Boolean, SurfacesThatDoNotCross)
{
    const SharedPointer<Mesh> box = makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
    const SharedPointer<Mesh> far = makeBox(Vec3(3, 3, 3), Vec3(4, 4, 4));
    const SharedPointer<Mesh> intersection = run(box, far, Boolean::Intersection);
    ASSERT_TRUE(intersection);
    EXPECT_EQ(intersection->faceCount(), 0);
    const SharedPointer<Mesh> both = run(box, far, Boolean::Union);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->faceCount(), 24);
    EXPECT_EQ(openEdgeCount(*both), 0);
    EXPECT_NEAR(enclosedVolume(*both), 2.0, 1e-6);
    const SharedPointer<Mesh> difference = run(box, far, Boolean::Difference);
    ASSERT_TRUE(difference);
    EXPECT_EQ(difference->faceCount(), 12);
    EXPECT_NEAR(enclosedVolume(*difference), 1.0, 1e-6);
    // A box minus a box around it is legitimately empty.
    const SharedPointer<Mesh> around = makeBox(Vec3(-1, -1, -1), Vec3(2, 2, 2));
    const SharedPointer<Mesh> nothing = run(box, around, Boolean::Difference);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->faceCount(), 0);
    // A mesh without faces is nothing to combine with: no result.
    EXPECT_FALSE(run(box, SharedPointer<Mesh>(new Mesh), Boolean::Union));
    EXPECT_FALSE(run(box, SharedPointer<Mesh>(new Mesh), Boolean::Difference));
}

// Configurations the filter handled badly or not at all: each gives a closed result now, but for
// the mesh without faces, which gives none (a failure is a null result, never an open mesh).
TEST(Boolean, HardCasesGiveAClosedResultOrNone)
{
    struct Case
    {
        const char *name;
        Vec3 lo;
        Vec3 hi;
    };
    // The first box is always the unit cube [0, 1]^3.
    const Case cases[] = {
        {"coplanar touching sides", Vec3(1, 0, 0), Vec3(2, 1, 1)},
        {"coplanar overlapping sides", Vec3(0.5f, 0.25f, 0), Vec3(1.5f, 0.75f, 1)},
        {"shared edge", Vec3(1, 1, 0), Vec3(2, 2, 1)},
        {"shared corner", Vec3(1, 1, 1), Vec3(2, 2, 2)},
        {"disjoint", Vec3(3, 3, 3), Vec3(4, 4, 4)},
        {"nested", Vec3(0.25f, 0.25f, 0.25f), Vec3(0.75f, 0.75f, 0.75f)},
        {"identical", Vec3(0, 0, 0), Vec3(1, 1, 1)},
        {"no faces", Vec3(0, 0, 0), Vec3(0, 0, 0)},
    };
    for (const Case &c : cases) {
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(operation));
            const bool noFaces = std::string(c.name) == "no faces";
            const SharedPointer<Mesh> result = run(makeBox(Vec3(0, 0, 0), Vec3(1, 1, 1)),
                noFaces ? SharedPointer<Mesh>(new Mesh) : makeBox(c.lo, c.hi), operation);
            // Boxes are solids, combined exactly whatever they share; only a mesh without faces
            // gives none.
            if (noFaces) {
                EXPECT_FALSE(result);
                continue;
            }
            ASSERT_TRUE(result);
            EXPECT_EQ(openEdgeCount(*result), 0);
        }
    }
}

// --- lines of intersection that end inside a triangle, for VTK's filter

// A mesh of the points and triangles given.
SharedPointer<Mesh> meshOf(
    const std::vector<Vec3> &points, const std::vector<std::array<int, 3>> &triangles)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (const Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::array<int, 3> &t : triangles)
        mesh->addFace({VertexHandle(t[0]), VertexHandle(t[1]), VertexHandle(t[2])});
    return mesh;
}

// One triangle in the plane x = 0, from (0, -10, -10) and (0, 10, -10) up to (0, 0, 10); at
// y = 5 it spans z from -10 to 0, its edge from (0, 10, -10) to (0, 0, 10) being z = 10 - 2 y.
SharedPointer<Mesh> upright()
{
    return meshOf({Vec3(0, -10, -10), Vec3(0, 10, -10), Vec3(0, 0, 10)}, {{{0, 1, 2}}});
}

// The points of an open strip that crosses the upright: two triangles folded over their shared
// edge from (-1, 0, 0) to (1, 0, 1), which meets x = 0 at (0, 0, 0.5). Triangle 0, 1, 2 meets
// x = 0 along (0, 0, 0.5) to (0, -0.5, 1), where its open edge from (1, 0, 1) to (-1, -1, 1)
// passes, and triangle 1, 0, 3 along (0, 0, 0.5) to (0, 0.5, 0) on its open edge from (-1, 0, 0)
// to (1, 1, 0): a line bent at the shared edge, both ends inside the upright. Points 4 to 6 make
// a triangle apart in the plane y = 5 that meets x = 0 from (0, 5, -2), inside the upright, to
// (0, 5, 0.5) beyond it, so it crosses the upright's edge at (0, 5, 0).
std::vector<Vec3> stripPoints(const Vec3 &shift = Vec3(0, 0, 0))
{
    std::vector<Vec3> points = {Vec3(-1, 0, 0), Vec3(1, 0, 1), Vec3(-1, -1, 1), Vec3(1, 1, 0),
        Vec3(-1, 5, -2), Vec3(1, 5, -2), Vec3(-1, 5, 3)};
    for (Vec3 &p : points)
        p = p + shift;
    return points;
}

struct Outcome
{
    SharedPointer<Mesh> result;
    Boolean::Method method = Boolean::Method::None;
    std::string failure;
};

Outcome perform(SharedPointer<Mesh> first, SharedPointer<Mesh> second, int operation, bool reorient)
{
    Boolean boolean(first, second);
    boolean.setOperation(Boolean::Operation(operation));
    boolean.setTolerance(1e-6);
    boolean.setReorient(reorient);
    Outcome outcome;
    outcome.result = boolean.perform();
    outcome.method = boolean.method();
    outcome.failure = boolean.failureReason();
    return outcome;
}

// The strip's bent line ends inside the upright at both ends while the triangle apart reaches the
// upright's edge: the filter, walking the lines on the upright from the line's bend, closed one
// half and then went round it forever. Such a pair is refused with the reason, in either order
// (the strip turned over when it comes first, an order in which the filter went round forever
// too), and both meshes stay as they were.
TEST(Boolean, BentLineEndingInsideATriangleAtBothEndsIsRefused)
{
    const SharedPointer<Mesh> triangle = upright();
    const SharedPointer<Mesh> strip
        = meshOf(stripPoints(), {{{1, 0, 3}}, {{0, 1, 2}}, {{4, 5, 6}}});
    const SharedPointer<Mesh> turned
        = meshOf(stripPoints(), {{{3, 0, 1}}, {{2, 1, 0}}, {{6, 5, 4}}});
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> first;
        SharedPointer<Mesh> second;
        const char *reason;
    };
    const Case cases[] = {
        {"upright first", triangle, strip,
            "the second mesh cuts a triangle of the first mesh along a bent line whose two ends "
            "lie inside the triangle, on open edges of the second mesh, which VTK's boolean "
            "filter cannot take"},
        {"strip first", turned, triangle,
            "the first mesh cuts a triangle of the second mesh along a bent line whose two ends "
            "lie inside the triangle, on open edges of the first mesh, which VTK's boolean filter "
            "cannot take"},
    };
    for (const Case &c : cases) {
        const std::vector<float> firstBefore = snapshot(*c.first);
        const std::vector<float> secondBefore = snapshot(*c.second);
        for (int operation = 0; operation < 3; ++operation) {
            for (const bool reorient : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(operation)
                    + (reorient ? ", reorient" : ""));
                const Outcome outcome = perform(c.first, c.second, operation, reorient);
                EXPECT_FALSE(outcome.result);
                EXPECT_EQ(outcome.method, Boolean::Method::None);
                EXPECT_EQ(outcome.failure, c.reason);
            }
        }
        EXPECT_EQ(snapshot(*c.first), firstBefore);
        EXPECT_EQ(snapshot(*c.second), secondBefore);
    }
}

// Lines that end inside the upright which the filter takes, and which therefore still go through
// it: the strip alone (its bent line meets no edge of the upright, which the filter then splits
// without its walk), the strip moved by 4.6 in y (its line from (0, 4.1, 1) over (0, 4.6, 0.5)
// leaves the upright across the edge z = 10 - 2 y before its other end), and one triangle of the
// strip with the triangle apart (a straight line inside the upright from one open edge to
// another).
TEST(Boolean, LinesEndingInsideATriangleThatTheFilterTakesGoThroughIt)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> cut;
    };
    const Case cases[] = {
        {"strip alone", meshOf(stripPoints(), {{{1, 0, 3}}, {{0, 1, 2}}})},
        {"strip across the edge",
            meshOf(stripPoints(Vec3(0, 4.6f, 0)), {{{1, 0, 3}}, {{0, 1, 2}}})},
        {"straight line", meshOf(stripPoints(), {{{0, 1, 2}}, {{4, 5, 6}}})},
    };
    for (const Case &c : cases) {
        for (int operation = 0; operation < 3; ++operation) {
            SCOPED_TRACE(std::string(c.name) + ", operation " + std::to_string(operation));
            const Outcome outcome = perform(upright(), c.cut, operation, true);
            ASSERT_TRUE(outcome.result) << outcome.failure;
            EXPECT_EQ(outcome.method, Boolean::Method::Filter);
            EXPECT_GT(outcome.result->faceCount(), 0);
        }
    }
}

} // namespace
