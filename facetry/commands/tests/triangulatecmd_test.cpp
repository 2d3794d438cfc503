// Face triangulation: triangles that inherit their source face's material, texture and corner
// UVs, exact undo of the source faces, and redo with the triangles' own ids.

#include "FacetryTriangulateCmd.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Every face of `executed` that `original` lacks is a triangle cut from one of the source faces:
// it has that face's material and texture, and each corner the UV it had in that face.
void expectInheritedSurfaceData(const MeshDescription &original, const MeshDescription &executed,
    const std::vector<std::int64_t> &sources)
{
    // Counts the new triangles so that the final check fails when the command added none;
    // otherwise a loop that skipped every face would pass without having tested anything.
    int triangles = 0;
    for (const auto &entry : executed.faces) {
        // The maps are keyed by stored id, so a face that the command left alone keeps its key and
        // is skipped here.
        if (original.faces.count(entry.first))
            continue;
        ++triangles;
        const FaceRecord &triangle = entry.second;
        // The corner loop below reads indices 0 to 2, so the size has to be settled first. A
        // failed ASSERT leaves only this helper; the calling test carries on with its undo and
        // redo checks.
        ASSERT_EQ(3u, triangle.corners.size()) << "face " << entry.first;

        // The triangle has no link to its source, so the source is found by geometry: the listed
        // face whose corners include all three of the triangle's. The last match wins, which is
        // unambiguous as long as no two listed sources share three vertices. Neighbouring grid
        // quads share two at most.
        const FaceRecord *source = nullptr;
        for (std::int64_t id : sources) {
            const FaceRecord &candidate = original.faces.at(id);
            const auto &corners = candidate.corners;
            if (std::all_of(triangle.corners.begin(), triangle.corners.end(), [&](std::int64_t v) {
                    return std::find(corners.begin(), corners.end(), v) != corners.end();
                }))
                source = &candidate;
        }
        ASSERT_NE(nullptr, source) << "face " << entry.first;
        EXPECT_EQ(source->material, triangle.material);
        EXPECT_EQ(source->texture, triangle.texture);
        for (size_t c = 0; c < 3; ++c) {
            // Corners and UVs are parallel arrays, so the position of the vertex in the source's
            // corner list is also the index of its UV. The search cannot miss, because the source
            // was picked for holding all three corners.
            const size_t at = static_cast<size_t>(
                std::find(source->corners.begin(), source->corners.end(), triangle.corners[c])
                - source->corners.begin());
            EXPECT_EQ(source->uvs[at], triangle.uvs[c]) << "face " << entry.first;
        }
    }
    EXPECT_GT(triangles, 0);
}

} // namespace

TEST(TriangulateFaceCmd, OneQuadBecomesTwoTrianglesAndComesBackOnUndo)
{
    SharedPointer<Mesh> mesh = makeGrid();
    // Selected before the snapshot is taken, so the zero status expected of the triangles below
    // shows that they did not copy it from their source.
    mesh->setFaceStatus(FaceHandle(1), StatusInfo(StatusInfo::Selected));
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    RecordingObserver observer;
    manager.execute(new TriangulateFaceCmd(mesh, {FaceHandle(1)}, "Triangulate Face"), &observer);
    const MeshDescription executed = describe(*mesh);

    // Four quads, less the source, plus its two triangles: 4 - 1 + 2 = 5.
    EXPECT_EQ(5, executed.liveFaces);
    EXPECT_EQ(0u, executed.faces.count(11));
    EXPECT_EQ(original.liveVertices, executed.liveVertices);
    // Only the diagonal is new; the quad's four sides are reused by the triangles.
    EXPECT_EQ(original.edges.size() + 1, executed.edges.size());
    expectInheritedSurfaceData(original, executed, {11});
    for (const auto &entry : executed.faces) {
        if (original.faces.count(entry.first))
            continue;
        // The kernel's normal of the planar, counter-clockwise corners; no selection carried.
        EXPECT_EQ(Vec3(0.0f, 0.0f, 1.0f), entry.second.normal);
        EXPECT_EQ(0u, entry.second.status);
    }

    // Must be an ASSERT, since front() and back() on an empty container are undefined.
    ASSERT_FALSE(observer.calls.empty());
    EXPECT_EQ("started", observer.calls.front());
    EXPECT_EQ("completed", observer.calls.back());
    EXPECT_NE(observer.calls.end(),
        std::find(observer.calls.begin(), observer.calls.end(), "status Triangulating..."));

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    // Records are matched by id, so redo has to bring the triangles back under the ids they got
    // from execute, not under fresh ones.
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(TriangulateFaceCmd, EveryFaceOfTheGrid)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(
        new TriangulateFaceCmd(
            mesh, {FaceHandle(0), FaceHandle(1), FaceHandle(2), FaceHandle(3)}, "Triangulate Face"),
        nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(8, executed.liveFaces);
    // Handles 0 to 3 of the fixture carry the stored ids 10 to 13.
    expectInheritedSurfaceData(original, executed, {10, 11, 12, 13});

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
    // A second undo shows that redo leaves the command able to remove the triangles again.
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
}

TEST(TriangulateFaceCmd, QuadWhoseFirstDiagonalIsTakenIsSplitAlongTheOther)
{
    // A closed pillow: the quad ABCD and, on its other side, the triangles DCA and ACB, which
    // share the quad's diagonal A-C. Triangles along A-C would give that edge a third face; those
    // along B-D close the pillow into a tetrahedron.
    SharedPointer<Mesh> mesh(new Mesh);
    const VertexHandle a = mesh->addVertex(Vec3(0, 0, 0));
    const VertexHandle b = mesh->addVertex(Vec3(1, 0, 0.5f));
    const VertexHandle c = mesh->addVertex(Vec3(1, 1, 0));
    const VertexHandle d = mesh->addVertex(Vec3(0, 1, 0.5f));
    const FaceHandle quad = mesh->addFace({a, b, c, d});
    // Both triangles run along the quad's sides in the opposite direction (the quad has C to D,
    // this one D to C), and they run along A-C in opposite directions too. Every edge therefore
    // already has its two faces before the command runs.
    ASSERT_TRUE(mesh->addFace({d, c, a}).isValid());
    ASSERT_TRUE(mesh->addFace({a, c, b}).isValid());
    mesh->setMaterialId(quad.idx(), 2);
    mesh->setTextureId(quad.idx(), 1);
    const FaceT<VertexHandle> corners = mesh->face(quad);
    // U is 0, 0.25, 0.5 and 0.75 round the quad, so a UV handed to the wrong corner is noticed.
    for (int k = 0; k < corners.vertexCount(); ++k)
        mesh->setVertexTexCoord(corners.v(k).idx(), quad.idx(), Vec3(0.25f * k, 0.5f, 0.0f));
    mesh->updateNormals(true, true);
    // Normals and ids are settled before the snapshot, so that neither shows up as a difference
    // after undo.
    giveIds(*mesh, true);
    const std::int64_t quadId = storedId(*mesh, quad);
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    manager.execute(new TriangulateFaceCmd(mesh, {quad}, "Triangulate Face"), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(4, executed.liveFaces);
    EXPECT_EQ(0u, executed.faces.count(quadId));
    // Five edges (four sides and A-C) become the six of a tetrahedron; B-D is the added one.
    EXPECT_EQ(original.edges.size() + 1, executed.edges.size());
    expectInheritedSurfaceData(original, executed, {quadId});

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(TriangulateFaceCmd, PentagonAndTriangleEachPassOnTheirOwnData)
{
    SharedPointer<Mesh> mesh(new Mesh);
    // The first five points form a convex pentagon, the last three a separate triangle that shares
    // no vertex with it.
    const std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(3, 1, 0), Vec3(1, 2, 0),
        Vec3(-1, 1, 0), Vec3(5, 0, 0), Vec3(6, 0, 0), Vec3(5, 1, 0)};
    std::vector<VertexHandle> vertices;
    for (const Vec3 &p : points)
        vertices.push_back(mesh->addVertex(p));
    const FaceHandle pentagon
        = mesh->addFace({vertices[0], vertices[1], vertices[2], vertices[3], vertices[4]});
    const FaceHandle triangle = mesh->addFace({vertices[5], vertices[6], vertices[7]});
    for (const FaceHandle &face : {pentagon, triangle}) {
        const FaceT<VertexHandle> corners = mesh->face(face);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 p = mesh->vertex(corners.v(c));
            // Adding the face index to U keeps the two faces' ranges apart: the pentagon's corner
            // (3, 1) gets (0.375, 0.125), the triangle's corner (5, 0) gets (1.625, 0). Eighths
            // are exact in floating point, so the helper can compare with equality.
            mesh->setVertexTexCoord(
                corners.v(c).idx(), face.idx(), Vec3(p.x() / 8 + face.idx(), p.y() / 8, 0.0f));
        }
        // The pentagon gets material 2 and texture 0, the triangle 3 and 1, so data taken from the
        // wrong source cannot match.
        mesh->setMaterialId(face.idx(), 2 + face.idx());
        mesh->setTextureId(face.idx(), face.idx());
    }
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(VertexHandle(v));
    const std::int64_t pentagonId = mesh->faceDynHandle(pentagon).idx();
    const std::int64_t triangleId = mesh->faceDynHandle(triangle).idx();
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    manager.execute(
        new TriangulateFaceCmd(mesh, {pentagon, triangle}, "Triangulate Face"), nullptr);
    const MeshDescription executed = describe(*mesh);
    // Three triangles for the pentagon; the triangle is replaced by itself under a new id.
    EXPECT_EQ(4, executed.liveFaces);
    // Because the old id is gone, the replacement counts as a new face and the helper checks its
    // surface data as well.
    EXPECT_EQ(0u, executed.faces.count(triangleId));
    expectInheritedSurfaceData(original, executed, {pentagonId, triangleId});

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(TriangulateFaceCmd, EmptyFaceListChangesNothing)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new TriangulateFaceCmd(mesh, {}, "Triangulate Face"), nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    // Undo and redo are called even though execute had nothing to do; both must leave the mesh as
    // it was.
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
}
