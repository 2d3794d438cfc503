// The faces appended last to a mesh taken out in one piece and put back (MeshRecords::
// AppendedPatch): taking out leaves the kernel exactly as deleting the faces one by one and
// collecting garbage does, putting back exactly as it was, round after round, for a fan of new
// triangles around a new vertex, a face whose edges are all kept and a quadrilateral with three
// kept edges in a row; what it refuses it leaves alone (something deleted, counts that do not fit,
// a patch with a gap, a corner left with two gaps, a corner without an id, a property of an
// unknown type); it puts back only onto the mesh as taking out left it; the edge records it gives
// are those appendFaceEdges gives for the faces.

#include "FacetryMeshRecords.h"

#include "FacetryMeshImpl.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace Facetry;
using namespace Facetry::MeshRecords;
using namespace CommandTest;

namespace {

// What a test appended to a mesh.
struct Appended
{
    std::size_t vertices = 0;
    std::size_t edges = 0;
    std::size_t faces = 0;
};

// Corner coordinates, material and texture ids, flags, a tangent and a crease here and there,
// stored normals.
void decorate(Mesh &mesh, int firstFace, int firstVertex, int firstEdge)
{
    for (int f = firstFace; f < mesh.faceCount(); ++f) {
        mesh.setMaterialId(f, f % 3);
        mesh.setTextureId(f, f % 4 - 1);
        mesh.setFaceNormal(FaceHandle(f), Vec3(0.01f * float(f), 0.0f, 1.0f));
        const FaceT<VertexHandle> face = mesh.face(f);
        for (int c = 0; c < face.vertexCount(); ++c) {
            const Vec3 p = mesh.vertex(face.v(c));
            mesh.setVertexTexCoord(
                face.v(c).idx(), f, Vec3(0.1f * p.x() + 0.01f * float(f), 0.1f * p.y(), 0.0f));
        }
        StatusInfo status = mesh.faceStatus(f);
        status.setSelected(f % 3 == 0);
        mesh.setFaceStatus(f, status);
    }
    for (int v = firstVertex; v < mesh.vertexCount(); ++v) {
        mesh.setVertexNormal(VertexHandle(v), Vec3(0.0f, 0.01f * float(v), 1.0f));
        if (v % 2 == 0)
            mesh.setVertexTangent(v, Vec3(1.0f, 0.0f, 0.01f * float(v)));
        StatusInfo status = mesh.vertexStatus(v);
        status.change(StatusInfo::Feature, v % 3 == 0);
        mesh.setVertexStatus(v, status);
    }
    for (int e = firstEdge; e < mesh.edgeCount(); ++e) {
        if (e % 3 == 0)
            mesh.setEdgeSharpness(e, true);
        StatusInfo status = mesh.edgeStatus(e);
        status.setSelected(e % 2 == 0);
        mesh.setEdgeStatus(e, status);
    }
}

// A columns x rows grid of unit quads, vertex (rows + 1) ... numbered y * (columns + 1) + x,
// without the quads `skip` answers true for.
SharedPointer<Mesh> grid(int columns, int rows, const std::function<bool(int, int)> &skip)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x)
            mesh->addVertex(Vec3(float(x), float(y), 0.05f * float(x * y)));
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            if (skip(x, y))
                continue;
            const int v = y * (columns + 1) + x;
            mesh->addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + columns + 2),
                VertexHandle(v + columns + 1)});
        }
    }
    decorate(*mesh, 0, 0, 0);
    return mesh;
}

// A 4 x 4 grid without its centre 2 x 2 block: a hole of eight corners around the centre
// vertex 12, which keeps no face.
SharedPointer<Mesh> gridWithHole()
{
    return grid(4, 4, [](int x, int y) { return x >= 1 && x < 3 && y >= 1 && y < 3; });
}

// The corners of the grid's hole, counter-clockwise seen from +z.
const std::vector<int> holeCorners = {6, 7, 8, 13, 18, 17, 16, 11};

// Adds the faces as the mesh adds them and gives every element added its data and an id.
Appended append(
    Mesh &mesh, const std::vector<Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    const int vertices = mesh.vertexCount();
    const int edges = mesh.edgeCount();
    const int firstFace = mesh.faceCount();
    for (const Vec3 &p : points)
        mesh.addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<VertexHandle> corners;
        for (int v : face)
            corners.push_back(VertexHandle(v));
        EXPECT_TRUE(mesh.addFace(corners).isValid());
    }
    decorate(mesh, firstFace, vertices, edges);
    giveIds(mesh, true);
    Appended appended;
    appended.vertices = std::size_t(mesh.vertexCount() - vertices);
    appended.edges = std::size_t(mesh.edgeCount() - edges);
    appended.faces = std::size_t(mesh.faceCount() - firstFace);
    return appended;
}

// The hole of the grid closed by triangles around a new vertex above its centre, all but the
// one at `leaveOut` (-1: none).
Appended appendFan(Mesh &mesh, int leaveOut = -1)
{
    const int centre = mesh.vertexCount();
    std::vector<std::vector<int>> faces;
    for (int i = 0; i < int(holeCorners.size()); ++i) {
        if (i != leaveOut)
            faces.push_back({holeCorners[std::size_t(i)],
                holeCorners[std::size_t(i + 1) % holeCorners.size()], centre});
    }
    return append(mesh, {Vec3(2.0f, 2.0f, 0.5f)}, faces);
}

// What deleting the last faces one by one, from the last back, with the vertices they leave
// without faces, and collecting garbage leaves of a copy of the mesh.
Mesh deletedOneByOne(const Mesh &mesh, std::size_t faces)
{
    Mesh copy(mesh);
    for (int f = copy.faceCount() - 1; f >= copy.faceCount() - int(faces); --f)
        copy.deleteFace(FaceHandle(f), true);
    copy.collectGarbage();
    return copy;
}

// Takes the appended elements out and puts them back three times, comparing each state.
void expectExactRounds(Mesh &mesh, const Appended &appended)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Mesh before(mesh);
        Mesh expected = deletedOneByOne(mesh, appended.faces);
        AppendedPatch patch;
        ASSERT_TRUE(patch.takeOut(mesh, appended.faces, appended.edges, appended.vertices));
        EXPECT_FALSE(patch.empty());
        EXPECT_EQ(kernelDifference(expected, mesh), "");
        ASSERT_TRUE(patch.canPutBack(mesh));
        patch.putBack(mesh);
        EXPECT_TRUE(patch.empty());
        EXPECT_EQ(kernelDifference(before, mesh), "");
    }
}

TEST(AppendedPatch, FanAroundANewVertexComesOutAndBackExactly)
{
    const SharedPointer<Mesh> mesh = gridWithHole();
    const Appended appended = appendFan(*mesh);
    ASSERT_EQ(appended.vertices, 1u);
    ASSERT_EQ(appended.edges, 8u);
    ASSERT_EQ(appended.faces, 8u);
    expectExactRounds(*mesh, appended);
}

// A face on kept edges only (no halfedge taken out reaches it), and a quadrilateral with three
// kept edges in a row beside a triangle.
TEST(AppendedPatch, FacesOnKeptEdgesComeOutAndBackExactly)
{
    {
        SCOPED_TRACE("square on four kept edges");
        const SharedPointer<Mesh> mesh = grid(3, 3, [](int x, int y) { return x == 1 && y == 1; });
        giveIds(*mesh, true);
        const Appended appended = append(*mesh, {}, {{5, 6, 10, 9}});
        ASSERT_EQ(appended.edges, 0u);
        expectExactRounds(*mesh, appended);
    }
    {
        SCOPED_TRACE("a quadrilateral and a triangle in a pentagon");
        // Five quads round a pentagonal hole (corners 0 to 4).
        SharedPointer<Mesh> mesh(new Mesh);
        for (int ring = 0; ring < 2; ++ring) {
            for (int i = 0; i < 5; ++i) {
                const float angle = 6.2831853f * float(i) / 5.0f;
                const float radius = 1.0f + float(ring);
                mesh->addVertex(Vec3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
            }
        }
        for (int i = 0; i < 5; ++i) {
            const int j = (i + 1) % 5;
            mesh->addFace(
                {VertexHandle(i), VertexHandle(j), VertexHandle(j + 5), VertexHandle(i + 5)});
        }
        decorate(*mesh, 0, 0, 0);
        giveIds(*mesh, true);
        const Appended appended = append(*mesh, {}, {{3, 2, 1, 0}, {0, 4, 3}});
        ASSERT_EQ(appended.faces, 2u);
        ASSERT_EQ(appended.edges, 1u);
        expectExactRounds(*mesh, appended);
    }
}

// Each refusal leaves the mesh and the record as they were.
TEST(AppendedPatch, RefusesWhatItCannotTakeOutExactlyAndChangesNothing)
{
    struct Case
    {
        const char *name;
        // Changes the mesh with its fan (and the counts) before the attempt.
        std::function<void(Mesh &, Appended &)> change;
    };
    const std::vector<Case> cases = {
        {"a face marked deleted",
            [](Mesh &mesh, Appended &) { mesh.deleteFace(FaceHandle(0), false); }},
        {"an edge too many", [](Mesh &, Appended &a) { ++a.edges; }},
        {"an edge too few", [](Mesh &, Appended &a) { --a.edges; }},
        {"a vertex too many", [](Mesh &, Appended &a) { ++a.vertices; }},
        {"a vertex too few", [](Mesh &, Appended &a) { --a.vertices; }},
        {"a face too many", [](Mesh &, Appended &a) { ++a.faces; }},
        {"a vertex without faces after the patch",
            [](Mesh &mesh, Appended &a) {
                mesh.addVertex(Vec3(9.0f, 9.0f, 9.0f));
                giveIds(mesh, false);
                ++a.vertices;
            }},
        {"a corner without an id",
            [](Mesh &mesh, Appended &) { mesh.resetDynHandle(VertexHandle(holeCorners[2])); }},
        // A type the record does not hold per element (the mesh keeps one value of it).
        {"a vertex property of a type the record does not hold",
            [](Mesh &mesh, Appended &) {
                OpenMesh::VPropHandleT<MeshTextureData> counts;
                mesh.getMeshData().data().add_property(counts, "counts");
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SharedPointer<Mesh> mesh = gridWithHole();
        Appended appended = appendFan(*mesh);
        c.change(*mesh, appended);
        Mesh before(*mesh);
        AppendedPatch patch;
        EXPECT_FALSE(patch.takeOut(*mesh, appended.faces, appended.edges, appended.vertices));
        EXPECT_TRUE(patch.empty());
        EXPECT_FALSE(patch.canPutBack(*mesh));
        EXPECT_EQ(kernelDifference(before, *mesh), "");
    }

    {
        SCOPED_TRACE("a gap in the patch");
        const SharedPointer<Mesh> mesh = gridWithHole();
        const Appended appended = appendFan(*mesh, 3);
        Mesh before(*mesh);
        AppendedPatch patch;
        EXPECT_FALSE(patch.takeOut(*mesh, appended.faces, appended.edges, appended.vertices));
        EXPECT_EQ(kernelDifference(before, *mesh), "");
    }
    {
        // The centre quad's hole and the outer border meet at vertex 5, where the corner quad
        // is missing: with the centre closed again, vertex 5 would have two gaps.
        SCOPED_TRACE("a corner left with two gaps");
        const SharedPointer<Mesh> mesh
            = grid(3, 3, [](int x, int y) { return (x == 1 && y == 1) || (x == 0 && y == 0); });
        giveIds(*mesh, true);
        const Appended appended = append(*mesh, {}, {{5, 6, 10, 9}});
        ASSERT_EQ(appended.faces, 1u);
        Mesh before(*mesh);
        AppendedPatch patch;
        EXPECT_FALSE(patch.takeOut(*mesh, appended.faces, appended.edges, appended.vertices));
        EXPECT_EQ(kernelDifference(before, *mesh), "");
    }
}

TEST(AppendedPatch, PutsBackOnlyOntoTheMeshAsTakingOutLeftIt)
{
    const std::vector<std::pair<const char *, std::function<bool(Mesh &, AppendedPatch &)>>> cases
        = {
            {"another mesh object",
                [](Mesh &mesh, AppendedPatch &patch) {
                    Mesh copy(mesh);
                    return patch.canPutBack(copy);
                }},
            {"a vertex moved and moved back",
                [](Mesh &mesh, AppendedPatch &patch) {
                    const Vec3 p = mesh.vertex(VertexHandle(0));
                    mesh.setVertex(VertexHandle(0), p + Vec3(1.0f, 0.0f, 0.0f));
                    mesh.setVertex(VertexHandle(0), p);
                    return patch.canPutBack(mesh);
                }},
            {"contents swapped and swapped back",
                [](Mesh &mesh, AppendedPatch &patch) {
                    Mesh other;
                    mesh.swap(other);
                    mesh.swap(other);
                    return patch.canPutBack(mesh);
                }},
            {"a property added",
                [](Mesh &mesh, AppendedPatch &patch) {
                    OpenMesh::FPropHandleT<float> weights;
                    mesh.getMeshData().data().add_property(weights, "weights");
                    return patch.canPutBack(mesh);
                }},
            {"nothing", [](Mesh &mesh, AppendedPatch &patch) { return !patch.canPutBack(mesh); }},
        };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        const SharedPointer<Mesh> mesh = gridWithHole();
        const Appended appended = appendFan(*mesh);
        AppendedPatch patch;
        ASSERT_TRUE(patch.takeOut(*mesh, appended.faces, appended.edges, appended.vertices));
        EXPECT_FALSE(c.second(*mesh, patch));
    }
}

TEST(AppendedPatch, EdgeRecordsAreThoseOfTheFacesTakenOut)
{
    const SharedPointer<Mesh> mesh = gridWithHole();
    const Appended appended = appendFan(*mesh);
    std::vector<MeshRecords::EdgeRecord> expected;
    for (int f = mesh->faceCount() - 1; f >= mesh->faceCount() - int(appended.faces); --f)
        appendFaceEdges(*mesh, FaceHandle(f), expected);
    AppendedPatch patch;
    ASSERT_TRUE(patch.takeOut(*mesh, appended.faces, appended.edges, appended.vertices));
    std::vector<MeshRecords::EdgeRecord> records;
    patch.appendEdgeRecords(records);
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].from.idx(), expected[i].from.idx()) << i;
        EXPECT_EQ(records[i].to.idx(), expected[i].to.idx()) << i;
        EXPECT_EQ(records[i].id.idx(), expected[i].id.idx()) << i;
        EXPECT_EQ(records[i].status, expected[i].status) << i;
        EXPECT_EQ(records[i].crease, expected[i].crease) << i;
    }
    // The fan's data reach the records: creases and flags on edges of both kinds.
    bool crease = false;
    bool flagged = false;
    for (const MeshRecords::EdgeRecord &record : expected) {
        crease = crease || record.crease;
        flagged = flagged || record.status != 0;
    }
    EXPECT_TRUE(crease);
    EXPECT_TRUE(flagged);
}

} // namespace

// A face marked deleted but not yet collected (a selection can still name it) has no edges to
// record: its deletion linked its halfedges into the border around it, so a walk from it runs
// over other faces' edges (six here for a triangle) or never ends, as a local remesh of such a
// selection did, filling memory. Of three triangles 0 1 2, 0 2 3 and 1 4 2, the first is deleted
// (with and without its lone vertices); the others still give their three edges each.
TEST(FaceEdgeRecords, NoneForAFaceMarkedDeleted)
{
    for (const bool deleteIsolated : {false, true}) {
        SCOPED_TRACE(deleteIsolated ? "lone vertices deleted" : "lone vertices kept");
        SharedPointer<Mesh> mesh(new Mesh);
        for (const Vec3 &p :
            {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(2, 0, 0)})
            mesh->addVertex(p);
        mesh->addFace({VertexHandle(0), VertexHandle(1), VertexHandle(2)});
        mesh->addFace({VertexHandle(0), VertexHandle(2), VertexHandle(3)});
        mesh->addFace({VertexHandle(1), VertexHandle(4), VertexHandle(2)});
        mesh->deleteFace(FaceHandle(0), deleteIsolated);
        const struct
        {
            int face;
            std::size_t records;
        } cases[] = {{0, 0}, {1, 3}, {2, 3}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.face);
            std::vector<MeshRecords::EdgeRecord> records;
            appendFaceEdges(*mesh, FaceHandle(c.face), records);
            EXPECT_EQ(records.size(), c.records);
        }
    }
}
