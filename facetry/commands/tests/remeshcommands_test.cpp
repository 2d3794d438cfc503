// The remeshing commands through a command manager: the local remesh's exact undo and redo from
// its two records, its empty cases, and the global remesh's whole-mesh undo.

#include "FacetryExtrusionCommands.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// The closed unit cube of six quads, with normals and ids on every vertex and face.
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    const int quads[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &q : quads)
        mesh->addFace(
            {VertexHandle(q[0]), VertexHandle(q[1]), VertexHandle(q[2]), VertexHandle(q[3])});
    mesh->updateNormals(true, true);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->faceDynHandle(FaceHandle(f));
    return mesh;
}

MeshOptimizer::RemeshingParams params(int numVerts)
{
    MeshOptimizer::RemeshingParams p;
    p.numVerts = numVerts;
    return p;
}

} // namespace

TEST(MeshOptimizeLocalCmdTest, UndoAndRedoRebuildEachSideExactly)
{
    for (const bool merge : {true, false}) {
        SCOPED_TRACE(merge);
        SharedPointer<Mesh> cube = makeCube();
        const MeshDescription original = describe(*cube);
        CommandManager manager(10);
        ASSERT_TRUE(manager.execute(new MeshOptimizeLocalCmd(cube, {FaceHandle(1), FaceHandle(2)},
                                        params(20), merge, "Local Remeshing"),
            nullptr));
        const MeshDescription remeshed = describe(*cube);
        ASSERT_GT(remeshed.liveFaces, 6);

        ASSERT_TRUE(manager.undo(nullptr));
        // The patch comes back with its old face ids; the border vertices kept theirs.
        EXPECT_EQ(difference(original, describe(*cube)), "");
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(difference(remeshed, describe(*cube)), "");
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(difference(original, describe(*cube)), "");
    }
}

TEST(MeshOptimizeLocalCmdTest, NothingToRemeshKeepsEveryFace)
{
    struct Case
    {
        std::vector<FaceHandle> faces;
        int numVerts;
    };
    for (const Case &c : {Case {{}, 20}, Case {{FaceHandle(0)}, 0}}) {
        SharedPointer<Mesh> cube = makeCube();
        CommandManager manager(10);
        ASSERT_TRUE(manager.execute(
            new MeshOptimizeLocalCmd(cube, c.faces, params(c.numVerts), true, "Local Remeshing"),
            nullptr));
        // A vertex without faces, added after execute, goes with undo and with redo.
        for (const bool undo : {true, false}) {
            cube->addVertex(Vec3(5, 5, 5));
            ASSERT_TRUE(undo ? manager.undo(nullptr) : manager.redo(nullptr));
            EXPECT_EQ(cube->faceCount(), 6);
            EXPECT_EQ(cube->vertexCount(), 8);
        }
    }
}

TEST(MeshOptimizeGlobalCmdTest, UndoRestoresTheMeshAsConstructed)
{
    SharedPointer<Mesh> cube = makeCube();
    const MeshDescription original = describe(*cube);
    CommandManager manager(10);
    ASSERT_TRUE(
        manager.execute(new MeshOptimizeGlobalCmd(cube, params(30), "Global Remeshing"), nullptr));
    EXPECT_NEAR(cube->vertexCount(), 30, 3);
    const MeshDescription remeshed = describe(*cube);
    ASSERT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(original, describe(*cube)), "");
    ASSERT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(difference(remeshed, describe(*cube)), "");
}
