// Adding and deleting single mesh elements: exact undo by ids and snapshots (materials, textures
// and UVs included), the user's isolated vertices left alone, and commands whose elements no
// longer resolve.

#include "FacetryAttributeCommands.h"
#include "FacetryElementCommands.h"
#include "FacetryTriangulateCmd.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

using namespace Facetry;
using namespace CommandTest;

namespace {

// A vertex added outside the history, with its id issued.
VertexHandle addLooseVertex(Mesh &mesh, const Vec3 &position)
{
    const VertexHandle vertex = mesh.addVertex(position);
    // Ids are issued on demand, and storedId reads them without issuing any, so the vertex needs
    // its id before a test can look it up or compare it.
    mesh.vertexDynHandle(vertex);
    return vertex;
}

// Takes the description by value, so the caller's copy stays whole. The live count drops once per
// id whether or not the id was found, so each id must be present and listed once.
MeshDescription withoutVertices(MeshDescription d, const std::vector<std::int64_t> &ids)
{
    for (std::int64_t id : ids) {
        d.vertices.erase(id);
        --d.liveVertices;
    }
    return d;
}

// Goes through the id because a plain handle is an index, which garbage collection or an undo and
// redo can make stale. Callers check isValid() before using the result.
FaceHandle faceWithId(const Mesh &mesh, std::int64_t id)
{
    return mesh.getFaceHandle(FaceDynHandle(id));
}

VertexHandle vertexWithId(const Mesh &mesh, std::int64_t id)
{
    return mesh.getVertexHandle(VertexDynHandle(id));
}

// Serves both as id and as index: makeGrid issues ids to the vertices first, in index order, so
// vertex 9 has id 9.
const std::int64_t userVertex = 9;

} // namespace

TEST(AddVertexCmd, UndoRemovesOnlyItsOwnVertex)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new AddVertexCmd(mesh, Vec3(3.0f, 3.0f, 3.0f), "Add Vertex"), nullptr);
    const MeshDescription first = describe(*mesh);
    manager.execute(new AddVertexCmd(mesh, Vec3(4.0f, 4.0f, 4.0f), "Add Vertex"), nullptr);
    const MeshDescription both = describe(*mesh);
    // The grid's ten vertices, the user's included, plus the two added ones.
    ASSERT_EQ(12, both.liveVertices);

    // The first command's vertex and the user's vertex have no faces either; they stay.
    manager.undo(nullptr);
    EXPECT_EQ("", difference(first, describe(*mesh)));
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));

    // Descriptions are keyed by id, so these comparisons pass only if redo gives each vertex the
    // id it had after execute, not a new one.
    manager.redo(nullptr);
    EXPECT_EQ("", difference(first, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(both, describe(*mesh)));
}

TEST(AddVertexCmd, LaterCommandsFindTheRecreatedVertexAcrossGarbageCollection)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new AddVertexCmd(mesh, Vec3(3.0f, 3.0f, 3.0f), "Add Vertex"), nullptr);
    // The new vertex takes the last index, 10, after the grid's 0 to 9. This handle holds only
    // until the mesh is compacted, so the id is read right away.
    const VertexHandle added(mesh->vertexCount() - 1);
    const std::int64_t addedId = storedId(*mesh, added);
    manager.execute(new SetVertexCmd(mesh, added, Vec3(6.0f, 6.0f, 6.0f), "Set Vertex"), nullptr);
    // Removes vertex 0 and compacts the mesh: the added vertex moves to another index.
    manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, true, "Delete Face"), nullptr);
    const MeshDescription final = describe(*mesh);

    // The manager returns false when no step is left, so each loop runs through all three
    // commands.
    while (manager.undo(nullptr)) { }
    EXPECT_EQ("", difference(original, describe(*mesh)));
    while (manager.redo(nullptr)) { }
    EXPECT_EQ("", difference(final, describe(*mesh)));
    // Redo of the first command creates the vertex again at (3, 3, 3). Finding it at (6, 6, 6)
    // shows that the redo of SetVertexCmd reached that new vertex through its id and not through
    // the old index.
    EXPECT_EQ(Vec3(6.0f, 6.0f, 6.0f), mesh->vertex(vertexWithId(*mesh, addedId)));
}

TEST(AddFaceCmd, UndoRemovesTheCornersItLeftWithoutFacesAndRedoRestoresThem)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const VertexHandle a = addLooseVertex(*mesh, Vec3(3.0f, 0.0f, 0.0f));
    const VertexHandle b = addLooseVertex(*mesh, Vec3(4.0f, 0.0f, 0.0f));
    const VertexHandle c = addLooseVertex(*mesh, Vec3(3.0f, 1.0f, 0.0f));
    // Read before the command runs, because undo removes these vertices and the handles a, b and c
    // then no longer refer to them.
    const std::vector<std::int64_t> cornerIds
        = {storedId(*mesh, a), storedId(*mesh, b), storedId(*mesh, c)};
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    manager.execute(new AddFaceCmd(mesh, {a, b, c}, true, "Create Face", nullptr, 0, 0), nullptr);
    const MeshDescription executed = describe(*mesh);
    ASSERT_EQ(5, executed.liveFaces);

    // The second round repeats the steps on elements that redo created, so a record that still
    // pointed at the first ones would show up here.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        manager.undo(nullptr);
        // The three corners go with the face; the user's isolated vertex stays.
        const MeshDescription undone = describe(*mesh);
        // Undo does not lead back to the original state: the corners had no faces before the
        // command either, yet they leave with the face. The expected state is therefore the
        // original less three vertices.
        EXPECT_EQ("", difference(withoutVertices(original, cornerIds), undone));
        EXPECT_EQ(1u, undone.vertices.count(userVertex));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(executed, describe(*mesh)));
    }
    // These counts include elements that are marked deleted but still stored, which describe()
    // skips. Exactly 10 + 3 vertices and 4 + 1 faces means the cycles left no such remains.
    EXPECT_EQ(13, mesh->vertexCount());
    EXPECT_EQ(5, mesh->faceCount());
}

TEST(AddFaceCmd, CornerCoordinatesFollowTheirVerticesWhenTheFaceIsTurned)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const VertexHandle a = addLooseVertex(*mesh, Vec3(3.0f, 0.0f, 0.0f));
    const VertexHandle b = addLooseVertex(*mesh, Vec3(3.0f, 1.0f, 0.0f));
    // Against the winding of grid face 1, which already runs from vertex 2 to vertex 5.
    const std::vector<VertexHandle> given = {VertexHandle(5), b, a, VertexHandle(2)};
    std::vector<std::int64_t> givenIds;
    for (const VertexHandle &vertex : given)
        givenIds.push_back(storedId(*mesh, vertex));
    const std::vector<Vec3> uvs = {Vec3(0.5f, 0.6f, 0.0f), Vec3(0.7f, 0.8f, 0.0f),
        Vec3(0.9f, 0.1f, 0.0f), Vec3(0.2f, 0.3f, 0.0f)};

    CommandManager manager(100);
    // Face 1 has the corners 1, 2, 5, 4 and so uses the edge from 2 to 5. The given loop 5, b, a,
    // 2 closes from 2 to 5 as well, and two faces cannot use an edge in the same direction, so the
    // command has to reverse the loop. The last two arguments are the texture and the material.
    manager.execute(new AddFaceCmd(mesh, given, true, "Edge Glue", &uvs, 1, 2), nullptr);
    const FaceHandle added(mesh->faceCount() - 1);
    const std::int64_t faceId = storedId(*mesh, added);

    // Finds the face and its corners by id each time, so the same check works on the face from
    // execute and on the one redo creates.
    auto checkFace = [&] {
        const FaceHandle face = faceWithId(*mesh, faceId);
        ASSERT_TRUE(face.isValid());
        // Turned: the corners run 2, a, b, 5.
        const FaceT<VertexHandle> corners = mesh->face(face);
        ASSERT_EQ(4, corners.vertexCount());
        for (int i = 0; i < 4; ++i) {
            // The loop may start at any corner, so only the order is tested: after vertex 2
            // (givenIds[3]) must come a (givenIds[2]). In the unturned loop vertex 5 would follow.
            if (storedId(*mesh, corners.v(i)) == givenIds[3]) {
                EXPECT_EQ(givenIds[2], storedId(*mesh, corners.v((i + 1) % 4)));
            }
        }
        // Coordinates are matched by vertex, not by position in the loop. Vertex 5 was given first
        // with (0.5, 0.6) and must keep that value although it now comes last in the run 2, a, b,
        // 5.
        for (size_t i = 0; i < given.size(); ++i) {
            const VertexHandle vertex = vertexWithId(*mesh, givenIds[i]);
            EXPECT_EQ(uvs[i], mesh->vertexTexCoord(vertex.idx(), face.idx())) << "corner " << i;
        }
        EXPECT_EQ(1, mesh->textureId(face.idx()));
        EXPECT_EQ(2, mesh->materialId(face.idx()));
    };
    checkFace();
    const MeshDescription executed = describe(*mesh);

    manager.undo(nullptr);
    // Of the 12 vertices a and b go with the face, while 2 and 5 stay because grid faces still use
    // them.
    EXPECT_EQ(10, describe(*mesh).liveVertices);
    manager.redo(nullptr);
    checkFace();
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(AddFaceCmd, CoordinatesAreSetOnlyWhenThereIsOnePerCorner)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const VertexHandle a = addLooseVertex(*mesh, Vec3(3.0f, 0.0f, 0.0f));
    const VertexHandle b = addLooseVertex(*mesh, Vec3(3.0f, 1.0f, 0.0f));
    // Three coordinates for a face of four corners: the command must ignore the whole list instead
    // of filling the first three corners.
    const std::vector<Vec3> uvs(3, Vec3(0.5f, 0.5f, 0.0f));

    CommandManager manager(100);
    // This loop closes from 5 to 2, against face 1's direction on that edge, so it fits the grid
    // without being turned.
    manager.execute(new AddFaceCmd(mesh, {VertexHandle(2), a, b, VertexHandle(5)}, false,
                        "Create Face", &uvs, 4, 5),
        nullptr);
    const std::int64_t faceId = storedId(*mesh, FaceHandle(mesh->faceCount() - 1));
    // The second pass makes the same checks on the face that undo and redo brought back.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const FaceHandle face = faceWithId(*mesh, faceId);
        ASSERT_TRUE(face.isValid());
        const MeshDescription d = describe(*mesh);
        for (const Vec3 &uv : d.faces.at(faceId).uvs)
            EXPECT_EQ(Vec3(0.0f, 0.0f, 0.0f), uv);
        EXPECT_EQ(4, mesh->textureId(face.idx()));
        EXPECT_EQ(5, mesh->materialId(face.idx()));
        // The counts must cover the highest index in use: material 5 needs six materials and
        // texture 4 needs five textures.
        EXPECT_EQ(6, mesh->materialsNum());
        EXPECT_EQ(5, mesh->texturesNum());
        manager.undo(nullptr);
        manager.redo(nullptr);
    }
}

TEST(AddFaceCmd, FaceNormalIsTheUnitSumOfCornerNormalsOrElseTheGeometricNormal)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char *name;
        Vec3 normals[3];
        bool clockwise;
        Vec3 expected;
    };
    // The corner normals are summed as they are, without scaling each to unit length first. In the
    // first case the sum is (0, 3, 4) with length 5, which gives (0, 0.6, 0.8). A sum that is zero
    // or not finite has no usable direction, so the normal follows from the corner order: (0, 0,
    // 1) here, or (0, 0, -1) when clockwise. In the last case 3e38 + 3e38 exceeds the largest
    // float, about 3.4e38, and becomes infinite.
    const Case cases[] = {
        {"unit sum", {Vec3(0, 0, 2), Vec3(0, 0, 2), Vec3(0, 3, 0)}, false, Vec3(0, 0.6f, 0.8f)},
        {"sum against the winding", {Vec3(0, 0, -1), Vec3(0, 0, -1), Vec3(0, 0, -1)}, false,
            Vec3(0, 0, -1)},
        {"zero sum", {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 0)}, false, Vec3(0, 0, 1)},
        {"zero sum, clockwise corners", {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0)}, true,
            Vec3(0, 0, -1)},
        {"not a number", {Vec3(nan, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1)}, false, Vec3(0, 0, 1)},
        {"infinite", {Vec3(infinity, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, 1)}, false, Vec3(0, 0, 1)},
        {"sum overflows", {Vec3(3e38f, 0, 0), Vec3(3e38f, 0, 0), Vec3(0, 0, 0)}, false,
            Vec3(0, 0, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh(new Mesh);
        std::vector<VertexHandle> corners = {addLooseVertex(*mesh, Vec3(0, 0, 0)),
            addLooseVertex(*mesh, Vec3(1, 0, 0)), addLooseVertex(*mesh, Vec3(0, 1, 0))};
        for (int i = 0; i < 3; ++i)
            mesh->setVertexNormal(corners[static_cast<size_t>(i)], c.normals[i]);
        // Swapping after the normals are set reverses the winding only; each vertex keeps its own
        // normal.
        if (c.clockwise)
            std::swap(corners[1], corners[2]);

        CommandManager manager(100);
        manager.execute(new AddFaceCmd(mesh, corners, true, "Create Face", nullptr, 0, 0), nullptr);
        ASSERT_EQ(1, mesh->faceCount());
        const Vec3 normal = mesh->faceNormal(0);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], normal[i], 1e-6f) << "component " << i;

        // The snapshot keeps the normal through undo and redo.
        manager.undo(nullptr);
        manager.redo(nullptr);
        ASSERT_EQ(1, mesh->faceCount());
        // Compared exactly, not within a tolerance, because the restored normal must be the stored
        // value itself.
        EXPECT_EQ(normal, mesh->faceNormal(0));
    }
}

TEST(DeleteVertexCmd, UndoRestoresTheVertexAndItsFacesWithTheirSurfaceData)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    // Vertex 4 is the centre of the grid and a corner of all four faces, so every face goes with
    // it. The other corners are left without faces but stay, which makes 10 - 1 = 9 vertices.
    manager.execute(new DeleteVertexCmd(mesh, VertexHandle(4), "Delete Vertex"), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(0, executed.liveFaces);
    EXPECT_EQ(9, executed.liveVertices);
    EXPECT_EQ(0u, executed.vertices.count(4));

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(DeleteEdgeCmd, UndoRestoresTheSideFacesTheRemovedEndAndTheEdgeSnapshot)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const EdgeHandle edge = edgeBetween(*mesh, 1, 4);
    // Sharpness and status get values other than the defaults before the mesh is described;
    // otherwise an undo that lost them would go unnoticed.
    mesh->setEdgeSharpness(edge, true);
    mesh->setEdgeStatus(edge, StatusInfo(StatusInfo::Selected));
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    manager.execute(new DeleteEdgeCmd(mesh, edge, true, "Delete Edge"), nullptr);
    const MeshDescription executed = describe(*mesh);
    // Both side faces go; of the two ends only vertex 1 is left without faces.
    EXPECT_EQ(0u, executed.faces.count(10));
    EXPECT_EQ(0u, executed.faces.count(11));
    EXPECT_EQ(2, executed.liveFaces);
    EXPECT_EQ(0u, executed.vertices.count(1));
    // Vertex 0 belonged to face 0 alone and has no faces now either, but it is not an end of the
    // edge, so it stays.
    EXPECT_EQ(1u, executed.vertices.count(0));
    EXPECT_EQ(1u, executed.vertices.count(4));

    manager.undo(nullptr);
    const MeshDescription undone = describe(*mesh);
    EXPECT_EQ("", difference(original, undone));
    // The map is keyed by the ids of the end vertices, which equal their indices in this grid. A
    // missing edge makes at() throw, which fails the test.
    const EdgeRecord &before = original.edges.at({1, 4});
    const EdgeRecord &after = undone.edges.at({1, 4});
    EXPECT_EQ(before.id, after.id);
    EXPECT_EQ(before.status, after.status);
    EXPECT_TRUE(after.sharp);

    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(DeleteEdgeCmd, EdgeOfALoneTriangle)
{
    SharedPointer<Mesh> mesh(new Mesh);
    const VertexHandle a = addLooseVertex(*mesh, Vec3(0, 0, 0));
    const VertexHandle b = addLooseVertex(*mesh, Vec3(1, 0, 0));
    const VertexHandle c = addLooseVertex(*mesh, Vec3(0, 1, 0));
    // Gets id 3, after the triangle's corners 0 to 2.
    addLooseVertex(*mesh, Vec3(5, 5, 5));
    const FaceHandle face = mesh->addFace({a, b, c});
    mesh->setMaterialId(face.idx(), 3);
    mesh->setVertexTexCoord(b.idx(), face.idx(), Vec3(0.25f, 0.5f, 0.0f));
    // Issued before the mesh is described, since faces are compared by id.
    mesh->faceDynHandle(face);
    const EdgeHandle edge = edgeBetween(*mesh, 0, 1);
    // Asking for the dynamic handle issues the edge's id, so the description below already holds
    // it and undo has to bring back that same id.
    const std::int64_t edgeId = mesh->edgeDynHandle(edge).idx();
    const MeshDescription original = describe(*mesh);

    CommandManager manager(100);
    manager.execute(new DeleteEdgeCmd(mesh, edge, true, "Delete Edge"), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(0, executed.liveFaces);
    // The edge's ends go; the third corner and the user's vertex stay.
    EXPECT_EQ(2, executed.liveVertices);
    EXPECT_EQ(1u, executed.vertices.count(2));
    EXPECT_EQ(1u, executed.vertices.count(3));

    manager.undo(nullptr);
    const MeshDescription undone = describe(*mesh);
    EXPECT_EQ("", difference(original, undone));
    EXPECT_EQ(edgeId, undone.edges.at({0, 1}).id);
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(DeleteFaceCmd, SharedCornerIsRemovedAndRestoredOnceAndTheUsersVertexStays)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(
        new DeleteFaceCmd(mesh, {FaceHandle(0), FaceHandle(1)}, true, "Delete Faces"), nullptr);
    const MeshDescription executed = describe(*mesh);
    // Vertices 0, 1 (shared) and 2 are left without faces; the user's vertex had none before.
    EXPECT_EQ(7, executed.liveVertices);
    EXPECT_EQ(0u, executed.vertices.count(1));
    EXPECT_EQ(1u, executed.vertices.count(userVertex));

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(DeleteFaceCmd, AFaceThatIsAlreadyGoneIsNeitherDeletedNorRestored)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    // Built while both faces still exist, so it knows the ids of both, but it runs only after
    // another command has deleted face 0.
    SharedPointer<Command> both(
        new DeleteFaceCmd(mesh, {FaceHandle(0), FaceHandle(1)}, false, "Delete Faces"));

    CommandManager manager(100);
    manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, false, "Delete Face"), nullptr);
    const MeshDescription firstGone = describe(*mesh);
    manager.execute(both, nullptr);
    const MeshDescription executed = describe(*mesh);
    // Of the four faces the first command took face 0, so this one has only face 1 left to delete.
    EXPECT_EQ(2, executed.liveFaces);

    manager.undo(nullptr);
    // Face 0 belongs to the first command's record, so undoing the second must bring back face 1
    // alone. Face 0 returns with the next undo.
    EXPECT_EQ("", difference(firstGone, describe(*mesh)));
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(ElementCommands, DoNothingWhenTheirElementsNoLongerResolve)
{
    using Factory = std::function<Command *(SharedPointer<Mesh>)>;
    struct Case
    {
        const char *name;
        Factory make;
    };
    // No vertex lies here and no normal has this value, so a stray write would show in the
    // comparison.
    const Vec3 p(9.0f, 9.0f, 9.0f);
    const Case cases[] = {
        {"SetVertexCmd",
            [&](SharedPointer<Mesh> m) { return new SetVertexCmd(m, VertexHandle(4), p, ""); }},
        {"SetVertexNormalCmd",
            [&](SharedPointer<Mesh> m) {
                // This and the other factories only build their command on the grid; it runs later
                // on a different mesh.
                return new SetVertexNormalCmd(m, VertexHandle(4), p, "");
            }},
        {"SetVertexTangentCmd",
            [&](SharedPointer<Mesh> m) {
                m->setVertexTangent(VertexHandle(4), Vec3(1, 0, 0));
                return new SetVertexTangentCmd(m, VertexHandle(4), p, "");
            }},
        {"SetVertexStateCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetVertexStateCmd(
                    m, VertexHandle(4), m->vertexState(VertexHandle(5)), "");
            }},
        {"SetVertexStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetVertexStatusCmd(
                    m, VertexHandle(4), StatusInfo(StatusInfo::Selected), "");
            }},
        {"SetFaceNormalCmd",
            [&](SharedPointer<Mesh> m) { return new SetFaceNormalCmd(m, FaceHandle(2), p, ""); }},
        {"SetFaceStateCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetFaceStateCmd(m, FaceHandle(2), m->faceState(FaceHandle(1)), "");
            }},
        {"SetFaceStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetFaceStatusCmd(m, FaceHandle(2), StatusInfo(StatusInfo::Hidden), "");
            }},
        {"SetEdgeStateCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetEdgeStateCmd(m, EdgeHandle(2), m->edgeState(EdgeHandle(1)), "");
            }},
        {"SetEdgeStatusCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetEdgeStatusCmd(m, EdgeHandle(2), StatusInfo(StatusInfo::Locked), "");
            }},
        {"SetEdgeSharpnessCmd",
            [&](SharedPointer<Mesh> m) {
                return new SetEdgeSharpnessCmd(m, EdgeHandle(2), true, "");
            }},
        {"DeleteVertexCmd",
            [&](SharedPointer<Mesh> m) { return new DeleteVertexCmd(m, VertexHandle(1), ""); }},
        {"DeleteEdgeCmd",
            [&](SharedPointer<Mesh> m) {
                // Looked up by its end vertices, so the test does not depend on the index the grid
                // gives this edge.
                return new DeleteEdgeCmd(m, edgeBetween(*m, 0, 1), true, "");
            }},
        {"DeleteFaceCmd",
            [&](SharedPointer<Mesh> m) {
                // Faces 0 and 3 lie diagonally and share only vertex 4.
                return new DeleteFaceCmd(m, {FaceHandle(0), FaceHandle(3)}, true, "");
            }},
        {"AddFaceCmd",
            [&](SharedPointer<Mesh> m) {
                return new AddFaceCmd(m, {VertexHandle(4), VertexHandle(5), VertexHandle(9)}, true,
                    "", nullptr, 0, 0);
            }},
        {"TriangulateFaceCmd",
            [&](SharedPointer<Mesh> m) {
                return new TriangulateFaceCmd(m, {FaceHandle(0), FaceHandle(3)}, "");
            }},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> grid = makeGrid();
        SharedPointer<Command> command(c.make(grid));
        // Taken after the command is built, so that changes a factory makes to the grid are not
        // counted against the command.
        const MeshDescription gridBefore = describe(*grid);

        // A mesh whose ids all lie beyond those of the grid.
        SharedPointer<Mesh> foreign(new Mesh);
        // With ids starting at 0, the triangle would share ids with the grid: DeleteVertexCmd,
        // built for vertex 1, would find vertex b and delete it.
        foreign->setDynid(1000);
        const VertexHandle a = addLooseVertex(*foreign, Vec3(0, 0, 0));
        const VertexHandle b = addLooseVertex(*foreign, Vec3(1, 0, 0));
        const VertexHandle d = addLooseVertex(*foreign, Vec3(0, 1, 0));
        const FaceHandle face = foreign->addFace({a, b, d});
        foreign->faceDynHandle(face);
        // difference() lets an edge gain an id if it had none before. With all ids issued up
        // front, the edges' ids are compared as well.
        for (int e = 0; e < foreign->edgeCount(); ++e)
            foreign->edgeDynHandle(EdgeHandle(e));
        const MeshDescription foreignBefore = describe(*foreign);

        // The command keeps the ids it took from the grid but now looks them up in the other mesh,
        // where none of them exists. Undo and redo must cope with an execute that recorded nothing
        // to reverse.
        command->setMeshPtr(foreign);
        command->execute(nullptr);
        command->undo(nullptr);
        command->redo(nullptr);
        EXPECT_EQ("", difference(foreignBefore, describe(*foreign)));
        // describe() covers live elements only, so an element added and then marked deleted would
        // escape it. The stored counts catch that.
        EXPECT_EQ(3, foreign->vertexCount());
        EXPECT_EQ(1, foreign->faceCount());
        // The grid must not change either, which shows that the command let go of the mesh it was
        // built with.
        EXPECT_EQ("", difference(gridBefore, describe(*grid)));
    }
}
