// Whole-mesh commands on the replacing bases: triangulating the whole mesh with whole-copy undo,
// and updating normals with undo of the recorded kinds only.

#include "FacetryWholeMeshCommands.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

using namespace Facetry;
using namespace CommandTest;

TEST(TriangulateMeshCmd, SplitsEveryPolygonAndUndoesExactly)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new TriangulateMeshCmd(mesh, "Triangulate Mesh"), nullptr);
    const MeshDescription executed = describe(*mesh);
    EXPECT_EQ(8, executed.liveFaces);
    for (const auto &entry : executed.faces)
        EXPECT_EQ(3u, entry.second.corners.size());

    // Whole copies: edge ids come back too.
    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(UpdateNormalsCmd, UndoRestoresTheKindsItRecomputed)
{
    struct Case
    {
        bool faces;
        bool vertices;
    };
    for (const Case &c : {Case {true, false}, Case {false, true}, Case {true, true}}) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", vertices " << c.vertices);
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new UpdateNormalsCmd(mesh, c.faces, c.vertices, "Update Normals"), nullptr);
        EXPECT_EQ("Update Normals", manager.undoText());
        const MeshDescription executed = describe(*mesh);

        // Fixture normals: face 3 (0.03, 0, 1), vertex 8 (0, 0.08, 1). The grid lies in z = 0.
        const Vec3 faceNormal = mesh->faceNormal(3);
        const Vec3 vertexNormal = mesh->vertexNormal(8);
        EXPECT_EQ(c.faces ? Vec3(0, 0, 1) : Vec3(0.03f, 0, 1), faceNormal);
        if (c.vertices) {
            const Vec3 expected = (c.faces ? Vec3(0, 0, 1) : Vec3(0.03f, 0, 1)).normalize();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(expected[i], vertexNormal[i], 1e-6f);
        } else {
            EXPECT_EQ(Vec3(0, 0.08f, 1), vertexNormal);
        }

        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(executed, describe(*mesh)));
    }
}
