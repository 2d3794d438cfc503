// Modified Catmull-Clark subdivision of network meshes: the level rules in both modes, the marks
// and normals carried through a level, the corner update on corners of several valences, and the
// inspection operations of the private part.

#include "FacetryModifiedCCSubdivision.h"

#include "FacetryCCMeshSubdivider.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryModifiedCCSubdivisionImpl.h"

#include "test_meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace Facetry {
struct ModifiedCCSubdivisionTestAccess
{
    using Impl = ModifiedCCSubdivision::Impl;
};
} // namespace Facetry

using namespace Facetry;
using Impl = ModifiedCCSubdivisionTestAccess::Impl;
using OVertex = OpenMesh::VertexHandle;

namespace {

constexpr double pi = 3.14159265358979323846;

SharedPointer<Mesh> unitSquare()
{
    return meshOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, withNormals);
}

// A grid of size x size quads over [0, size]^2; vertex (x, y) has index y * (size + 1) + x and
// height z(x, y).
SharedPointer<Mesh> gridOf(int size, float (*height)(int, int))
{
    return gridMeshOf(size, size, height, withNormals);
}

float flat(int, int)
{
    return 0.0f;
}

// Heights without symmetry, so that no rule agrees with another by accident.
float bumpy(int x, int y)
{
    return 0.1f * float((x * 7 + y * 3) % 5) + 0.05f * float(x * y % 3);
}

// A corner of valence n at the origin (z = 1) in a polar quad mesh: ring 1 and ring 2 have 2n
// vertices at angles j pi / n (radius 1 and 2), the even ones on the spokes. The inner quads are
// (V, ring1[2i], ring1[2i + 1], ring1[2i + 2]); the outer ones join the rings. Ring 2 holds the
// spoke continuations and the outer points; `outerLift` raises it.
SharedPointer<Mesh> polarOf(int n, float outerLift = 0.0f)
{
    std::vector<Vec3> points = {{0, 0, 1}};
    for (int ring = 1; ring <= 2; ++ring) {
        for (int j = 0; j < 2 * n; ++j) {
            const double angle = j * pi / n;
            // Slightly uneven heights on ring 1 make every spoke differ.
            const float z = ring == 1 ? 0.05f * float(j % 3) : outerLift + 0.02f * float(j % 4);
            points.emplace_back(float(ring * std::cos(angle)), float(ring * std::sin(angle)), z);
        }
    }
    const auto ring1 = [n](int j) { return 1 + (j % (2 * n)); };
    const auto ring2 = [n](int j) { return 1 + 2 * n + (j % (2 * n)); };
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back({0, ring1(2 * i), ring1(2 * i + 1), ring1(2 * i + 2)});
    for (int j = 0; j < 2 * n; ++j)
        faces.push_back({ring1(j), ring2(j), ring2(j + 1), ring1(j + 1)});
    return meshOf(points, faces, withNormals);
}

MeshKernel &kernelOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data();
}

bool near(const OpenMesh::Vec3f &a, const OpenMesh::Vec3f &b, float tolerance = 1e-5f)
{
    return (a - b).norm() <= tolerance;
}

OVertex vertexAt(const SharedPointer<Mesh> &mesh, const OpenMesh::Vec3f &position)
{
    const MeshKernel &kernel = kernelOf(mesh);
    for (auto v : kernel.vertices()) {
        if (near(kernel.point(v), position))
            return v;
    }
    return OVertex();
}

OpenMesh::EdgeHandle edgeBetween(const MeshKernel &kernel, OVertex a, OVertex b)
{
    if (!a.is_valid() || !b.is_valid())
        return OpenMesh::EdgeHandle();
    const OpenMesh::HalfedgeHandle halfedge = kernel.find_halfedge(a, b);
    return halfedge.is_valid() ? kernel.edge_handle(halfedge) : OpenMesh::EdgeHandle();
}

void setVertexFlag(const SharedPointer<Mesh> &mesh, const char *name, OVertex vertex)
{
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::VPropHandleT<InitializedBool> property;
    if (!kernel.get_property_handle(property, name))
        kernel.add_property(property, name);
    kernel.property(property, vertex).value = true;
}

void setEdgeFlag(const SharedPointer<Mesh> &mesh, const char *name, OpenMesh::EdgeHandle edge)
{
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::EPropHandleT<InitializedBool> property;
    if (!kernel.get_property_handle(property, name))
        kernel.add_property(property, name);
    kernel.property(property, edge).value = true;
}

bool vertexFlag(const MeshKernel &kernel, const char *name, OVertex vertex)
{
    OpenMesh::VPropHandleT<InitializedBool> property;
    return kernel.get_property_handle(property, name) && kernel.property(property, vertex).value;
}

bool edgeFlag(const MeshKernel &kernel, const char *name, OpenMesh::EdgeHandle edge)
{
    OpenMesh::EPropHandleT<InitializedBool> property;
    return kernel.get_property_handle(property, name) && kernel.property(property, edge).value;
}

int countEdgeFlags(const MeshKernel &kernel, const char *name)
{
    int count = 0;
    for (auto edge : kernel.edges())
        count += edgeFlag(kernel, name, edge) ? 1 : 0;
    return count;
}

void setMultiFaces(const SharedPointer<Mesh> &mesh)
{
    MeshKernel &kernel = kernelOf(mesh);
    OpenMesh::MPropHandleT<InitializedBool> property;
    kernel.add_property(property, MeshPropertyName::multiFaces);
    kernel.property(property).value = true;
}

void subdivide(const SharedPointer<Mesh> &mesh, unsigned int levels)
{
    ModifiedCCSubdivision subdivision;
    subdivision.subdivide(mesh, levels, nullptr);
}

template<typename Property>
void findOrAdd(MeshKernel &kernel, Property &property, const char *name)
{
    if (!kernel.get_property_handle(property, name))
        kernel.add_property(property, name);
}

// Runs one level's points and, for multi-face meshes, the corner update on a private part, and
// stops before the faces are rebuilt, so the new points can be read by the old handles.
struct LevelPoints
{
    explicit LevelPoints(const SharedPointer<Mesh> &mesh)
        : impl(mesh)
    {
        MeshKernel &kernel = impl.kernel;
        findOrAdd(kernel, impl.sharpnessProperty, MeshPropertyName::edgeSharpness);
        findOrAdd(kernel, impl.networkControlProperty, MeshPropertyName::networkControl);
        findOrAdd(kernel, impl.networkCornerProperty, MeshPropertyName::networkCorner);
        findOrAdd(kernel, impl.networkEdgeProperty, MeshPropertyName::networkEdge);
        kernel.add_property(impl.creaseFlagProperty);
        impl.computeFacePoints();
        impl.computeEdgePoints();
        impl.computeControlPoints();
    }

    OpenMesh::Vec3f control(OVertex v) const
    {
        return impl.kernel.point(impl.controlPoints[size_t(v.idx())]);
    }
    OpenMesh::Vec3f edgePoint(OVertex a, OVertex b) const
    {
        return impl.kernel.point(impl.edgePoints[size_t(edgeBetween(impl.kernel, a, b).idx())]);
    }

    Impl impl;
};

// The sums of the corner's spoke ends E and of the corners F of its faces opposite it.
void ringSums(
    const MeshKernel &kernel, OVertex corner, OpenMesh::Vec3f &spokes, OpenMesh::Vec3f &opposite)
{
    spokes = OpenMesh::Vec3f(0, 0, 0);
    opposite = OpenMesh::Vec3f(0, 0, 0);
    for (auto it = kernel.cvv_iter(corner); it.is_valid(); ++it)
        spokes += kernel.point(*it);
    for (auto face = kernel.cvf_iter(corner); face.is_valid(); ++face) {
        for (auto it = kernel.cfv_iter(*face); it.is_valid(); ++it) {
            if (*it != corner && !kernel.find_halfedge(corner, *it).is_valid())
                opposite += kernel.point(*it);
        }
    }
}

} // namespace

// --- the level rules

TEST(ModifiedCCSubdivision, ZeroLevelsAddThePropertiesAndMissingNormals)
{
    // Vertex 0 has both its edges sharp, vertices 1 and 3 one of two; no normals at all.
    SharedPointer<Mesh> mesh = unitSquare();
    MeshKernel &kernel = kernelOf(mesh);
    setEdgeFlag(mesh, MeshPropertyName::edgeSharpness, edgeBetween(kernel, OVertex(0), OVertex(1)));
    setEdgeFlag(mesh, MeshPropertyName::edgeSharpness, edgeBetween(kernel, OVertex(0), OVertex(3)));
    kernel.release_vertex_normals();
    kernel.release_face_normals();
    ASSERT_FALSE(kernel.has_vertex_normals());
    const unsigned int generation = mesh->editGeneration();

    subdivide(mesh, 0);
    ASSERT_TRUE(kernel.has_vertex_normals());
    ASSERT_TRUE(kernel.has_face_normals());
    EXPECT_TRUE(near(kernel.normal(OVertex(2)), OpenMesh::Vec3f(0, 0, 1)));
    EXPECT_TRUE(near(kernel.normal(OpenMesh::FaceHandle(0)), OpenMesh::Vec3f(0, 0, 1)));
    EXPECT_EQ(kernel.n_vertices(), 4u);
    EXPECT_TRUE(near(kernel.point(OVertex(2)), OpenMesh::Vec3f(1, 1, 0)));
    OpenMesh::VPropHandleT<InitializedBool> vertexProperty;
    OpenMesh::EPropHandleT<InitializedBool> edgeProperty;
    OpenMesh::MPropHandleT<InitializedBool> meshProperty;
    EXPECT_TRUE(kernel.get_property_handle(vertexProperty, MeshPropertyName::networkControl));
    EXPECT_TRUE(kernel.get_property_handle(vertexProperty, MeshPropertyName::networkCorner));
    EXPECT_TRUE(kernel.get_property_handle(edgeProperty, MeshPropertyName::networkEdge));
    EXPECT_TRUE(kernel.get_property_handle(meshProperty, MeshPropertyName::multiFaces));
    EXPECT_FALSE(kernel.property(meshProperty).value);
    // Single-patch mode: only (0, 0) had all its edges sharp; every crease is cleared at the end.
    EXPECT_TRUE(vertexFlag(kernel, MeshPropertyName::networkCorner, OVertex(0)));
    for (int v = 1; v < 4; ++v)
        EXPECT_FALSE(vertexFlag(kernel, MeshPropertyName::networkCorner, OVertex(v)));
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::edgeSharpness), 0);
    EXPECT_GT(mesh->editGeneration(), generation);
}

TEST(ModifiedCCSubdivision, UnflaggedSquareIsSplitWithItsEdgesHeld)
{
    SharedPointer<Mesh> mesh = unitSquare();
    subdivide(mesh, 1);
    const MeshKernel &kernel = kernelOf(mesh);
    EXPECT_EQ(kernel.n_faces(), 4u);
    EXPECT_EQ(kernel.n_vertices(), 9u);
    // Each corner moves by the crease rule 3/4 P + 1/8 (A + B): (0, 0) -> 1/8 ((1, 0) + (0, 1)).
    for (const OpenMesh::Vec3f &p :
        {OpenMesh::Vec3f(0.125f, 0.125f, 0), OpenMesh::Vec3f(0.875f, 0.125f, 0),
            OpenMesh::Vec3f(0.875f, 0.875f, 0), OpenMesh::Vec3f(0.125f, 0.875f, 0),
            OpenMesh::Vec3f(0.5f, 0, 0), OpenMesh::Vec3f(1, 0.5f, 0), OpenMesh::Vec3f(0.5f, 1, 0),
            OpenMesh::Vec3f(0, 0.5f, 0), OpenMesh::Vec3f(0.5f, 0.5f, 0)})
        EXPECT_TRUE(vertexAt(mesh, p).is_valid()) << p;
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::edgeSharpness), 0);
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::networkEdge), 0);
    for (auto v : kernel.vertices()) {
        EXPECT_FALSE(vertexFlag(kernel, MeshPropertyName::networkCorner, v));
        EXPECT_FALSE(vertexFlag(kernel, MeshPropertyName::networkControl, v));
    }
}

TEST(ModifiedCCSubdivision, SharpSquareIsABilinearSplit)
{
    SharedPointer<Mesh> mesh = unitSquare();
    for (auto edge : kernelOf(mesh).edges())
        setEdgeFlag(mesh, MeshPropertyName::edgeSharpness, edge);
    subdivide(mesh, 1);
    for (const OpenMesh::Vec3f &p :
        {OpenMesh::Vec3f(0, 0, 0), OpenMesh::Vec3f(1, 0, 0), OpenMesh::Vec3f(1, 1, 0),
            OpenMesh::Vec3f(0, 1, 0), OpenMesh::Vec3f(0.5f, 0, 0), OpenMesh::Vec3f(0.5f, 0.5f, 0)})
        EXPECT_TRUE(vertexAt(mesh, p).is_valid()) << p;
    EXPECT_EQ(kernelOf(mesh).n_faces(), 4u);
}

TEST(ModifiedCCSubdivision, SinglePatchKeepsVerticesOfThreeOrMoreEdges)
{
    // A 2 x 2 grid: the centre (4 edges) and the side midpoints (3 edges) stay at every level,
    // and the input edges between them stay straight: after two levels the middle column x = 1
    // holds its three input points and the quarter points of its two segments, in 3D.
    SharedPointer<Mesh> mesh = gridOf(2, bumpy);
    const MeshKernel &kernel = kernelOf(mesh);
    std::vector<OpenMesh::Vec3f> fixed;
    for (int v : {1, 3, 4, 5, 7})
        fixed.push_back(kernel.point(OVertex(v)));
    const OpenMesh::Vec3f bottom = kernel.point(OVertex(1));
    const OpenMesh::Vec3f centre = kernel.point(OVertex(4));
    const OpenMesh::Vec3f top = kernel.point(OVertex(7));
    subdivide(mesh, 2);
    EXPECT_EQ(kernel.n_faces(), 64u);
    for (const OpenMesh::Vec3f &p : fixed)
        EXPECT_TRUE(vertexAt(mesh, p).is_valid()) << p;
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        EXPECT_TRUE(vertexAt(mesh, bottom + (centre - bottom) * t).is_valid()) << t;
        EXPECT_TRUE(vertexAt(mesh, centre + (top - centre) * t).is_valid()) << t;
    }
    int onMiddleColumn = 0;
    for (auto v : kernel.vertices())
        onMiddleColumn += std::fabs(kernel.point(v)[0] - 1.0f) < 1e-6f ? 1 : 0;
    EXPECT_EQ(onMiddleColumn, 9);
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::edgeSharpness), 0);
}

TEST(ModifiedCCSubdivision, MultiFaceCornersByTheirEdges)
{
    // The centre of a 4 x 4 grid, raised, marked as a network corner with k of its edges sharp;
    // and the grid's corner (0, 0), raised, with its two edges.
    struct Case
    {
        int sharpEdges;
        bool moved;
    };
    for (const Case &c : {Case {0, true}, Case {1, true}, Case {2, false}, Case {3, false}}) {
        SharedPointer<Mesh> mesh = gridOf(
            4, [](int x, int y) { return (x == 2 && y == 2) || (x == 0 && y == 0) ? 1.0f : 0.0f; });
        setMultiFaces(mesh);
        MeshKernel &kernel = kernelOf(mesh);
        const OVertex centre(12);
        setVertexFlag(mesh, MeshPropertyName::networkCorner, centre);
        setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
        int sharp = 0;
        for (auto it = kernel.cve_iter(centre); it.is_valid() && sharp < c.sharpEdges;
             ++it, ++sharp)
            setEdgeFlag(mesh, MeshPropertyName::edgeSharpness, *it);
        subdivide(mesh, 1);
        EXPECT_EQ(vertexAt(mesh, OpenMesh::Vec3f(2, 2, 1)).is_valid(), !c.moved) << c.sharpEdges;
        EXPECT_TRUE(vertexAt(mesh, OpenMesh::Vec3f(0, 0, 1)).is_valid()) << c.sharpEdges;
    }
}

TEST(ModifiedCCSubdivision, OneSharpEdgeFollowsTheSmoothRuleAndKeepsItsHalves)
{
    // In a flat grid the smooth rule leaves an interior vertex in place: raise it and check the
    // result against 9/16 V + 3/32 sum E + 1/64 sum F (valence 4).
    SharedPointer<Mesh> mesh
        = gridOf(4, [](int x, int y) { return x == 2 && y == 2 ? 1.0f : 0.0f; });
    setMultiFaces(mesh);
    MeshKernel &kernel = kernelOf(mesh);
    setEdgeFlag(
        mesh, MeshPropertyName::edgeSharpness, edgeBetween(kernel, OVertex(12), OVertex(13)));
    subdivide(mesh, 1);
    const OVertex moved = vertexAt(mesh, OpenMesh::Vec3f(2, 2, 0.5625f));
    ASSERT_TRUE(moved.is_valid());
    // The sharp edge's point is its midpoint; the half next to the moved vertex stays sharp.
    const OVertex middle = vertexAt(mesh, OpenMesh::Vec3f(2.5f, 2, 0.5f));
    ASSERT_TRUE(middle.is_valid());
    EXPECT_TRUE(
        edgeFlag(kernel, MeshPropertyName::edgeSharpness, edgeBetween(kernel, moved, middle)));
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::edgeSharpness), 2);
}

TEST(ModifiedCCSubdivision, NetworkMarksPassToTheHalves)
{
    // The grid's row y = 2 is a network curve: its vertices carry "network_control", its edges
    // "network_edge".
    SharedPointer<Mesh> mesh = gridOf(4, flat);
    setMultiFaces(mesh);
    MeshKernel &kernel = kernelOf(mesh);
    for (int x = 0; x <= 4; ++x) {
        setVertexFlag(mesh, MeshPropertyName::networkControl, OVertex(10 + x));
        if (x < 4)
            setEdgeFlag(mesh, MeshPropertyName::networkEdge,
                edgeBetween(kernel, OVertex(10 + x), OVertex(11 + x)));
    }
    subdivide(mesh, 1);
    // 9 points on the row now, 8 halves; nothing else is marked.
    int marked = 0;
    for (auto v : kernel.vertices()) {
        const bool onRow = std::fabs(kernel.point(v)[1] - 2.0f) < 1e-6f;
        EXPECT_EQ(vertexFlag(kernel, MeshPropertyName::networkControl, v), onRow)
            << kernel.point(v);
        marked += onRow ? 1 : 0;
    }
    EXPECT_EQ(marked, 9);
    EXPECT_EQ(countEdgeFlags(kernel, MeshPropertyName::networkEdge), 8);
    for (auto edge : kernel.edges()) {
        if (!edgeFlag(kernel, MeshPropertyName::networkEdge, edge))
            continue;
        const OpenMesh::HalfedgeHandle halfedge = kernel.halfedge_handle(edge, 0);
        EXPECT_NEAR(kernel.point(kernel.from_vertex_handle(halfedge))[1], 2.0f, 1e-6f);
        EXPECT_NEAR(kernel.point(kernel.to_vertex_handle(halfedge))[1], 2.0f, 1e-6f);
    }
}

TEST(ModifiedCCSubdivision, NormalsAreInterpolated)
{
    SharedPointer<Mesh> mesh = gridOf(3, bumpy);
    LevelPoints level(mesh);
    const MeshKernel &kernel = level.impl.kernel;
    bool someControlNotUnit = false;
    for (const OVertex v : level.impl.facePoints)
        EXPECT_NEAR(kernel.normal(v).norm(), 1.0f, 1e-5f);
    for (const OVertex v : level.impl.edgePoints)
        EXPECT_NEAR(kernel.normal(v).norm(), 1.0f, 1e-5f);
    for (const OVertex v : level.impl.controlPoints) {
        if (v.is_valid())
            someControlNotUnit
                = someControlNotUnit || std::fabs(kernel.normal(v).norm() - 1.0f) > 1e-4f;
    }
    EXPECT_TRUE(someControlNotUnit);

    // Every new face takes the normalized sum of its corners' normals.
    level.impl.computeMesh();
    for (auto face : kernel.faces()) {
        OpenMesh::Vec3f sum(0, 0, 0);
        for (auto it = kernel.cfv_iter(face); it.is_valid(); ++it)
            sum += kernel.normal(*it);
        EXPECT_TRUE(near(kernel.normal(face), sum.normalized()));
    }
}

TEST(ModifiedCCSubdivision, PolygonsIsolatedAndDeletedElements)
{
    // A triangle and a pentagon side by side, an isolated vertex, and a square whose face is
    // deleted but not collected.
    SharedPointer<Mesh> mesh
        = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2.5f, 1, 0}, {1.5f, 2, 0},
                     {0.5f, 1.5f, 0}, {7, 7, 7}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}},
            {{0, 1, 2}, {1, 3, 4, 5, 2}, {8, 9, 10, 11}}, withNormals);
    MeshKernel &kernel = kernelOf(mesh);
    kernel.delete_face(OpenMesh::FaceHandle(2), true);
    subdivide(mesh, 1);
    EXPECT_EQ(kernel.n_faces(), 8u);
    for (auto face : kernel.faces())
        EXPECT_EQ(kernel.valence(face), 4u);
    EXPECT_TRUE(vertexAt(mesh, OpenMesh::Vec3f(7, 7, 7)).is_valid());
    EXPECT_FALSE(vertexAt(mesh, OpenMesh::Vec3f(5.5f, 0.5f, 0)).is_valid());
}

TEST(ModifiedCCSubdivision, RefusedChildrenGetNothing)
{
    // Two fans of triangles joined at vertex 0 only: some children at vertex 0 are refused.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0.5f}, {-1, -1, 0.5f}, {0, -1, 0.5f}},
        {{0, 1, 2}, {0, 2, 3}, {0, 4, 5}, {0, 5, 6}}, withNormals);
    setMultiFaces(mesh);
    setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
    subdivide(mesh, 2);
    const MeshKernel &kernel = kernelOf(mesh);
    EXPECT_GT(kernel.n_faces(), 0u);
    EXPECT_LE(kernel.n_faces(), 48u);
    for (auto face : kernel.faces())
        EXPECT_NEAR(kernel.normal(face).norm(), 1.0f, 1e-5f);
}

TEST(ModifiedCCSubdivision, InspectionOperations)
{
    // A fresh private part: no property yet, so every count is 0 and no vertex is a corner.
    SharedPointer<Mesh> mesh = gridOf(2, flat);
    {
        Impl impl(mesh);
        EXPECT_EQ(impl.getNumControlPoints(), 0);
        EXPECT_EQ(impl.getNumCornerPoints(), 0);
        EXPECT_FALSE(impl.isCreasedCorner(OVertex(4)));
        EXPECT_FALSE(impl.isCreasedCorner(OVertex(99)));
    }
    MeshKernel &kernel = kernelOf(mesh);
    // The centre's edges to 3 and 5 are network edges, that to 3 sharp, that to 1 sharp only.
    for (int other : {3, 5})
        setEdgeFlag(
            mesh, MeshPropertyName::networkEdge, edgeBetween(kernel, OVertex(4), OVertex(other)));
    for (int other : {1, 3})
        setEdgeFlag(
            mesh, MeshPropertyName::edgeSharpness, edgeBetween(kernel, OVertex(4), OVertex(other)));
    for (int v : {3, 4, 5})
        setVertexFlag(mesh, MeshPropertyName::networkControl, OVertex(v));
    setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(4));
    Impl impl(mesh);
    EXPECT_FALSE(impl.isCreasedCorner(OVertex(4)));
    setEdgeFlag(mesh, MeshPropertyName::edgeSharpness, edgeBetween(kernel, OVertex(4), OVertex(5)));
    EXPECT_TRUE(impl.isCreasedCorner(OVertex(4)));
    EXPECT_EQ(impl.getNumControlPoints(), 3);
    EXPECT_EQ(impl.getNumCornerPoints(), 1);

    // A writable path gets the mesh and no notice.
    const std::string written = testing::TempDir() + "modifiedcc_dump.off";
    testing::internal::CaptureStderr();
    impl.exportMeshFile(written);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::ifstream dump(written);
    std::string header;
    dump >> header;
    EXPECT_EQ(header, "OFF");
    std::remove(written.c_str());

    // The kernel's writer may say more before; the notice ends the output.
    testing::internal::CaptureStderr();
    impl.exportMeshFile("/nonexistent-folder/mesh.obj");
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string notice = "Cannot write mesh to file\n";
    ASSERT_GE(errors.size(), notice.size());
    EXPECT_EQ(errors.substr(errors.size() - notice.size()), notice);
}

// --- the corner update

TEST(ModifiedCCCornerUpdate, ValenceFourIsTheStandardRule)
{
    SharedPointer<Mesh> mesh = gridOf(4, bumpy);
    MeshKernel &kernel = kernelOf(mesh);
    const OVertex centre(12);
    setVertexFlag(mesh, MeshPropertyName::networkCorner, centre);
    LevelPoints level(mesh);
    // The ordinary values of the spoke edge points, before the update.
    std::vector<OpenMesh::Vec3f> ordinary;
    for (int spoke : {13, 17, 11, 7})
        ordinary.push_back(level.edgePoint(centre, OVertex(spoke)));
    level.impl.updateCornerPoints();

    OpenMesh::Vec3f spokes;
    OpenMesh::Vec3f opposite;
    ringSums(kernel, centre, spokes, opposite);
    const OpenMesh::Vec3f expected
        = kernel.point(centre) * 0.5625f + spokes * 0.09375f + opposite * 0.015625f;
    EXPECT_TRUE(near(level.control(centre), expected)) << level.control(centre) << " " << expected;
    // Spoke (2, 2)-(3, 2): 3/8 (V + E) + 1/16 ((2, 3) + (2, 1) + (3, 3) + (3, 1)), which is the
    // ordinary edge point of a smooth spoke.
    const auto p = [&](int x, int y) { return kernel.point(OVertex(y * 5 + x)); };
    const OpenMesh::Vec3f spoke
        = (p(2, 2) + p(3, 2)) * 0.375f + (p(2, 3) + p(2, 1) + p(3, 3) + p(3, 1)) * 0.0625f;
    EXPECT_TRUE(near(level.edgePoint(centre, OVertex(13)), spoke));
    int index = 0;
    for (int other : {13, 17, 11, 7})
        EXPECT_TRUE(near(level.edgePoint(centre, OVertex(other)), ordinary[size_t(index++)]));
}

TEST(ModifiedCCCornerUpdate, ValenceThreeTakesItsTable)
{
    // A cube subdivided once by the plain scheme: its old corners have valence 3 with a full
    // two-ring of quads.
    SharedPointer<Mesh> mesh = meshOf(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}},
        withNormals);
    CCMeshSubdivider().subdivide(mesh, 1, nullptr);
    MeshKernel &kernel = kernelOf(mesh);
    OVertex corner;
    for (auto v : kernel.vertices()) {
        if (kernel.valence(v) == 3
            && (!corner.is_valid() || kernel.point(v).norm() < kernel.point(corner).norm()))
            corner = v;
    }
    ASSERT_TRUE(corner.is_valid());
    setVertexFlag(mesh, MeshPropertyName::networkCorner, corner);
    LevelPoints level(mesh);
    level.impl.updateCornerPoints();
    OpenMesh::Vec3f spokes;
    OpenMesh::Vec3f opposite;
    ringSums(kernel, corner, spokes, opposite);
    // 1 - 3 (0.125 + 0.020833) = 0.562501 for V.
    const OpenMesh::Vec3f expected
        = kernel.point(corner) * 0.562501f + spokes * 0.125f + opposite * 0.020833f;
    EXPECT_TRUE(near(level.control(corner), expected, 2e-6f));
}

TEST(ModifiedCCCornerUpdate, RowZeroIgnoresTheOuterRingForEachTabledValence)
{
    const auto levelOf = [](int n, float outerLift) {
        SharedPointer<Mesh> mesh = polarOf(n, outerLift);
        setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
        // The same normals for both liftings: only positions move.
        MeshKernel &kernel = kernelOf(mesh);
        for (auto v : kernel.vertices()) {
            const int i = v.idx();
            kernel.set_normal(v, OpenMesh::Vec3f(0.1f * float(i % 3), 0.1f * float(i % 5), 1));
        }
        return mesh;
    };
    for (int n = 3; n <= 8; ++n) {
        SCOPED_TRACE(n);
        LevelPoints low(levelOf(n, 0.0f));
        LevelPoints high(levelOf(n, 5.0f));
        const OVertex corner(0);
        for (LevelPoints *level : {&low, &high}) {
            // The corner rule left the control point at the corner; the update moves it.
            EXPECT_TRUE(near(level->control(corner), OpenMesh::Vec3f(0, 0, 1)));
            level->impl.updateCornerPoints();
        }
        // Row 0: 0.5625 V + e sum E + f sum F with the table's e and f; the written points do not
        // depend on ring 2 (R, Q and Y).
        const Eigen::MatrixXd rule = low.impl.precomputeSubdivisionRules(unsigned(n));
        OpenMesh::Vec3f spokes;
        OpenMesh::Vec3f opposite;
        const MeshKernel &kernel = low.impl.kernel;
        ringSums(kernel, corner, spokes, opposite);
        const OpenMesh::Vec3f expected = kernel.point(corner) * 0.5625f + spokes * float(rule(0, 1))
            + opposite * float(rule(0, n + 1));
        EXPECT_TRUE(near(low.control(corner), expected, 2e-5f)) << low.control(corner);
        EXPECT_TRUE(near(low.control(corner), high.control(corner)));
        for (int j = 0; j < 2 * n; j += 2) {
            const OVertex spoke(1 + j);
            EXPECT_TRUE(near(low.edgePoint(corner, spoke), high.edgePoint(corner, spoke)));
        }
        EXPECT_TRUE(near(low.impl.kernel.normal(low.impl.controlPoints[0]),
            high.impl.kernel.normal(high.impl.controlPoints[0])));
    }
}

TEST(ModifiedCCCornerUpdate, SharedSpokeTakesTheMeanOfItsCorners)
{
    // Valence 5 at the centre, valence 4 at the end of its spoke 0: their spoke rows differ.
    const OVertex centre(0);
    const OVertex end(1);
    const auto spokePoint = [&](std::vector<OVertex> corners) {
        SharedPointer<Mesh> mesh = polarOf(5);
        for (const OVertex corner : corners)
            setVertexFlag(mesh, MeshPropertyName::networkCorner, corner);
        LevelPoints level(mesh);
        level.impl.updateCornerPoints();
        const MeshKernel &kernel = level.impl.kernel;
        const OVertex point = level.impl.edgePoints[size_t(edgeBetween(kernel, centre, end).idx())];
        return std::make_pair(kernel.point(point), kernel.normal(point));
    };
    const auto fromCentre = spokePoint({centre});
    const auto fromEnd = spokePoint({end});
    const auto fromBoth = spokePoint({centre, end});
    EXPECT_FALSE(near(fromCentre.first, fromEnd.first, 1e-3f));
    EXPECT_TRUE(near(fromBoth.first, (fromCentre.first + fromEnd.first) / 2.0f));
    EXPECT_TRUE(near(fromBoth.second, (fromCentre.second + fromEnd.second) / 2.0f));
}

TEST(ModifiedCCCornerUpdate, TriangleAtTheCornerGivesItsWeightToTheCorner)
{
    // V of valence 4: one triangle (V, E0, E1) and three quads.
    SharedPointer<Mesh> mesh = meshOf({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0},
                                          {-1, 1, 0.2f}, {-1, -1, 0.4f}, {1, -1, 0.6f}},
        {{0, 1, 2}, {0, 2, 5, 3}, {0, 3, 6, 4}, {0, 4, 7, 1}}, withNormals);
    setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
    LevelPoints level(mesh);
    testing::internal::CaptureStdout();
    level.impl.updateCornerPoints();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Not a quad-surface"), std::string::npos) << output;
    const MeshKernel &kernel = level.impl.kernel;
    const auto p = [&](int v) { return kernel.point(OVertex(v)); };
    const OpenMesh::Vec3f expected = p(0) * (0.5625f + 0.015625f)
        + (p(1) + p(2) + p(3) + p(4)) * 0.09375f + (p(5) + p(6) + p(7)) * 0.015625f;
    EXPECT_TRUE(near(level.control(OVertex(0)), expected)) << level.control(OVertex(0));
}

TEST(ModifiedCCCornerUpdate, VeryHighValenceKeepsItsOrdinaryValues)
{
    SharedPointer<Mesh> mesh = polarOf(60);
    setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
    LevelPoints level(mesh);
    const OpenMesh::Vec3f spoke = level.edgePoint(OVertex(0), OVertex(1));
    testing::internal::CaptureStdout();
    level.impl.updateCornerPoints();
    // No rule was requested (no notice) and nothing moved.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(near(level.control(OVertex(0)), OpenMesh::Vec3f(0, 0, 1)));
    EXPECT_TRUE(near(level.edgePoint(OVertex(0), OVertex(1)), spoke));
}

TEST(ModifiedCCCornerUpdate, UntabledValenceRepeatsTheNoticePerCorner)
{
    // Valence 9 twice in one level: the rule is generated, with its notice, for each.
    SharedPointer<Mesh> mesh = polarOf(9);
    setMultiFaces(mesh);
    setVertexFlag(mesh, MeshPropertyName::networkCorner, OVertex(0));
    testing::internal::CaptureStdout();
    subdivide(mesh, 2);
    const std::string output = testing::internal::GetCapturedStdout();
    const std::string notice = "Precomputed characteristic map in case of 9 is not supported";
    EXPECT_EQ(output, notice + notice);
}
