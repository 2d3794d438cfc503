#include "meshedit.h"

#include "tracerecords.h"
#include "trianglemesh.h"

#include "FacetryMeshImpl.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace LTTracer;
using VAZevir::Point;
using VAZevir::Ray;
using VAZevir::Vector;

namespace {

const float Pi = 3.14159265358979f;
const float Tolerance = 1e-5f;

struct Corner
{
    float x;
    float y;
    float z;
};

// A mesh from corner positions and faces of any corner count, faces wound outward.
Facetry::SharedPointer<Facetry::Mesh> buildMesh(
    const std::vector<Corner> &corners, const std::vector<std::vector<int>> &faces)
{
    Facetry::SharedPointer<Facetry::Mesh> mesh(new Facetry::Mesh);
    for (const Corner &c : corners)
        mesh->addVertex(Facetry::Vec3(c.x, c.y, c.z));
    for (const std::vector<int> &face : faces) {
        std::vector<Facetry::VertexHandle> handles;
        for (const int v : face)
            handles.emplace_back(v);
        mesh->addFace(handles);
    }
    mesh->updateNormals(true, true);
    return mesh;
}

// The unit cube [0, 1]^3 of six quads. Faces: 0 bottom (z = 0), 1 top (z = 1), 2 front (y = 0),
// 3 back (y = 1), 4 left (x = 0), 5 right (x = 1).
const std::vector<Corner> cubeCorners
    = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::vector<int>> cubeFaces
    = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};

Facetry::SharedPointer<Facetry::Mesh> cube()
{
    return buildMesh(cubeCorners, cubeFaces);
}

// The shape, its Selection and the editor over a mesh.
struct EditFixture
{
    explicit EditFixture(const Facetry::SharedPointer<Facetry::Mesh> &m)
        : shape(nullptr)
        , mesh(m)
    {
        shape.setMesh(mesh);
        edit.reset(new MeshEdit(&shape, &selection));
    }

    // Selects the vertices in vertex mode with their current positions as start positions.
    void selectVertices(const std::vector<int> &vertices)
    {
        selection.mode = 1;
        for (const int v : vertices) {
            selection.vertices.append(v);
            selection.positions[v] = mesh->vertex(v);
        }
    }

    Point position(int vertex) const
    {
        const Facetry::Vec3 p = mesh->vertex(vertex);
        return Point(p.x(), p.y(), p.z());
    }

    TriangleMesh shape;
    Facetry::SharedPointer<Facetry::Mesh> mesh;
    Selection selection;
    std::unique_ptr<MeshEdit> edit;
};

void expectPoint(const Point &actual, const Point &expected, const std::string &what)
{
    EXPECT_NEAR(actual.x(), expected.x(), Tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), Tolerance) << what;
    EXPECT_NEAR(actual.z(), expected.z(), Tolerance) << what;
}

// True when every edge of the mesh has a face on both sides and nothing is marked deleted.
bool isClosedSurface(const Facetry::Mesh &mesh)
{
    Facetry::MeshKernel &kernel = mesh.getMeshData().data();
    for (const auto edge : kernel.edges()) {
        if (kernel.status(edge).deleted() || kernel.is_boundary(edge))
            return false;
    }
    return true;
}

// Area of a planar face as the sum of its fan triangles from corner 0.
float faceArea(const Facetry::Mesh &mesh, int face)
{
    const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(face);
    const Facetry::Vec3 p0 = mesh.vertex(corners.v(0));
    float area = 0.0f;
    for (int i = 1; i + 1 < corners.vertexCount(); ++i) {
        const Facetry::Vec3 p1 = mesh.vertex(corners.v(i));
        const Facetry::Vec3 p2 = mesh.vertex(corners.v(i + 1));
        const Vector a(p1.x() - p0.x(), p1.y() - p0.y(), p1.z() - p0.z());
        const Vector b(p2.x() - p0.x(), p2.y() - p0.y(), p2.z() - p0.z());
        area += 0.5f * VAZevir::crossProduct(a, b).magnitude();
    }
    return area;
}

// Faces whose corners all lie in the plane z = height.
std::vector<int> facesAtHeight(const Facetry::Mesh &mesh, float height)
{
    std::vector<int> result;
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        bool flat = true;
        for (int i = 0; i < corners.vertexCount(); ++i)
            flat = flat && std::fabs(mesh.vertex(corners.v(i)).z() - height) < Tolerance;
        if (flat)
            result.push_back(f);
    }
    return result;
}

int findVertex(const Facetry::Mesh &mesh, const Point &p)
{
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        const Facetry::Vec3 q = mesh.vertex(v);
        if (std::fabs(q.x() - p.x()) < Tolerance && std::fabs(q.y() - p.y()) < Tolerance
            && std::fabs(q.z() - p.z()) < Tolerance)
            return v;
    }
    return -1;
}

// ---- Moves during a drag --------------------------------------------------------------------

TEST(MeshEditMove, DragOffsetsAreTotalsFromTheStartUntilPositionsAreRenewed)
{
    EditFixture f(cube());
    f.selectVertices({4, 5, 6, 7}); // the top face
    f.edit->move(1.0f, 0.0f, 0.0f);
    f.edit->move(Vector(2.0f, 0.0f, 0.0f));

    // Start + (2, 0, 0), not + (3, 0, 0): each call passes the total offset of the drag.
    expectPoint(f.position(4), Point(2, 0, 1), "vertex 4 after the drag");
    expectPoint(f.position(6), Point(3, 1, 1), "vertex 6 after the drag");
    // Vertices outside the selection stay.
    expectPoint(f.position(0), Point(0, 0, 0), "vertex 0");
    expectPoint(f.position(2), Point(1, 1, 0), "vertex 2");

    // The next drag starts where this one ended.
    f.edit->renewPositions();
    f.edit->move(1.0f, 0.0f, 0.0f);
    expectPoint(f.position(4), Point(3, 0, 1), "vertex 4 after the second drag");
    expectPoint(f.position(7), Point(3, 1, 1), "vertex 7 after the second drag");
}

TEST(MeshEditMove, TheShapeHitsTheMovedFaces)
{
    EditFixture f(cube());
    f.selectVertices({4, 5, 6, 7});
    f.edit->move(0.0f, 0.0f, 2.0f);

    // The top face now lies at z = 3: a ray down through its middle meets it there.
    HitRecord record;
    ASSERT_EQ(f.shape.hit(Ray(Point(0.5f, 0.5f, 10.0f), Vector(0, 0, -1)), record, -1), 1);
    EXPECT_NEAR(record.point.z(), 3.0f, Tolerance);
}

TEST(MeshEditMove, MoveAndScaleAreAllowedByTheSelection)
{
    struct Case
    {
        int mode;
        std::vector<int> faces;
        std::vector<int> vertices;
        bool canMove;
        bool canRotateScale;
    };
    const Case cases[] = {
        {1, {}, {}, false, false},
        {1, {}, {3}, true, false}, // one vertex: nothing to turn or scale about
        {1, {}, {3, 4}, true, true}, {3, {2}, {0, 1, 5, 4}, true, true},
        {3, {2}, {}, true, true}, // a face alone counts
    };
    for (const Case &c : cases) {
        EditFixture f(cube());
        f.selection.mode = c.mode;
        for (const int face : c.faces)
            f.selection.faces.append(face);
        for (const int v : c.vertices)
            f.selection.vertices.append(v);
        EXPECT_EQ(f.edit->selectionCanBeMoved(), c.canMove) << "mode " << c.mode;
        EXPECT_EQ(f.edit->selectionCanBeRotatedScaled(), c.canRotateScale) << "mode " << c.mode;
    }
}

// ---- Scale about the pivot ------------------------------------------------------------------

TEST(MeshEditScale, ScalesStartPositionsAboutThePivot)
{
    struct Case
    {
        const char *name;
        Point pivot;
        Vector factors;
        int vertex;
        Point expected;
    };
    const Case cases[] = {
        // Top face doubled about its centre (0.5, 0.5, 1): (0, 0, 1) - c = (-0.5, -0.5, 0), x2.
        {"double about the face centre", Point(0.5f, 0.5f, 1), Vector(2, 2, 2), 4,
            Point(-0.5f, -0.5f, 1)},
        {"double about the face centre, far corner", Point(0.5f, 0.5f, 1), Vector(2, 2, 2), 6,
            Point(1.5f, 1.5f, 1)},
        // Flattened onto z = 0.25: (1, 0, 1) - p = (1, 0, 0.75), z scaled by 0.
        {"flatten onto the pivot plane", Point(0, 0, 0.25f), Vector(1, 1, 0), 5,
            Point(1, 0, 0.25f)},
        // Per-axis factors: (1, 1, 1) - (0, 1, 0) = (1, 0, 1) -> (3, 0, -1), plus the pivot.
        {"per-axis factors", Point(0, 1, 0), Vector(3, 5, -1), 6, Point(3, 1, -1)},
    };
    for (const Case &c : cases) {
        EditFixture f(cube());
        f.selectVertices({4, 5, 6, 7});
        f.edit->setPivot(c.pivot);
        f.edit->scale(c.factors);
        expectPoint(f.position(c.vertex), c.expected, c.name);
    }
}

TEST(MeshEditScale, UniformScaleIsAbsoluteDuringADrag)
{
    EditFixture f(cube());
    f.selectVertices({0, 6});
    f.edit->setPivot(Point(1, 1, 1));
    f.edit->scale(2.0f);
    f.edit->scale(0.5f);
    // From the start, not from the doubled position: (0, 0, 0) - (1, 1, 1) = (-1, -1, -1) x 0.5.
    expectPoint(f.position(0), Point(0.5f, 0.5f, 0.5f), "vertex 0");
    expectPoint(f.position(6), Point(1, 1, 1), "the vertex at the pivot");
}

// ---- Rotations about the pivot --------------------------------------------------------------

TEST(MeshEditRotate, AxisAngleTurnsStartPositionsByTheRightHandRule)
{
    struct Case
    {
        const char *name;
        Point pivot;
        Vector axis;
        float angle;
        Point start;
        Point expected;
    };
    const Case cases[] = {
        // pivot + (1, 0, 0) a quarter turn about +z: pivot + (0, 1, 0).
        {"quarter turn about z", Point(1, 1, 0), Vector(0, 0, 1), Pi / 2, Point(2, 1, 0),
            Point(1, 2, 0)},
        {"unnormalised axis", Point(1, 1, 0), Vector(0, 0, 5), Pi / 2, Point(2, 1, 0),
            Point(1, 2, 0)},
        {"negative angle", Point(1, 1, 0), Vector(0, 0, 1), -Pi / 2, Point(2, 1, 0),
            Point(1, 0, 0)},
        // A third of a turn about (1, 1, 1) carries x to y.
        {"third turn about the diagonal", Point(0, 0, 0), Vector(1, 1, 1), 2 * Pi / 3,
            Point(1, 0, 0), Point(0, 1, 0)},
        // Half a turn about x through the pivot (0, 0, 1): offset (0, 1, 0) -> (0, -1, 0).
        {"half turn about x", Point(0, 0, 1), Vector(1, 0, 0), Pi, Point(0, 1, 1), Point(0, -1, 1)},
    };
    for (const Case &c : cases) {
        EditFixture f(cube());
        f.mesh->setVertex(
            Facetry::VertexHandle(0), Facetry::Vec3(c.start.x(), c.start.y(), c.start.z()));
        f.selectVertices({0, 1});
        f.edit->setPivot(c.pivot);
        f.edit->rotate(c.axis, c.angle, nullptr);
        expectPoint(f.position(0), c.expected, c.name);
        // Absolute: the same angle again during the drag gives the same result.
        f.edit->rotate(c.axis, c.angle, nullptr);
        expectPoint(f.position(0), c.expected, std::string(c.name) + ", repeated");
    }
}

TEST(MeshEditRotate, ThreeAnglesFromTheStartAreAbsolute)
{
    EditFixture f(cube());
    f.selectVertices({1, 5});
    f.edit->setPivot(Point(0, 0, 0));
    const float quarterAboutZ[3] = {0.0f, 0.0f, 90.0f};
    f.edit->rotate(quarterAboutZ, nullptr);
    f.edit->rotate(quarterAboutZ, nullptr);
    // (1, 0, 0) and (1, 0, 1) turned once by 90 degrees about z: x goes to y.
    expectPoint(f.position(1), Point(0, 1, 0), "vertex 1");
    expectPoint(f.position(5), Point(0, 1, 1), "vertex 5");

    // x, then y: (1, 0, 0) is unchanged by 90 about x, then 90 about y takes it to (0, 0, -1).
    const float xThenY[3] = {90.0f, 90.0f, 0.0f};
    f.edit->rotate(xThenY, nullptr);
    expectPoint(f.position(1), Point(0, 0, -1), "vertex 1, x then y");
}

TEST(MeshEditRotate, VectorOfAnglesIsIncrementalFromCurrentPositions)
{
    EditFixture f(cube());
    f.selectVertices({0, 1});
    f.edit->setPivot(Point(0, 0, 0));
    f.edit->rotate(Vector(0, 0, 10), nullptr);
    f.edit->rotate(Vector(0, 0, 10), nullptr);
    // (1, 0, 0) turned by 20 degrees about z: (cos 20, sin 20, 0).
    const float a = 20.0f * Pi / 180.0f;
    expectPoint(f.position(1), Point(std::cos(a), std::sin(a), 0), "twice 10 degrees");
    expectPoint(f.position(0), Point(0, 0, 0), "the vertex at the pivot");
}

TEST(MeshEditRotate, ObjectTransformMakesTheAxesWorldAxes)
{
    // The object is turned 90 degrees about x: object y points along world z.
    VAZevir::ComposedTransform composed;
    composed.rotation[0] = 90.0f;
    const VAZevir::AffineTransform objectToWorld(composed);

    // Object offset (1, 0, 0) from the pivot is world (1, 0, 0); a quarter turn about world z
    // gives world (0, 1, 0), which is object (0, 0, -1). About the object's own z it would be
    // object (0, 1, 0).
    const Point pivot(0.5f, 0.5f, 0.5f);
    const Point expected(0.5f, 0.5f, -0.5f);

    EditFixture axisForm(cube());
    axisForm.mesh->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(1.5f, 0.5f, 0.5f));
    axisForm.selectVertices({0, 1});
    axisForm.edit->setPivot(pivot);
    axisForm.edit->rotate(Vector(0, 0, 1), Pi / 2, &objectToWorld);
    expectPoint(axisForm.position(0), expected, "axis form");

    EditFixture arrayForm(cube());
    arrayForm.mesh->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(1.5f, 0.5f, 0.5f));
    arrayForm.selectVertices({0, 1});
    arrayForm.edit->setPivot(pivot);
    const float angles[3] = {0.0f, 0.0f, 90.0f};
    arrayForm.edit->rotate(angles, &objectToWorld);
    expectPoint(arrayForm.position(0), expected, "three-angle form");

    EditFixture vectorForm(cube());
    vectorForm.mesh->setVertex(Facetry::VertexHandle(0), Facetry::Vec3(1.5f, 0.5f, 0.5f));
    vectorForm.selectVertices({0, 1});
    vectorForm.edit->setPivot(pivot);
    vectorForm.edit->rotate(Vector(0, 0, 90), &objectToWorld);
    expectPoint(vectorForm.position(0), expected, "vector form");
}

// ---- Centre and normal of a selection -------------------------------------------------------

TEST(MeshEditQueries, CentreOfStartOrCurrentPositions)
{
    EditFixture f(cube());
    f.selectVertices({4, 5, 6, 7});
    f.edit->move(2.0f, 0.0f, 0.0f);
    expectPoint(f.edit->center_of_selection(true), Point(0.5f, 0.5f, 1), "start positions");
    expectPoint(f.edit->center_of_selection(false), Point(2.5f, 0.5f, 1), "moved positions");

    f.selection.clear();
    expectPoint(f.edit->center_of_selection(false), Point(0, 0, 0), "empty selection");
}

TEST(MeshEditQueries, NormalOfTheFirstSelectedFaceInFaceMode)
{
    EditFixture f(cube());
    f.selection.mode = 3;
    f.selection.faces = {5, 1}; // right, then top
    const Vector right = f.edit->normal_of_selection();
    EXPECT_NEAR(right.x(), 1.0f, Tolerance);
    EXPECT_NEAR(right.y(), 0.0f, Tolerance);
    EXPECT_NEAR(right.z(), 0.0f, Tolerance);

    f.selection.mode = 1;
    EXPECT_EQ(f.edit->normal_of_selection(), Vector(0, 0, 0));
    f.selection.mode = 3;
    f.selection.faces.clear();
    EXPECT_EQ(f.edit->normal_of_selection(), Vector(0, 0, 0));
}

// ---- Triangulation at a point ---------------------------------------------------------------

TEST(MeshEditTriangulate, FanAroundTheHitPointCoversTheWholeFaceAndKeepsTheSurfaceClosed)
{
    // A pentagonal prism: bottom at z = 0, top at z = 1 with the corners (0, 0), (2, 0), (2, 1),
    // (1, 2), (0, 1), whose area by the shoelace formula is (0 + 2 + 3 + 1 + 0) / 2 = 3.
    const std::vector<Corner> prismCorners = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0},
        {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {1, 2, 1}, {0, 1, 1}};
    const std::vector<std::vector<int>> prismFaces = {{0, 4, 3, 2, 1}, {5, 6, 7, 8, 9},
        {0, 1, 6, 5}, {1, 2, 7, 6}, {2, 3, 8, 7}, {3, 4, 9, 8}, {4, 0, 5, 9}};
    // A tetrahedron whose slanted face x + y + z = 1 has the area sqrt(3) / 2.
    const std::vector<Corner> tetraCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<std::vector<int>> tetraFaces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};

    struct Case
    {
        const char *name;
        std::vector<Corner> corners;
        std::vector<std::vector<int>> faces;
        Ray ray;
        Point hitPoint;
        int corners_of_face;
        float faceArea;
    };
    const float third = 1.0f / 3.0f;
    const Case cases[] = {
        {"triangle", tetraCorners, tetraFaces, Ray(Point(1, 1, 1), Vector(-1, -1, -1)),
            Point(third, third, third), 3, std::sqrt(3.0f) / 2.0f},
        {"quad", cubeCorners, cubeFaces, Ray(Point(0.25f, 0.5f, 2), Vector(0, 0, -1)),
            Point(0.25f, 0.5f, 1), 4, 1.0f},
        {"pentagon", prismCorners, prismFaces, Ray(Point(0.5f, 0.5f, 3), Vector(0, 0, -1)),
            Point(0.5f, 0.5f, 1), 5, 3.0f},
    };
    for (const Case &c : cases) {
        EditFixture f(buildMesh(c.corners, c.faces));
        const int vertices = f.mesh->vertexCount();
        const int faces = f.mesh->faceCount();
        f.edit->triangulate(c.ray);

        // One new vertex at the hit point; the face replaced by one triangle per side.
        EXPECT_EQ(f.mesh->vertexCount(), vertices + 1) << c.name;
        EXPECT_EQ(f.mesh->faceCount(), faces - 1 + c.corners_of_face) << c.name;
        const int centre = findVertex(*f.mesh, c.hitPoint);
        ASSERT_GE(centre, 0) << c.name;
        std::vector<Facetry::FaceHandle> around;
        f.mesh->facesForVertex(Facetry::VertexHandle(centre), around);
        ASSERT_EQ(int(around.size()), c.corners_of_face) << c.name;
        float area = 0.0f;
        for (const Facetry::FaceHandle &t : around) {
            EXPECT_EQ(f.mesh->face(t).vertexCount(), 3) << c.name;
            area += faceArea(*f.mesh, t.idx());
        }
        // No part of the face is lost, and no seam opens.
        EXPECT_NEAR(area, c.faceArea, 1e-4f) << c.name;
        EXPECT_TRUE(isClosedSurface(*f.mesh)) << c.name;
    }
}

TEST(MeshEditTriangulate, ARayThatMissesChangesNothing)
{
    EditFixture f(cube());
    f.edit->triangulate(Ray(Point(5, 5, 5), Vector(0, 0, 1)));
    EXPECT_EQ(f.mesh->vertexCount(), 8);
    EXPECT_EQ(f.mesh->faceCount(), 6);
}

// ---- Removal --------------------------------------------------------------------------------

TEST(MeshEditRemove, DeletesTheElementsOfTheModeAndClearsTheSelection)
{
    struct Case
    {
        const char *name;
        int mode;
        std::vector<int> faces;
        std::vector<int> edges;
        std::vector<int> vertices;
        int vertexCount;
        int faceCount;
    };
    const Case cases[] = {
        // Two faces go; their corners stay even where no face uses them any more (none here).
        {"faces", 3, {1, 2}, {}, {4, 5, 6, 7}, 8, 4},
        // A face listed twice is deleted once.
        {"face listed twice", 3, {1, 1}, {}, {}, 8, 5},
        // Vertex 6 takes its three faces (top, back, right); the vertex itself goes.
        {"vertex", 1, {}, {}, {6}, 7, 3},
        // Two opposite corners: 0 takes bottom, front, left; 6 takes top, back, right.
        {"two vertices", 1, {}, {}, {0, 6}, 6, 0},
        // Mode 0 deletes nothing.
        {"no mode", 0, {1}, {}, {6}, 8, 6},
    };
    for (const Case &c : cases) {
        EditFixture f(cube());
        f.selection.mode = c.mode;
        for (const int face : c.faces)
            f.selection.faces.append(face);
        for (const int v : c.vertices)
            f.selection.vertices.append(v);
        f.edit->remove();
        EXPECT_EQ(f.mesh->vertexCount(), c.vertexCount) << c.name;
        EXPECT_EQ(f.mesh->faceCount(), c.faceCount) << c.name;
        EXPECT_TRUE(f.selection.isEmpty()) << c.name;
        EXPECT_TRUE(f.selection.positions.empty()) << c.name;
        EXPECT_EQ(f.selection.mode, c.mode) << c.name;
    }
}

TEST(MeshEditRemove, FaceModeKeepsCornersLeftWithoutFaces)
{
    // Two separate triangles; removing one leaves its three corners in the mesh.
    EditFixture f(buildMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
        {{0, 1, 2}, {3, 4, 5}}));
    f.selection.mode = 3;
    f.selection.faces = {0};
    f.edit->remove();
    EXPECT_EQ(f.mesh->faceCount(), 1);
    EXPECT_EQ(f.mesh->vertexCount(), 6);
}

TEST(MeshEditRemove, EdgeModeDeletesTheFacesBesideEachEdge)
{
    EditFixture f(cube());
    // The edge between vertices 5 and 6 joins the top and the right face.
    int edge = -1;
    for (int e = 0; e < f.mesh->edgeCount(); ++e) {
        const Facetry::Edge ends = f.mesh->edge(e);
        const std::set<int> pair {ends.v1().idx(), ends.v2().idx()};
        if (pair == std::set<int> {5, 6})
            edge = e;
    }
    ASSERT_GE(edge, 0);
    f.selection.mode = 2;
    f.selection.edges = {edge, edge};
    f.edit->remove();
    EXPECT_EQ(f.mesh->faceCount(), 4);
    EXPECT_EQ(f.mesh->vertexCount(), 8);
    EXPECT_EQ(f.mesh->edgeCount(), 11);
    EXPECT_TRUE(f.selection.isEmpty());
}

// ---- Cutting a ring of quads ----------------------------------------------------------------

TEST(MeshEditCut, ClosedRingOfQuadsGetsAnEdgeLoopThroughItsMidpoints)
{
    EditFixture f(cube());
    // Down onto the top face.
    f.edit->cut(Ray(Point(0.3f, 0.6f, 5), Vector(0, 0, -1)), false);

    // The ring through the top face is four quads; each becomes two. One new vertex per ring
    // edge: 8 + 4 vertices, 6 - 4 + 8 faces; edges 12 + 4 halves + 4 loop edges (V - E + F = 2).
    EXPECT_EQ(f.mesh->vertexCount(), 12);
    EXPECT_EQ(f.mesh->faceCount(), 10);
    EXPECT_EQ(f.mesh->edgeCount(), 20);
    EXPECT_TRUE(isClosedSurface(*f.mesh));
    for (int face = 0; face < f.mesh->faceCount(); ++face)
        EXPECT_EQ(f.mesh->face(face).vertexCount(), 4) << "face " << face;

    // The new vertices are the midpoints of four parallel cube edges: one coordinate is 0.5 on
    // all four, the other two run through the corners of the unit square.
    int axis = -1;
    std::set<std::pair<int, int>> squareCorners;
    for (int v = 8; v < 12; ++v) {
        const Facetry::Vec3 p = f.mesh->vertex(v);
        int half = -1;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(p[k] - 0.5f) < Tolerance)
                half = k;
        }
        ASSERT_GE(half, 0) << "vertex " << v;
        if (axis < 0)
            axis = half;
        EXPECT_EQ(half, axis) << "vertex " << v;
        const int a = int(std::lround(p[(axis + 1) % 3]));
        const int b = int(std::lround(p[(axis + 2) % 3]));
        squareCorners.insert({a, b});
    }
    EXPECT_EQ(squareCorners.size(), 4u);
    // The top face lies in the ring: it is split, so no face spans the whole top any more.
    for (const int face : facesAtHeight(*f.mesh, 1.0f))
        EXPECT_NEAR(faceArea(*f.mesh, face), 0.5f, Tolerance);
    EXPECT_EQ(facesAtHeight(*f.mesh, 1.0f).size(), 2u);
}

TEST(MeshEditCut, EveryRingOfAQuadTorusIsClosedAndDoubled)
{
    // A torus of 6 x 3 quads (major radius 3, minor radius 1): rings of 6 quads around the axis
    // and rings of 3 around the tube; whichever the picked face starts, the ring is closed.
    const int around = 6;
    const int tube = 3;
    std::vector<Corner> corners;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            const float theta = 2 * Pi * i / around;
            const float phi = 2 * Pi * j / tube;
            const float radius = 3 + std::cos(phi);
            corners.push_back({radius * std::cos(theta), radius * std::sin(theta), std::sin(phi)});
        }
    }
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < tube; ++j) {
            const int i1 = (i + 1) % around;
            const int j1 = (j + 1) % tube;
            faces.push_back({i * tube + j, i1 * tube + j, i1 * tube + j1, i * tube + j1});
        }
    }
    EditFixture f(buildMesh(corners, faces));
    ASSERT_TRUE(isClosedSurface(*f.mesh));
    std::vector<Point> midpoints;
    for (int e = 0; e < f.mesh->edgeCount(); ++e) {
        const Facetry::Edge ends = f.mesh->edge(e);
        const Point a = f.position(ends.v1().idx());
        const Point b = f.position(ends.v2().idx());
        midpoints.push_back((a + b) * 0.5f);
    }

    f.edit->cut(Ray(Point(3.0f, 0.5f, 5), Vector(0, 0, -1)), false);

    // One new vertex per ring edge, at an old edge's midpoint; each ring quad becomes two.
    const int added = f.mesh->vertexCount() - around * tube;
    EXPECT_TRUE(added == around || added == tube) << added;
    EXPECT_EQ(f.mesh->faceCount(), around * tube + added);
    EXPECT_TRUE(isClosedSurface(*f.mesh));
    for (int face = 0; face < f.mesh->faceCount(); ++face)
        EXPECT_EQ(f.mesh->face(face).vertexCount(), 4) << "face " << face;
    for (int v = around * tube; v < f.mesh->vertexCount(); ++v) {
        const Point p = f.position(v);
        bool atMidpoint = false;
        for (const Point &m : midpoints)
            atMidpoint = atMidpoint || p.distTo(m) < Tolerance;
        EXPECT_TRUE(atMidpoint) << "vertex " << v;
    }
}

TEST(MeshEditCut, OpenOrMixedRingsAreLeftUncut)
{
    // A 3 x 1 strip of quads: every ring runs into the border.
    const std::vector<Corner> stripCorners
        = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}};
    const std::vector<std::vector<int>> stripFaces = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}};
    // The cube with its front and right faces split into triangles: both rings through the
    // bottom face meet a triangle.
    const std::vector<std::vector<int>> mixedFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5},
        {0, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    // The cube with its bottom split: the hit face itself is not a quad.
    const std::vector<std::vector<int>> splitBottomFaces = {
        {0, 3, 2}, {0, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};

    struct Case
    {
        const char *name;
        std::vector<Corner> corners;
        std::vector<std::vector<int>> faces;
        Ray ray;
    };
    const Case cases[] = {
        {"open strip", stripCorners, stripFaces, Ray(Point(1.5f, 0.5f, 5), Vector(0, 0, -1))},
        {"ring through triangles", cubeCorners, mixedFaces,
            Ray(Point(0.4f, 0.7f, -5), Vector(0, 0, 1))},
        {"hit face not a quad", cubeCorners, splitBottomFaces,
            Ray(Point(0.4f, 0.7f, -5), Vector(0, 0, 1))},
        {"ray misses", cubeCorners, cubeFaces, Ray(Point(4, 4, -5), Vector(0, 0, 1))},
    };
    for (const Case &c : cases) {
        EditFixture f(buildMesh(c.corners, c.faces));
        const int vertices = f.mesh->vertexCount();
        const int faces = f.mesh->faceCount();
        const int edges = f.mesh->edgeCount();
        f.edit->cut(c.ray, false);
        EXPECT_EQ(f.mesh->vertexCount(), vertices) << c.name;
        EXPECT_EQ(f.mesh->faceCount(), faces) << c.name;
        EXPECT_EQ(f.mesh->edgeCount(), edges) << c.name;
    }
}

} // namespace
