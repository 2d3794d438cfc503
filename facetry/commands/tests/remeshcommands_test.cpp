// The remeshing commands through a command manager: the local remesh's exact undo and redo from
// its two records, its empty cases, and the global remesh's whole-mesh undo.

#include "FacetryExtrusionCommands.h"

#include "FacetryAttributeCommands.h"
#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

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
        SharedPointer<Mesh> cube = cubeWithIds();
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
        SharedPointer<Mesh> cube = cubeWithIds();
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
    SharedPointer<Mesh> cube = cubeWithIds();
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

// Edges named by id across the remesh: the crease set on the region's inner edge before it, and
// one set on an inner patch edge after it, are undone and redone on the edges the undo and redo
// make anew, which get their ids back.
TEST(MeshOptimizeLocalCmdTest, RemadeEdgesKeepTheirIds)
{
    SharedPointer<Mesh> cube = cubeWithIds();
    const Vec3 a(0, 0, 1);
    const Vec3 b(1, 0, 1);
    CommandManager manager(10);
    // Faces 1 (z = 1) and 2 (y = 0) share the edge from (0, 0, 1) to (1, 0, 1).
    ASSERT_TRUE(manager.execute(
        new SetEdgeSharpnessCmd(cube, edgeAt(*cube, a, b), true, "Set Edge Sharpness"), nullptr));
    ASSERT_TRUE(manager.execute(new MeshOptimizeLocalCmd(cube, {FaceHandle(1), FaceHandle(2)},
                                    params(20), true, "Local Remeshing"),
        nullptr));
    ASSERT_FALSE(edgeAt(*cube, a, b).isValid());
    // An edge between two patch vertices (the cube's eight keep their places, the patch's come
    // after them).
    int patchEdge = -1;
    for (int e = 0; e < cube->edgeCount() && patchEdge < 0; ++e) {
        const Edge ends = cube->edge(e);
        if (ends.v1().idx() >= 8 && ends.v2().idx() >= 8)
            patchEdge = e;
    }
    ASSERT_GE(patchEdge, 0);
    const Vec3 c = cube->vertex(cube->edge(patchEdge).v1().idx());
    const Vec3 d = cube->vertex(cube->edge(patchEdge).v2().idx());
    ASSERT_TRUE(manager.execute(
        new SetEdgeSharpnessCmd(cube, EdgeHandle(patchEdge), true, "Set Edge Sharpness"), nullptr));

    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(manager.undo(nullptr));
        ASSERT_TRUE(manager.undo(nullptr));
        ASSERT_TRUE(edgeAt(*cube, a, b).isValid());
        EXPECT_TRUE(cube->edgeSharpness(edgeAt(*cube, a, b)));
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_FALSE(cube->edgeSharpness(edgeAt(*cube, a, b)));
        ASSERT_TRUE(manager.redo(nullptr));
        ASSERT_TRUE(manager.redo(nullptr));
        ASSERT_TRUE(manager.redo(nullptr));
        ASSERT_TRUE(edgeAt(*cube, c, d).isValid());
        EXPECT_TRUE(cube->edgeSharpness(edgeAt(*cube, c, d)));
    }
}
