// Face extrusion as a command: exact undo of the extruded faces and of the vertices only they
// used, redo with the ids of execute, several extrusions in one composite, and records that no
// longer resolve.

#include "FacetryExtrusionCommands.h"

#include "FacetryCommand.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Gives every face f the material f % 3, the texture f % 2 - 1, and at its corner (x, y, z) the
// UV (x / 10 + 0.01 f, y / 10 + 0.02 z + 0.03 f); computes the normals and issues an id to every
// vertex and face, so that descriptions compare them. Edges keep no ids: those inside an extruded
// region come back on undo as new edges.
void finish(Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        mesh.setMaterialId(f, f % 3);
        mesh.setTextureId(f, f % 2 - 1);
        const FaceT<VertexHandle> corners = mesh.face(f);
        for (int c = 0; c < corners.vertexCount(); ++c) {
            const Vec3 p = mesh.vertex(corners.v(c));
            mesh.setVertexTexCoord(corners.v(c).idx(), f,
                Vec3(p.x() / 10 + 0.01f * f, p.y() / 10 + 0.02f * p.z() + 0.03f * f, 0.0f));
        }
    }
    mesh.updateNormals(true, true);
    for (int v = 0; v < mesh.vertexCount(); ++v)
        mesh.vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh.faceCount(); ++f)
        mesh.faceDynHandle(FaceHandle(f));
}

// A flat sheet of size x size unit quads in z = 0: vertex (size + 1) * y + x at (x, y, 0), face
// size * y + x counter-clockwise seen from +z.
SharedPointer<Mesh> makeSheet(int size)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int y = 0; y <= size; ++y) {
        for (int x = 0; x <= size; ++x)
            mesh->addVertex(Vec3(float(x), float(y), 0.0f));
    }
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int v = (size + 1) * y + x;
            mesh->addFace({VertexHandle(v), VertexHandle(v + 1), VertexHandle(v + size + 2),
                VertexHandle(v + size + 1)});
        }
    }
    finish(*mesh);
    return mesh;
}

// The unit cube [0, 1]^3 with outward faces; face 1 is the top (z = 1).
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int v = 0; v < 8; ++v) {
        const int x = (v == 1 || v == 2 || v == 5 || v == 6) ? 1 : 0;
        const int y = (v == 2 || v == 3 || v == 6 || v == 7) ? 1 : 0;
        mesh->addVertex(Vec3(float(x), float(y), float(v / 4)));
    }
    const int faces[6][4]
        = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (const auto &face : faces) {
        mesh->addFace({VertexHandle(face[0]), VertexHandle(face[1]), VertexHandle(face[2]),
            VertexHandle(face[3])});
    }
    finish(*mesh);
    return mesh;
}

SharedPointer<Command> extrudeCmd(
    const SharedPointer<Mesh> &mesh, const std::vector<int> &faces, float extrusion, float bevel)
{
    std::vector<FaceHandle> handles;
    for (int face : faces)
        handles.push_back(FaceHandle(face));
    return SharedPointer<Command>(
        new MeshExtrudeCmd(mesh, handles, extrusion, bevel, "Polygonal Extrusion"));
}

// The description with every vertex normal cleared: redo recomputes the normals of the vertices
// around the faces it adds, where execute kept the old ones on the border.
MeshDescription withoutVertexNormals(MeshDescription description)
{
    for (auto &entry : description.vertices)
        entry.second.normal = Vec3(0.0f, 0.0f, 0.0f);
    return description;
}

std::vector<Vec3> livePositions(const Mesh &mesh)
{
    std::vector<Vec3> positions;
    for (int v = 0; v < mesh.vertexCount(); ++v) {
        if (!mesh.vertexStatus(v).deleted())
            positions.push_back(mesh.vertex(v));
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

TEST(MeshExtrudeCmd, CubeQuadComesBackOnUndoAndGoesOutAgainWithItsIdsOnRedo)
{
    SharedPointer<Mesh> mesh = makeCube();
    const MeshDescription original = describe(*mesh);
    const std::int64_t top = storedId(*mesh, FaceHandle(1));

    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(extrudeCmd(mesh, {1}, 1.0f, 0.0f), nullptr));
    const MeshDescription executed = describe(*mesh);
    // 4 lifted vertices; the top goes, 4 walls and the lifted top come.
    EXPECT_EQ(executed.liveVertices, 12);
    EXPECT_EQ(executed.liveFaces, 10);
    EXPECT_EQ(executed.faces.count(top), 0u);

    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(original, describe(*mesh)), "");

    ASSERT_TRUE(manager.redo(nullptr));
    const MeshDescription redone = describe(*mesh);
    EXPECT_EQ(difference(withoutVertexNormals(executed), withoutVertexNormals(redone)), "");
    // The lifted vertices' normals come from the same faces both times.
    for (const auto &entry : executed.vertices) {
        if (original.vertices.count(entry.first))
            continue;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(entry.second.normal[c], redone.vertices.at(entry.first).normal[c], 1e-6f);
    }

    // And back once more: the records hold across a second round.
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(original, describe(*mesh)), "");
}

TEST(MeshExtrudeCmd, UndoRestoresTheVerticesInsideTheRegion)
{
    // The centre 2 x 2 block of a 4 x 4 sheet: vertex (2, 2) and the four inner edges belong to
    // the block alone and go with it (its 9 vertices are lifted); undo brings the vertex back
    // with its id and data, and the edges.
    SharedPointer<Mesh> mesh = makeSheet(4);
    const MeshDescription original = describe(*mesh);
    const std::int64_t centre = storedId(*mesh, VertexHandle(12));

    CommandManager manager(100);
    manager.execute(extrudeCmd(mesh, {5, 6, 9, 10}, 0.5f, 0.1f), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(executed.vertices.count(centre), 0u);
    EXPECT_EQ(executed.liveVertices, 25 - 1 + 9);

    manager.undo(nullptr);
    EXPECT_EQ(difference(original, describe(*mesh)), "");

    manager.redo(nullptr);
    EXPECT_EQ(
        difference(withoutVertexNormals(executed), withoutVertexNormals(describe(*mesh))), "");
}

TEST(MeshExtrudeCmd, CompositeOfOneByOneExtrusionsUndoesInReverse)
{
    // Two neighbouring quads extruded one by one, both commands built before either runs: the
    // centre quad (4 walls) and its right neighbour on the sheet's border (3 walls).
    SharedPointer<Mesh> mesh = makeSheet(3);
    const MeshDescription original = describe(*mesh);

    SharedPointer<CompositeCommand> composite(new CompositeCommand("Polygonal Extrusion"));
    composite->add(extrudeCmd(mesh, {4}, 1.0f, 0.0f));
    composite->add(extrudeCmd(mesh, {5}, 1.0f, 0.0f));
    CommandManager manager(100);
    manager.execute(SharedPointer<Command>(composite.ptr()), nullptr);
    const MeshDescription executed = describe(*mesh);
    // 4 lifted vertices each, the walls and a top each.
    EXPECT_EQ(executed.liveVertices, 16 + 8);
    EXPECT_EQ(executed.liveFaces, 9 - 2 + 5 + 4);

    manager.undo(nullptr);
    EXPECT_EQ(difference(original, describe(*mesh)), "");
    manager.redo(nullptr);
    EXPECT_EQ(
        difference(withoutVertexNormals(executed), withoutVertexNormals(describe(*mesh))), "");
}

TEST(MeshExtrudeCmd, ReplacedPreviewLeavesNoTrace)
{
    // The tool's way of changing parameters: undo the last extrusion, extrude anew.
    SharedPointer<Mesh> mesh = makeSheet(3);
    const FaceDynHandle centre = mesh->faceDynHandle(FaceHandle(4));
    SharedPointer<Mesh> fresh(new Mesh(*mesh));

    CommandManager manager(100);
    manager.execute(extrudeCmd(mesh, {4}, 1.0f, 0.2f), nullptr);
    manager.undo(nullptr);
    const FaceHandle again = mesh->getFaceHandle(centre);
    manager.execute(SharedPointer<Command>(
                        new MeshExtrudeCmd(mesh, {again}, 2.0f, 0.0f, "Polygonal Extrusion")),
        nullptr);

    CommandManager direct(100);
    direct.execute(extrudeCmd(fresh, {4}, 2.0f, 0.0f), nullptr);
    EXPECT_EQ(mesh->vertexCount(), fresh->vertexCount());
    EXPECT_EQ(mesh->faceCount(), fresh->faceCount());
    EXPECT_TRUE(livePositions(*mesh) == livePositions(*fresh));
}

TEST(MeshExtrudeCmd, LooseVerticesGoOnExecuteAndRedoButNotOnUndo)
{
    // The support grid's vertex 9 has no face; face 3 is the top right quad.
    SharedPointer<Mesh> mesh = makeGrid();
    const std::int64_t loose = storedId(*mesh, VertexHandle(9));
    const std::int64_t extruded = storedId(*mesh, FaceHandle(3));

    CommandManager manager(100);
    manager.execute(extrudeCmd(mesh, {3}, 1.0f, 0.0f), nullptr);
    EXPECT_EQ(describe(*mesh).vertices.count(loose), 0u);

    // Another loose vertex appears; undo leaves it and brings back the one execute swept, redo
    // sweeps both.
    const VertexHandle added = mesh->addVertex(Vec3(7, 7, 7));
    const std::int64_t addedId = mesh->vertexDynHandle(added).idx();
    manager.undo(nullptr);
    EXPECT_EQ(describe(*mesh).vertices.count(addedId), 1u);
    EXPECT_EQ(describe(*mesh).vertices.count(loose), 1u);
    // Face 3 is back with its material, texture and corner UVs.
    const MeshDescription undone = describe(*mesh);
    const FaceRecord &face = undone.faces.at(extruded);
    EXPECT_EQ(face.material, 3);
    EXPECT_EQ(face.texture, 2);
    EXPECT_NEAR(face.uvs[0][0], 1 / 4.0f + 0.09f, 1e-6f);

    manager.redo(nullptr);
    EXPECT_EQ(describe(*mesh).vertices.count(addedId), 0u);
    EXPECT_EQ(describe(*mesh).vertices.count(loose), 0u);
}

TEST(MeshExtrudeCmd, FacesThatAreGoneAreSkipped)
{
    // Faces 4 and 5 of a 3 x 3 sheet, given with an invalid handle, an out-of-range one and 4
    // twice; face 5 is deleted before execute. Only face 4 is extruded (no wall on the edge it
    // shared with face 5) and restored.
    SharedPointer<Mesh> mesh = makeSheet(3);
    const FaceDynHandle removedId = mesh->faceDynHandle(FaceHandle(5));
    SharedPointer<Command> command(new MeshExtrudeCmd(mesh,
        {FaceHandle(-1), FaceHandle(4), FaceHandle(5), FaceHandle(40), FaceHandle(4)}, 1.0f, 0.0f,
        "Polygonal Extrusion"));
    mesh->deleteFace(FaceHandle(5), false);
    mesh->collectGarbage();
    const MeshDescription before = describe(*mesh);

    CommandManager manager(100);
    manager.execute(command, nullptr);
    EXPECT_EQ(describe(*mesh).liveFaces, 8 - 1 + 4);
    manager.undo(nullptr);
    EXPECT_EQ(difference(before, describe(*mesh)), "");
    EXPECT_FALSE(mesh->getFaceHandle(removedId).isValid());
    manager.redo(nullptr);
    EXPECT_EQ(describe(*mesh).liveFaces, 8 - 1 + 4);
}

TEST(MeshExtrudeCmd, NonFiniteWidthsDoNothing)
{
    for (const float width :
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(extrudeCmd(mesh, {3}, width, 0.0f), nullptr);
        EXPECT_EQ(difference(original, describe(*mesh)), "");
        manager.undo(nullptr);
        EXPECT_EQ(difference(original, describe(*mesh)), "");
        manager.redo(nullptr);
        EXPECT_EQ(difference(original, describe(*mesh)), "");
        manager.execute(extrudeCmd(mesh, {3}, 1.0f, width), nullptr);
        EXPECT_EQ(difference(original, describe(*mesh)), "");
    }
}

TEST(MeshExtrudeCmd, RetargetedCommandActsOnTheNewMesh)
{
    // The mesh editor hands the history its node's current mesh before each step.
    SharedPointer<Mesh> mesh = makeSheet(2);
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(extrudeCmd(mesh, {0}, 1.0f, 0.0f), nullptr);

    SharedPointer<Mesh> copy(new Mesh(*mesh));
    manager.setUndoMeshPtr(copy);
    manager.undo(nullptr);
    EXPECT_EQ(difference(original, describe(*copy)), "");
    EXPECT_NE(difference(original, describe(*mesh)), "");
}

} // namespace
