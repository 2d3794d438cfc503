// The orientation commands: inverting normals (its own inverse) and turning every face towards a
// direction (undone from records by element id), also when other commands in the history
// renumber the elements in between.

#include "FacetryObjectCommands.h"

#include "FacetryElementCommands.h"
#include "FacetryMeshImpl.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// A closed unit cube, faces counter-clockwise seen from outside, normals up to date and every
// element with an id: vertex i at (i & 1, (i >> 1) & 1, i >> 2); face 0 the top (z = 1).
SharedPointer<Mesh> makeCube()
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(Vec3(float(i & 1), float((i >> 1) & 1), float(i >> 2)));
    const int sides[6][4]
        = {{4, 5, 7, 6}, {0, 2, 3, 1}, {1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    for (const auto &side : sides) {
        mesh->addFace({VertexHandle(side[0]), VertexHandle(side[1]), VertexHandle(side[2]),
            VertexHandle(side[3])});
    }
    mesh->updateNormals(true, true);
    for (int v = 0; v < mesh->vertexCount(); ++v)
        mesh->vertexDynHandle(VertexHandle(v));
    for (int f = 0; f < mesh->faceCount(); ++f)
        mesh->faceDynHandle(FaceHandle(f));
    for (int e = 0; e < mesh->edgeCount(); ++e)
        mesh->edgeDynHandle(EdgeHandle(e));
    return mesh;
}

// Whether every face normal points away from the cube's centre (inward false) or towards it.
bool facesPoint(const Mesh &mesh, bool outward)
{
    const Vec3 centre(0.5f, 0.5f, 0.5f);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Vec3 out = mesh.vertex(mesh.face(f).v(0)) - centre;
        const float along = mesh.faceNormal(f) * out;
        if (outward ? !(along > 0.0f) : !(along < 0.0f))
            return false;
    }
    return true;
}

} // namespace

TEST(InvertNormalsCmd, NegatesTheChosenKindsAndUndoInvertsAgain)
{
    struct Case
    {
        bool faces;
        bool vertices;
    };
    for (const Case &c : {Case {true, true}, Case {true, false}, Case {false, true}}) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", vertices " << c.vertices);
        SharedPointer<Mesh> mesh = makeGrid();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new InvertNormalsCmd(mesh, c.faces, c.vertices, "Invert Normals"), nullptr);

        // Fixture normals: face 3 (0.03, 0, 1), vertex 8 (0, 0.08, 1).
        EXPECT_EQ(c.faces ? Vec3(-0.03f, 0, -1) : Vec3(0.03f, 0, 1), mesh->faceNormal(3));
        EXPECT_EQ(c.vertices ? Vec3(0, -0.08f, -1) : Vec3(0, 0.08f, 1), mesh->vertexNormal(8));
        const MeshDescription inverted = describe(*mesh);

        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(inverted, describe(*mesh)));
    }
}

TEST(InvertNormalsCmd, MeshWithoutVertexNormalsHasOnlyItsFaceNormalsNegated)
{
    SharedPointer<Mesh> mesh = makeGrid();
    mesh->getMeshData().data().release_vertex_normals();
    ASSERT_FALSE(mesh->hasVertexNormals());
    CommandManager manager(100);
    manager.execute(new InvertNormalsCmd(mesh, true, true, "Invert Normals"), nullptr);
    EXPECT_EQ(Vec3(-0.03f, 0, -1), mesh->faceNormal(3));
    manager.undo(nullptr);
    EXPECT_EQ(Vec3(0.03f, 0, 1), mesh->faceNormal(3));
}

TEST(SetOrientationCmd, TurnsEveryFaceAndUndoRestoresTheNormals)
{
    SharedPointer<Mesh> mesh = makeCube();
    const MeshDescription original = describe(*mesh);
    ASSERT_TRUE(facesPoint(*mesh, true));

    // The top's outward normal is +z: asking for -z turns every face inward, vertices too.
    CommandManager manager(100);
    manager.execute(
        new SetOrientationCmd(mesh, FaceHandle(0), Vec3(0, 0, -1), "Set Orientation"), nullptr);
    EXPECT_TRUE(facesPoint(*mesh, false));
    EXPECT_LT(mesh->vertexNormal(7) * Vec3(1, 1, 1), 0.0f);
    const MeshDescription turned = describe(*mesh);

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(turned, describe(*mesh)));
}

TEST(SetOrientationCmd, FaceIndexThatNamesNoLiveFaceKeepsEveryWinding)
{
    for (int index : {-1, 6, 1000}) {
        SCOPED_TRACE(index);
        SharedPointer<Mesh> mesh = makeCube();
        for (int f = 0; f < mesh->faceCount(); ++f)
            mesh->setFaceNormal(FaceHandle(f), Vec3(0, 0, 0));
        CommandManager manager(100);
        manager.execute(
            new SetOrientationCmd(mesh, FaceHandle(index), Vec3(0, 0, -1), "Set Orientation"),
            nullptr);
        EXPECT_TRUE(facesPoint(*mesh, true));
    }
}

TEST(OrientationCommands, UndoAndRedoAfterAnotherCommandCollectedGarbage)
{
    // Each orientation command runs between deletions that collect garbage, which moves faces
    // and vertices to other indices; undoing and redoing the whole history must give back each
    // state.
    for (bool invert : {true, false}) {
        SCOPED_TRACE(invert ? "invert" : "orientation");
        SharedPointer<Mesh> mesh = makeCube();
        const MeshDescription original = describe(*mesh);
        CommandManager manager(100);
        manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(0)}, false, "Delete"), nullptr);
        const MeshDescription first = describe(*mesh);
        if (invert) {
            manager.execute(new InvertNormalsCmd(mesh, true, true, "Invert Normals"), nullptr);
        } else {
            manager.execute(
                new SetOrientationCmd(mesh, FaceHandle(0), Vec3(0, 0, 1), "Set Orientation"),
                nullptr);
        }
        const MeshDescription second = describe(*mesh);
        EXPECT_NE("", difference(first, second));
        manager.execute(new DeleteFaceCmd(mesh, {FaceHandle(1)}, false, "Delete"), nullptr);
        const MeshDescription third = describe(*mesh);

        manager.undo(nullptr);
        EXPECT_EQ("", difference(second, describe(*mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(first, describe(*mesh)));
        manager.undo(nullptr);
        EXPECT_EQ("", difference(original, describe(*mesh)));
        manager.redo(nullptr);
        manager.redo(nullptr);
        EXPECT_EQ("", difference(second, describe(*mesh)));
        manager.redo(nullptr);
        EXPECT_EQ("", difference(third, describe(*mesh)));
    }
}
