// Element ids of the mesh (lazy issuing, single and bulk lookups, id faces) and element snapshots
// (take, change, apply, compare; with and without tangents and creases).

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "gridmesh.h"

#include <gtest/gtest.h>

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
    // The corner order gives the border edges 0-1, 1-2, 2-3 and 3-0 and a normal of (0, 0, 1).
    // Reversing it would flip the normal that the deletion test compares.
    mesh.addFace({v0, v1, v2, v3});
}

// Reads the id property straight from the kernel, because vertexDynHandle would issue an id to a
// vertex that has none and so hide that state. The property must already exist under this name and
// the index must be in range; neither is checked here.
VertexDynHandle storedVertexId(Mesh &mesh, int vertex)
{
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::VPropHandleT<VertexDynHandle> ids;
    kernel.get_property_handle(ids, "vert_dynamic_ids");
    return kernel.property(ids, OpenMesh::VertexHandle(vertex));
}

// The same direct read for faces, so that a check for "no id yet" does not create one.
FaceDynHandle storedFaceId(Mesh &mesh, int face)
{
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::FPropHandleT<FaceDynHandle> ids;
    kernel.get_property_handle(ids, "face_dynamic_ids");
    return kernel.property(ids, OpenMesh::FaceHandle(face));
}

// The edge between two vertices, or the invalid handle.
EdgeHandle edgeBetween(Mesh &mesh, int a, int b)
{
    // Both orders of the two ends are tried, since an edge may store them either way round. The
    // scan visits edges by index and returns the first match.
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const Edge edge = mesh.edge(e);
        if ((edge.v1().idx() == a && edge.v2().idx() == b)
            || (edge.v1().idx() == b && edge.v2().idx() == a))
            return EdgeHandle(e);
    }
    return EdgeHandle();
}

// Turns handles into plain numbers so that a whole result compares in one expectation. An invalid
// handle shows up as -1 and keeps its place in the list.
std::vector<int> indices(const std::vector<VertexHandle> &handles)
{
    std::vector<int> result;
    for (const VertexHandle &handle : handles)
        result.push_back(handle.idx());
    return result;
}

// Keeps the corner order of the face, so comparing two results also compares winding and starting
// corner. A corner that could not be resolved reads as -1.
std::vector<int> corners(const FaceT<VertexHandle> &face)
{
    std::vector<int> result;
    for (int i = 0; i < face.vertexCount(); ++i)
        result.push_back(face.v(i).idx());
    return result;
}

} // namespace

TEST(MeshIdsTest, IdsAreIssuedLazilyOncePerElement)
{
    Mesh mesh;
    buildGrid(mesh);
    EXPECT_FALSE(storedVertexId(mesh, 0).isValid());

    // The first request stores the next number, and the repeated request for vertex 0 below
    // returns the stored 0 instead of taking another.
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(0)).idx(), 0);
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(5)).idx(), 1);
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(0)).idx(), 0);
    // One generator serves every element kind.
    EXPECT_EQ(mesh.faceDynHandle(FaceHandle(2)).idx(), 2);
    EXPECT_EQ(mesh.edgeDynHandle(EdgeHandle(0)).idx(), 3);

    // dynid takes an id itself; setDynid moves the counter.
    EXPECT_EQ(mesh.dynid(), 4);
    // The call to dynid used up 4 although no element carries it, so this face gets 5.
    EXPECT_EQ(mesh.faceDynHandle(FaceHandle(0)).idx(), 5);
    mesh.setDynid(100);
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(1)).idx(), 100);

    // A reset only forgets the stored id and does not hand the number back. Vertex 0 therefore
    // gets 101 at the end, the number after vertex 1's 100, and not its earlier 0.
    mesh.resetDynHandle(VertexHandle(0));
    mesh.resetDynHandle(FaceHandle(2));
    EXPECT_FALSE(storedVertexId(mesh, 0).isValid());
    EXPECT_FALSE(storedFaceId(mesh, 2).isValid());
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(0)).idx(), 101);
}

TEST(MeshIdsTest, SingleLookupIssuesIdsInIndexOrderAsItSearches)
{
    Mesh mesh;
    buildGrid(mesh);

    // The search walks up from index 0 and gives each vertex without an id the next number.
    // Vertices 0 to 3 get ids 0 to 3, the last one matches, and the search stops before it touches
    // vertex 4.
    EXPECT_EQ(mesh.getVertexHandle(VertexDynHandle(3)).idx(), 3);
    EXPECT_FALSE(storedVertexId(mesh, 4).isValid());

    // No vertex can match 42, so the search runs to the end and issues the remaining ids 4 to 8 on
    // the way. A failed single lookup thus still changes the mesh.
    EXPECT_FALSE(mesh.getVertexHandle(VertexDynHandle(42)).isValid());
    for (int v = 0; v < mesh.vertexCount(); ++v)
        EXPECT_EQ(storedVertexId(mesh, v).idx(), v);

    // Faces continue the count after the nine vertex ids: face 0 gets 9, face 1 gets 10.
    EXPECT_EQ(mesh.getFaceHandle(FaceDynHandle(10)).idx(), 1);
    EXPECT_FALSE(mesh.getEdgeHandle(EdgeDynHandle(-1)).isValid());
}

TEST(MeshIdsTest, BulkLookupIssuesNoIdsAndNeverMatchesTheInvalidId)
{
    Mesh fresh;
    buildQuad(fresh);
    // The list starts with a stale handle, so the checks below show that the result replaces the
    // old content and is not appended to it.
    std::vector<FaceHandle> faces {FaceHandle(3)};
    fresh.getFaceHandles({FaceDynHandle(7)}, faces);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_FALSE(faces[0].isValid());
    EXPECT_FALSE(storedFaceId(fresh, 0).isValid());

    // Elements without an id read as -1, but -1 names no element.
    std::vector<VertexHandle> vertices;
    // None of the four vertices has an id yet, so a plain comparison of stored values would
    // wrongly match vertex 0 here.
    fresh.getVertexHandles({VertexDynHandle(-1), VertexDynHandle()}, vertices);
    EXPECT_EQ(indices(vertices), (std::vector<int> {-1, -1}));

    Mesh mesh;
    buildGrid(mesh);
    for (int v = 8; v >= 0; --v)
        mesh.vertexDynHandle(VertexHandle(v)); // vertex v gets id 8 - v
    // Ids run against the indices, so a result that mixed up the two would show. Answers come in
    // the order of the request: id 0 is vertex 8, id 5 is vertex 3, the unknown 99 gives -1, and
    // the repeated 0 is answered again.
    mesh.getVertexHandles({VertexDynHandle(0), VertexDynHandle(-1), VertexDynHandle(5),
                              VertexDynHandle(99), VertexDynHandle(0)},
        vertices);
    EXPECT_EQ(indices(vertices), (std::vector<int> {8, -1, 3, -1, 8}));

    std::vector<EdgeHandle> edges;
    const EdgeDynHandle edgeId = mesh.edgeDynHandle(EdgeHandle(4));
    mesh.getEdgeHandles({edgeId}, edges);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].idx(), 4);
}

// Two elements may carry one id (a snapshot applied to a second element copies its id). The bulk
// lookup then answers as the single one does, with the lowest index, and the duplicate uses up
// none of the later ids.
TEST(MeshIdsTest, BulkLookupOfADuplicatedIdTakesTheLowestIndexAndFindsTheRest)
{
    Mesh mesh;
    buildQuad(mesh);
    for (int v = 0; v < 4; ++v)
        mesh.vertexDynHandle(VertexHandle(v)); // vertex v gets id v
    // Vertex 1 takes vertex 0's id: ids by index are now 0, 0, 2, 3.
    mesh.setVertexState(VertexHandle(1), mesh.vertexState(VertexHandle(0)));
    // Guards the setup: without a real duplicate the cases below would prove nothing.
    ASSERT_EQ(storedVertexId(mesh, 1).idx(), 0);

    struct Case
    {
        std::vector<VertexDynHandle> ids;
        std::vector<int> expected;
    };
    // With stored ids 0, 0, 2, 3, id 0 must answer vertex 0 and not vertex 1. Id 1 was overwritten
    // on vertex 1, so it is found nowhere and gives -1.
    const Case cases[] = {
        {{VertexDynHandle(0), VertexDynHandle(2)}, {0, 2}},
        {{VertexDynHandle(2), VertexDynHandle(0), VertexDynHandle(3)}, {2, 0, 3}},
        {{VertexDynHandle(0), VertexDynHandle(0), VertexDynHandle(3)}, {0, 0, 3}},
        {{VertexDynHandle(0), VertexDynHandle(1), VertexDynHandle(3)}, {0, -1, 3}},
        // Ids spread far apart are found the other way, with the same answers.
        {{VertexDynHandle(3), VertexDynHandle(1000000), VertexDynHandle(0)}, {3, -1, 0}},
        {{VertexDynHandle(0), VertexDynHandle(1000000), VertexDynHandle(0)}, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        std::vector<VertexHandle> found;
        mesh.getVertexHandles(c.ids, found);
        EXPECT_EQ(indices(found), c.expected);
    }
    EXPECT_EQ(mesh.getVertexHandle(VertexDynHandle(0)).idx(), 0);

    // A face rebuilt from its ids keeps all its corners.
    const FaceT<VertexDynHandle> triangle(
        VertexDynHandle(0), VertexDynHandle(2), VertexDynHandle(3));
    // Four vertices carry the three wanted ids. A search that counted vertex 1 as a separate find
    // could stop before it reached vertex 3 and lose the last corner.
    EXPECT_EQ(corners(mesh.convertDynFace(triangle)), (std::vector<int> {0, 2, 3}));
}

TEST(MeshIdsTest, IdsSurviveGarbageCollection)
{
    Mesh mesh;
    buildGrid(mesh);
    // The ids are taken before the deletion, while index f still names the intended face. After
    // garbage collection the indices may have shifted and only the ids identify the elements.
    std::vector<FaceDynHandle> faceIds;
    for (int f = 0; f < 4; ++f)
        faceIds.push_back(mesh.faceDynHandle(FaceHandle(f)));
    const VertexDynHandle topRight = mesh.vertexDynHandle(VertexHandle(8));
    const VertexDynHandle centre = mesh.vertexDynHandle(VertexHandle(4));
    // The position serves as an independent proof of identity, because the vertex's index may
    // differ after the collection.
    const Vec3 centrePosition = mesh.vertex(4);

    mesh.deleteFace(FaceHandle(0), true);
    mesh.collectGarbage();
    ASSERT_EQ(mesh.faceCount(), 3);

    std::vector<FaceHandle> found;
    mesh.getFaceHandles(faceIds, found);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_FALSE(found[0].isValid());
    // Each surviving face is checked in both directions: the handle found must still carry the old
    // id, and the single lookup must agree with the bulk one.
    for (int f = 1; f < 4; ++f) {
        ASSERT_TRUE(found[f].isValid());
        EXPECT_EQ(mesh.faceDynHandle(found[f]), faceIds[f]);
        EXPECT_EQ(mesh.getFaceHandle(faceIds[f]), found[f]);
    }
    EXPECT_EQ(mesh.vertex(mesh.getVertexHandle(centre)), centrePosition);
    EXPECT_EQ(mesh.vertex(mesh.getVertexHandle(topRight)), Vec3(2, 2, 0));
}

TEST(MeshIdsTest, IdFacesConvertBackToCurrentHandles)
{
    Mesh mesh;
    buildGrid(mesh);
    const FaceT<VertexDynHandle> quad = mesh.dynamicFace(FaceHandle(3));
    // An id face describes its corners only and carries no handle of the face it was taken from.
    EXPECT_FALSE(quad.handle().isValid());
    ASSERT_EQ(quad.vertexCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.vertexDynHandle(mesh.face(3).v(i)), quad.v(i));

    // Id 1000 was never issued. The converted triangle must keep three corners with -1 in the
    // middle, not shrink to two.
    const FaceT<VertexDynHandle> triangle(
        mesh.vertexDynHandle(VertexHandle(0)), VertexDynHandle(1000), quad.v(2));

    // One entry is already in the list, yet two are expected afterwards, so the conversion must
    // replace the old content.
    std::vector<FaceT<VertexHandle>> converted {FaceT<VertexHandle>()};
    mesh.convertDynamicFaces({triangle, quad}, converted);

    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(corners(converted[0]), (std::vector<int> {0, -1, mesh.face(3).v(2).idx()}));
    EXPECT_EQ(corners(converted[1]), corners(mesh.face(3)));
    EXPECT_FALSE(converted[0].handle().isValid());
    EXPECT_FALSE(converted[1].handle().isValid());
    EXPECT_EQ(corners(mesh.convertDynFace(quad)), corners(mesh.face(3)));
}

TEST(MeshIdsTest, VertexSnapshotRestoresEverythingItRecorded)
{
    Mesh mesh;
    buildGrid(mesh);
    mesh.updateNormals(true, true);
    mesh.getMeshData().data().status(OpenMesh::VertexHandle(4)).set_selected(true);
    // No id has been requested so far, so taking the snapshot must itself issue one. Otherwise the
    // id read on the next line could not come back when the record is applied after the reset.
    const VertexState snapshot = mesh.vertexState(VertexHandle(4));
    const VertexDynHandle id = mesh.vertexDynHandle(VertexHandle(4));

    // Position, normal, status and id are all changed, so each value checked below can only come
    // from the record.
    mesh.setVertex(VertexHandle(4), Vec3(9, 9, 9));
    mesh.setVertexNormal(VertexHandle(4), Vec3(1, 0, 0));
    mesh.setVertexStatus(VertexHandle(4), StatusInfo(StatusInfo::Locked));
    mesh.resetDynHandle(VertexHandle(4));
    mesh.setVertexState(VertexHandle(4), snapshot);

    EXPECT_EQ(mesh.vertex(4), Vec3(1, 1, 0));
    EXPECT_EQ(mesh.vertexNormal(4), Vec3(0, 0, 1));
    EXPECT_TRUE(mesh.vertexStatus(4).selected());
    // The status is replaced and not merged: the Locked flag set after the snapshot is gone again.
    EXPECT_FALSE(mesh.vertexStatus(4).locked());
    EXPECT_EQ(storedVertexId(mesh, 4), id);

    // Applied to another vertex, the record gives it the same id.
    mesh.setVertexState(VertexHandle(0), snapshot);
    EXPECT_EQ(mesh.vertexDynHandle(VertexHandle(0)), id);
    EXPECT_EQ(mesh.vertex(0), Vec3(1, 1, 0));

    // Neither taking nor applying a record creates tangents.
    EXPECT_FALSE(mesh.hasVertexTangents());
}

TEST(MeshIdsTest, VertexSnapshotCarriesTangentsOnlyWhereTheMeshHasThem)
{
    Mesh mesh;
    buildQuad(mesh);
    // Taken before the first tangent is written, so this record holds no tangent to restore.
    const VertexState withoutTangent = mesh.vertexState(VertexHandle(1));

    mesh.setVertexTangent(VertexHandle(1), Vec3(0, 1, 0));
    mesh.setVertexTangent(VertexHandle(2), Vec3(1, 0, 0));
    const VertexState withTangent = mesh.vertexState(VertexHandle(1));
    mesh.setVertexTangent(VertexHandle(1), Vec3(0, 0, 1));

    mesh.setVertexState(VertexHandle(1), withTangent);
    EXPECT_EQ(mesh.vertexTangent(1), Vec3(0, 1, 0));

    // A record from a mesh without tangents leaves the target's tangent alone.
    mesh.setVertexState(VertexHandle(2), withoutTangent);
    EXPECT_EQ(mesh.vertexTangent(2), Vec3(1, 0, 0));
    // The rest of the record was applied all the same: vertex 2 moved from (1, 1, 0) to vertex 1's
    // position (1, 0, 0), and only its tangent stayed.
    EXPECT_EQ(mesh.vertex(2), Vec3(1, 0, 0));
}

TEST(MeshIdsTest, FaceSnapshotWritesTheWholeStatusWord)
{
    Mesh mesh;
    buildGrid(mesh);
    mesh.updateNormals(true, false);
    MeshKernel &kernel = mesh.getMeshData();
    const OpenMesh::FaceHandle face(1);
    kernel.status(face).set_fixed_nonmanifold(true);
    kernel.status(face).set_tagged(true);
    const FaceState snapshot = mesh.faceState(FaceHandle(1));
    const FaceDynHandle id = mesh.faceDynHandle(FaceHandle(1));

    kernel.status(face).set_bits(0);
    mesh.setFaceNormal(FaceHandle(1), Vec3(0, 0, -1));
    mesh.setFaceState(FaceHandle(1), snapshot);
    // The whole word is compared, so a lost flag fails the test just as an extra one would.
    EXPECT_EQ(kernel.status(face).bits(),
        static_cast<unsigned int>(
            OpenMesh::Attributes::FIXEDNONMANIFOLD | OpenMesh::Attributes::TAGGED));
    EXPECT_EQ(mesh.faceNormal(1), Vec3(0, 0, 1));

    // Unlike the status setters, a snapshot writes the deleted bit too.
    mesh.deleteFace(FaceHandle(1), false);
    // No garbage collection has run, so the deleted face still occupies slot 1 and the record can
    // be written back to it.
    mesh.setFaceState(FaceHandle(1), snapshot);
    EXPECT_FALSE(mesh.faceStatus(1).deleted());
    EXPECT_EQ(mesh.faceDynHandle(FaceHandle(1)), id);
}

TEST(MeshIdsTest, EdgeSnapshotRestoresTheCreaseOnlyWithCreaseData)
{
    Mesh plain;
    buildQuad(plain);
    EdgeState state;
    // Applying a default state to a mesh without crease data must not create that data as a side
    // effect.
    plain.setEdgeState(EdgeHandle(0), state);
    EXPECT_FALSE(plain.hasEdgeSharpnessParameter());

    Mesh mesh;
    buildQuad(mesh);
    mesh.setEdgeSharpness(EdgeHandle(2), true);
    const EdgeState sharp = mesh.edgeState(EdgeHandle(2));
    // Edge 1 was never set, but the mesh has crease data by now, so its record holds an explicit
    // "not sharp" that can clear a crease.
    const EdgeState smooth = mesh.edgeState(EdgeHandle(1));

    mesh.setEdgeSharpness(EdgeHandle(2), false);
    mesh.setEdgeState(EdgeHandle(2), sharp);
    EXPECT_TRUE(mesh.edgeSharpness(2));
    mesh.setEdgeState(EdgeHandle(2), smooth);
    EXPECT_FALSE(mesh.edgeSharpness(2));
    // The record of edge 1 brought its id along, so both edges now share one id.
    EXPECT_EQ(mesh.edgeDynHandle(EdgeHandle(2)), mesh.edgeDynHandle(EdgeHandle(1)));
}

TEST(MeshIdsTest, DeletedFaceIsRestoredUnderItsOldIdsAndCreases)
{
    Mesh mesh;
    buildQuad(mesh);
    mesh.updateNormals(true, true);
    // The edge is looked up by its ends, so the test does not depend on the order in which addFace
    // numbers the edges.
    mesh.setEdgeSharpness(edgeBetween(mesh, 1, 2), true);

    // What an undoable face deletion records.
    const FaceT<VertexDynHandle> idFace = mesh.dynamicFace(FaceHandle(0));
    const FaceState faceRecord = mesh.faceState(FaceHandle(0));
    const FaceDynHandle faceId = mesh.faceDynHandle(FaceHandle(0));
    // Ends are kept as vertex ids because the edge itself will be gone and its index means nothing
    // afterwards. The edge id is stored beside the state so that the final check can look for it.
    struct EdgeRecord
    {
        VertexDynHandle a, b;
        EdgeState state;
        EdgeDynHandle id;
    };
    std::vector<EdgeRecord> edgeRecords;
    for (int e = 0; e < mesh.edgeCount(); ++e) {
        const Edge edge = mesh.edge(e);
        edgeRecords.push_back({mesh.vertexDynHandle(edge.v1()), mesh.vertexDynHandle(edge.v2()),
            mesh.edgeState(EdgeHandle(e)), mesh.edgeDynHandle(EdgeHandle(e))});
    }

    // The vertices must outlive this step: the undo below resolves the corners by id and adds no
    // vertices of its own. The four edges belong to this face alone and vanish with it.
    mesh.deleteFace(FaceHandle(0), false);
    mesh.collectGarbage();
    ASSERT_EQ(mesh.faceCount(), 0);
    ASSERT_EQ(mesh.edgeCount(), 0);

    // Undo: re-create the face from its id list, then put the records back.
    std::vector<FaceT<VertexHandle>> faces;
    mesh.convertDynamicFaces({idFace}, faces);
    ASSERT_EQ(faces.size(), 1u);
    std::vector<VertexHandle> cornerHandles;
    for (int i = 0; i < faces[0].vertexCount(); ++i)
        cornerHandles.push_back(faces[0].v(i));
    // The corners keep the order of the id list, so the new face has the winding of the old one.
    const FaceHandle face = mesh.addFace(cornerHandles);
    ASSERT_TRUE(face.isValid());
    mesh.setFaceState(face, faceRecord);
    // New edges may be numbered differently, so each record finds its edge through its two end
    // vertices and then puts back the old id and crease.
    for (const EdgeRecord &record : edgeRecords) {
        const EdgeHandle edge = edgeBetween(
            mesh, mesh.getVertexHandle(record.a).idx(), mesh.getVertexHandle(record.b).idx());
        ASSERT_TRUE(edge.isValid());
        mesh.setEdgeState(edge, record.state);
    }

    EXPECT_EQ(mesh.getFaceHandle(faceId), face);
    EXPECT_EQ(mesh.faceNormal(face), Vec3(0, 0, 1));
    for (const EdgeRecord &record : edgeRecords) {
        const EdgeHandle edge = mesh.getEdgeHandle(record.id);
        ASSERT_TRUE(edge.isValid());
        const Edge ends = mesh.edge(edge);
        // Only the edge between vertices 1 and 2 was creased. The other three must come back
        // smooth, so a crease restored to the wrong edge fails too.
        const bool creased = (ends.v1().idx() == 1 && ends.v2().idx() == 2)
            || (ends.v1().idx() == 2 && ends.v2().idx() == 1);
        EXPECT_EQ(mesh.edgeSharpness(edge), creased);
    }
}
