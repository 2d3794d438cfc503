// The mesh-replacing bases: one whole copy (before at construction, exchanged with the target by
// each undo and redo) and normal records (by index, with the observer withheld from the operation).

#include "FacetryElementCommands.h"
#include "FacetryReplaceMeshCmd.h"

#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Changes topology, ids and counts: deletes face 0 with the vertex only it holds, compacts the
// mesh and adds a vertex with an id.
class ReshapeCmd : public ReplaceMeshCmd
{
public:
    explicit ReshapeCmd(SharedPointer<Mesh> mesh)
        : ReplaceMeshCmd(mesh, "Reshape")
    { }

    VAZevir::StatusObserver *observerSeen = nullptr;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override
    {
        observerSeen = observer;
        Mesh &mesh = destMesh().reference();
        mesh.deleteFace(FaceHandle(0), true);
        mesh.collectGarbage();
        mesh.vertexDynHandle(mesh.addVertex(Vec3(7.0f, 7.0f, 7.0f)));
    }
};

// Negates every face and vertex normal; the flags say which kinds the base records.
class InvertNormalsCmd : public ReplaceMeshNormalsCmd
{
public:
    InvertNormalsCmd(SharedPointer<Mesh> mesh, bool faces, bool vertices)
        : ReplaceMeshNormalsCmd(mesh, faces, vertices, "Invert Normals")
    { }

    bool ran = false;
    VAZevir::StatusObserver *observerSeen = nullptr;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override
    {
        ran = true;
        observerSeen = observer;
        destMesh()->invertNormals(true, true);
    }
};

} // namespace

TEST(ReplaceMeshCmd, UndoGivesBackTheConstructionStateAndRedoTheResult)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<Mesh> otherHolder = mesh;
    Mesh *const object = mesh.ptr();
    const MeshDescription original = describe(*mesh);
    Mesh constructionCopy(*mesh);

    SharedPointer<ReshapeCmd> command(new ReshapeCmd(mesh));
    RecordingObserver observer;
    command->execute(&observer);
    EXPECT_EQ(&observer, command->observerSeen);
    const MeshDescription executed = describe(*mesh);
    ASSERT_NE("", difference(original, executed));

    command->undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*otherHolder)));
    EXPECT_EQ(object, otherHolder.ptr());
    EXPECT_EQ(3, mesh->getRefCount());
    // The id counter comes back too: the next element gets the id it would have got before.
    EXPECT_EQ(constructionCopy.dynid(), mesh->dynid());

    command->redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*otherHolder)));
    EXPECT_EQ(object, otherHolder.ptr());
}

TEST(ReplaceMeshCmd, TakesTheBeforeCopyAtConstruction)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<ReshapeCmd> command(new ReshapeCmd(mesh));
    // A change between construction and execute is not part of the before copy.
    mesh->setVertex(VertexHandle(8), Vec3(9.0f, 9.0f, 9.0f));
    command->execute(nullptr);
    command->undo(nullptr);
    EXPECT_EQ(Vec3(2.0f, 2.0f, 0.0f), mesh->vertex(VertexHandle(8)));
}

TEST(ReplaceMeshCmd, RedoGivesTheStateAtTheStartOfTheLastUndo)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<ReshapeCmd> command(new ReshapeCmd(mesh));
    command->execute(nullptr);
    const VertexHandle moved = mesh->getVertexHandle(VertexDynHandle(8));
    mesh->setVertex(moved, Vec3(3.0f, 3.0f, 3.0f));
    const MeshDescription beforeUndo = describe(*mesh);
    command->undo(nullptr);
    command->redo(nullptr);
    EXPECT_EQ("", difference(beforeUndo, describe(*mesh)));
}

TEST(ReplaceMeshCmd, SetMeshPtrRetargetsUndoAndRedo)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    SharedPointer<ReshapeCmd> command(new ReshapeCmd(mesh));
    command->execute(nullptr);
    const MeshDescription executed = describe(*mesh);

    SharedPointer<Mesh> replacement(new Mesh(*mesh));
    command->setMeshPtr(replacement);
    command->undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*replacement)));
    EXPECT_EQ("", difference(executed, describe(*mesh)));
    command->redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*replacement)));
    EXPECT_EQ("", difference(executed, describe(*mesh)));
    // Back to the first target: undo and redo go on exchanging with it alone.
    command->setMeshPtr(mesh);
    command->undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    EXPECT_EQ("", difference(executed, describe(*replacement)));
    command->redo(nullptr);
    EXPECT_EQ("", difference(executed, describe(*mesh)));
}

TEST(ReplaceMeshCmd, RepeatedUndoAndRedoGiveTheExactStatesAndRaiseTheGeneration)
{
    SharedPointer<Mesh> mesh = makeGrid();
    Mesh *const object = mesh.ptr();
    const MeshDescription original = describe(*mesh);
    const long long originalNext = Mesh(*mesh).dynid();
    SharedPointer<ReshapeCmd> command(new ReshapeCmd(mesh));
    command->execute(nullptr);
    const MeshDescription executed = describe(*mesh);
    const long long executedNext = Mesh(*mesh).dynid();
    ASSERT_NE(originalNext, executedNext);

    // Undo, redo, undo, redo: every step gives exactly its state, ids and id counter included,
    // in the same mesh object, and every step is an edit the holders of a face tree see.
    struct Step
    {
        bool undo;
        const MeshDescription *expected;
        long long next;
    };
    for (const Step &step :
        {Step {true, &original, originalNext}, Step {false, &executed, executedNext},
            Step {true, &original, originalNext}, Step {false, &executed, executedNext}}) {
        SCOPED_TRACE(step.undo ? "undo" : "redo");
        const unsigned long long generation = mesh->editGeneration();
        if (step.undo)
            command->undo(nullptr);
        else
            command->redo(nullptr);
        EXPECT_EQ("", difference(*step.expected, describe(*mesh)));
        EXPECT_EQ(step.next, Mesh(*mesh).dynid());
        EXPECT_GT(mesh->editGeneration(), generation);
        EXPECT_EQ(object, mesh.ptr());
    }
}

TEST(ReplaceMeshNormalsCmd, RestoresExactlyTheKindsItsFlagsName)
{
    struct Case
    {
        bool faces;
        bool vertices;
    };
    for (const Case &c :
        {Case {false, false}, Case {true, false}, Case {false, true}, Case {true, true}}) {
        SCOPED_TRACE(testing::Message() << "faces " << c.faces << ", vertices " << c.vertices);
        SharedPointer<Mesh> mesh = makeGrid();
        SharedPointer<InvertNormalsCmd> command(new InvertNormalsCmd(mesh, c.faces, c.vertices));
        RecordingObserver observer;
        command->execute(&observer);
        EXPECT_TRUE(command->ran);
        // The operation never sees the caller's observer.
        EXPECT_EQ(nullptr, command->observerSeen);
        EXPECT_TRUE(observer.calls.empty());

        // Fixture normals: face f (f / 100, 0, 1), vertex v (0, v / 100, 1).
        const Vec3 face3(0.03f, 0.0f, 1.0f);
        const Vec3 vertex5(0.0f, 0.05f, 1.0f);
        const Vec3 invertedFace3 = -face3;
        const Vec3 invertedVertex5 = -vertex5;
        ASSERT_EQ(-face3, mesh->faceNormal(3));
        ASSERT_EQ(-vertex5, mesh->vertexNormal(5));

        command->undo(nullptr);
        EXPECT_EQ(c.faces ? face3 : invertedFace3, mesh->faceNormal(3));
        EXPECT_EQ(c.vertices ? vertex5 : invertedVertex5, mesh->vertexNormal(5));

        command->redo(nullptr);
        EXPECT_EQ(-face3, mesh->faceNormal(3));
        EXPECT_EQ(-vertex5, mesh->vertexNormal(5));
    }
}

TEST(ReplaceMeshNormalsCmd, ElementsWithoutARecordKeepTheirNormals)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<InvertNormalsCmd> command(new InvertNormalsCmd(mesh, true, true));
    command->execute(nullptr);

    // Elements added after execute have no record under their index.
    const VertexHandle a = mesh->addVertex(Vec3(3.0f, 0.0f, 0.0f));
    const VertexHandle b = mesh->addVertex(Vec3(3.0f, 1.0f, 0.0f));
    const FaceHandle face = mesh->addFace({VertexHandle(2), a, b, VertexHandle(5)});
    ASSERT_TRUE(face.isValid());
    const Vec3 own(1.0f, 2.0f, 3.0f);
    mesh->setVertexNormal(a, own);
    mesh->setFaceNormal(face, own);

    command->undo(nullptr);
    EXPECT_EQ(own, mesh->vertexNormal(a));
    EXPECT_EQ(own, mesh->faceNormal(face));
    EXPECT_EQ(Vec3(0.0f, 0.05f, 1.0f), mesh->vertexNormal(5));
    EXPECT_EQ(Vec3(0.03f, 0.0f, 1.0f), mesh->faceNormal(3));

    command->redo(nullptr);
    EXPECT_EQ(own, mesh->vertexNormal(a));
    EXPECT_EQ(own, mesh->faceNormal(face));
}

TEST(ReplaceMeshNormalsCmd, RecordsFollowTheirElementsWhenOtherCommandsRenumberThem)
{
    SharedPointer<Mesh> mesh = makeGrid();
    const MeshDescription original = describe(*mesh);
    CommandManager manager(100);
    manager.execute(new InvertNormalsCmd(mesh, true, true), nullptr);
    const MeshDescription inverted = describe(*mesh);

    // Deleting an edge collects garbage, which moves elements into the freed slots; its undo
    // brings the removed vertex and faces back in other slots than before.
    manager.execute(
        new DeleteEdgeCmd(mesh, edgeBetween(*mesh, 1, 4), true, "Delete Edge"), nullptr);
    manager.undo(nullptr);
    ASSERT_EQ("", difference(inverted, describe(*mesh)));
    ASSERT_NE(1, mesh->getVertexHandle(VertexDynHandle(1)).idx());

    manager.undo(nullptr);
    EXPECT_EQ("", difference(original, describe(*mesh)));
    manager.redo(nullptr);
    EXPECT_EQ("", difference(inverted, describe(*mesh)));
}
