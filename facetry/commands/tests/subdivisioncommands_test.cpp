// Catmull-Clark subdivision as a command: undo back to the mesh at construction, redo to the
// subdivided copy without a second subdivision. Filling holes as a command: fresh ids for the
// patch, undo that leaves the mesh as it was, redo with the same faces, ids and smoothed positions,
// repeated cycles, the hole list form, and a mesh without holes; undo and redo that leave the
// kernel exactly as deleting the patch face by face and as the redo from the records do, round
// after round, with other holes and other geometry beside the patch; the records taking over
// where the mesh was edited between an undo and its redo.

#include "FacetrySubdivisionCommands.h"

#include "FacetryAttributeCommands.h"
#include "FacetryCCMeshSubdivider.h"
#include "FacetryCommand.h"
#include "FacetryMeshHoleFiller.h"
#include "commandtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A flat ring of quads, `corners` round and `rings` deep, the inner ring of radius 1 (an inner
// hole of `corners` corners and the outer border), beside an open box (a hole of four corners)
// and a vertex of the user's, with data on every kind of element: corner coordinates, material
// and texture ids, tangents, creases, selection and other flags, stored normals and an id on
// every element.
SharedPointer<Mesh> decoratedRing(int corners, int rings)
{
    SharedPointer<Mesh> mesh(new Mesh);
    const float step = 1.0f + 6.2831853f / float(corners);
    float radius = 1.0f;
    for (int ring = 0; ring <= rings; ++ring) {
        for (int i = 0; i < corners; ++i) {
            const float angle = 6.2831853f * float(i) / float(corners);
            mesh->addVertex(Vec3(radius * std::cos(angle), radius * std::sin(angle),
                0.05f * float(ring) * std::sin(3.0f * angle)));
        }
        radius *= step;
    }
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < corners; ++i) {
            const int a = ring * corners + i;
            const int b = ring * corners + (i + 1) % corners;
            mesh->addFace({VertexHandle(a), VertexHandle(b), VertexHandle(b + corners),
                VertexHandle(a + corners)});
        }
    }
    const int boxBase = mesh->vertexCount();
    for (const Vec3 &p : cubePoints)
        mesh->addVertex(p + Vec3(10.0f, 0.0f, 0.0f));
    for (auto side = cubeSides.begin(); side != cubeSides.end() - 1; ++side) {
        std::vector<VertexHandle> face;
        for (int v : *side)
            face.push_back(VertexHandle(boxBase + v));
        mesh->addFace(face);
    }
    mesh->addVertex(Vec3(-5.0f, 5.0f, 5.0f));
    mesh->updateNormals(true, true);

    for (int f = 0; f < mesh->faceCount(); ++f) {
        mesh->setMaterialId(f, f % 3);
        mesh->setTextureId(f, f % 4 - 1);
        const FaceT<VertexHandle> face = mesh->face(f);
        for (int c = 0; c < face.vertexCount(); ++c) {
            const Vec3 p = mesh->vertex(face.v(c));
            mesh->setVertexTexCoord(
                face.v(c).idx(), f, Vec3(0.1f * p.x() + 0.01f * f, 0.1f * p.y(), 0.0f));
        }
        StatusInfo status = mesh->faceStatus(f);
        status.setSelected(f % 5 == 0);
        status.change(StatusInfo::Hidden, f % 7 == 0);
        mesh->setFaceStatus(f, status);
    }
    for (int v = 0; v < mesh->vertexCount(); v += 3) {
        mesh->setVertexTangent(v, Vec3(1.0f, 0.0f, 0.01f * float(v)));
        StatusInfo status = mesh->vertexStatus(v);
        status.setSelected(true);
        status.change(StatusInfo::Feature, v % 2 == 0);
        mesh->setVertexStatus(v, status);
    }
    for (int e = 0; e < mesh->edgeCount(); e += 4) {
        mesh->setEdgeSharpness(e, true);
        StatusInfo status = mesh->edgeStatus(e);
        status.setSelected(true);
        mesh->setEdgeStatus(e, status);
    }
    mesh->setSmoothShadingAngle(40.0f);
    giveIds(*mesh, true);
    return mesh;
}

// The ring's inner hole: the loop whose edges join vertices of the first ring.
std::vector<MeshHoleFiller::Hole> innerHole(const SharedPointer<Mesh> &mesh, int corners)
{
    for (const MeshHoleFiller::Hole &hole : holesOf(mesh)) {
        const Edge edge = mesh->edge(hole.edges().front());
        if (int(hole.edges().size()) == corners && edge.v1().idx() < corners
            && edge.v2().idx() < corners)
            return {hole};
    }
    return {};
}

// What the fill's undo did face by face: the faces with the given ids deleted from the last one
// back, with the vertices they leave without faces, then the garbage collected.
void deleteFacesOneByOne(Mesh &mesh, const std::set<std::int64_t> &ids)
{
    for (int f = mesh.faceCount() - 1; f >= 0; --f) {
        if (ids.count(storedId(mesh, FaceHandle(f))))
            mesh.deleteFace(FaceHandle(f), true);
    }
    mesh.collectGarbage();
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

// Undo leaves the kernel exactly as deleting the patch's faces one by one and collecting garbage
// does (the same elements in the same slots, every link and value), and redo exactly as it was
// before the undo, round after round; the same command redoing from its records, on another mesh
// object with the same elements, makes the same kernel. Holes the command does not fill and the
// geometry beside the patch stay as they are.
TEST(FillHolesCmdTest, UndoAndRedoLeaveTheKernelExactlyAsBeforeRoundAfterRound)
{
    const int corners = 24;
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        const SharedPointer<Mesh> mesh = which == 0 ? openBox()
            : which == 1                            ? bowl()
                                                    : decoratedRing(corners, 3);
        const std::vector<MeshHoleFiller::Hole> holes = holesOf(mesh);
        // The box and the bowl fill every hole; the ring only its inner hole, leaving its outer
        // border and the open box beside it.
        const std::vector<MeshHoleFiller::Hole> inner
            = which == 2 ? innerHole(mesh, corners) : std::vector<MeshHoleFiller::Hole>();
        ASSERT_EQ(inner.size(), which == 2 ? 1u : 0u);
        const std::size_t openAfter = which == 2 ? holes.size() - 1 : 0;
        const MeshDescription before = describe(mesh.reference());
        std::set<std::int64_t> oldFaces;
        for (const auto &face : before.faces)
            oldFaces.insert(face.first);

        SharedPointer<Mesh> twin(new Mesh(mesh.reference()));
        CommandManager manager(100);
        const auto fill = [&](const SharedPointer<Mesh> &target) {
            return which == 2 ? new FillHolesCmd(target, inner, true, "Fill Hole(s)")
                              : new FillHolesCmd(target, true, "Fill Hole(s)");
        };
        ASSERT_TRUE(manager.execute(fill(mesh), nullptr));
        const SharedPointer<Command> twinFill(fill(twin));
        twinFill->execute(nullptr);
        ASSERT_EQ(kernelDifference(*mesh.ptr(), twin.reference()), "");
        EXPECT_EQ(holesOf(mesh).size(), openAfter);

        std::set<std::int64_t> patch;
        for (int f = 0; f < mesh->faceCount(); ++f) {
            if (!oldFaces.count(storedId(*mesh, FaceHandle(f))))
                patch.insert(storedId(*mesh, FaceHandle(f)));
        }
        ASSERT_FALSE(patch.empty());
        const MeshDescription filled = describe(mesh.reference());

        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            Mesh beforeUndo(mesh.reference());
            Mesh faceByFace(mesh.reference());
            deleteFacesOneByOne(faceByFace, patch);

            ASSERT_TRUE(manager.undo(nullptr));
            EXPECT_EQ(kernelDifference(faceByFace, *mesh.ptr()), "");
            EXPECT_EQ(difference(before, describe(mesh.reference())), "");
            EXPECT_EQ(holesOf(mesh).size(), holes.size());
            twinFill->undo(nullptr);
            EXPECT_EQ(kernelDifference(*mesh.ptr(), twin.reference()), "");

            ASSERT_TRUE(manager.redo(nullptr));
            EXPECT_EQ(kernelDifference(beforeUndo, *mesh.ptr()), "");
            EXPECT_EQ(difference(filled, describe(mesh.reference())), "");
            EXPECT_EQ(holesOf(mesh).size(), openAfter);
            // Another mesh object: the twin's redo re-creates the patch from its records.
            twin = SharedPointer<Mesh>(new Mesh(twin.reference()));
            twinFill->setMeshPtr(twin);
            twinFill->redo(nullptr);
            EXPECT_EQ(kernelDifference(*mesh.ptr(), twin.reference()), "");
        }
    }
}

// An edit of the mesh between an undo and its redo (here a vertex moved and moved back) sends
// the redo to the records, which give the filled mesh by ids; the next undo and redo are exact
// again.
TEST(FillHolesCmdTest, EditBetweenUndoAndRedoRedoesFromTheRecords)
{
    const SharedPointer<Mesh> mesh = bowl();
    const MeshDescription before = describe(mesh.reference());
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(new FillHolesCmd(mesh, true, "Fill Hole(s)"), nullptr));
    const MeshDescription filled = describe(mesh.reference());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(difference(before, describe(mesh.reference())), "");
        const Vec3 p = mesh->vertex(VertexHandle(0));
        mesh->setVertex(VertexHandle(0), p + Vec3(1.0f, 0.0f, 0.0f));
        mesh->setVertex(VertexHandle(0), p);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(difference(filled, describe(mesh.reference())), "");
        Mesh beforeUndo(mesh.reference());
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(difference(before, describe(mesh.reference())), "");
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(kernelDifference(beforeUndo, *mesh.ptr()), "");
    }
}

// An edit that renumbers the elements between a redo and the undo (a face away from the patch
// deleted and the garbage collected, which moves the last faces into the freed slots): the undo
// finds the patch by ids, and the redo after it gives the edited mesh back.
TEST(FillHolesCmdTest, UndoAfterARenumberingEditFindsThePatchByIds)
{
    const int corners = 16;
    const SharedPointer<Mesh> mesh = decoratedRing(corners, 2);
    const std::vector<MeshHoleFiller::Hole> inner = innerHole(mesh, corners);
    ASSERT_EQ(inner.size(), 1u);
    const int boxFace = 2 * corners;
    CommandManager manager(100);
    ASSERT_TRUE(manager.execute(new FillHolesCmd(mesh, inner, true, "Fill Hole(s)"), nullptr));
    ASSERT_TRUE(manager.undo(nullptr));
    ASSERT_TRUE(manager.redo(nullptr));
    const MeshDescription filled = describe(mesh.reference());
    const std::int64_t deleted = storedId(*mesh, FaceHandle(boxFace));
    mesh->deleteFace(FaceHandle(boxFace), false);
    mesh->collectGarbage();
    const MeshDescription edited = describe(mesh.reference());
    ASSERT_EQ(edited.liveFaces, filled.liveFaces - 1);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager.undo(nullptr));
        EXPECT_EQ(int(holesOf(mesh).size()), 4);
        EXPECT_EQ(mesh->faceCount(), 2 * corners + 4);
        for (int f = 0; f < mesh->faceCount(); ++f)
            EXPECT_NE(storedId(*mesh, FaceHandle(f)), deleted);
        ASSERT_TRUE(manager.redo(nullptr));
        EXPECT_EQ(difference(edited, describe(mesh.reference())), "");
    }
}
} // namespace

// A crease set on a patch edge after the fill names the edge by an id issued then. Undoing both
// and redoing both makes the edge anew: it gets its id back, so the crease comes back with it;
// also with an edit of the mesh while both are undone, where the fill's redo takes the records
// the undo gave of the patch's edges.
TEST(FillHolesCmdTest, RemadePatchEdgesKeepTheirIds)
{
    for (const bool editWhileUndone : {false, true}) {
        SCOPED_TRACE(editWhileUndone ? "an edit while undone" : "no edit");
        const SharedPointer<Mesh> mesh = openBox();
        CommandManager manager(100);
        ASSERT_TRUE(manager.execute(new FillHolesCmd(mesh, false, "Fill Hole(s)"), nullptr));
        // An edge of the first patch face that is not on the hole's border (the top square's
        // sides).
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
            new SetEdgeSharpnessCmd(mesh, edgeAt(*mesh, a, b), true, "Set Edge Sharpness"),
            nullptr));
        for (int cycle = 0; cycle < 2; ++cycle) {
            ASSERT_TRUE(manager.undo(nullptr));
            ASSERT_TRUE(manager.undo(nullptr));
            EXPECT_FALSE(edgeAt(*mesh, a, b).isValid());
            if (editWhileUndone) {
                const Vec3 p = mesh->vertex(VertexHandle(0));
                mesh->setVertex(VertexHandle(0), p + Vec3(0.0f, 0.0f, 1.0f));
                mesh->setVertex(VertexHandle(0), p);
            }
            ASSERT_TRUE(manager.redo(nullptr));
            ASSERT_TRUE(manager.redo(nullptr));
            const EdgeHandle edge = edgeAt(*mesh, a, b);
            ASSERT_TRUE(edge.isValid());
            EXPECT_TRUE(mesh->edgeSharpness(edge)) << cycle;
        }
    }
}
