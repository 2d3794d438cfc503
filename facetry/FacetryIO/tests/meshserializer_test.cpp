/*
 * Runs meshes through the writer into a protobuf message and back through the reader, then
 * compares the result with the source value by value. Several tests start from a grid of nine
 * vertices, twelve edges and four faces, where the vertex at (x, y) has index 3y + x, so a
 * position alone tells which vertex, UV or id belongs there. Others build or spoil a message by
 * hand to pin down which damage drops a face and which falls back to a default. Ids are read
 * straight from the kernel, because issuing new ones would shift the counter under test.
 */
#include "FacetryMeshSerializer.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "testsupport.h"

#include "Facetry.pb.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Facetry;
using FacetryTest::gridUv;
using FacetryTest::quadGrid;

namespace {

// Ids as the kernel holds them, read without issuing any (the mesh's own getters issue ids).
template<typename PropertyHandle, typename Handle>
std::int64_t rawId(const Mesh &mesh, const char *name, int index)
{
    const MeshKernel &kernel = mesh.getMeshData().data();
    PropertyHandle ids;
    // Two kinds of nothing are kept apart: -2 means that the mesh lacks the id property
    // altogether, while -1 is the index of an invalid handle, so the property is there but this
    // element has no id yet. Real ids start at 0.
    if (!kernel.get_property_handle(ids, name))
        return -2;
    return kernel.property(ids, Handle(index)).idx();
}

std::int64_t rawVertexId(const Mesh &mesh, int vertex)
{
    return rawId<OpenMesh::VPropHandleT<VertexDynHandle>, OpenMesh::VertexHandle>(
        mesh, MeshPropertyName::vertexIds, vertex);
}

std::int64_t rawEdgeId(const Mesh &mesh, int edge)
{
    return rawId<OpenMesh::EPropHandleT<EdgeDynHandle>, OpenMesh::EdgeHandle>(
        mesh, MeshPropertyName::edgeIds, edge);
}

std::int64_t rawFaceId(const Mesh &mesh, int face)
{
    return rawId<OpenMesh::FPropHandleT<FaceDynHandle>, OpenMesh::FaceHandle>(
        mesh, MeshPropertyName::faceIds, face);
}

// Issues ids to every element, vertices first, then edges, then faces.
void issueAllIds(const Mesh &mesh)
{
    // The order fixes the numbers the tests rely on: on a fresh grid vertices get 0 to 8, edges 9
    // to 20 and faces 21 to 24, which leaves 25 as the next id. Swapping these loops would break
    // the tests that name such numbers.
    for (int i = 0; i < mesh.vertexCount(); ++i)
        mesh.vertexDynHandle(VertexHandle(i));
    for (int i = 0; i < mesh.edgeCount(); ++i)
        mesh.edgeDynHandle(EdgeHandle(i));
    for (int i = 0; i < mesh.faceCount(); ++i)
        mesh.faceDynHandle(FaceHandle(i));
}

// Every edge of `read` carries the crease flag and id of the edge of `source` between the same
// two positions.
void expectEdgeDataByEnds(const Mesh &source, const Mesh &read)
{
    // Gives the two end positions in sorted order. An edge may run from a to b in one mesh and
    // from b to a in the other, and without the swap such a pair would not match.
    const auto ends = [](const Mesh &mesh, int e) {
        const Edge edge = mesh.edge(e);
        Vec3 a = mesh.vertex(edge.v1());
        Vec3 b = mesh.vertex(edge.v2());
        if (b < a)
            std::swap(a, b);
        return std::make_pair(a, b);
    };
    for (int e = 0; e < read.edgeCount(); ++e) {
        SCOPED_TRACE(e);
        int match = -1;
        // Slots of the source that are only marked as deleted may still be counted, so they are
        // skipped. Matching by position needs vertices that do not share one, which holds in the
        // grid.
        for (int s = 0; s < source.edgeCount(); ++s) {
            if (!source.edgeStatus(s).deleted() && ends(source, s) == ends(read, e))
                match = s;
        }
        // Fatal, since match is used as an index below. It leaves only this helper, though, and
        // the calling test goes on.
        ASSERT_GE(match, 0);
        EXPECT_EQ(rawEdgeId(read, e), rawEdgeId(source, match));
        // Without creases in the source there is no flag to compare, and only the ids are checked.
        if (source.hasEdgeSharpnessParameter()) {
            EXPECT_EQ(read.edgeSharpness(e), source.edgeSharpness(match));
        }
    }
}

FacetryProto::Mesh written(SharedPointer<Mesh> mesh)
{
    FacetryProto::Mesh message;
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one. After a failed write the test goes on with whatever the message
    // holds.
    EXPECT_TRUE(MeshSerializer().write(mesh, &message));
    return message;
}

Vec3 toVec3(const FacetryProto::Vec3 &v)
{
    return Vec3(v.x(), v.y(), v.z());
}

} // namespace

// A missing argument gives a plain false or null result. The message passed with the empty mesh
// must also stay untouched, which the absent vertex buffer shows.
TEST(MeshSerializer, MissingMeshOrMessageIsRefused)
{
    FacetryProto::Mesh message;
    EXPECT_FALSE(MeshSerializer().write(SharedPointer<Mesh>(), &message));
    EXPECT_FALSE(message.has_vertex_buffer());
    EXPECT_FALSE(MeshSerializer().write(quadGrid(), nullptr));
    EXPECT_FALSE(MeshSerializer().read(nullptr));
}

// The written message as the format defines it: faces from their reference halfedge with one UV
// per corner, ids always present, optional data only where the mesh has it.
TEST(MeshSerializer, WritesTheGridAsDefined)
{
    const SharedPointer<Mesh> mesh = quadGrid();
    const FacetryProto::Mesh message = written(mesh);

    // Fatal because the corner loop below looks vertices up in this buffer by index.
    ASSERT_EQ(message.vertex_buffer().vertex_size(), 9);
    EXPECT_EQ(message.normal_buffer().vertex_size(), 9);
    // The buffer message is there but empty: this is how a mesh without tangents is written. The
    // edge sharpness below follows the same pattern.
    EXPECT_TRUE(message.has_tangent_buffer());
    EXPECT_EQ(message.tangent_buffer().vertex_size(), 0);
    EXPECT_TRUE(message.has_edge_prop());
    EXPECT_EQ(message.edge_prop().edgesharpness_size(), 0);
    EXPECT_TRUE(message.has_vertexdyn_prop());
    EXPECT_TRUE(message.has_edgedyn_prop());
    EXPECT_TRUE(message.has_facedyn_prop());
    EXPECT_FALSE(message.has_islands());
    // Counts, not highest ids: the faces below use materials 0 to 2 and textures 0 and 1, with -1
    // for a face without texture.
    EXPECT_EQ(message.materials_num(), 3);
    EXPECT_EQ(message.textures_num(), 2);
    // True only if each required field is set, in nested messages too.
    EXPECT_TRUE(message.IsInitialized());

    const int materials[] = {0, 1, 2, 0};
    const int textures[] = {-1, 0, -1, 1};
    ASSERT_EQ(message.face_size(), 4);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const FacetryProto::Face &face = message.face(f);
        ASSERT_EQ(face.v_idx_size(), 4);
        ASSERT_EQ(face.uv_coord_size(), 4);
        for (int l = 0; l < 4; ++l) {
            // The corner is looked up by its position, so the check does not depend on which
            // halfedge the kernel took as the face's reference. A UV shifted by one corner would
            // show up as that of a neighbouring vertex.
            const Vec3 corner = toVec3(message.vertex_buffer().vertex(face.v_idx(l)));
            EXPECT_EQ(Vec3(face.uv_coord(l).x(), face.uv_coord(l).y(), 0.0f), gridUv(corner));
        }
        // Written even where they hold the defaults 0 and -1.
        EXPECT_TRUE(face.has_material_id());
        EXPECT_TRUE(face.has_texture_id());
        EXPECT_EQ(face.material_id(), materials[f]);
        EXPECT_EQ(face.texture_id(), textures[f]);
    }
}

// Sets the optional data, issues ids and then compares both meshes slot by slot. That works only
// because nothing is deleted and the grid numbers its elements as the reader does; the tests with
// another edge order match by position instead.
TEST(MeshSerializer, RoundTripKeepsEveryStoredValue)
{
    const SharedPointer<Mesh> mesh = quadGrid();
    // A different tangent per vertex, such as (1, 4, 0) for vertex 4, so that a shifted or
    // repeated entry is noticed.
    for (int i = 0; i < mesh->vertexCount(); ++i)
        mesh->setVertexTangent(i, Vec3(1.0f, static_cast<float>(i), 0.0f));
    mesh->setEdgeSharpness(0, true);
    mesh->setEdgeSharpness(5, true);
    issueAllIds(*mesh);
    // One id for each of the 9 vertices, 12 edges and 4 faces: 0 to 24 are taken and 25 is the
    // next.
    const long long expectedBase = 9 + 12 + 4;

    const FacetryProto::Mesh message = written(mesh);
    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->vertexCount(), 9);
    ASSERT_EQ(read->faceCount(), 4);
    ASSERT_EQ(read->edgeCount(), 12);

    ASSERT_TRUE(read->hasVertexTangents());
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(read->vertex(i), mesh->vertex(i));
        EXPECT_EQ(read->vertexNormal(i), Vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(read->vertexTangent(i), Vec3(1.0f, static_cast<float>(i), 0.0f));
        EXPECT_EQ(rawVertexId(*read, i), i);
    }
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(FacetryTest::faceCorners(*read, f), FacetryTest::faceCorners(*mesh, f));
        EXPECT_EQ(read->faceNormal(f), Vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(read->materialId(f), mesh->materialId(f));
        EXPECT_EQ(read->textureId(f), mesh->textureId(f));
        for (const Vec3 &corner : FacetryTest::faceCorners(*read, f)) {
            // Turns the position back into the grid index: (2, 1) gives 1 * 3 + 2 = 5.
            const int vertex = static_cast<int>(corner[1]) * 3 + static_cast<int>(corner[0]);
            EXPECT_EQ(read->vertexTexCoord(vertex, f), gridUv(corner));
        }
        // The faces come after 9 vertices and 12 edges, so face 0 has id 21 and face 3 has id 24.
        EXPECT_EQ(rawFaceId(*read, f), 21 + f);
    }
    // The grid is built face by face, so its edges are numbered in the order the reader
    // rebuilds them: creases and edge ids come back to the same edges.
    ASSERT_TRUE(read->hasEdgeSharpnessParameter());
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(read->edgeSharpness(e), e == 0 || e == 5) << e;
        // The ends must match in order as well, so the rebuilt edge also runs in the same
        // direction as the source edge.
        EXPECT_EQ(read->edge(e).v1(), mesh->edge(e).v1());
        EXPECT_EQ(read->edge(e).v2(), mesh->edge(e).v2());
        EXPECT_EQ(rawEdgeId(*read, e), 9 + e);
    }
    EXPECT_EQ(read->materialsNum(), 3);
    EXPECT_EQ(read->texturesNum(), 2);
    // The write drew the next id of the source as the stored counter.
    EXPECT_EQ(read->dynid(), expectedBase);
    EXPECT_EQ(mesh->dynid(), expectedBase + 1);
}

// The writer puts an empty tangent buffer and an empty edge property into this message. The reader
// must take empty as absent and not create the properties, or the copy would claim data that the
// source does not have.
TEST(MeshSerializer, OptionalDataStaysAbsent)
{
    const FacetryProto::Mesh message = written(quadGrid());
    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasVertexTangents());
    EXPECT_FALSE(read->hasEdgeSharpnessParameter());
}

TEST(MeshSerializer, MeshWithoutFacesKeepsVerticesNormalsAndIds)
{
    SharedPointer<Mesh> mesh(new Mesh);
    mesh->addVertex(Vec3(1.0f, 2.0f, 3.0f));
    mesh->addVertex(Vec3(-1.0f, 0.5f, 0.0f));
    mesh->setVertexNormal(VertexHandle(1), Vec3(0.0f, 1.0f, 0.0f));
    // The only id issued is 0 and it goes to vertex 1, so index and id differ. Vertex 0 stays
    // without an id, and its -1 has to survive the round trip instead of being replaced by a fresh
    // id.
    mesh->vertexDynHandle(VertexHandle(1));

    const FacetryProto::Mesh message = written(mesh);
    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->vertexCount(), 2);
    EXPECT_EQ(read->faceCount(), 0);
    EXPECT_EQ(read->vertex(0), Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(read->vertex(1), Vec3(-1.0f, 0.5f, 0.0f));
    EXPECT_EQ(read->vertexNormal(1), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(rawVertexId(*read, 0), -1);
    EXPECT_EQ(rawVertexId(*read, 1), 0);
}

// A write takes one id from the source for the stored counter, even when the mesh did not change
// in between. Two messages of the same mesh therefore differ in dynbase.
TEST(MeshSerializer, EachWriteAdvancesTheSourceCounterByOne)
{
    const SharedPointer<Mesh> mesh = quadGrid();
    const FacetryProto::Mesh first = written(mesh);
    const FacetryProto::Mesh second = written(mesh);
    EXPECT_EQ(second.dynbase(), first.dynbase() + 1);
}

// Deleted but uncollected elements must not come back from a blob; the survivors keep their ids.
TEST(MeshSerializer, DeletedElementsAreLeftOut)
{
    const SharedPointer<Mesh> mesh = quadGrid();
    issueAllIds(*mesh);
    // Odd edges become creases and even ones do not, so a mix-up between neighbouring slots
    // changes the flag.
    for (int e = 0; e < mesh->edgeCount(); ++e)
        mesh->setEdgeSharpness(e, e % 2 == 1);
    // Face 1 (vertices 1, 2, 5, 4) is the only face at vertex 2, which goes with it.
    mesh->deleteFace(FaceHandle(1), true);
    // deleteFace() only marks the face; its slot is counted until garbage collection.
    ASSERT_EQ(mesh->faceCount(), 4);

    const FacetryProto::Mesh message = written(mesh);
    // Vertex 2 and face 1 are gone from the message, and the id lists below shrink with them, so
    // that entry i of a list still means element i.
    EXPECT_EQ(message.vertex_buffer().vertex_size(), 8);
    EXPECT_EQ(message.face_size(), 3);
    EXPECT_EQ(message.vertexdyn_prop().idx_size(), 8);
    EXPECT_EQ(message.facedyn_prop().idx_size(), 3);
    // Deleting gives no ids back: 25 were issued, so 25 is stored although the message holds fewer
    // elements.
    EXPECT_EQ(message.dynbase(), 25);
    // The source mesh itself is not collected.
    EXPECT_EQ(mesh->faceCount(), 4);
    EXPECT_EQ(mesh->vertexCount(), 9);
    EXPECT_EQ(mesh->dynid(), 26);

    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->faceCount(), 3);
    ASSERT_EQ(read->vertexCount(), 8);
    // Collection may move elements to other slots; ids and data stay together.
    std::map<std::int64_t, int> materialOfFace;
    for (int f = 0; f < 3; ++f) {
        // Keyed by id, since a slot no longer tells which face it was.
        materialOfFace[rawFaceId(*read, f)] = read->materialId(f);
        // (2, 0, 0) is where the deleted vertex 2 was; no remaining face may have a corner there.
        for (const Vec3 &corner : FacetryTest::faceCorners(*read, f))
            EXPECT_NE(corner, Vec3(2.0f, 0.0f, 0.0f));
    }
    // The source materials are 0, 1, 2, 0 for ids 21 to 24; id 22 with material 1 belonged to the
    // deleted face.
    EXPECT_EQ(materialOfFace, (std::map<std::int64_t, int> {{21, 0}, {23, 2}, {24, 0}}));
    for (int v = 0; v < 8; ++v) {
        const Vec3 p = read->vertex(v);
        // In the source, id and grid index are the same, so the position still gives the expected
        // id: (2, 2) must carry 8 whatever its slot.
        EXPECT_EQ(rawVertexId(*read, v), static_cast<int>(p[1]) * 3 + static_cast<int>(p[0]));
    }
    expectEdgeDataByEnds(*mesh, *read);
}

// Creases and edge ids are stored by position in the rebuilt mesh; they must come back to the
// edges they belong to also when the source numbers its edges in another order than a rebuild.
TEST(MeshSerializer, EdgeDataFollowsItsEdgesWhateverTheEdgeOrder)
{
    const SharedPointer<Mesh> mesh = quadGrid();
    issueAllIds(*mesh);
    // Take face 0 out and put it back: collection moves the last face and its edges into the
    // freed slots, and the new face comes last, so the edges are no longer numbered in the order
    // in which the faces first use them.
    mesh->deleteFace(FaceHandle(0), false);
    // Passing false above keeps vertex 0, which no face uses for the moment. Had it gone too, this
    // collection would renumber vertices and the handles in the next line would name other
    // corners.
    mesh->collectGarbage();
    mesh->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(4), VertexHandle(3)});
    for (int e = 0; e < mesh->edgeCount(); ++e)
        mesh->setEdgeSharpness(e, e % 3 == 0);
    // Edges 0-1 and 3-0 went with the face, as no other face uses them. They and the face were
    // created anew, so they need ids before the write.
    issueAllIds(*mesh);

    const FacetryProto::Mesh message = written(mesh);
    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->edgeCount(), 12);
    expectEdgeDataByEnds(*mesh, *read);
}

// Each UV belongs to the halfedge that points to its own corner, whichever corner the stored
// face starts with and whichever halfedge the kernel takes as the face's reference.
TEST(MeshSerializer, UvsLandOnTheHalfedgeOfTheirCorner)
{
    // Corners of one grid cell in winding order; the rotation below changes the starting corner
    // but not the winding.
    const std::vector<int> quad = {0, 1, 4, 3};
    for (int rotation = 0; rotation < 4; ++rotation) {
        SCOPED_TRACE(rotation);
        FacetryProto::Mesh message;
        for (int v = 0; v < 9; ++v) {
            FacetryProto::Vec3 *p = message.mutable_vertex_buffer()->add_vertex();
            p->set_x(static_cast<float>(v % 3));
            p->set_y(static_cast<float>(v / 3));
            p->set_z(0.0f);
            *message.mutable_normal_buffer()->add_vertex() = *p;
        }
        FacetryProto::Face *face = message.add_face();
        for (int l = 0; l < 4; ++l) {
            // With rotation 1 the face is stored as 1, 4, 3, 0.
            const int vertex = quad[static_cast<size_t>((l + rotation) % 4)];
            face->add_v_idx(vertex);
            FacetryProto::Vec2 *uv = face->add_uv_coord();
            // The UV names its vertex: vertex 4 gets (0.4, 1) at whichever corner it is stored.
            // The 1 in the second component sets vertex 0, whose first component is 0, apart from
            // a UV that was not written.
            uv->set_x(0.1f * static_cast<float>(vertex));
            uv->set_y(1.0f);
        }

        const SharedPointer<Mesh> read = MeshSerializer().read(&message);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->faceCount(), 1);
        for (int vertex : quad) {
            EXPECT_EQ(read->vertexTexCoord(vertex, 0),
                Vec3(0.1f * static_cast<float>(vertex), 1.0f, 0.0f))
                << "vertex " << vertex;
        }
    }
}

// Two triangles over the edge 0-1 with opposite windings: both run from 0 to 1, so the kernel
// refuses the second as stored, as it does in a face added to a mesh. Reversed it fits, and its
// UVs still land on the halfedges that point to their own corners.
TEST(MeshSerializer, FaceRefusedAsStoredIsAddedReversedWithItsUvs)
{
    FacetryProto::Mesh message;
    // Vertex 2 lies above the edge from 0 to 1 and vertex 3 below it, so the two triangles are
    // neighbours across that edge.
    const float positions[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, -1}};
    for (const auto &position : positions) {
        FacetryProto::Vec3 *p = message.mutable_vertex_buffer()->add_vertex();
        p->set_x(position[0]);
        p->set_y(position[1]);
        p->set_z(0.0f);
        FacetryProto::Vec3 *n = message.mutable_normal_buffer()->add_vertex();
        n->set_x(0.0f);
        n->set_y(0.0f);
        n->set_z(1.0f);
    }
    // Stored face f gives the corner at vertex v the UV (v / 10, f).
    const std::vector<std::vector<int>> faces = {{0, 1, 2}, {0, 1, 3}};
    for (size_t f = 0; f < faces.size(); ++f) {
        FacetryProto::Face *face = message.add_face();
        for (int vertex : faces[f]) {
            face->add_v_idx(vertex);
            FacetryProto::Vec2 *uv = face->add_uv_coord();
            uv->set_x(0.1f * static_cast<float>(vertex));
            // Tells the two faces apart at the shared vertices: vertex 1 has (0.1, 0) in face 0
            // and (0.1, 1) in face 1.
            uv->set_y(static_cast<float>(f));
        }
        face->set_material_id(static_cast<int>(f));
        // Ids far from 0 and 1, so a face index or a freshly issued id cannot pass for a stored
        // one.
        message.mutable_facedyn_prop()->add_idx(40 + static_cast<std::int64_t>(f));
    }
    message.set_materials_num(2);

    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->faceCount(), 2);
    // The second face runs 3, 1, 0: from 1 to 0 along the shared edge.
    EXPECT_EQ(FacetryTest::faceCorners(*read, 1),
        (std::vector<Vec3> {Vec3(0, 0, 0), Vec3(1, -1, 0), Vec3(1, 0, 0)}));
    // Material and id have to follow the face through its reversal, just as the UVs do.
    EXPECT_EQ(read->materialId(1), 1);
    EXPECT_EQ(rawFaceId(*read, 1), 41);
    for (size_t f = 0; f < faces.size(); ++f) {
        for (int vertex : faces[f]) {
            // Looked up by vertex, not by corner number: the second face is stored as 0, 1, 3 but
            // runs 0, 3, 1 in the mesh, so UVs copied corner by corner would swap those of
            // vertices 1 and 3.
            EXPECT_EQ(read->vertexTexCoord(vertex, static_cast<int>(f)),
                Vec3(0.1f * static_cast<float>(vertex), static_cast<float>(f), 0.0f))
                << "face " << f << ", vertex " << vertex;
        }
    }
}

TEST(MeshSerializer, AbsentOptionalFieldsReadAsTheirDefaults)
{
    FacetryProto::Mesh message = written(quadGrid());
    message.clear_materials_num();
    message.clear_textures_num();
    message.clear_dynbase();
    // Without these lists the elements read back with id -1, and with no stored counter either the
    // mesh starts counting at 0.
    message.clear_vertexdyn_prop();
    message.clear_edgedyn_prop();
    message.clear_facedyn_prop();
    for (FacetryProto::Face &face : *message.mutable_face()) {
        face.clear_material_id();
        face.clear_texture_id();
    }

    const SharedPointer<Mesh> read = MeshSerializer().read(&message);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->faceCount(), 4);
    // Material 0 always exists: a mesh without a stored count keeps its count of one.
    EXPECT_EQ(read->materialsNum(), 1);
    EXPECT_EQ(read->texturesNum(), 0);
    for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(read->textureId(f), -1);
        EXPECT_EQ(read->materialId(f), 0);
        EXPECT_EQ(rawFaceId(*read, f), -1);
    }
    EXPECT_EQ(rawVertexId(*read, 0), -1);
    EXPECT_EQ(rawEdgeId(*read, 0), -1);
    EXPECT_EQ(read->dynid(), 0);
}

namespace {

// One damaged message: how the grid's message is spoiled, and what the reader must still build.
struct HostileMeshCase
{
    std::string name;
    // Gets its own copy of the sound message to damage.
    std::function<void(FacetryProto::Mesh &)> spoil;
    int expectedFaces;
    // Runs even when the face count is wrong, as that comparison is not fatal.
    std::function<void(const Mesh &)> check;
};

void setCorner(FacetryProto::Mesh &message, int face, int corner, int vertex)
{
    // Replaces a corner that exists already. The number of corners and UVs stays the same, so the
    // index is the only thing wrong with the face.
    message.mutable_face(face)->set_v_idx(corner, vertex);
}

// Per-face data of the faces after a refused stored face 1 stays with its own face: stored
// faces 2 and 3 become mesh faces 1 and 2.
void expectAlignedAfterRefusedFace(const Mesh &mesh)
{
    // Stored face 2 has material 2 and stored face 3 has texture 1. Data looked up by mesh index
    // instead of stored index would be that of the face before.
    EXPECT_EQ(mesh.materialId(1), 2);
    EXPECT_EQ(mesh.textureId(2), 1);
    EXPECT_EQ(rawFaceId(mesh, 0), 21);
    // Id 22 belonged to the refused face and is skipped, not handed on.
    EXPECT_EQ(rawFaceId(mesh, 1), 23);
    EXPECT_EQ(rawFaceId(mesh, 2), 24);
    for (int f = 0; f < 3; ++f) {
        for (const Vec3 &corner : FacetryTest::faceCorners(mesh, f)) {
            // The position still gives the vertex index, because refusing a face drops none of the
            // stored vertices.
            const int vertex = static_cast<int>(corner[1]) * 3 + static_cast<int>(corner[0]);
            EXPECT_EQ(mesh.vertexTexCoord(vertex, f), gridUv(corner));
        }
    }
}

// A real function, since calling an empty std::function throws.
void noCheck(const Mesh &) { }

} // namespace

// Spoils a sound message in one way per case and checks that reading still gives a mesh. Bad faces
// are left out, surplus entries ignored, missing or out-of-range values replaced by defaults, and
// an id counter that is too low is raised above the ids in use, as from 3 to 25.
TEST(MeshSerializer, DamagedMessagesLoadWhatIsSound)
{
    const std::vector<HostileMeshCase> cases = {
        {"corner beyond the vertices", [](FacetryProto::Mesh &m) { setCorner(m, 1, 2, 9); }, 3,
            expectAlignedAfterRefusedFace},
        {"huge corner index", [](FacetryProto::Mesh &m) { setCorner(m, 1, 0, INT_MAX); }, 3,
            expectAlignedAfterRefusedFace},
        {"negative corner index", [](FacetryProto::Mesh &m) { setCorner(m, 1, 3, -1); }, 3,
            expectAlignedAfterRefusedFace},
        {"corner used twice", [](FacetryProto::Mesh &m) { setCorner(m, 1, 2, 1); }, 3,
            expectAlignedAfterRefusedFace},
        {"face of two corners",
            [](FacetryProto::Mesh &m) {
                m.mutable_face(1)->mutable_v_idx()->Truncate(2);
                // Two UVs go as well, so that both lists have two entries and the face is refused
                // for its corners alone.
                m.mutable_face(1)->mutable_uv_coord()->RemoveLast();
                m.mutable_face(1)->mutable_uv_coord()->RemoveLast();
            },
            3, expectAlignedAfterRefusedFace},
        {"face without corners", [](FacetryProto::Mesh &m) { m.mutable_face(1)->clear_v_idx(); }, 3,
            expectAlignedAfterRefusedFace},
        {"face the kernel refuses (stored twice)",
            [](FacetryProto::Mesh &m) {
                *m.mutable_face()->Add() = m.face(3);
                // The duplicate fits in neither winding: as stored, its halfedges belong to face
                // 3, and reversed it needs some that the neighbouring faces hold. Its id 99 must
                // go with it.
                m.mutable_facedyn_prop()->add_idx(99);
            },
            4,
            [](const Mesh &mesh) {
                EXPECT_EQ(rawFaceId(mesh, 3), 24);
                // 25 and not 100: the id of a refused face does not raise the counter.
                EXPECT_EQ(mesh.dynid(), 25);
            }},
        {"fewer normals than vertices",
            [](FacetryProto::Mesh &m) {
                // Keeps normals 0 to 4 and removes 5 to 8.
                m.mutable_normal_buffer()->mutable_vertex()->DeleteSubrange(5, 4);
            },
            4,
            [](const Mesh &mesh) {
                EXPECT_EQ(mesh.vertexNormal(4), Vec3(0.0f, 0.0f, 1.0f));
                // A vertex without a stored normal gets the zero vector.
                EXPECT_EQ(mesh.vertexNormal(5), Vec3(0.0f, 0.0f, 0.0f));
            }},
        {"more normals than vertices",
            [](FacetryProto::Mesh &m) {
                *m.mutable_normal_buffer()->add_vertex() = m.normal_buffer().vertex(0);
            },
            4, [](const Mesh &mesh) { EXPECT_EQ(mesh.vertexCount(), 9); }},
        {"fewer tangents than vertices",
            [](FacetryProto::Mesh &m) {
                // The grid has no tangents, so these three are the whole buffer; each is the
                // position (2, 2, 0) of vertex 8.
                for (int i = 0; i < 3; ++i)
                    *m.mutable_tangent_buffer()->add_vertex() = m.vertex_buffer().vertex(8);
            },
            4,
            [](const Mesh &mesh) {
                // A partly filled buffer still switches tangents on for the mesh; the vertices it
                // does not reach read as zero.
                ASSERT_TRUE(mesh.hasVertexTangents());
                EXPECT_EQ(mesh.vertexTangent(2), Vec3(2.0f, 2.0f, 0.0f));
                EXPECT_EQ(mesh.vertexTangent(3), Vec3(0.0f, 0.0f, 0.0f));
            }},
        {"more UVs than corners",
            [](FacetryProto::Mesh &m) {
                *m.mutable_face(0)->add_uv_coord() = m.face(0).uv_coord(0);
            },
            4,
            [](const Mesh &mesh) {
                // Five UVs for four corners cannot be matched up, so the face gets none of them.
                // Vertex 4 is a useful probe since its proper UV, (0.5, 0.5), is not zero; the
                // next line shows that the neighbouring face keeps its own.
                EXPECT_EQ(mesh.vertexTexCoord(4, 0), Vec3(0.0f, 0.0f, 0.0f));
                EXPECT_EQ(mesh.vertexTexCoord(4, 1), Vec3(0.5f, 0.5f, 0.0f));
            }},
        {"fewer UVs than corners",
            [](FacetryProto::Mesh &m) { m.mutable_face(0)->mutable_uv_coord()->RemoveLast(); }, 4,
            [](const Mesh &mesh) { EXPECT_EQ(mesh.vertexTexCoord(4, 0), Vec3(0.0f, 0.0f, 0.0f)); }},
        {"more creases than edges",
            [](FacetryProto::Mesh &m) {
                // The grid stores no creases, so the message ends up with 20 flags for 12 edges,
                // and the last 8 have no edge to go to.
                for (int i = 0; i < 20; ++i)
                    m.mutable_edge_prop()->add_edgesharpness(true);
            },
            4,
            [](const Mesh &mesh) {
                ASSERT_TRUE(mesh.hasEdgeSharpnessParameter());
                EXPECT_TRUE(mesh.edgeSharpness(11));
            }},
        {"more ids than elements",
            [](FacetryProto::Mesh &m) {
                // Appended behind the proper ids, which therefore keep their places at the front
                // of the lists.
                for (int i = 0; i < 50; ++i) {
                    m.mutable_vertexdyn_prop()->add_idx(1000 + i);
                    m.mutable_edgedyn_prop()->add_idx(2000 + i);
                    m.mutable_facedyn_prop()->add_idx(3000 + i);
                }
            },
            4,
            [](const Mesh &mesh) {
                EXPECT_EQ(rawVertexId(mesh, 8), 8);
                EXPECT_EQ(rawEdgeId(mesh, 11), 20);
                EXPECT_EQ(rawFaceId(mesh, 3), 24);
            }},
        {"absurd material and texture ids",
            [](FacetryProto::Mesh &m) {
                m.mutable_face(0)->set_material_id(INT_MAX);
                // Faces 1 and 3 had material 1 and texture 1 before, so the expected 0 and -1 show
                // the fallback at work.
                m.mutable_face(1)->set_material_id(-7);
                m.mutable_face(2)->set_texture_id(INT_MAX);
                m.mutable_face(3)->set_texture_id(-9);
            },
            4,
            [](const Mesh &mesh) {
                EXPECT_EQ(mesh.materialId(0), 0);
                EXPECT_EQ(mesh.materialId(1), 0);
                EXPECT_EQ(mesh.textureId(2), -1);
                EXPECT_EQ(mesh.textureId(3), -1);
            }},
        {"absurd material and texture counts",
            [](FacetryProto::Mesh &m) {
                // A count outside the accepted range is dropped, not clamped: the mesh ends up
                // with one material and no textures, as if the fields were absent.
                m.set_materials_num(-3);
                m.set_textures_num(INT_MAX);
            },
            4,
            [](const Mesh &mesh) {
                EXPECT_EQ(mesh.materialsNum(), 1);
                EXPECT_EQ(mesh.texturesNum(), 0);
            }},
        {"id counter below the stored ids", [](FacetryProto::Mesh &m) { m.set_dynbase(3); }, 4,
            [](const Mesh &mesh) { EXPECT_EQ(mesh.dynid(), 25); }},
        {"no buffers at all",
            [](FacetryProto::Mesh &m) {
                // Without vertices each corner index points outside, so no face is left, yet the
                // read still succeeds with an empty mesh.
                m.clear_vertex_buffer();
                m.clear_normal_buffer();
            },
            0, [](const Mesh &mesh) { EXPECT_EQ(mesh.vertexCount(), 0); }},
        {"unspoiled", [](FacetryProto::Mesh &) {}, 4, noCheck},
    };

    const SharedPointer<Mesh> grid = quadGrid();
    // With ids issued, a face that was given its neighbour's data shows by its id.
    issueAllIds(*grid);
    const FacetryProto::Mesh original = written(grid);
    for (const HostileMeshCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so nothing carries over to the next one.
        FacetryProto::Mesh message = original;
        c.spoil(message);
        const SharedPointer<Mesh> read = MeshSerializer().read(&message);
        // Fatal for the whole test: the next lines dereference the mesh. The remaining cases are
        // then not run.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->faceCount(), c.expectedFaces);
        c.check(*read);
    }
}
