// Catmull-Clark subdivision as a command: undo back to the mesh at construction, redo to the
// subdivided copy without a second subdivision. Filling holes as a command: fresh ids for the
// patch, undo that leaves the mesh as it was, redo with the same faces, ids and smoothed positions,
// repeated cycles, the hole list form, and a mesh without holes.

#include "FacetrySubdivisionCommands.h"

#include "FacetryAttributeCommands.h"
#include "FacetryCCMeshSubdivider.h"
#include "FacetryCommand.h"
#include "FacetryMeshHoleFiller.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

using namespace Facetry;
using namespace CommandTest;

namespace {

// Builds a mesh from points and faces, with computed normals and an id for every vertex and
// face, so that descriptions can compare them.
SharedPointer<Mesh> meshOf(
    const std::vector<Vec3> &points, const std::vector<std::vector<int>> &faces)
{
    SharedPointer<Mesh> mesh(new Mesh);
    for (const Vec3 &p : points)
        mesh->addVertex(p);
    for (const std::vector<int> &face : faces) {
        std::vector<VertexHandle> corners;
        for (int v : face)
            corners.push_back(VertexHandle(v));
        mesh->addFace(corners);
    }
    mesh->updateNormals(true, true);
    giveIds(*mesh, false);
    return mesh;
}

const std::vector<Vec3> cubePoints
    = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<std::vector<int>> cubeSides
    = {{0, 3, 2, 1}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}, {4, 5, 6, 7}};

// The unit cube without its top face: one quad hole.
SharedPointer<Mesh> openBox()
{
    return meshOf(
        cubePoints, std::vector<std::vector<int>>(cubeSides.begin(), cubeSides.end() - 1));
}

// A 6 x 6 bowl of quads without its centre 2 x 2 block: an inner hole of 8 corners, large enough
// for inner patch vertices, and the outer border.
SharedPointer<Mesh> bowl()
{
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
    for (int y = 0; y <= 6; ++y) {
        for (int x = 0; x <= 6; ++x) {
            const float dx = float(x) - 3.0f, dy = float(y) - 3.0f;
            points.push_back(Vec3(float(x), float(y), 0.1f * (dx * dx + dy * dy)));
        }
    }
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            if (x >= 2 && x < 4 && y >= 2 && y < 4)
                continue;
            const int v = 7 * y + x;
            faces.push_back({v, v + 1, v + 8, v + 7});
        }
    }
    return meshOf(points, faces);
}

std::vector<MeshHoleFiller::Hole> holesOf(const SharedPointer<Mesh> &mesh)
{
    MeshHoleFiller filler(mesh);
    std::vector<MeshHoleFiller::Hole> holes;
    filler.findHoles(holes, nullptr);
    return holes;
}

TEST(CCSubdivideMeshCmdTest, UndoAndRedoSwapTheCubeAndItsSubdivision)
{
    const SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
    const MeshDescription before = describe(mesh.reference());
    CommandManager manager(100);
    RecordingObserver observer;
    ASSERT_TRUE(manager.execute(
        SharedPointer<Command>(new CCSubdivideMeshCmd(mesh, 2, "Subdivide")), &observer));
    EXPECT_TRUE(std::find(observer.calls.begin(), observer.calls.end(),
                    "status Performing Catmull-Clark subdivision...")
        != observer.calls.end());
    EXPECT_EQ(mesh->faceCount(), 96);
    EXPECT_EQ(mesh->vertexCount(), 98);
    // Describing issues ids to the new elements; a second subdivision would make elements
    // without them.
    const MeshDescription subdivided = describe(mesh.reference());

    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(mesh->vertexCount(), 8);
        EXPECT_EQ(mesh->faceCount(), 6);
        EXPECT_EQ(difference(before, describe(mesh.reference())), "") << cycle;
        RecordingObserver redoObserver;
        ASSERT_TRUE(manager.redo(&redoObserver));
        EXPECT_TRUE(redoObserver.calls.empty());
        EXPECT_EQ(mesh->faceCount(), 96);
        EXPECT_EQ(difference(subdivided, describe(mesh.reference())), "") << cycle;
    }
}

TEST(LimitSurfaceCommandsTest, UndoRestoresTheMeshAtConstructionWhateverTheLevels)
{
    struct Case
    {
        const char *name;
        SharedPointer<Mesh> mesh;
        std::function<Command *(SharedPointer<Mesh>)> make;
        int subdivisions; // subdivider runs the command needs
        int faces;
    };
    const auto subdividedCube = [] {
        SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
        CCMeshSubdivider().subdivide(mesh, 1, nullptr);
        return mesh;
    };
    const Case cases[] = {
        {"evaluation of an evaluable mesh", subdividedCube(),
            [](SharedPointer<Mesh> mesh) {
                return new EvaluateLimitSurfaceCmd(mesh, 2, "Evaluate limit surface");
            },
            0, 96},
        // The cube needs one level before it can be evaluated.
        {"smart subdivision of the cube", meshOf(cubePoints, cubeSides),
            [](SharedPointer<Mesh> mesh) {
                return new SmartSubdivideMeshCmd(mesh, 2, "Smart subdivide");
            },
            1, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MeshDescription before = describe(c.mesh.reference());
        const int vertices = c.mesh->vertexCount();
        const int faces = c.mesh->faceCount();
        CommandManager manager(100);
        RecordingObserver observer;
        ASSERT_TRUE(manager.execute(SharedPointer<Command>(c.make(c.mesh)), &observer));
        EXPECT_EQ(std::count(observer.calls.begin(), observer.calls.end(),
                      "status Performing Catmull-Clark subdivision..."),
            c.subdivisions);
        EXPECT_EQ(std::count(observer.calls.begin(), observer.calls.end(),
                      "status Performing Limit surface evaluation..."),
            1);
        EXPECT_EQ(c.mesh->faceCount(), c.faces);
        const MeshDescription result = describe(c.mesh.reference());

        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(c.mesh->vertexCount(), vertices);
        EXPECT_EQ(c.mesh->faceCount(), faces);
        EXPECT_EQ(difference(before, describe(c.mesh.reference())), "");
        RecordingObserver redoObserver;
        ASSERT_TRUE(manager.redo(&redoObserver));
        EXPECT_TRUE(redoObserver.calls.empty());
        EXPECT_EQ(difference(result, describe(c.mesh.reference())), "");
    }
}

TEST(FillHolesCmdTest, UndoAndRedoGiveBackExactlyTheTwoStates)
{
    for (const bool smooth : {false, true}) {
        for (const bool useBowl : {false, true}) {
            const SharedPointer<Mesh> mesh = useBowl ? bowl() : openBox();
            const MeshDescription before = describe(mesh.reference());
            std::set<std::int64_t> oldIds;
            for (const auto &face : before.faces)
                oldIds.insert(face.first);

            CommandManager manager(100);
            RecordingObserver observer;
            ASSERT_TRUE(manager.execute(
                SharedPointer<Command>(new FillHolesCmd(mesh, smooth, "Fill Hole(s)")), &observer));
            EXPECT_TRUE(
                std::find(observer.calls.begin(), observer.calls.end(), "status Filling holes...")
                != observer.calls.end());
            const MeshDescription filled = describe(mesh.reference());
            ASSERT_GT(filled.liveFaces, before.liveFaces);
            // Every patch face has an id of its own that no face had before.
            EXPECT_EQ(int(filled.faces.size()), filled.liveFaces);
            int fresh = 0;
            for (const auto &face : filled.faces)
                fresh += face.first >= 0 && !oldIds.count(face.first) ? 1 : 0;
            EXPECT_EQ(fresh, filled.liveFaces - before.liveFaces);
            for (int f = 0; f < mesh->faceCount(); ++f)
                EXPECT_FALSE(mesh->faceStatus(f).locked());

            for (int cycle = 0; cycle < 2; ++cycle) {
                ASSERT_TRUE(manager.undo(nullptr));
                EXPECT_EQ(difference(before, describe(mesh.reference())), "")
                    << "smooth " << smooth << " bowl " << useBowl << " cycle " << cycle;
                EXPECT_EQ(mesh->vertexCount(), before.liveVertices);
                ASSERT_TRUE(manager.redo(nullptr));
                EXPECT_EQ(difference(filled, describe(mesh.reference())), "")
                    << "smooth " << smooth << " bowl " << useBowl << " cycle " << cycle;
            }
        }
    }
}

TEST(FillHolesCmdTest, SmoothedPatchComesBackWithItsSmoothedInnerVertices)
{
    const SharedPointer<Mesh> plain = bowl();
    const SharedPointer<Mesh> smoothed = bowl();
    FillHolesCmd plainFill(plain, false, "Fill Hole(s)");
    FillHolesCmd smoothFill(smoothed, true, "Fill Hole(s)");
    plainFill.execute(nullptr);
    smoothFill.execute(nullptr);
    ASSERT_EQ(plain->vertexCount(), smoothed->vertexCount());
    float moved = 0.0f;
    for (int v = 0; v < plain->vertexCount(); ++v)
        moved = std::max(moved, (plain->vertex(v) - smoothed->vertex(v)).length());
    EXPECT_GT(moved, 1e-3f);

    const MeshDescription filled = describe(smoothed.reference());
    smoothFill.undo(nullptr);
    smoothFill.redo(nullptr);
    EXPECT_EQ(difference(filled, describe(smoothed.reference())), "");
}

TEST(FillHolesCmdTest, HoleListFormFillsOnlyTheGivenHoles)
{
    const SharedPointer<Mesh> mesh = bowl();
    std::vector<MeshHoleFiller::Hole> inner;
    for (const MeshHoleFiller::Hole &hole : holesOf(mesh)) {
        if (hole.edges().size() == 8)
            inner.push_back(hole);
    }
    ASSERT_EQ(inner.size(), 1u);
    const MeshDescription before = describe(mesh.reference());
    CommandManager manager(100);
    manager.execute(SharedPointer<Command>(new FillHolesCmd(mesh, inner, true, "Fill")), nullptr);
    const std::vector<MeshHoleFiller::Hole> left = holesOf(mesh);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].edges().size(), 24u);
    manager.undo(nullptr);
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");
}

TEST(FillHolesCmdTest, ClosedMeshChangesNothingButIsRecorded)
{
    const SharedPointer<Mesh> mesh = meshOf(cubePoints, cubeSides);
    const MeshDescription before = describe(mesh.reference());
    CommandManager manager(100);
    EXPECT_TRUE(
        manager.execute(SharedPointer<Command>(new FillHolesCmd(mesh, true, "Fill")), nullptr));
    EXPECT_EQ(manager.undoCommandsCount(), 1u);
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");
    EXPECT_TRUE(manager.undo(nullptr));
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");
    EXPECT_TRUE(manager.redo(nullptr));
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");
}

TEST(FillHolesCmdTest, UndoSkipsFacesThatAreGoneAndRedoFollowsTheNewMesh)
{
    const SharedPointer<Mesh> mesh = openBox();
    const MeshDescription before = describe(mesh.reference());
    FillHolesCmd command(mesh, false, "Fill");
    command.execute(nullptr);
    const MeshDescription filled = describe(mesh.reference());
    // Another edit removes one patch face before the undo.
    mesh->deleteFace(FaceHandle(mesh->faceCount() - 1), true);
    mesh->collectGarbage();
    command.undo(nullptr);
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");

    // Redo on another mesh object with the same elements.
    const SharedPointer<Mesh> copy(new Mesh(mesh.reference()));
    command.setMeshPtr(copy);
    command.redo(nullptr);
    EXPECT_EQ(difference(filled, describe(copy.reference())), "");
    EXPECT_EQ(difference(before, describe(mesh.reference())), "");
}

} // namespace

// A crease set on a patch edge after the fill names the edge by an id issued then. Undoing both
// and redoing both makes the edge anew: it gets its id back, so the crease comes back with it.
TEST(FillHolesCmdTest, RemadePatchEdgesKeepTheirIds)
{
    const SharedPointer<Mesh> mesh = openBox();
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(new FillHolesCmd(mesh, false, "Fill Hole(s)"), nullptr));
    // An edge of the first patch face that is not on the hole's border (the top square's sides).
    const FaceT<VertexHandle> patch = mesh->face(5);
    Vec3 a;
    Vec3 b;
    bool found = false;
    for (int k = 0; k < patch.vertexCount() && !found; ++k) {
        a = mesh->vertex(patch.v(k).idx());
        b = mesh->vertex(patch.v((k + 1) % patch.vertexCount()).idx());
        const bool side = a[2] == 1.0f && b[2] == 1.0f && (a[0] == b[0] || a[1] == b[1]);
        found = !side;
    }
    ASSERT_TRUE(found);
    ASSERT_TRUE(manager.execute(
        new SetEdgeSharpnessCmd(mesh, edgeAt(*mesh, a, b), true, "Set Edge Sharpness"), nullptr));
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(manager.undo(nullptr));
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_FALSE(edgeAt(*mesh, a, b).isValid());
        ASSERT_TRUE(manager.redo(nullptr));
        ASSERT_TRUE(manager.redo(nullptr));
        const EdgeHandle edge = edgeAt(*mesh, a, b);
        ASSERT_TRUE(edge.isValid());
        EXPECT_TRUE(mesh->edgeSharpness(edge)) << cycle;
    }
}
