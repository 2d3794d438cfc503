// The polygon mesh: kernel set-up and named properties, life cycle, element API, face adding with
// its reversed retry, status words, neighbourhoods and the bounding box.

#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "gridmesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

using namespace Facetry;
using FacetryTest::buildGrid;

namespace {

// A unit quad in the z = 0 plane, counter-clockwise seen from +z: vertices 0..3, face 0.
void buildQuad(Mesh &mesh)
{
    const VertexHandle v0 = mesh.addVertex(Vec3(0, 0, 0));
    const VertexHandle v1 = mesh.addVertex(Vec3(1, 0, 0));
    const VertexHandle v2 = mesh.addVertex(Vec3(1, 1, 0));
    const VertexHandle v3 = mesh.addVertex(Vec3(0, 1, 0));
    mesh.addFace({v0, v1, v2, v3});
}

std::vector<int> cornerIndices(const FaceT<VertexHandle> &face)
{
    std::vector<int> corners;
    for (int i = 0; i < face.vertexCount(); ++i)
        corners.push_back(face.v(i).idx());
    return corners;
}

// Whether `cycle` is `expected` read from some starting corner.
bool sameCycle(const std::vector<int> &cycle, std::vector<int> expected)
{
    for (size_t i = 0; i < expected.size(); ++i) {
        if (cycle == expected)
            return true;
        std::rotate(expected.begin(), expected.begin() + 1, expected.end());
    }
    return false;
}

template<typename Handle>
bool hasProperty(MeshKernel &kernel, const char *name)
{
    Handle handle;
    return kernel.get_property_handle(handle, name);
}

} // namespace

TEST(MeshTest, NewMeshHasTheNamedPropertiesWithTheirDefaults)
{
    Mesh mesh;
    MeshKernel &kernel = mesh.getMeshData().data();

    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.faceCount(), 0);
    EXPECT_EQ(mesh.edgeCount(), 0);
    EXPECT_TRUE(mesh.hasFaceNormals());
    EXPECT_TRUE(mesh.hasVertexNormals());
    EXPECT_TRUE(kernel.has_halfedge_normals());
    EXPECT_TRUE(kernel.has_vertex_status());
    EXPECT_TRUE(kernel.has_edge_status());
    EXPECT_TRUE(kernel.has_face_status());

    // Other code finds these by name and value type.
    EXPECT_TRUE(hasProperty<OpenMesh::VPropHandleT<VertexDynHandle>>(kernel, "vert_dynamic_ids"));
    EXPECT_TRUE(hasProperty<OpenMesh::FPropHandleT<FaceDynHandle>>(kernel, "face_dynamic_ids"));
    EXPECT_TRUE(hasProperty<OpenMesh::EPropHandleT<EdgeDynHandle>>(kernel, "edge_dynamic_ids"));
    EXPECT_TRUE(
        hasProperty<OpenMesh::HPropHandleT<OpenMesh::Vec2f>>(kernel, "texture_uv_coordinates"));
    EXPECT_TRUE(hasProperty<OpenMesh::FPropHandleT<FaceTextureData>>(kernel, "texture_ids"));
    EXPECT_FALSE(hasProperty<OpenMesh::VPropHandleT<OpenMesh::Vec3f>>(kernel, "vertex_tangents"));
    EXPECT_FALSE(hasProperty<OpenMesh::EPropHandleT<InitializedBool>>(kernel, "edge_sharpness"));

    OpenMesh::MPropHandleT<float> angle;
    ASSERT_TRUE(kernel.get_property_handle(angle, "smooth_shading_angle"));
    EXPECT_EQ(kernel.property(angle), 0.0f);
    OpenMesh::MPropHandleT<MeshTextureData> counts;
    ASSERT_TRUE(kernel.get_property_handle(counts, "texture_max_ids"));
    EXPECT_EQ(kernel.property(counts).materialsNum, 1);
    EXPECT_EQ(kernel.property(counts).texturesNum, 0);
    EXPECT_EQ(mesh.materialsNum(), 1);
    EXPECT_EQ(mesh.texturesNum(), 0);
}

TEST(MeshTest, FaceAddedThroughTheKernelGetsTheNewElementValues)
{
    Mesh mesh;
    MeshKernel &kernel = mesh.getMeshData();
    const auto a = kernel.add_vertex(OpenMesh::Vec3f(0, 0, 0));
    const auto b = kernel.add_vertex(OpenMesh::Vec3f(1, 0, 0));
    const auto c = kernel.add_vertex(OpenMesh::Vec3f(0, 1, 0));
    const auto face = kernel.add_face(a, b, c);

    OpenMesh::FPropHandleT<FaceDynHandle> faceIds;
    OpenMesh::VPropHandleT<VertexDynHandle> vertexIds;
    OpenMesh::EPropHandleT<EdgeDynHandle> edgeIds;
    ASSERT_TRUE(kernel.get_property_handle(faceIds, "face_dynamic_ids"));
    ASSERT_TRUE(kernel.get_property_handle(vertexIds, "vert_dynamic_ids"));
    ASSERT_TRUE(kernel.get_property_handle(edgeIds, "edge_dynamic_ids"));
    EXPECT_FALSE(kernel.property(faceIds, face).isValid());
    EXPECT_FALSE(kernel.property(vertexIds, a).isValid());
    EXPECT_FALSE(kernel.property(edgeIds, OpenMesh::EdgeHandle(0)).isValid());
    EXPECT_EQ(mesh.materialId(face.idx()), 0);
    EXPECT_EQ(mesh.textureId(face.idx()), -1);
}

TEST(MeshTest, CopiesAreDeepAndCarryIdsSurfaceDataAndTheGenerator)
{
    Mesh source;
    buildGrid(source);
    source.setMaterialId(1, 2);
    source.setTextureId(3, 0);
    source.setVertexTexCoord(4, 0, Vec3(0.25f, 0.75f, 0.0f));
    const VertexDynHandle id = source.vertexDynHandle(VertexHandle(4));
    source.setSmoothShadingAngle(45.0f);

    Mesh copy(source);
    Mesh assigned;
    buildQuad(assigned);
    assigned = source;

    for (Mesh *mesh : {&copy, &assigned}) {
        EXPECT_EQ(mesh->vertexCount(), 9);
        EXPECT_EQ(mesh->faceCount(), 4);
        EXPECT_EQ(mesh->getRefCount(), 0);
        EXPECT_EQ(mesh->vertexDynHandle(VertexHandle(4)), id);
        EXPECT_EQ(mesh->materialId(1), 2);
        EXPECT_EQ(mesh->materialsNum(), 3);
        EXPECT_EQ(mesh->textureId(3), 0);
        EXPECT_EQ(mesh->texturesNum(), 1);
        EXPECT_EQ(mesh->vertexTexCoord(4, 0), Vec3(0.25f, 0.75f, 0.0f));
        OpenMesh::MPropHandleT<float> angle;
        ASSERT_TRUE(mesh->getMeshData().data().get_property_handle(angle, "smooth_shading_angle"));
        EXPECT_EQ(mesh->getMeshData().data().property(angle), 45.0f);
    }

    // The copies share nothing with the source, and all three go on issuing the same ids.
    source.setVertex(VertexHandle(0), Vec3(5, 5, 5));
    source.setMaterialId(0, 6);
    EXPECT_EQ(copy.vertex(0), Vec3(0, 0, 0));
    EXPECT_EQ(copy.materialId(0), 0);
    const long long next = source.dynid();
    EXPECT_EQ(copy.dynid(), next);
    EXPECT_EQ(assigned.dynid(), next);
}

TEST(MeshTest, ClearKeepsMeshWideValuesAndTheIdGenerator)
{
    Mesh mesh;
    buildGrid(mesh);
    mesh.setMaterialId(0, 3);
    mesh.newTexture({1});
    mesh.setSmoothShadingAngle(30.0f);
    mesh.vertexDynHandle(VertexHandle(0));
    mesh.vertexDynHandle(VertexHandle(1));

    mesh.clear();

    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.faceCount(), 0);
    EXPECT_EQ(mesh.edgeCount(), 0);
    EXPECT_EQ(mesh.materialsNum(), 4);
    EXPECT_EQ(mesh.texturesNum(), 1);
    OpenMesh::MPropHandleT<float> angle;
    ASSERT_TRUE(mesh.getMeshData().data().get_property_handle(angle, "smooth_shading_angle"));
    EXPECT_EQ(mesh.getMeshData().data().property(angle), 30.0f);
    const VertexHandle v = mesh.addVertex(Vec3(0, 0, 0));
    EXPECT_EQ(mesh.vertexDynHandle(v).idx(), 2);
}

TEST(MeshTest, FaceListsCornersFromTheTargetOfItsStoredHalfedge)
{
    Mesh mesh;
    buildGrid(mesh);
    const MeshKernel &kernel = mesh.getMeshData();
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const FaceT<VertexHandle> face = mesh.face(f);
        EXPECT_EQ(face.handle().idx(), f);
        ASSERT_EQ(face.vertexCount(), 4);
        const auto stored = kernel.halfedge_handle(OpenMesh::FaceHandle(f));
        EXPECT_EQ(face.v(0).idx(), kernel.to_vertex_handle(stored).idx());
    }
    const int v = 3 * 1 + 1; // face 3's bottom-left corner
    EXPECT_TRUE(sameCycle(cornerIndices(mesh.face(FaceHandle(3))), {v, v + 1, v + 4, v + 3}));

    const Edge edge = mesh.edge(EdgeHandle(0));
    const auto first = kernel.halfedge_handle(OpenMesh::EdgeHandle(0), 0);
    EXPECT_EQ(edge.v1().idx(), kernel.from_vertex_handle(first).idx());
    EXPECT_EQ(edge.v2().idx(), kernel.to_vertex_handle(first).idx());
}

TEST(MeshTest, FaceAgainstItsNeighboursWindingIsAddedReversed)
{
    Mesh mesh;
    // The existing face uses the edge a -> b; so does the new quad (a, b, c, d).
    const VertexHandle a = mesh.addVertex(Vec3(0, 0, 0));
    const VertexHandle b = mesh.addVertex(Vec3(1, 0, 0));
    const VertexHandle e = mesh.addVertex(Vec3(0.5f, 1, 0));
    const VertexHandle c = mesh.addVertex(Vec3(1, -1, 0));
    const VertexHandle d = mesh.addVertex(Vec3(0, -1, 0));
    ASSERT_TRUE(mesh.addFace({a, b, e}).isValid());

    const FaceHandle quad = mesh.addFace({a, b, c, d});

    ASSERT_TRUE(quad.isValid());
    EXPECT_EQ(mesh.faceCount(), 2);
    EXPECT_TRUE(sameCycle(cornerIndices(mesh.face(quad)), {d.idx(), c.idx(), b.idx(), a.idx()}));
}

TEST(MeshTest, FaceRefusedInBothOrdersGivesTheInvalidHandle)
{
    Mesh mesh;
    buildGrid(mesh);
    // The centre vertex 4 is surrounded by faces: no further face may use it.
    const VertexHandle p = mesh.addVertex(Vec3(5, 5, 0));
    const VertexHandle q = mesh.addVertex(Vec3(6, 5, 0));
    const VertexHandle corners[] = {VertexHandle(4), p, q};

    const FaceHandle face = mesh.addFace(corners, 3);

    EXPECT_FALSE(face.isValid());
    EXPECT_EQ(face.idx(), -1);
    EXPECT_EQ(mesh.faceCount(), 4);
}

TEST(MeshTest, DeletionOnlyMarksUntilGarbageCollection)
{
    Mesh mesh;
    buildGrid(mesh);
    const Vec3 lastCorner = mesh.vertex(8);

    mesh.deleteFace(FaceHandle(3), true);

    EXPECT_EQ(mesh.vertexCount(), 9);
    EXPECT_EQ(mesh.faceCount(), 4);
    EXPECT_EQ(mesh.edgeCount(), 12);
    EXPECT_TRUE(mesh.faceStatus(3).deleted());
    EXPECT_TRUE(mesh.vertexStatus(8).deleted());

    mesh.collectGarbage();

    // Vertex 8 and the two outer edges of face 3 go; vertex 8's slot is gone entirely.
    EXPECT_EQ(mesh.vertexCount(), 8);
    EXPECT_EQ(mesh.faceCount(), 3);
    EXPECT_EQ(mesh.edgeCount(), 10);
    for (int v = 0; v < mesh.vertexCount(); ++v)
        EXPECT_NE(mesh.vertex(v), lastCorner);
}

// Empty when the two kernels hold the same elements with the same links, positions, statuses,
// normals and ids; else what differs first.
std::string compactionDifference(const Mesh &a, const Mesh &b)
{
    const MeshKernel &ka = a.getMeshData().data();
    const MeshKernel &kb = b.getMeshData().data();
    if (ka.n_vertices() != kb.n_vertices() || ka.n_edges() != kb.n_edges()
        || ka.n_faces() != kb.n_faces())
        return "counts";
    for (const OpenMesh::VertexHandle v : ka.all_vertices()) {
        if (ka.halfedge_handle(v) != kb.halfedge_handle(v) || ka.point(v) != kb.point(v)
            || ka.normal(v) != kb.normal(v) || ka.status(v).bits() != kb.status(v).bits()
            || !(a.vertexDynHandle(VertexHandle(v.idx()))
                == b.vertexDynHandle(VertexHandle(v.idx()))))
            return "vertex " + std::to_string(v.idx());
    }
    for (const OpenMesh::HalfedgeHandle h : ka.all_halfedges()) {
        if (ka.next_halfedge_handle(h) != kb.next_halfedge_handle(h)
            || ka.prev_halfedge_handle(h) != kb.prev_halfedge_handle(h)
            || ka.to_vertex_handle(h) != kb.to_vertex_handle(h)
            || ka.face_handle(h) != kb.face_handle(h))
            return "halfedge " + std::to_string(h.idx());
    }
    for (const OpenMesh::EdgeHandle e : ka.all_edges()) {
        if (ka.status(e).bits() != kb.status(e).bits())
            return "edge " + std::to_string(e.idx());
    }
    for (const OpenMesh::FaceHandle f : ka.all_faces()) {
        if (ka.halfedge_handle(f) != kb.halfedge_handle(f) || ka.normal(f) != kb.normal(f)
            || ka.status(f).bits() != kb.status(f).bits()
            || !(a.faceDynHandle(FaceHandle(f.idx())) == b.faceDynHandle(FaceHandle(f.idx()))))
            return "face " + std::to_string(f.idx());
    }
    // Every property array has the element count of its kind.
    if (ka.property(ka.vertex_status_pph()).n_elements() != ka.n_vertices()
        || ka.property(ka.face_status_pph()).n_elements() != ka.n_faces()
        || ka.property(ka.halfedge_normals_pph()).n_elements() != ka.n_halfedges())
        return "property sizes";
    return {};
}

TEST(MeshTest, CompactionGivesTheKernelsOwnResult)
{
    // The grid with two faces appended on new vertices along its top edge: vertices 9..11, faces
    // 4 and 5, the last edges.
    const auto gridWithTail = [] {
        Mesh mesh;
        buildGrid(mesh);
        const VertexHandle a = mesh.addVertex(Vec3(0, 3, 0));
        const VertexHandle b = mesh.addVertex(Vec3(1, 3, 0));
        const VertexHandle c = mesh.addVertex(Vec3(2, 3, 0));
        mesh.addFace({VertexHandle(6), VertexHandle(7), b, a});
        mesh.addFace({VertexHandle(7), VertexHandle(8), c, b});
        for (int f = 0; f < mesh.faceCount(); ++f)
            mesh.setFaceNormal(FaceHandle(f), Vec3(0, 0, float(f)));
        return mesh;
    };
    struct Case
    {
        const char *name;
        std::function<void(Mesh &)> remove;
        bool vertices, edges, faces;
    };
    const Case cases[] = {
        // What was appended last goes: the arrays are cut.
        {"tail faces with their vertices",
            [](Mesh &m) {
                m.deleteFace(FaceHandle(5), true);
                m.deleteFace(FaceHandle(4), true);
            },
            true, true, true},
        {"tail faces, vertices kept", [](Mesh &m) { m.deleteFace(FaceHandle(5), false); }, true,
            true, true},
        // Deleted elements among kept ones: the kernel's own compaction.
        {"an early face", [](Mesh &m) { m.deleteFace(FaceHandle(0), true); }, true, true, true},
        {"tail and early faces",
            [](Mesh &m) {
                m.deleteFace(FaceHandle(5), true);
                m.deleteFace(FaceHandle(1), true);
            },
            true, true, true},
        // Vertices not compacted: marked ones stay, wherever they are.
        {"edges and faces, tail faces",
            [](Mesh &m) {
                m.deleteFace(FaceHandle(5), true);
                m.getMeshData().data().status(OpenMesh::VertexHandle(0)).set_deleted(true);
            },
            false, true, true},
        {"edges and faces, an early face",
            [](Mesh &m) {
                m.deleteFace(FaceHandle(5), true);
                m.deleteFace(FaceHandle(0), true);
            },
            false, true, true},
        {"nothing deleted", [](Mesh &) {}, true, true, true},
        {"everything",
            [](Mesh &m) {
                for (int f = 0; f < m.faceCount(); ++f)
                    m.deleteFace(FaceHandle(f), true);
            },
            true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mesh actual = gridWithTail();
        c.remove(actual);
        Mesh expected(actual);
        expected.getMeshData().data().garbage_collection(c.vertices, c.edges, c.faces);
        collectKernelGarbage(actual.getMeshData().data(), c.vertices, c.edges, c.faces);
        EXPECT_EQ(compactionDifference(actual, expected), "");
    }
}

TEST(MeshTest, DeleteIsolatedVerticesMarksOnlyVerticesWithoutEdges)
{
    Mesh mesh;
    buildQuad(mesh);
    const VertexHandle lone = mesh.addVertex(Vec3(3, 3, 3));

    mesh.deleteIsolatedVertices();

    EXPECT_TRUE(mesh.vertexStatus(lone).deleted());
    for (int v = 0; v < 4; ++v)
        EXPECT_FALSE(mesh.vertexStatus(v).deleted());
}

TEST(MeshTest, StatusSettersReplaceFlagsButNeverTheDeletedBit)
{
    Mesh mesh;
    buildGrid(mesh);
    MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::FaceHandle live(0);
    kernel.status(live).set_locked(true);
    kernel.status(live).set_hidden(true);
    kernel.status(live).set_fixed_nonmanifold(true);
    mesh.deleteFace(FaceHandle(1), false);

    const StatusInfo selectedOnly(StatusInfo::Selected);
    mesh.setFaceStatus(FaceHandle(0), selectedOnly);
    mesh.setFaceStatus(1, selectedOnly);

    // The flags StatusInfo carries are replaced; the kernel's own bit stays.
    EXPECT_TRUE(kernel.status(live).selected());
    EXPECT_FALSE(kernel.status(live).locked());
    EXPECT_FALSE(kernel.status(live).hidden());
    EXPECT_TRUE(kernel.status(live).fixed_nonmanifold());
    // A status built from nothing does not revive a deleted face ...
    EXPECT_TRUE(mesh.faceStatus(1).deleted());
    EXPECT_TRUE(mesh.faceStatus(1).selected());
    // ... and a status with the deleted flag does not delete a live element.
    StatusInfo deleted(StatusInfo::Deleted);
    mesh.setVertexStatus(VertexHandle(0), deleted);
    mesh.setEdgeStatus(0, deleted);
    EXPECT_FALSE(mesh.vertexStatus(0).deleted());
    EXPECT_FALSE(mesh.edgeStatus(EdgeHandle(0)).deleted());

    StatusInfo locked(StatusInfo::Locked);
    mesh.setVertexStatus(4, locked);
    mesh.setEdgeStatus(EdgeHandle(2), locked);
    EXPECT_TRUE(mesh.vertexStatus(VertexHandle(4)).locked());
    EXPECT_TRUE(mesh.edgeStatus(2).locked());
}

TEST(MeshTest, NeighbourhoodsAppendInClockwiseOrder)
{
    Mesh mesh;
    buildGrid(mesh);
    // Vertex 1 (bottom middle) lies on the boundary: its stored outgoing halfedge is the boundary
    // halfedge 1 -> 0; turning clockwise passes 1 -> 4 (face 0) and 1 -> 2 (face 1).
    std::vector<FaceHandle> faces {FaceHandle(7)};
    mesh.facesForVertex(VertexHandle(1), faces);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(faces[0].idx(), 7);
    EXPECT_EQ(faces[1].idx(), 0);
    EXPECT_EQ(faces[2].idx(), 1);

    std::vector<VertexHandle> vertices {VertexHandle(7)};
    mesh.verticesForVertex(VertexHandle(1), vertices);
    std::vector<int> vertexIndices;
    for (const VertexHandle &v : vertices)
        vertexIndices.push_back(v.idx());
    EXPECT_EQ(vertexIndices, (std::vector<int> {7, 0, 4, 2}));

    std::vector<EdgeHandle> edges;
    mesh.edgesForVertex(VertexHandle(1), edges);
    ASSERT_EQ(edges.size(), 3u);
    const int far[] = {0, 4, 2};
    for (int i = 0; i < 3; ++i) {
        const Edge edge = mesh.edge(edges[i]);
        const int other = edge.v1().idx() == 1 ? edge.v2().idx() : edge.v1().idx();
        EXPECT_EQ(other, far[i]);
    }
}

TEST(MeshTest, BoundingBoxCoversTheLiveVertices)
{
    Mesh mesh;
    Vec3 min(7, 7, 7);
    Vec3 max(7, 7, 7);
    mesh.computeAABoundingBox(min, max);
    EXPECT_EQ(min, Vec3(1.17549435e-38f, 1.17549435e-38f, 1.17549435e-38f));
    EXPECT_EQ(max, Vec3(1.17549435e-38f, 1.17549435e-38f, 1.17549435e-38f));

    const VertexHandle far = mesh.addVertex(Vec3(-2, 3, 9));
    mesh.computeAABoundingBox(min, max);
    EXPECT_EQ(min, Vec3(-2, 3, 9));
    EXPECT_EQ(max, Vec3(-2, 3, 9));

    buildGrid(mesh);
    mesh.computeAABoundingBox(min, max);
    EXPECT_EQ(min, Vec3(-2, 0, 0));
    EXPECT_EQ(max, Vec3(2, 3, 9));

    // A vertex marked deleted (slot 0 included) no longer widens the box.
    mesh.deleteVertex(far, false);
    mesh.computeAABoundingBox(min, max);
    EXPECT_EQ(min, Vec3(0, 0, 0));
    EXPECT_EQ(max, Vec3(2, 2, 0));

    // With every vertex deleted the box is the empty mesh's.
    Mesh single;
    const VertexHandle v = single.addVertex(Vec3(4, 4, 4));
    single.deleteVertex(v, false);
    single.computeAABoundingBox(min, max);
    EXPECT_EQ(min, Vec3(FLT_MIN, FLT_MIN, FLT_MIN));
    EXPECT_EQ(max, Vec3(FLT_MIN, FLT_MIN, FLT_MIN));
}

// The box of a mesh large enough to be split over threads is that of one pass in index order
// (the first live vertex, then only coordinates strictly beyond): a first coordinate that is not
// a number stays, later ones never count, of zeros of both signs the earliest stays, and
// infinities count like any value. The special coordinates sit on the first and last vertices
// and inside the mesh, so that some fall to a part other than the first.
TEST(MeshTest, BoundingBoxOfALargeMeshIsThatOfOnePassInIndexOrder)
{
    const int count = 40009;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        std::function<void(Mesh &)> change;
    };
    const std::vector<Case> cases = {
        {"plain", [](Mesh &) {}},
        {"deleted leading vertices and extremes",
            [=](Mesh &m) {
                m.setVertex(VertexHandle(0), Vec3(-1e6f, 1e6f, 0.0f));
                m.setVertex(VertexHandle(1), Vec3(-2e6f, 2e6f, 0.0f));
                m.deleteVertex(VertexHandle(0), false);
                m.deleteVertex(VertexHandle(1), false);
                m.setVertex(VertexHandle(count - 1), Vec3(-5e5f, 0.0f, 7e5f));
                m.deleteVertex(VertexHandle(count / 2), false);
            }},
        {"a first coordinate not a number",
            [=](Mesh &m) {
                m.setVertex(VertexHandle(0), Vec3(nan, 0.0f, 0.0f));
                m.setVertex(VertexHandle(count / 3), Vec3(-9e5f, 0.0f, 0.0f));
            }},
        {"later coordinates not numbers",
            [=](Mesh &m) {
                for (int v = count / 4; v < count / 2; ++v)
                    m.setVertex(VertexHandle(v), Vec3(nan, nan, nan));
            }},
        {"zeros of both signs",
            [=](Mesh &m) {
                for (int v = 0; v < count; ++v) {
                    const Vec3 p = m.vertex(v);
                    m.setVertex(VertexHandle(v), Vec3(v % 3 ? -0.0f : 0.0f, p[1], p[2]));
                }
            }},
        {"infinities",
            [=](Mesh &m) {
                m.setVertex(VertexHandle(0), Vec3(inf, -inf, 0.0f));
                m.setVertex(VertexHandle(count - 1), Vec3(-inf, inf, inf));
            }},
    };
    const auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    Mesh grid;
    for (int v = 0; v < count; ++v)
        grid.addVertex(Vec3(float(v % 1000) - 500.0f, float(v / 1000), float(v % 7)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh(grid);
        c.change(mesh);

        Vec3 low;
        Vec3 high;
        bool first = true;
        for (int v = 0; v < count; ++v) {
            if (mesh.getMeshData().data().status(OpenMesh::VertexHandle(v)).deleted())
                continue;
            const Vec3 p = mesh.vertex(v);
            if (first) {
                low = high = p;
                first = false;
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], p[axis]);
                high[axis] = std::max(high[axis], p[axis]);
            }
        }

        Vec3 min;
        Vec3 max;
        mesh.computeAABoundingBox(min, max);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_TRUE(sameBits(min[axis], low[axis])) << axis << ": " << min[axis];
            EXPECT_TRUE(sameBits(max[axis], high[axis])) << axis << ": " << max[axis];
        }
    }
}

TEST(MeshTest, StoredNormalsArePlainData)
{
    Mesh mesh;
    buildQuad(mesh);
    mesh.setVertexNormal(VertexHandle(2), Vec3(0, 1, 0));
    mesh.setFaceNormal(FaceHandle(0), Vec3(1, 0, 0));
    mesh.setVertex(VertexHandle(2), Vec3(1, 1, 5));

    EXPECT_EQ(mesh.vertex(VertexHandle(2)), Vec3(1, 1, 5));
    EXPECT_EQ(mesh.vertexNormal(2), Vec3(0, 1, 0));
    EXPECT_EQ(mesh.vertexNormal(VertexHandle(2)), Vec3(0, 1, 0));
    EXPECT_EQ(mesh.faceNormal(0), Vec3(1, 0, 0));
    EXPECT_EQ(mesh.faceNormal(FaceHandle(0)), Vec3(1, 0, 0));
}

TEST(MeshTest, SharedPointerDestroysTheMesh)
{
    SharedPointer<Mesh> mesh(new Mesh);
    buildGrid(mesh.reference());
    SharedPointer<Mesh> other = mesh;
    EXPECT_EQ(mesh->getRefCount(), 2);
    other = SharedPointer<Mesh>();
    EXPECT_EQ(mesh->getRefCount(), 1);
}

// Every edit of faces or positions through the interface raises the edit generation, so that a
// holder of a face tree sees even edits that keep every count (a moved vertex, a face deleted and
// added again with its corners reversed). Reads and normal or flag changes leave it alone.
TEST(MeshTest, EditGenerationRisesWithEveryFaceOrPositionEdit)
{
    struct Case
    {
        const char *edit;
        bool raises;
        void (*apply)(Mesh &mesh);
    };
    const Case cases[] = {
        {"addVertex", true, [](Mesh &m) { m.addVertex(Vec3(5, 5, 5)); }},
        {"setVertex by a tiny step", true,
            [](Mesh &m) { m.setVertex(VertexHandle(1), Vec3(1.00001f, 0, 0)); }},
        {"setVertex to the same place", true,
            [](Mesh &m) { m.setVertex(VertexHandle(1), Vec3(1, 0, 0)); }},
        {"addFace", true,
            [](Mesh &m) {
                const VertexHandle extra = m.addVertex(Vec3(2, 0, 0));
                const unsigned long long before = m.editGeneration();
                m.addFace({VertexHandle(1), extra, VertexHandle(2)});
                // The corners' own edits were counted already; the face counts again.
                EXPECT_GT(m.editGeneration(), before);
            }},
        {"deleteFace", true, [](Mesh &m) { m.deleteFace(FaceHandle(0), false); }},
        {"deleteEdge", true, [](Mesh &m) { m.deleteEdge(EdgeHandle(0), false); }},
        {"deleteVertex", true, [](Mesh &m) { m.deleteVertex(VertexHandle(0), false); }},
        {"deleteIsolatedVertices", true, [](Mesh &m) { m.deleteIsolatedVertices(); }},
        {"collectGarbage", true, [](Mesh &m) { m.collectGarbage(); }},
        {"clear", true, [](Mesh &m) { m.clear(); }},
        {"assign", true,
            [](Mesh &m) {
                Mesh other;
                buildQuad(other);
                m = other;
            }},
        {"transform", true, [](Mesh &m) { m.transform(MatrixT<float, 4>::identity()); }},
        {"setVertexState", true,
            [](Mesh &m) { m.setVertexState(VertexHandle(0), m.vertexState(VertexHandle(2))); }},
        {"setFaceState", true,
            [](Mesh &m) { m.setFaceState(FaceHandle(0), m.faceState(FaceHandle(0))); }},
        {"markEdited", true, [](Mesh &m) { m.markEdited(); }},
        // Reads, normals, UVs, materials and flags change no face and no position.
        {"reads", false,
            [](Mesh &m) {
                (void)m.vertex(0);
                (void)m.face(0);
                (void)m.faceDynHandle(FaceHandle(0));
                Vec3 lo;
                Vec3 hi;
                m.computeAABoundingBox(lo, hi);
            }},
        {"normals", false,
            [](Mesh &m) {
                m.updateNormals(true, true);
                m.setSmoothShadingAngle(30.0f);
                m.invertNormals(true, true);
                m.setVertexNormal(VertexHandle(0), Vec3(0, 0, 1));
            }},
        {"surface data", false,
            [](Mesh &m) {
                m.setVertexTexCoord(0, 0, Vec3(0.5f, 0.5f, 0));
                m.setMaterialId(0, 2);
                m.setTextureId(0, 1);
            }},
        {"flags", false,
            [](Mesh &m) {
                m.setFacesSelection(true);
                m.setLocked(true);
                m.setVertexStatus(0, m.vertexStatus(0));
            }},
    };
    for (const Case &c : cases) {
        Mesh mesh;
        buildQuad(mesh);
        const unsigned long long before = mesh.editGeneration();
        c.apply(mesh);
        EXPECT_EQ(mesh.editGeneration() != before, c.raises) << c.edit;
    }
}

TEST(MeshTest, EditGenerationStartsAtZeroAndIsNotCopied)
{
    Mesh mesh;
    EXPECT_EQ(mesh.editGeneration(), 0u);
    buildQuad(mesh);
    // Four vertices and one face, each one edit.
    EXPECT_EQ(mesh.editGeneration(), 5u);

    // A copy is a new mesh: its holders have built nothing from it yet.
    const Mesh copy(mesh);
    EXPECT_EQ(copy.editGeneration(), 0u);

    // Assigning raises the target's own count; the source keeps its own.
    Mesh target;
    target = mesh;
    EXPECT_EQ(target.editGeneration(), 1u);
    EXPECT_EQ(mesh.editGeneration(), 5u);

    // A refused face is no edit: the grid's centre vertex 4 is surrounded by faces already.
    Mesh grid;
    buildGrid(grid);
    const VertexHandle p = grid.addVertex(Vec3(5, 5, 0));
    const VertexHandle q = grid.addVertex(Vec3(6, 5, 0));
    const unsigned long long before = grid.editGeneration();
    EXPECT_FALSE(grid.addFace({VertexHandle(4), p, q}).isValid());
    EXPECT_EQ(grid.editGeneration(), before);
}

TEST(MeshTest, SwapExchangesContentsAndRaisesBothOwnGenerations)
{
    // First: the grid with surface data, an issued id and an advanced generator.
    Mesh first;
    buildGrid(first);
    first.setMaterialId(1, 2);
    first.setTextureId(3, 0);
    first.setVertexTexCoord(4, 0, Vec3(0.25f, 0.75f, 0.0f));
    first.setVertexNormal(VertexHandle(4), Vec3(0.0f, 0.0f, 1.0f));
    first.setFaceNormal(FaceHandle(2), Vec3(0.0f, 1.0f, 0.0f));
    first.setSmoothShadingAngle(45.0f);
    const VertexDynHandle firstId = first.vertexDynHandle(VertexHandle(4));
    first.setDynid(100);
    // Second: a bare quad whose generator stands at 7.
    Mesh second;
    buildQuad(second);
    second.setDynid(7);
    const Vec3 *firstPoints = reinterpret_cast<const Vec3 *>(first.getMeshData().data().points());

    // Each mesh keeps its own count and raises it by one.
    const unsigned long long firstGeneration = first.editGeneration();
    const unsigned long long secondGeneration = second.editGeneration();
    first.swap(second);
    EXPECT_EQ(first.editGeneration(), firstGeneration + 1);
    EXPECT_EQ(second.editGeneration(), secondGeneration + 1);

    // Contents change hands without a copy: the grid's point array now belongs to `second`.
    EXPECT_EQ(reinterpret_cast<const Vec3 *>(second.getMeshData().data().points()), firstPoints);
    EXPECT_EQ(first.vertexCount(), 4);
    EXPECT_EQ(first.faceCount(), 1);
    EXPECT_EQ(first.dynid(), 7);
    EXPECT_EQ(second.vertexCount(), 9);
    EXPECT_EQ(second.faceCount(), 4);
    EXPECT_EQ(second.vertexDynHandle(VertexHandle(4)), firstId);
    EXPECT_EQ(second.materialId(1), 2);
    EXPECT_EQ(second.materialsNum(), 3);
    EXPECT_EQ(second.textureId(3), 0);
    EXPECT_EQ(second.texturesNum(), 1);
    EXPECT_EQ(second.vertexTexCoord(4, 0), Vec3(0.25f, 0.75f, 0.0f));
    EXPECT_EQ(second.vertexNormal(4), Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second.faceNormal(2), Vec3(0.0f, 1.0f, 0.0f));
    OpenMesh::MPropHandleT<float> angle;
    ASSERT_TRUE(second.getMeshData().data().get_property_handle(angle, "smooth_shading_angle"));
    EXPECT_EQ(second.getMeshData().data().property(angle), 45.0f);
    EXPECT_EQ(second.dynid(), 100);
    // The property handles moved with the kernel: the swapped mesh edits its own data.
    second.setMaterialId(0, 1);
    EXPECT_EQ(second.materialId(0), 1);
    EXPECT_EQ(first.materialId(0), 0);

    // Swapping back restores both; a swap with itself changes nothing but the generation.
    first.swap(second);
    EXPECT_EQ(first.vertexCount(), 9);
    EXPECT_EQ(first.vertexDynHandle(VertexHandle(4)), firstId);
    EXPECT_EQ(second.vertexCount(), 4);
    EXPECT_EQ(first.editGeneration(), firstGeneration + 2);
    first.swap(first);
    EXPECT_EQ(first.vertexCount(), 9);
    EXPECT_EQ(first.editGeneration(), firstGeneration + 3);
}
