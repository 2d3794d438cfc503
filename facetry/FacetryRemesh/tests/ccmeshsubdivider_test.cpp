// Catmull-Clark subdivision: the rules on a unit square with and without creases, crease
// vertices, polygons of other sizes, isolated and deleted elements, texture data, ids, normals,
// non-manifold input and the progress reports.

#include "FacetryCCMeshSubdivider.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <ltu_statusobserver.h>

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Facetry;

namespace {

SharedPointer<Mesh> unitSquare()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
}

const std::vector<Vec3> cubePoints
    = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::vector<int>> cubeSides
    = {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}};

MeshKernel &kernelOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

bool near(const OpenMesh::Vec3f &a, const Vec3 &b, float tolerance = 1e-5f)
{
    return std::fabs(a[0] - b.x()) <= tolerance && std::fabs(a[1] - b.y()) <= tolerance
        && std::fabs(a[2] - b.z()) <= tolerance;
}

// Vertices are found by position: their numbering follows the garbage collection.
int countAt(const SharedPointer<Mesh> &mesh, const Vec3 &position)
{
    const MeshKernel &kernel = kernelOf(mesh);
    int count = 0;
    for (auto v : kernel.vertices())
        count += near(kernel.point(v), position) ? 1 : 0;
    return count;
}

OpenMesh::VertexHandle vertexAt(const SharedPointer<Mesh> &mesh, const Vec3 &position)
{
    const MeshKernel &kernel = kernelOf(mesh);
    for (auto v : kernel.vertices()) {
        if (near(kernel.point(v), position))
            return v;
    }
    return OpenMesh::VertexHandle();
}

bool isSharp(const SharedPointer<Mesh> &mesh, OpenMesh::EdgeHandle edge)
{
    return mesh->edgeSharpness(EdgeHandle(edge.idx()));
}

int sharpEdgeCount(const SharedPointer<Mesh> &mesh)
{
    int count = 0;
    for (int e = 0; e < mesh->edgeCount(); ++e)
        count += mesh->edgeSharpness(e) ? 1 : 0;
    return count;
}

void flagAllEdges(const SharedPointer<Mesh> &mesh)
{
    for (int e = 0; e < mesh->edgeCount(); ++e)
        mesh->setEdgeSharpness(e, true);
}

void flagEdge(const SharedPointer<Mesh> &mesh, int from, int to)
{
    MeshKernel &kernel = kernelOf(mesh);
    const OpenMesh::HalfedgeHandle halfedge
        = kernel.find_halfedge(OpenMesh::VertexHandle(from), OpenMesh::VertexHandle(to));
    ASSERT_TRUE(halfedge.is_valid());
    mesh->setEdgeSharpness(EdgeHandle(kernel.edge_handle(halfedge).idx()), true);
}

void subdivide(const SharedPointer<Mesh> &mesh, unsigned int levels,
    VAZevir::StatusObserver *observer = nullptr)
{
    CCMeshSubdivider subdivider;
    subdivider.subdivide(mesh, levels, observer);
}

TEST(CCMeshSubdivider, UnitSquareOneLevel)
{
    struct Case
    {
        const char *name;
        bool sharp;
        // Every vertex of the result, with repeats.
        std::vector<Vec3> vertices;
        int sharpEdges;
    };
    const Case cases[] = {
        // Face point (0.5, 0.5); edge point (A + B) / 4 + F / 2; corner (F + 2R - P) / 2, which
        // for (0, 0): ((0.5, 0.5) + 2 (0.25, 0.25) - 0) / 2 = (0.5, 0.5), and so for all four.
        {"smooth", false,
            {{0.5f, 0.5f, 0}, {0.5f, 0.25f, 0}, {0.75f, 0.5f, 0}, {0.5f, 0.75f, 0},
                {0.25f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0},
                {0.5f, 0.5f, 0}},
            0},
        // Edge points are midpoints; corners 3/4 P + 1/8 (A + B): (0, 0) -> (1/8, 1/8).
        {"creased", true,
            {{0.5f, 0.5f, 0}, {0.5f, 0, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}, {0, 0.5f, 0},
                {0.125f, 0.125f, 0}, {0.875f, 0.125f, 0}, {0.875f, 0.875f, 0}, {0.125f, 0.875f, 0}},
            8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = unitSquare();
        if (c.sharp)
            flagAllEdges(mesh);
        subdivide(mesh, 1);
        EXPECT_EQ(mesh->faceCount(), 4);
        EXPECT_EQ(mesh->vertexCount(), 9);
        EXPECT_EQ(mesh->edgeCount(), 12);
        for (const Vec3 &p : c.vertices) {
            int expected = 0;
            for (const Vec3 &q : c.vertices)
                expected += (p - q).length() < 1e-5f ? 1 : 0;
            EXPECT_EQ(countAt(mesh, p), expected) << p.x() << " " << p.y();
        }
        EXPECT_EQ(sharpEdgeCount(mesh), c.sharpEdges);
        if (c.sharp) {
            // The four inner edges meet the face point and stay smooth.
            const MeshKernel &kernel = kernelOf(mesh);
            const OpenMesh::VertexHandle centre = vertexAt(mesh, Vec3(0.5f, 0.5f, 0));
            for (auto edge : kernel.ve_range(centre))
                EXPECT_FALSE(isSharp(mesh, edge));
        }
    }
}

TEST(CCMeshSubdivider, ThreeCreasesKeepTheVertexAtEveryLevel)
{
    SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
    flagEdge(mesh, 0, 1);
    flagEdge(mesh, 0, 3);
    flagEdge(mesh, 0, 4);
    for (int level = 1; level <= 3; ++level) {
        subdivide(mesh, 1);
        EXPECT_EQ(countAt(mesh, Vec3(0, 0, 0)), 1) << level;
        // The three creases carry on from the corner: every level halves them.
        EXPECT_EQ(sharpEdgeCount(mesh), 3 << level) << level;
    }
}

TEST(CCMeshSubdivider, OneCreaseFollowsTheSmoothRuleAndKeepsItsHalves)
{
    // A 2 x 2 grid with its centre raised to z = 1 and the crease from the centre to (2, 1).
    std::vector<Vec3> points;
    for (int y = 0; y <= 2; ++y) {
        for (int x = 0; x <= 2; ++x)
            points.push_back(Vec3(float(x), float(y), x == 1 && y == 1 ? 1.0f : 0.0f));
    }
    SharedPointer<Mesh> mesh
        = meshOf(points, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}});
    flagEdge(mesh, 4, 5);
    subdivide(mesh, 1);

    // Smooth rule, n = 4: F = (1, 1, 0.25), R = (1, 1, 0.5), (F + 2R + P) / 4 = (1, 1, 0.5625).
    const OpenMesh::VertexHandle centre = vertexAt(mesh, Vec3(1, 1, 0.5625f));
    ASSERT_TRUE(centre.is_valid());
    // The crease's edge point is its midpoint (1.5, 1, 0.5); both halves stay sharp.
    const OpenMesh::VertexHandle middle = vertexAt(mesh, Vec3(1.5f, 1, 0.5f));
    ASSERT_TRUE(middle.is_valid());
    const MeshKernel &kernel = kernelOf(mesh);
    const OpenMesh::HalfedgeHandle half = kernel.find_halfedge(centre, middle);
    ASSERT_TRUE(half.is_valid());
    EXPECT_TRUE(isSharp(mesh, kernel.edge_handle(half)));
    EXPECT_EQ(sharpEdgeCount(mesh), 2);
}

TEST(CCMeshSubdivider, PolygonsBecomeOneQuadPerSide)
{
    for (int sides : {3, 4, 5, 7}) {
        std::vector<Vec3> points;
        std::vector<int> face;
        for (int i = 0; i < sides; ++i) {
            const float angle = 2.0f * float(M_PI) * float(i) / float(sides);
            points.push_back(Vec3(std::cos(angle), std::sin(angle), 0));
            face.push_back(i);
        }
        SharedPointer<Mesh> mesh = meshOf(points, {face});
        subdivide(mesh, 1);
        EXPECT_EQ(mesh->faceCount(), sides);
        EXPECT_EQ(mesh->vertexCount(), 2 * sides + 1);
        const MeshKernel &kernel = kernelOf(mesh);
        for (auto f : kernel.faces())
            EXPECT_EQ(kernel.valence(f), 4u);
        EXPECT_GE(countAt(mesh, Vec3(0, 0, 0)), 1) << sides;
    }
}

TEST(CCMeshSubdivider, EmptyAndIsolatedAndDeletedElements)
{
    SharedPointer<Mesh> empty(new Mesh);
    subdivide(empty, 2);
    EXPECT_EQ(empty->vertexCount(), 0);
    EXPECT_EQ(empty->faceCount(), 0);
    EXPECT_EQ(empty->editGeneration(), 0u);

    // The square beside a second square whose face is deleted but not collected, and an
    // isolated vertex marked deleted: only the first square is subdivided; the isolated vertex
    // (5, 5, 5) is kept in place, and the deleted square's edges and vertices add no points.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {5, 5, 5}, {9, 9, 9}},
        {{0, 1, 2, 3}, {1, 4, 5, 2}});
    mesh->deleteFace(FaceHandle(1), false);
    mesh->deleteVertex(VertexHandle(7), false);
    subdivide(mesh, 1);
    // 9 from the square; (2, 0) and (2, 1) keep their place, left without faces; (5, 5, 5).
    EXPECT_EQ(mesh->faceCount(), 4);
    EXPECT_EQ(mesh->vertexCount(), 12);
    EXPECT_EQ(countAt(mesh, Vec3(5, 5, 5)), 1);
    EXPECT_EQ(countAt(mesh, Vec3(9, 9, 9)), 0);
    EXPECT_EQ(countAt(mesh, Vec3(2, 0, 0)), 1);
    EXPECT_EQ(countAt(mesh, Vec3(0.5f, 0.5f, 0)), 5);
}

TEST(CCMeshSubdivider, TextureDataPassesToTheChildren)
{
    // Two quads on the edge (1, 0)-(1, 1): the left face maps it to u = 0.25, the right one to
    // u = 0.75, a seam.
    SharedPointer<Mesh> mesh
        = meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
            {{0, 1, 2, 3}, {1, 4, 5, 2}});
    const float uLeft[] = {0.0f, 0.25f, 0.25f, 0.0f};
    const int left[] = {0, 1, 2, 3};
    const float uRight[] = {0.75f, 1.0f, 1.0f, 0.75f};
    const int right[] = {1, 4, 5, 2};
    for (int i = 0; i < 4; ++i) {
        const float v = (i == 2 || i == 3) ? 1.0f : 0.0f;
        mesh->setVertexTexCoord(left[i], 0, Vec3(uLeft[i], v, 0));
        mesh->setVertexTexCoord(right[i], 1, Vec3(uRight[i], v, 0));
    }
    mesh->setMaterialId(0, 0);
    mesh->setMaterialId(1, 2);
    mesh->setTextureId(1, 5);
    // Creases keep the corner points off the face points, so positions name the vertices.
    flagAllEdges(mesh);
    subdivide(mesh, 1);
    ASSERT_EQ(mesh->faceCount(), 8);

    const MeshKernel &kernel = kernelOf(mesh);
    const OpenMesh::VertexHandle seamPoint = vertexAt(mesh, Vec3(1, 0.5f, 0));
    ASSERT_TRUE(seamPoint.is_valid());
    int leftChildren = 0;
    for (auto face : kernel.faces()) {
        const bool isLeft = kernel.calc_face_centroid(face)[0] < 1.0f;
        leftChildren += isLeft ? 1 : 0;
        EXPECT_EQ(mesh->materialId(face.idx()), isLeft ? 0 : 2);
        EXPECT_EQ(mesh->textureId(face.idx()), isLeft ? -1 : 5);
        const Vec3 uv = mesh->vertexTexCoord(seamPoint.idx(), face.idx());
        bool touchesSeam = false;
        for (auto v : kernel.fv_range(face))
            touchesSeam = touchesSeam || v == seamPoint;
        if (touchesSeam) {
            // The middle of the shared edge within each face: the mean of its two corners there.
            EXPECT_NEAR(uv.x(), isLeft ? 0.25f : 0.75f, 1e-6f);
            EXPECT_NEAR(uv.y(), 0.5f, 1e-6f);
        }
        // The face point's coordinate is the mean of the parent's corners.
        const OpenMesh::VertexHandle centre = vertexAt(mesh, Vec3(isLeft ? 0.5f : 1.5f, 0.5f, 0));
        const Vec3 centreUV = mesh->vertexTexCoord(centre.idx(), face.idx());
        EXPECT_NEAR(centreUV.x(), isLeft ? 0.125f : 0.875f, 1e-6f);
        EXPECT_NEAR(centreUV.y(), 0.5f, 1e-6f);
    }
    EXPECT_EQ(leftChildren, 4);
}

TEST(CCMeshSubdivider, NewElementsCarryNoIds)
{
    SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->faceDynHandle(FaceHandle(f));
    for (int e = 0; e < mesh->edgeCount(); ++e)
        mesh->edgeDynHandle(EdgeHandle(e));
    const unsigned long long generation = mesh->editGeneration();
    subdivide(mesh, 1);
    EXPECT_GT(mesh->editGeneration(), generation);

    // Every vertex is replaced (the corners too): nothing of the input is left, so no element
    // carries an id.
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    ASSERT_TRUE(kernel.get_property_handle(vertexIds, MeshPropertyName::vertexIds));
    ASSERT_TRUE(kernel.get_property_handle(edgeIds, MeshPropertyName::edgeIds));
    ASSERT_TRUE(kernel.get_property_handle(faceIds, MeshPropertyName::faceIds));
    EXPECT_EQ(kernel.n_vertices(), 26u);
    EXPECT_EQ(kernel.n_faces(), 24u);
    for (auto v : kernel.vertices())
        EXPECT_EQ(kernel.property(vertexIds, v).idx(), -1);
    for (auto e : kernel.edges())
        EXPECT_EQ(kernel.property(edgeIds, e).idx(), -1);
    for (auto f : kernel.faces())
        EXPECT_EQ(kernel.property(faceIds, f).idx(), -1);
    for (const Vec3 &corner : cubePoints)
        EXPECT_EQ(countAt(mesh, corner), 0);
}

TEST(CCMeshSubdivider, NormalsAreThoseOfTheNewGeometry)
{
    SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
    mesh->updateNormals(true, true);
    subdivide(mesh, 2);
    ASSERT_EQ(mesh->faceCount(), 96);
    const MeshKernel &kernel = kernelOf(mesh);
    const OpenMesh::Vec3f centre(0.5f, 0.5f, 0.5f);
    for (auto face : kernel.faces()) {
        const OpenMesh::Vec3f outward = kernel.calc_face_centroid(face) - centre;
        const OpenMesh::Vec3f normal = kernel.normal(face);
        EXPECT_NEAR(normal.norm(), 1.0f, 1e-5f);
        EXPECT_GT(OpenMesh::dot(normal, outward), 0.0f) << face.idx();
    }
    for (auto vertex : kernel.vertices()) {
        const OpenMesh::Vec3f outward = kernel.point(vertex) - centre;
        EXPECT_GT(OpenMesh::dot(kernel.normal(vertex), outward), 0.0f) << vertex.idx();
    }
}

TEST(CCMeshSubdivider, ZeroLevelsAddSharpnessAndKeepTheGeometry)
{
    SharedPointer<Mesh> mesh = unitSquare();
    ASSERT_FALSE(mesh->hasEdgeSharpnessParameter());
    subdivide(mesh, 0);
    EXPECT_TRUE(mesh->hasEdgeSharpnessParameter());
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(mesh->faceCount(), 1);
    EXPECT_EQ(countAt(mesh, Vec3(1, 1, 0)), 1);
    // Recomputed normals: the square faces +z.
    EXPECT_NEAR(mesh->faceNormal(FaceHandle(0)).z(), 1.0f, 1e-6f);
    // The temporary crease flag is gone again.
    const MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::VPropHandleT<InitializedBool> flag;
    EXPECT_FALSE(kernel.get_property_handle(flag, "<vprop>"));
}

TEST(CCMeshSubdivider, NonManifoldFansDoNotBreakIt)
{
    // Two fans of triangles joined at vertex 0 only.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0.5f}, {-1, -1, 0.5f}, {0, -1, 0.5f}},
        {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 6}});
    ASSERT_EQ(mesh->faceCount(), 4);
    subdivide(mesh, 2);
    const MeshKernel &kernel = kernelOf(mesh);
    EXPECT_LE(kernel.n_faces(), 48u);
    EXPECT_GT(kernel.n_faces(), 0u);
    for (auto v : kernel.vertices()) {
        const OpenMesh::Vec3f p = kernel.point(v);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }
}

// Records every call as text, and the progress values.
class RecordingObserver : public VAZevir::StatusObserver
{
public:
    void started() override { calls.push_back("started"); }
    void statusChanged(const QString &text) override { calls.push_back(text.toStdString()); }
    void operationStarted(double share) override
    {
        calls.push_back("operationStarted " + std::to_string(share));
    }
    void completePercentChanged(double current, double total) override
    {
        calls.push_back("percent");
        EXPECT_EQ(current, total);
        values.push_back(total);
    }
    void completed() override { calls.push_back("completed"); }
    bool cancelationRequested() override
    {
        ADD_FAILURE() << "asked to cancel";
        return false;
    }

    std::vector<std::string> calls;
    std::vector<double> values;
};

TEST(CCMeshSubdivider, ReportsProgress)
{
    {
        RecordingObserver observer;
        subdivide(unitSquare(), 0, &observer);
        const std::vector<std::string> expected = {"started", "operationStarted 1.000000",
            "percent", "Performing Catmull-Clark subdivision...", "completed"};
        EXPECT_EQ(observer.calls, expected);
        EXPECT_EQ(observer.values, std::vector<double>({0.0}));
    }
    {
        // One face, four edges, nine vertices when the corners are visited, one face rebuilt.
        RecordingObserver observer;
        subdivide(unitSquare(), 1, &observer);
        std::vector<double> expected = {0.0, 0.1, 0.15, 0.2, 0.25, 0.3};
        for (int i = 1; i <= 9; ++i)
            expected.push_back(0.3 + 0.3 * i / 9.0);
        expected.push_back(1.0);
        ASSERT_EQ(observer.values.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(observer.values[i], expected[i], 1e-12) << i;
        EXPECT_EQ(observer.calls.back(), "completed");
    }
    {
        RecordingObserver observer;
        subdivide(meshOf(cubePoints, cubeSides), 3, &observer);
        ASSERT_GT(observer.values.size(), 100u);
        for (size_t i = 1; i < observer.values.size(); ++i)
            EXPECT_GT(observer.values[i], observer.values[i - 1]) << i;
        EXPECT_NEAR(observer.values.back(), 1.0, 1e-9);
        EXPECT_EQ(observer.calls.back(), "completed");
    }
}

} // namespace
