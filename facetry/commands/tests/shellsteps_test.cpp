// The shell as the steps of a drag: each step undoes the one before and shells again with another
// thickness or direction, rewriting the shell the step before built (MeshShell::reshell) instead
// of building its faces again. Every step must leave the kernel exactly as shelling a copy of the
// source does (every property value, the connectivity and the id generator), also when the shell
// was edited while it was in the mesh; where the rewrite is refused the step shells anew.

#include "FacetryMeshShell.h"
#include "FacetryWholeMeshCommands.h"

#include "FacetryMeshImpl.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Facetry;
using namespace CommandTest;

namespace {

// The grid of the command tests (uvs, material and texture ids, normals, ids, a loose vertex)
// with tangents, one sharp edge and, with deleteFace, its last face deleted and not collected.
SharedPointer<Mesh> makeDecoratedGrid(bool deleteFace)
{
    SharedPointer<Mesh> mesh = makeGrid();
    mesh->setVertexTangent(VertexHandle(4), Vec3(1.0f, 0.0f, 0.0f));
    mesh->setEdgeSharpness(EdgeHandle(1), true);
    mesh->setSmoothShadingAngle(30.0f);
    if (deleteFace)
        mesh->deleteFace(FaceHandle(3), false);
    return mesh;
}

// A sheet of n x n quads with a corner coordinate on every corner: large enough for the rewrite
// to run in slices on several threads.
SharedPointer<Mesh> makeLargeSheet(int n)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i)
            mesh->addVertex(Vec3(float(i), float(j), 0.01f * float((i * j) % 7)));
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            const FaceHandle face = mesh->addFace({VertexHandle(a), VertexHandle(a + 1),
                VertexHandle(a + n + 2), VertexHandle(a + n + 1)});
            for (int corner : {a, a + 1, a + n + 2, a + n + 1})
                mesh->setVertexTexCoord(corner, face.idx(), Vec3(0.001f * corner, 0.5f, 0.0f));
            mesh->setMaterialId(face.idx(), (i + j) % 3);
        }
    }
    mesh->updateNormals(true, true);
    return mesh;
}

struct Step
{
    float thickness;
    Vec3 direction;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(MeshShellReshell, RewritesAnEarlierShellExactlyAsShellingACopy)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> (*make)();
    };
    const Case cases[] = {
        {"decorated open grid", [] { return makeDecoratedGrid(false); }},
        {"grid with a deleted face", [] { return makeDecoratedGrid(true); }},
        {"closed cube", &cubeWithIds},
        {"large sheet", [] { return makeLargeSheet(100); }},
    };
    const Step steps[] = {{0.5f, Vec3(0, 0, 0)}, {-0.25f, Vec3(0, 0, 0)}, {0.0f, Vec3(0, 0, 0)},
        {0.3f, Vec3(0, 0, 1)}, {0.3f, Vec3(0.1f, 0, -1)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> source = c.make();
        SharedPointer<Mesh> shelled(new Mesh(source.reference()));
        MeshShellLayout layout;
        MeshShell(shelled).doShell(0.1f, Vec3(0, 0, 0), &layout);
        ASSERT_TRUE(layout.valid);
        for (const Step &step : steps) {
            SharedPointer<Mesh> expected(new Mesh(source.reference()));
            MeshShell(expected).doShell(step.thickness, step.direction);
            // Values the shell does not keep, written while it was shown.
            shelled->setVertexNormal(VertexHandle(shelled->vertexCount() - 1), Vec3(7, 7, 7));
            shelled->setFaceStatus(0, StatusInfo());
            shelled->faceDynHandle(FaceHandle(shelled->faceCount() - 1));
            shelled->setMaterialId(shelled->faceCount() - 1, 5);
            ASSERT_TRUE(MeshShell::reshell(
                source.reference(), shelled.reference(), layout, step.thickness, step.direction));
            EXPECT_EQ("", kernelDifference(expected.reference(), shelled.reference()));
        }
    }
}

TEST(MeshShellReshell, RefusesWhatItCannotRewriteAndChangesNothing)
{
    struct Case
    {
        const char *name;
        float thickness;
        Vec3 direction;
        // Applied to the source, the shelled mesh and the layout before the call.
        void (*spoil)(Mesh &source, Mesh &shelled, MeshShellLayout &layout);
    };
    const Case cases[] = {
        {"thickness no number", notANumber, Vec3(0, 0, 0),
            [](Mesh &, Mesh &, MeshShellLayout &) {}},
        {"direction no number", 0.0f, Vec3(notANumber, 0, 0),
            [](Mesh &, Mesh &, MeshShellLayout &) {}},
        {"invalid layout", 0.2f, Vec3(0, 0, 0),
            [](Mesh &, Mesh &, MeshShellLayout &layout) { layout.valid = false; }},
        {"source grew", 0.2f, Vec3(0, 0, 0),
            [](Mesh &source, Mesh &, MeshShellLayout &) { source.addVertex(Vec3(9, 9, 9)); }},
        {"shelled grew", 0.2f, Vec3(0, 0, 0),
            [](Mesh &, Mesh &shelled, MeshShellLayout &) { shelled.addVertex(Vec3(9, 9, 9)); }},
        {"property only the shell has", 0.2f, Vec3(0, 0, 0),
            [](Mesh &, Mesh &shelled, MeshShellLayout &) {
                OpenMesh::VPropHandleT<double> extra;
                shelled.getMeshData().data().add_property(extra, "extra");
            }},
        {"property of a kind not known", 0.2f, Vec3(0, 0, 0),
            [](Mesh &source, Mesh &shelled, MeshShellLayout &) {
                OpenMesh::VPropHandleT<double> a;
                source.getMeshData().data().add_property(a, "extra");
                OpenMesh::VPropHandleT<double> b;
                shelled.getMeshData().data().add_property(b, "extra");
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> source = makeGrid();
        SharedPointer<Mesh> shelled(new Mesh(source.reference()));
        MeshShellLayout layout;
        MeshShell(shelled).doShell(0.1f, Vec3(0, 0, 0), &layout);
        c.spoil(source.reference(), shelled.reference(), layout);
        Mesh before(shelled.reference());
        EXPECT_FALSE(MeshShell::reshell(
            source.reference(), shelled.reference(), layout, c.thickness, c.direction));
        EXPECT_EQ("", kernelDifference(before, shelled.reference()));
    }
}

TEST(MeshShellCmd, DragStepsGiveWhatFreshShellsGiveAndUndoExactly)
{
    struct Case
    {
        const char *name;
        // Done to the mesh while a step's shell is in it, before the next step.
        void (*whileShown)(Mesh &mesh);
        // Per step, whether it rewrites the shell before it ('r') or shells anew ('n').
        const char *rewrites;
    };
    const Case cases[] = {
        // The step after the one left unchanged (no number) has no shell to rewrite.
        {"nothing", [](Mesh &) {}, "nrrnnr"},
        // Not seen by the edit generation: rewritten by the next step.
        {"normals, flags and ids",
            [](Mesh &mesh) {
                mesh.updateNormals(true, true);
                mesh.setVerticesSelection(true);
                mesh.vertexDynHandle(VertexHandle(mesh.vertexCount() - 1));
            },
            "nrrnnr"},
        // A position edit: the next step shells anew (and undo drops the edit).
        {"a moved vertex", [](Mesh &mesh) { mesh.setVertex(VertexHandle(0), Vec3(-1, -1, -1)); },
            "nnnnnn"},
    };
    const Step steps[] = {{0.25f, Vec3(0, 0, 0)}, {0.5f, Vec3(0, 0, 0)}, {-0.5f, Vec3(0, 0, 0)},
        {notANumber, Vec3(0, 0, 0)}, {0.5f, Vec3(0, 0, 0)}, {0.0f, Vec3(0, 0, 2)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedPointer<Mesh> mesh = makeDecoratedGrid(false);
        Mesh original(mesh.reference());
        CommandManager manager(100);
        SharedPointer<MeshShellCmd> last;
        // A rewritten shell keeps the arrays of the shell before; a new one has its own.
        const void *lastPositions = nullptr;
        int stepIndex = 0;
        for (const Step &step : steps) {
            const bool rewrites = c.rewrites[stepIndex] == 'r';
            SCOPED_TRACE(stepIndex++);
            if (manager.canUndo())
                manager.undo(nullptr);
            EXPECT_EQ("", kernelDifference(original, mesh.reference()));
            SharedPointer<Mesh> expected(new Mesh(mesh.reference()));
            MeshShell(expected).doShell(step.thickness, step.direction);

            SharedPointer<MeshShellCmd> command(
                new MeshShellCmd(mesh, step.thickness, step.direction, "Shell", last));
            manager.execute(SharedPointer<Command>(command.ptr()), nullptr);
            last = command;
            EXPECT_EQ("Shell", manager.undoText());
            EXPECT_EQ(1u, manager.undoCommandsCount());
            EXPECT_EQ(0u, manager.redoCommandsCount());
            EXPECT_EQ("", kernelDifference(expected.reference(), mesh.reference()));
            const void *positions = mesh->getMeshData().data().points();
            EXPECT_EQ(rewrites, positions == lastPositions);
            lastPositions = positions;

            // Undo and redo of the step itself.
            manager.undo(nullptr);
            EXPECT_EQ("", kernelDifference(original, mesh.reference()));
            manager.redo(nullptr);
            EXPECT_EQ("", kernelDifference(expected.reference(), mesh.reference()));
            c.whileShown(mesh.reference());
        }
        manager.undo(nullptr);
        EXPECT_EQ("", kernelDifference(original, mesh.reference()));
    }
}

TEST(MeshShellCmd, StepOfAnotherMeshOrNotUndoneShellsAnew)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<Mesh> other = cubeWithIds();
    CommandManager manager(100);
    SharedPointer<MeshShellCmd> first(
        new MeshShellCmd(mesh, 0.2f, Vec3(0, 0, 0), "Shell", nullptr));
    manager.execute(SharedPointer<Command>(first.ptr()), nullptr);

    // Not undone: a second shell of the shelled mesh, as the plain form gives.
    SharedPointer<Mesh> expected(new Mesh(mesh.reference()));
    MeshShell(expected).doShell(0.4f, Vec3(0, 0, 0));
    SharedPointer<MeshShellCmd> second(new MeshShellCmd(mesh, 0.4f, Vec3(0, 0, 0), "Shell", first));
    manager.execute(SharedPointer<Command>(second.ptr()), nullptr);
    EXPECT_EQ("", kernelDifference(expected.reference(), mesh.reference()));

    // The previous step shelled another mesh.
    manager.undo(nullptr);
    SharedPointer<Mesh> cube(new Mesh(other.reference()));
    MeshShell(cube).doShell(0.3f, Vec3(0, 0, 0));
    CommandManager otherManager(100);
    otherManager.execute(new MeshShellCmd(other, 0.3f, Vec3(0, 0, 0), "Shell", second), nullptr);
    EXPECT_EQ("", kernelDifference(cube.reference(), other.reference()));
    otherManager.undo(nullptr);
    EXPECT_EQ("", kernelDifference(cubeWithIds().reference(), other.reference()));
    // The refused step kept its own shell.
    manager.redo(nullptr);
    EXPECT_EQ("", kernelDifference(expected.reference(), mesh.reference()));
}

namespace {

const void *pointsOf(const SharedPointer<Mesh> &mesh)
{
    return mesh->getMeshData().data().points();
}

} // namespace

// A step pointed at another mesh whose edit generation equals by chance the one the step's shell
// went in with: the generation says nothing about that mesh, so the step's undo does not count
// as unedited and the next step shells anew.
TEST(MeshShellCmd, StepPointedAtAnotherMeshIsNotTakenOver)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<MeshShellCmd> first(
        new MeshShellCmd(mesh, 0.2f, Vec3(0, 0, 0), "Shell", nullptr));
    first->execute(nullptr);
    const unsigned long long applied = mesh->editGeneration();

    // A shell of the same counts, edited, at the same generation.
    SharedPointer<Mesh> other(new Mesh(mesh.reference()));
    other->setVertex(VertexHandle(0), Vec3(5, 5, 5));
    while (other->editGeneration() < applied)
        other->markEdited();
    ASSERT_EQ(applied, other->editGeneration());

    first->setMeshPtr(other);
    const void *otherShell = pointsOf(other);
    first->undo(nullptr);
    SharedPointer<Mesh> expected(new Mesh(other.reference()));
    MeshShell(expected).doShell(0.4f, Vec3(0, 0, 0));
    SharedPointer<MeshShellCmd> second(
        new MeshShellCmd(other, 0.4f, Vec3(0, 0, 0), "Shell", first));
    second->execute(nullptr);
    EXPECT_NE(otherShell, pointsOf(other));
    EXPECT_EQ("", kernelDifference(expected.reference(), other.reference()));
}

// A plain-form step stores its state at construction but shells at execute: when a face was
// deleted in between, its shell does not fit its stored state, and the next step shells anew
// (a rewrite would leave out the reversed copy of the face that came back).
TEST(MeshShellCmd, PlainStepEditedBeforeExecuteIsNotTakenOver)
{
    SharedPointer<Mesh> mesh = makeGrid();
    SharedPointer<MeshShellCmd> first(new MeshShellCmd(mesh, 0.2f, Vec3(0, 0, 0), "Shell"));
    mesh->deleteFace(FaceHandle(3), false);
    first->execute(nullptr);
    const void *shell = pointsOf(mesh);
    first->undo(nullptr);

    SharedPointer<Mesh> expected(new Mesh(mesh.reference()));
    MeshShell(expected).doShell(0.4f, Vec3(0, 0, 0));
    SharedPointer<MeshShellCmd> second(new MeshShellCmd(mesh, 0.4f, Vec3(0, 0, 0), "Shell", first));
    second->execute(nullptr);
    EXPECT_NE(shell, pointsOf(mesh));
    EXPECT_EQ("", kernelDifference(expected.reference(), mesh.reference()));
}

// The step whose shell the next one took over holds no state: its undo and redo leave the mesh
// alone, and the next step still undoes to the source.
TEST(MeshShellCmd, TakenOverStepUndoAndRedoChangeNothing)
{
    SharedPointer<Mesh> mesh = makeGrid();
    Mesh original(mesh.reference());
    SharedPointer<MeshShellCmd> first(
        new MeshShellCmd(mesh, 0.2f, Vec3(0, 0, 0), "Shell", nullptr));
    first->execute(nullptr);
    const void *shell = pointsOf(mesh);
    first->undo(nullptr);
    SharedPointer<MeshShellCmd> second(new MeshShellCmd(mesh, 0.4f, Vec3(0, 0, 0), "Shell", first));
    second->execute(nullptr);
    ASSERT_EQ(shell, pointsOf(mesh));
    Mesh shown(mesh.reference());

    first->redo(nullptr);
    EXPECT_EQ("", kernelDifference(shown, mesh.reference()));
    first->undo(nullptr);
    EXPECT_EQ("", kernelDifference(shown, mesh.reference()));
    second->undo(nullptr);
    EXPECT_EQ("", kernelDifference(original, mesh.reference()));
}
