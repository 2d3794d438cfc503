// The mesh hit test and world box of shapes that carry their own mesh: one-face queries on a
// triangle, a quad and a pentagon (with the closer-hit and near-limit rules), whole-mesh queries
// through the face tree, and the box with and without a transform.

#include "bvh.h"
#include "meshdata.h"
#include "meshshapehit.h"
#include "tracerecords.h"

#include "lton_baseshape.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

// Face 0: the triangle (0,0,0) (1,0,0) (0,1,0). Face 1: the quad (0,0,1) (1,0,1) (1,1,1) (0,1,1),
// its half 0 below the diagonal y = x, half 1 above. Face 2: the pentagon (0,0,2) (1,0,2) (1,1,2)
// (0.5,1.5,2) (0,1,2), whose first four corners leave out the sliver left of x = y / 3.
Facetry::SharedPointer<Facetry::Mesh> stackedFaces()
{
    LTTracer::MeshData data;
    const int t0 = data.addVertex(0, 0, 0);
    const int t1 = data.addVertex(1, 0, 0);
    const int t2 = data.addVertex(0, 1, 0);
    data.addTriangle(t0, t1, t2);
    const int q0 = data.addVertex(0, 0, 1);
    const int q1 = data.addVertex(1, 0, 1);
    const int q2 = data.addVertex(1, 1, 1);
    const int q3 = data.addVertex(0, 1, 1);
    data.addQuad(q0, q1, q2, q3);
    Facetry::Mesh &mesh = *data.meshPtr();
    std::vector<Facetry::VertexHandle> pentagon;
    const float corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0.5f, 1.5f}, {0, 1}};
    for (const auto &c : corners)
        pentagon.push_back(mesh.addVertex(Facetry::Vec3(c[0], c[1], 2.0f)));
    mesh.addFace(pentagon);
    return data.meshPtr();
}

// A shape over a mesh and its face tree that answers every query through meshHit, as the shapes
// that carry their own mesh do. Counts the one-face tests that the tree hands back.
class MeshShape : public LTTracer::BaseShape
{
public:
    explicit MeshShape(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
        : meshPointer(mesh)
    {
        tree.buildTree(mesh);
    }

    VAZevir::IParameterContainer *paramContainer() override { return nullptr; }
    const VAZevir::IParameterContainer *paramContainer() const override { return nullptr; }
    int hit(const Ray &ray, LTTracer::HitRecord &record, int face) const override
    {
        if (face >= 0)
            ++faceTests;
        return LTOVNodes::meshHit(&tree, this, meshPointer, ray, record, face);
    }
    int refineHit(const LTTracer::SolidRay &, LTTracer::HitRecord &) const override { return 0; }
    void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const override
    {
        box = LTOVNodes::meshWorldBox(meshPointer, t);
    }
    Facetry::SharedPointer<Facetry::Mesh> mesh() const override { return meshPointer; }

    Facetry::SharedPointer<Facetry::Mesh> meshPointer;
    LTTracer::BvhTree tree;
    mutable std::atomic<int> faceTests {0};
};

// A record with values no query writes by accident.
LTTracer::HitRecord markedRecord(float distance)
{
    LTTracer::HitRecord record;
    record.distance = distance;
    record.face = 77;
    record.quadHalf = 5;
    record.point = Point(-9.0f, -9.0f, -9.0f);
    return record;
}

VAZevir::AffineTransform fromMatrix(const float (&m)[3][4], const float (&inverse)[3][4])
{
    return VAZevir::AffineTransform(VAZevir::TransformMatrix(m), VAZevir::TransformMatrix(inverse));
}

} // namespace

TEST(MeshShapeHit, OneFaceFollowsTheFaceShapeAndTheCloserHitRule)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = stackedFaces();
    ASSERT_EQ(mesh->faceCount(), 3);
    struct Case
    {
        const char *name;
        int face;
        Point origin;
        Vector direction;
        float recordDistance;
        int expected;
        float t;
        int half;
    };
    const Vector down(0.0f, 0.0f, -1.0f);
    // Rays straight down from z = 3: t = 3 - the face's height; the point is the origin moved
    // down by t.
    const Case cases[] = {
        {"triangle inside", 0, Point(0.25f, 0.25f, 3), down, 1e6f, 1, 3.0f, -1},
        // x + y = 1.5 > 1: beyond the hypotenuse.
        {"triangle outside", 0, Point(0.75f, 0.75f, 3), down, 1e6f, 0, 0, 0},
        // y < x: the sub-triangle (c0, c1, c2).
        {"quad half 0", 1, Point(0.75f, 0.25f, 3), down, 1e6f, 1, 2.0f, 0},
        // y > x: the sub-triangle (c0, c2, c3).
        {"quad half 1", 1, Point(0.25f, 0.75f, 3), down, 1e6f, 1, 2.0f, 1},
        // (0.5, 1.2): above y = x, below x + y = 2 and below y = 3x: in (c0, c2, c3).
        {"pentagon in its first four corners", 2, Point(0.5f, 1.2f, 3), down, 1e6f, 1, 1.0f, 1},
        // (0.1, 1.0) lies in the pentagon but left of the edge c3-c0 (x = y / 3 = 0.33).
        {"pentagon outside its first four corners", 2, Point(0.1f, 1.0f, 3), down, 1e6f, 0, 0, 0},
        // t = 3 is not nearer than 2.5, nor than 3 itself.
        {"farther than the record", 0, Point(0.25f, 0.25f, 3), down, 2.5f, 0, 0, 0},
        {"as far as the record", 0, Point(0.25f, 0.25f, 3), down, 3.0f, 0, 0, 0},
        // Just nearer than the record: taken.
        {"nearer than the record", 0, Point(0.25f, 0.25f, 3), down, 3.001f, 1, 3.0f, -1},
        // t = 0.00005 lies within the near limit 0.0001; t = 0.0002 beyond it.
        {"within the near limit", 0, Point(0.25f, 0.25f, 0.00005f), down, 1e6f, 0, 0, 0},
        {"beyond the near limit", 0, Point(0.25f, 0.25f, 0.0002f), down, 1e6f, 1, 0.0002f, -1},
        // The triangle lies behind the origin: t = -1.
        {"behind the origin", 0, Point(0.25f, 0.25f, -1), down, 1e6f, 0, 0, 0},
        // A direction of length 2 halves t: 3 / 2.
        {"long direction", 0, Point(0.25f, 0.25f, 3), Vector(0, 0, -2), 1e6f, 1, 1.5f, -1},
        {"face past the end", 3, Point(0.25f, 0.25f, 3), down, 1e6f, 0, 0, 0},
        {"face far past the end", 99, Point(0.25f, 0.25f, 3), down, 1e6f, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Ray ray(c.origin, c.direction);
        LTTracer::HitRecord record = markedRecord(c.recordDistance);
        EXPECT_EQ(LTOVNodes::meshHit(nullptr, nullptr, mesh, ray, record, c.face), c.expected);
        if (c.expected) {
            EXPECT_NEAR(record.distance, c.t, 1e-6f);
            EXPECT_EQ(record.face, c.face);
            EXPECT_EQ(record.quadHalf, c.half);
            const Point expectedPoint = ray(c.t);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(record.point[axis], expectedPoint[axis], 1e-6f) << axis;
        } else {
            EXPECT_EQ(record.distance, c.recordDistance);
            EXPECT_EQ(record.face, 77);
            EXPECT_EQ(record.quadHalf, 5);
            EXPECT_EQ(record.point.x(), -9.0f);
        }
    }
}

TEST(MeshShapeHit, QuadThatIsNotFlatAnswersWithTheHalfInFront)
{
    // The quad (0,0,0) (2,0,0) (2,2,2) (0,2,0), folded along its diagonal c0-c2: half 0 (c0, c1,
    // c2) is z = y where y <= x, half 1 (c0, c2, c3) is z = x where y >= x; together z = min(x, y).
    // A level ray at z = 0.5 through (1 + s, 1 - s) meets the surface where 1 - |s| = 0.5: at
    // s = -0.5 in half 1 and at s = +0.5 in half 0. Testing half 0 first and stopping there would
    // answer the farther half, or one behind the origin.
    LTTracer::MeshData data;
    data.addQuad(data.addVertex(0, 0, 0), data.addVertex(2, 0, 0), data.addVertex(2, 2, 2),
        data.addVertex(0, 2, 0));
    struct Case
    {
        const char *name;
        Point origin;
        Vector direction;
        float t;
        int half;
    };
    const Case cases[] = {
        // From s = -2: half 1 at t = 1.5, half 0 only at t = 2.5.
        {"both halves ahead", Point(-1, 3, 0.5f), Vector(1, -1, 0), 1.5f, 1},
        // From s = 0 towards negative s: half 0 lies behind (t = -0.5), half 1 ahead at 0.5.
        {"half 0 behind", Point(1, 1, 0.5f), Vector(-1, 1, 0), 0.5f, 1},
        // From s = 0 towards positive s: half 0 ahead at 0.5, half 1 behind.
        {"half 1 behind", Point(1, 1, 0.5f), Vector(1, -1, 0), 0.5f, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::HitRecord record;
        ASSERT_EQ(LTOVNodes::meshHit(
                      nullptr, nullptr, data.meshPtr(), Ray(c.origin, c.direction), record, 0),
            1);
        EXPECT_NEAR(record.distance, c.t, 1e-5f);
        EXPECT_EQ(record.quadHalf, c.half);
    }
}

TEST(MeshShapeHit, WholeMeshAnswersTheNearestFaceThroughTheTree)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = stackedFaces();
    MeshShape shape(mesh);
    struct Case
    {
        const char *name;
        Point origin;
        Vector direction;
        float recordDistance;
        int expected;
        float t;
        int face;
    };
    // (0.25, 0.25) lies inside all three faces, at heights 0, 1 and 2.
    const Case cases[] = {
        {"from above: the pentagon", Point(0.25f, 0.25f, 5), Vector(0, 0, -1), 1e6f, 1, 3.0f, 2},
        {"from below: the triangle", Point(0.25f, 0.25f, -5), Vector(0, 0, 1), 1e6f, 1, 5.0f, 0},
        {"from between: the quad", Point(0.25f, 0.25f, 1.5f), Vector(0, 0, -1), 1e6f, 1, 0.5f, 1},
        // The nearest face lies at t = 3: a record already at 2.9 keeps its hit.
        {"record nearer", Point(0.25f, 0.25f, 5), Vector(0, 0, -1), 2.9f, 0, 0, 0},
        {"beside the mesh", Point(5, 5, 5), Vector(0, 0, -1), 1e6f, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::HitRecord record = markedRecord(c.recordDistance);
        EXPECT_EQ(shape.hit(Ray(c.origin, c.direction), record, -1), c.expected);
        if (c.expected) {
            EXPECT_NEAR(record.distance, c.t, 1e-6f);
            EXPECT_EQ(record.face, c.face);
        } else {
            EXPECT_EQ(record.distance, c.recordDistance);
            EXPECT_EQ(record.face, 77);
        }
    }

    // Without a tree or without a shape to hand the faces to, a whole-mesh query finds nothing.
    LTTracer::HitRecord record;
    const Ray down(Point(0.25f, 0.25f, 5), Vector(0, 0, -1));
    EXPECT_EQ(LTOVNodes::meshHit(nullptr, &shape, mesh, down, record, -1), 0);
    EXPECT_EQ(LTOVNodes::meshHit(&shape.tree, nullptr, mesh, down, record, -1), 0);
    EXPECT_EQ(record.distance, 1000000.0f);
}

TEST(MeshShapeHit, WholeMeshTestsOnlyTheFacesWhoseBoxesTheRayReaches)
{
    // Eight unit squares in a row along x at z = 0; a ray down through the middle of square 5
    // reaches only that square's box.
    LTTracer::MeshData data;
    for (int i = 0; i < 8; ++i) {
        const float x = 2.0f * float(i);
        data.addQuad(data.addVertex(x, 0, 0), data.addVertex(x + 1, 0, 0),
            data.addVertex(x + 1, 1, 0), data.addVertex(x, 1, 0));
    }
    MeshShape shape(data.meshPtr());
    LTTracer::HitRecord record;
    ASSERT_EQ(shape.hit(Ray(Point(10.5f, 0.5f, 4), Vector(0, 0, -1)), record, -1), 1);
    EXPECT_EQ(record.face, 5);
    EXPECT_FLOAT_EQ(record.distance, 4.0f);
    // Of the eight faces only the one whose box the ray enters is tested.
    EXPECT_EQ(shape.faceTests.load(), 1);
}

TEST(MeshShapeHit, WorldBoxWithAndWithoutTransform)
{
    // Object to world: x' = 2x + 1, y' = 2y - 1, z' = 2z + 3.
    const float scaleShift[3][4] = {{2, 0, 0, 1}, {0, 2, 0, -1}, {0, 0, 2, 3}};
    const float scaleShiftInverse[3][4]
        = {{0.5f, 0, 0, -0.5f}, {0, 0.5f, 0, 0.5f}, {0, 0, 0.5f, -1.5f}};
    const VAZevir::AffineTransform scaled = fromMatrix(scaleShift, scaleShiftInverse);
    // A turn by 45 degrees about z: (1,0,0) -> (s,s,0), (0,1,0) -> (-s,s,0), s = sqrt(1/2).
    const float s = std::sqrt(0.5f);
    const float turn[3][4] = {{s, -s, 0, 0}, {s, s, 0, 0}, {0, 0, 1, 0}};
    const float turnInverse[3][4] = {{s, s, 0, 0}, {-s, s, 0, 0}, {0, 0, 1, 0}};
    const VAZevir::AffineTransform turned = fromMatrix(turn, turnInverse);

    struct Case
    {
        const char *name;
        std::vector<Point> vertices;
        const VAZevir::AffineTransform *transform;
        Point min;
        Point max;
    };
    const Case cases[] = {
        // The mesh's own box.
        {"three vertices, no transform", {Point(1, 2, 3), Point(-1, 0, 5), Point(4, -2, 0)},
            nullptr, Point(-1, -2, 0), Point(4, 2, 5)},
        // Vertex 2 lies outside the box of vertices 0 and 1 on every axis: (2*4+1, 2*-2-1, 2*0+3).
        {"three vertices, scaled", {Point(1, 2, 3), Point(-1, 0, 5), Point(4, -2, 0)}, &scaled,
            Point(-1, -5, 3), Point(9, 3, 13)},
        // Four vertices: the pairs (0, 1) and (2, 3).
        {"four vertices, scaled",
            {Point(0, 0, 0), Point(1, 1, 1), Point(-1, 3, 0), Point(2, 0, -2)}, &scaled,
            Point(-1, -1, -1), Point(5, 5, 5)},
        // One vertex: the point box of its world position (2*1+1, 2*2-1, 2*3+3).
        {"one vertex, scaled", {Point(1, 2, 3)}, &scaled, Point(3, 3, 9), Point(3, 3, 9)},
        // No vertex under a transform: the point box at the origin, not at its world image.
        {"no vertex, scaled", {}, &scaled, Point(0, 0, 0), Point(0, 0, 0)},
        // The box of the turned vertices, (s,s,0) (-s,s,0) (-s,-s,0); turning the object box
        // (-1,0,0)-(1,1,0) instead would reach y = 2s.
        {"three vertices, turned", {Point(1, 0, 0), Point(0, 1, 0), Point(-1, 0, 0)}, &turned,
            Point(-s, -s, 0), Point(s, s, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LTTracer::MeshData data;
        for (const Point &p : c.vertices)
            data.addVertex(p);
        const VAZevir::BoundingBox box = LTOVNodes::meshWorldBox(data.meshPtr(), c.transform);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(box.min[axis], c.min[axis], 1e-5f) << axis;
            EXPECT_NEAR(box.max[axis], c.max[axis], 1e-5f) << axis;
        }
    }
}
