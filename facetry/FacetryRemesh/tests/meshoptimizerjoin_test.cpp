// The optimizer's operations for joining a remeshed patch to the rim of its hole, which the merge
// step does not use: the walk along a boundary loop, the split of an edge at a vertex (faces of
// any size, either side open), the split of rim faces at patch rim vertices with their records,
// and the hand-over of a boundary edge to the kept rim.

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshOptimizer.h"
#include "FacetryMeshOptimizerImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Facetry {

// The optimizer's private part, reached for the tests.
struct MeshOptimizerTestAccess
{
    using Impl = MeshOptimizer::Impl;
    static Impl &impl(MeshOptimizer &optimizer) { return *optimizer.m_impl; }
};

} // namespace Facetry

using namespace Facetry;

namespace {

using Impl = MeshOptimizerTestAccess::Impl;
using OVertex = OpenMesh::VertexHandle;
using OEdge = OpenMesh::EdgeHandle;
using OHalfedge = OpenMesh::HalfedgeHandle;
using OFace = OpenMesh::FaceHandle;

// Two unit quads side by side in z = 0, sharing the edge 1-4:
//   5 - 4 - 3
//   | A | B |
//   0 - 1 - 2
SharedPointer<Mesh> makeTwoQuads()
{
    SharedPointer<Mesh> mesh(new Mesh);
    MeshKernel &kernel = mesh->getMeshData().data();
    const float xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
    for (const auto &p : xy)
        kernel.add_vertex(OpenMesh::Vec3f(p[0], p[1], 0.0f));
    kernel.add_face({OVertex(0), OVertex(1), OVertex(4), OVertex(5)});
    kernel.add_face({OVertex(1), OVertex(2), OVertex(3), OVertex(4)});
    kernel.update_face_normals();
    return mesh;
}

OEdge edgeBetween(const MeshKernel &kernel, int a, int b)
{
    const OHalfedge halfedge = kernel.find_halfedge(OVertex(a), OVertex(b));
    return halfedge.is_valid() ? kernel.edge_handle(halfedge) : OEdge();
}

// The corners of the face in circulation order, starting at the smallest index.
std::vector<int> corners(const MeshKernel &kernel, OFace face)
{
    std::vector<int> result;
    for (const OVertex vertex : kernel.fv_range(face))
        result.push_back(vertex.idx());
    std::rotate(result.begin(), std::min_element(result.begin(), result.end()), result.end());
    return result;
}

// Every live face's loop closes through halfedges of that face with matching prev links, every
// halfedge's opposite's opposite is itself and it starts where its prev ends, and every vertex on
// an edge leaves by a halfedge of its own, a free one when it is on the boundary. Empty when sound.
std::string connectivityFault(const MeshKernel &kernel)
{
    for (const OFace face : kernel.faces()) {
        OHalfedge halfedge = kernel.halfedge_handle(face);
        size_t steps = 0;
        do {
            if (kernel.face_handle(halfedge) != face)
                return "face " + std::to_string(face.idx()) + " loop leaves the face";
            if (kernel.prev_halfedge_handle(kernel.next_halfedge_handle(halfedge)) != halfedge)
                return "prev link broken in face " + std::to_string(face.idx());
            halfedge = kernel.next_halfedge_handle(halfedge);
            if (++steps > kernel.n_halfedges())
                return "face " + std::to_string(face.idx()) + " loop does not close";
        } while (halfedge != kernel.halfedge_handle(face));
    }
    for (const OHalfedge halfedge : kernel.halfedges()) {
        const OHalfedge opposite = kernel.opposite_halfedge_handle(halfedge);
        if (kernel.opposite_halfedge_handle(opposite) != halfedge)
            return "opposite of opposite of " + std::to_string(halfedge.idx());
        if (kernel.to_vertex_handle(kernel.prev_halfedge_handle(halfedge))
            != kernel.from_vertex_handle(halfedge))
            return "halfedge " + std::to_string(halfedge.idx()) + " starts off its prev's end";
    }
    for (const OVertex vertex : kernel.vertices()) {
        if (kernel.is_isolated(vertex))
            continue;
        const OHalfedge out = kernel.halfedge_handle(vertex);
        if (!out.is_valid() || out.idx() >= int(kernel.n_halfedges())
            || kernel.status(kernel.edge_handle(out)).deleted()
            || kernel.from_vertex_handle(out) != vertex)
            return "vertex " + std::to_string(vertex.idx()) + " has no outgoing halfedge";
        bool open = false;
        for (const OHalfedge around : kernel.voh_range(vertex))
            open = open || kernel.is_boundary(around);
        if (open && !kernel.is_boundary(out))
            return "boundary vertex " + std::to_string(vertex.idx()) + " leaves by a face";
    }
    return std::string();
}

TEST(MeshOptimizerJoin, FindConflictedFacesWalksOneBoundaryLoop)
{
    SharedPointer<Mesh> mesh = makeTwoQuads();
    const MeshKernel &kernel = mesh->getMeshData().data();
    const std::vector<OEdge> rim
        = {edgeBetween(kernel, 1, 2), edgeBetween(kernel, 2, 3), edgeBetween(kernel, 3, 4),
            edgeBetween(kernel, 4, 5), edgeBetween(kernel, 5, 0), edgeBetween(kernel, 0, 1)};
    const std::vector<OHalfedge> loop = Impl::FindConflictedFaces(kernel, rim);
    ASSERT_EQ(loop.size(), rim.size());
    EXPECT_EQ(kernel.edge_handle(loop.front()), rim.front());
    std::set<OEdge> seen;
    for (size_t i = 0; i < loop.size(); ++i) {
        EXPECT_TRUE(kernel.is_boundary(loop[i])) << i;
        EXPECT_EQ(kernel.next_halfedge_handle(loop[i]), loop[(i + 1) % loop.size()]) << i;
        seen.insert(kernel.edge_handle(loop[i]));
    }
    EXPECT_EQ(seen, std::set<OEdge>(rim.begin(), rim.end()));

    EXPECT_TRUE(Impl::FindConflictedFaces(kernel, {}).empty());
    EXPECT_TRUE(Impl::FindConflictedFaces(kernel, {OEdge()}).empty());
    EXPECT_TRUE(Impl::FindConflictedFaces(kernel, {OEdge(500), rim[1]}).empty());
}

TEST(MeshOptimizerJoin, Split2BetweenTwoQuadsCutsATriangleOffEach)
{
    SharedPointer<Mesh> mesh = makeTwoQuads();
    MeshKernel &kernel = mesh->getMeshData().data();
    const OEdge shared = edgeBetween(kernel, 1, 4);
    // Halfedge 0 of the shared edge runs 1 -> 4 in quad A, so w = 1, x = 0 and y = 2.
    ASSERT_EQ(kernel.from_vertex_handle(kernel.halfedge_handle(shared, 0)), OVertex(1));
    const OVertex v = kernel.add_vertex(OpenMesh::Vec3f(1.0f, 0.5f, 0.0f));

    ASSERT_TRUE(Impl::split2(kernel, shared, v));
    EXPECT_EQ(connectivityFault(kernel), "");
    EXPECT_EQ(kernel.n_vertices(), 7u);
    EXPECT_EQ(kernel.n_edges(), 10u);
    ASSERT_EQ(kernel.n_faces(), 4u);
    EXPECT_EQ(corners(kernel, OFace(0)), (std::vector<int> {0, 6, 4, 5}));
    EXPECT_EQ(corners(kernel, OFace(1)), (std::vector<int> {2, 3, 4, 6}));
    EXPECT_EQ(corners(kernel, OFace(2)), (std::vector<int> {0, 1, 6})); // (v, x, w)
    EXPECT_EQ(corners(kernel, OFace(3)), (std::vector<int> {1, 2, 6})); // (v, w, y)
    EXPECT_FALSE(kernel.find_halfedge(OVertex(1), OVertex(4)).is_valid());
    EXPECT_FALSE(kernel.is_boundary(v));
    EXPECT_EQ(kernel.valence(v), 4u);
    // The cut triangles lie in the plane of the faces they come from.
    EXPECT_NEAR(kernel.normal(OFace(2))[2], kernel.normal(OFace(0))[2], 1e-6);
}

TEST(MeshOptimizerJoin, Split2OnABoundaryEdgeCutsItsOneFace)
{
    // The open side is the opposite of halfedge 0 (rim edge 0-1), or halfedge 0 itself (the
    // shared edge 1-4 once quad A is gone).
    {
        SharedPointer<Mesh> mesh = makeTwoQuads();
        MeshKernel &kernel = mesh->getMeshData().data();
        const OVertex v = kernel.add_vertex(OpenMesh::Vec3f(0.5f, 0.0f, 0.0f));
        ASSERT_TRUE(Impl::split2(kernel, edgeBetween(kernel, 0, 1), v));
        EXPECT_EQ(connectivityFault(kernel), "");
        EXPECT_EQ(kernel.n_edges(), 9u);
        ASSERT_EQ(kernel.n_faces(), 3u);
        EXPECT_EQ(corners(kernel, OFace(0)), (std::vector<int> {1, 4, 5, 6}));
        EXPECT_EQ(corners(kernel, OFace(2)), (std::vector<int> {0, 6, 5})); // (v, x, w)
        EXPECT_TRUE(kernel.is_boundary(v));
        EXPECT_TRUE(kernel.is_boundary(kernel.halfedge_handle(v)));
        EXPECT_TRUE(kernel.is_boundary(edgeBetween(kernel, 0, 6)));
        EXPECT_TRUE(kernel.is_boundary(edgeBetween(kernel, 6, 1)));
    }
    {
        SharedPointer<Mesh> mesh = makeTwoQuads();
        MeshKernel &kernel = mesh->getMeshData().data();
        kernel.delete_face(OFace(0), false);
        collectKernelGarbage(kernel, true, true, true);
        const OEdge edge = edgeBetween(kernel, 1, 4);
        ASSERT_TRUE(kernel.is_boundary(kernel.halfedge_handle(edge, 0)));
        const size_t vertices = kernel.n_vertices();
        const OVertex v = kernel.add_vertex(OpenMesh::Vec3f(1.0f, 0.5f, 0.0f));
        ASSERT_TRUE(Impl::split2(kernel, edge, v));
        EXPECT_EQ(connectivityFault(kernel), "");
        EXPECT_EQ(kernel.n_vertices(), vertices + 1);
        ASSERT_EQ(kernel.n_faces(), 2u);
        // w = 1, y = 2: the triangle (v, 1, 2) is cut off the quad, which keeps 4 -> v.
        EXPECT_EQ(corners(kernel, OFace(1)), (std::vector<int> {1, 2, v.idx()}));
        EXPECT_EQ(corners(kernel, OFace(0)), (std::vector<int> {2, 3, 4, v.idx()}));
        EXPECT_TRUE(kernel.is_boundary(kernel.halfedge_handle(v)));
        EXPECT_TRUE(kernel.is_boundary(kernel.halfedge_handle(OVertex(1))));
    }
}

TEST(MeshOptimizerJoin, Split2RefusesUnusableHandles)
{
    SharedPointer<Mesh> mesh = makeTwoQuads();
    MeshKernel &kernel = mesh->getMeshData().data();
    const OVertex v = kernel.add_vertex(OpenMesh::Vec3f(0.5f, 0.0f, 0.0f));
    const OEdge edge = edgeBetween(kernel, 0, 1);
    const OEdge deleted = edgeBetween(kernel, 2, 3);
    kernel.delete_face(OFace(1), false);
    ASSERT_TRUE(kernel.status(deleted).deleted());
    const struct
    {
        OEdge edge;
        OVertex vertex;
    } cases[] = {{OEdge(), v}, {OEdge(500), v}, {deleted, v}, {edge, OVertex()},
        {edge, OVertex(500)}, {edge, OVertex(5)}};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_FALSE(Impl::split2(kernel, cases[i].edge, cases[i].vertex)) << "case " << i;
        EXPECT_EQ(kernel.n_edges(), 7u) << "case " << i;
        EXPECT_EQ(kernel.n_faces(), 2u) << "case " << i;
    }
    EXPECT_EQ(connectivityFault(kernel), "");
}

TEST(MeshOptimizerJoin, SplitBoundaryFacesRecordsSplitAndNewFaces)
{
    SharedPointer<Mesh> mesh = makeTwoQuads();
    MeshKernel &kernel = mesh->getMeshData().data();
    const FaceDynHandle idA = mesh->faceDynHandle(FaceHandle(0));
    const FaceDynHandle idB = mesh->faceDynHandle(FaceHandle(1));
    // Patch rim vertices, free in the mesh: on edge 0-1, on the piece 0-v of it made by that
    // split, on edge 1-2, at the corner 1 (an end point: no split) and one off every edge.
    const float xs[] = {0.5f, 0.25f, 1.5f, 1.0f};
    std::vector<OVertex> rim;
    for (const float x : xs)
        rim.push_back(kernel.add_vertex(OpenMesh::Vec3f(x, 0.0f, 0.0f)));
    rim.push_back(kernel.add_vertex(OpenMesh::Vec3f(0.5f, 0.5f, 0.0f)));
    rim.push_back(OVertex(500));
    const std::vector<OEdge> edges
        = {OEdge(500), edgeBetween(kernel, 0, 1), edgeBetween(kernel, 1, 2)};

    MeshOptimizer optimizer(mesh);
    Impl &impl = MeshOptimizerTestAccess::impl(optimizer);
    std::vector<OVertex> added = {OVertex(0)};
    impl.splitBoundaryFaces(rim, edges, added);

    ASSERT_EQ(added.size(), 3u);
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_NEAR((kernel.point(added[i]) - kernel.point(rim[i])).norm(), 0.0f, 1e-6f) << i;
    EXPECT_EQ(connectivityFault(kernel), "");
    // Each quad is recorded once, before its first split, though A is split twice.
    EXPECT_EQ(impl.before.faceIds, (std::vector<FaceDynHandle> {idA, idB}));
    ASSERT_EQ(impl.before.faces.size(), 2u);
    EXPECT_EQ(impl.before.faces[0].vertexCount(), 4);
    EXPECT_EQ(impl.before.faceStates.size(), 2u);
    ASSERT_EQ(kernel.n_faces(), 5u);
    std::vector<OFace> listed = impl.newFaces;
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<OFace> {OFace(0), OFace(1), OFace(2), OFace(3), OFace(4)}));
    // The rim now runs through the new vertices.
    for (const OVertex vertex : added)
        EXPECT_TRUE(kernel.is_boundary(vertex));
    EXPECT_TRUE(edgeBetween(kernel, 0, added[1].idx()).is_valid());
    EXPECT_TRUE(edgeBetween(kernel, added[1].idx(), added[0].idx()).is_valid());
    EXPECT_TRUE(edgeBetween(kernel, added[0].idx(), 1).is_valid());
    EXPECT_TRUE(edgeBetween(kernel, 1, added[2].idx()).is_valid());
    EXPECT_TRUE(edgeBetween(kernel, added[2].idx(), 2).is_valid());
    EXPECT_TRUE(kernel.is_isolated(rim[3]));
}

// The kept rim: a triangle (c, a, q) whose free halfedge runs a -> c. The patch: a triangle
// (b, x, r) with b on a and x on c, whose free halfedge x -> b is handed over. With a closed rim a
// second triangle (a, c, s) takes the free side of a-c.
struct Seam
{
    SharedPointer<Mesh> mesh {new Mesh};
    OVertex a, c, q, s, b, x, r;

    explicit Seam(bool closedRim)
    {
        MeshKernel &kernel = mesh->getMeshData().data();
        a = kernel.add_vertex(OpenMesh::Vec3f(0, 0, 0));
        c = kernel.add_vertex(OpenMesh::Vec3f(1, 0, 0));
        q = kernel.add_vertex(OpenMesh::Vec3f(0.5f, -1, 0));
        s = kernel.add_vertex(OpenMesh::Vec3f(0.5f, 1, 0));
        b = kernel.add_vertex(OpenMesh::Vec3f(0, 0, 0));
        x = kernel.add_vertex(OpenMesh::Vec3f(1, 0, 0));
        r = kernel.add_vertex(OpenMesh::Vec3f(0.5f, 1, 0));
        kernel.add_face({c, a, q});
        if (closedRim)
            kernel.add_face({a, c, s});
        kernel.add_face({b, x, r});
    }
};

TEST(MeshOptimizerJoin, AdjustBoundaryEdgeHandsTheFaceSideToTheKeptRim)
{
    Seam seam(false);
    MeshKernel &kernel = seam.mesh->getMeshData().data();
    const OHalfedge h = kernel.find_halfedge(seam.x, seam.b);
    const OHalfedge o = kernel.opposite_halfedge_handle(h);
    const OFace patchFace = kernel.face_handle(o);
    const OHalfedge before = kernel.prev_halfedge_handle(o);
    const OHalfedge after = kernel.next_halfedge_handle(o);
    const OHalfedge g = kernel.find_halfedge(seam.a, seam.c);
    ASSERT_TRUE(kernel.is_boundary(g));

    MeshOptimizer optimizer(seam.mesh);
    Impl &impl = MeshOptimizerTestAccess::impl(optimizer);
    ASSERT_TRUE(impl.adjustBoundaryEdge(h, {{seam.x, seam.c}}, seam.a));
    EXPECT_EQ(kernel.next_halfedge_handle(before), g);
    EXPECT_EQ(kernel.next_halfedge_handle(g), after);
    EXPECT_EQ(kernel.prev_halfedge_handle(after), g);
    EXPECT_EQ(kernel.face_handle(g), patchFace);
    EXPECT_NE(kernel.halfedge_handle(patchFace), o);
    EXPECT_TRUE(kernel.status(kernel.edge_handle(o)).deleted());
}

TEST(MeshOptimizerJoin, AdjustBoundaryEdgeRefusesWithoutAFreeRimHalfedge)
{
    using Map = std::map<OVertex, OVertex>;
    const struct
    {
        const char *what;
        bool closedRim;
        int halfedge; // 0: x -> b, 1: b -> x, 2: none, 3: out of range
        bool partner;
        bool toR; // partner r instead of c: no edge a-r
    } cases[] = {
        {"no partner", false, 0, false, false},
        {"no halfedge from a to the partner", false, 0, true, true},
        {"rim edge a-c has no free side", true, 0, true, false},
        {"halfedge without a face side", false, 1, true, false},
        {"invalid halfedge", false, 2, true, false},
        {"halfedge out of range", false, 3, true, false},
    };
    for (const auto &test : cases) {
        Seam seam(test.closedRim);
        MeshKernel &kernel = seam.mesh->getMeshData().data();
        OHalfedge h = kernel.find_halfedge(seam.x, seam.b);
        if (test.halfedge == 1) {
            // b -> x lies in the patch face; its opposite is free. x's partner makes g exist.
            h = kernel.opposite_halfedge_handle(h);
        } else if (test.halfedge == 2) {
            h = OHalfedge();
        } else if (test.halfedge == 3) {
            h = OHalfedge(int(kernel.n_halfedges()) + 4);
        }
        Map map;
        if (test.partner)
            map[test.halfedge == 1 ? seam.b : seam.x] = test.toR ? seam.r : seam.c;
        const size_t faceHalfedge = size_t(kernel.halfedge_handle(OFace(0)).idx());
        MeshOptimizer optimizer(seam.mesh);
        Impl &impl = MeshOptimizerTestAccess::impl(optimizer);
        EXPECT_FALSE(impl.adjustBoundaryEdge(h, map, seam.a)) << test.what;
        EXPECT_EQ(size_t(kernel.halfedge_handle(OFace(0)).idx()), faceHalfedge) << test.what;
        EXPECT_EQ(connectivityFault(kernel), "") << test.what;
        for (const OEdge edge : kernel.edges())
            EXPECT_FALSE(kernel.status(edge).deleted()) << test.what;
    }
}

} // namespace
