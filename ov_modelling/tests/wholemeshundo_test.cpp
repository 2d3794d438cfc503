// The whole-mesh edits of the mesh editor and the bend swap, driven as their tools and hosts drive
// them: the first run with the parameters stored when the command was made, undo back to the
// exact mesh and redo to the recorded result without running the operation again, the selection
// each leaves, the progress titles, the script host that keeps no history, a long mixed history of
// element and whole-mesh edits undone and redone step by step, and the bend's swap of whole mesh
// objects on a node it finds again by uid.

#include "lton_elementoperationtools.h"
#include "lton_mesh_editor_undo.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "scripttoolhost.h"

#include "lton_tooltables.h"

#include "ltu_params_container.h"
#include "ltu_statusobserver.h"

#include "FacetryMesh.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace LTOVNodes;
using MeshEditorTest::boundaryEdges;
using MeshEditorTest::EventRecorder;
using MeshEditorTest::makeBox;
using MeshEditorTest::makeCube;
using MeshEditorTest::makeSheet;
using MeshEditorTest::MeshPtr;
using MeshToolTest::EditorObject;
using MeshToolTest::FakeHost;
using MeshToolTest::Shared;

const char FillHolesRow[] = "878f95cb-f239-43d0-b5a0-1985b16f8ae9";
const char GlobalRemeshRow[] = "7e2acb35-af20-4dbb-8c47-37f3bf71871c";
const char TriangulateMeshRow[] = "5143334b-bc92-4b57-8f54-f0dac6f397e1";
const char UpdateNormalsRow[] = "d0b7cd5b-8bc8-4dcf-9dbd-8d5594c631f0";

// --- The mesh as compared ---------------------------------------------------------------------

using Point = std::array<float, 3>;

Point pointOf(const Facetry::Vec3 &p)
{
    return {p[0], p[1], p[2]};
}

// The mesh without its numbering: sorted positions, faces as corner positions from the smallest
// corner on (orientation kept), sharp edges by their end positions.
struct MeshState
{
    std::vector<Point> positions;
    std::vector<std::vector<Point>> faces;
    std::vector<std::pair<Point, Point>> creases;
    bool operator==(const MeshState &other) const
    {
        return positions == other.positions && faces == other.faces && creases == other.creases;
    }
};

MeshState stateOf(const Facetry::Mesh &mesh)
{
    MeshState state;
    for (int v = 0; v < mesh.vertexCount(); ++v)
        state.positions.push_back(pointOf(mesh.vertex(v)));
    std::sort(state.positions.begin(), state.positions.end());
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        std::vector<Point> face;
        for (int k = 0; k < corners.vertexCount(); ++k)
            face.push_back(pointOf(mesh.vertex(corners.v(k).idx())));
        std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
        state.faces.push_back(face);
    }
    std::sort(state.faces.begin(), state.faces.end());
    if (mesh.hasEdgeSharpnessParameter()) {
        for (int e = 0; e < mesh.edgeCount(); ++e) {
            if (!mesh.edgeSharpness(e))
                continue;
            const Facetry::Edge ends = mesh.edge(e);
            Point a = pointOf(mesh.vertex(ends.v1().idx()));
            Point b = pointOf(mesh.vertex(ends.v2().idx()));
            if (b < a)
                std::swap(a, b);
            state.creases.emplace_back(a, b);
        }
        std::sort(state.creases.begin(), state.creases.end());
    }
    return state;
}

bool allFacesHave(const Facetry::Mesh &mesh, int corners)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != corners)
            return false;
    }
    return true;
}

// The cube without its top face (z = 1): one hole of four edges.
MeshPtr openCube()
{
    MeshPtr mesh(new Facetry::Mesh);
    std::vector<Facetry::VertexHandle> v;
    for (int i = 0; i < 8; ++i)
        v.push_back(
            mesh->addVertex(Facetry::Vec3(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1))));
    const int faces[5][4] = {{0, 2, 3, 1}, {0, 1, 5, 4}, {3, 7, 5, 1}, {3, 2, 6, 7}, {6, 2, 0, 4}};
    for (const int(&f)[4] : faces)
        mesh->addFace({v[std::size_t(f[0])], v[std::size_t(f[1])], v[std::size_t(f[2])],
            v[std::size_t(f[3])]});
    mesh->updateNormals(true, true);
    return mesh;
}

// --- Hosts ------------------------------------------------------------------------------------

// Counts what a progress dialog is told; owned and deleted by the command that asked for it.
class CountingObserver : public VAZevir::StatusObserver
{
public:
    explicit CountingObserver(int *deleted)
        : m_deleted(deleted)
    { }
    ~CountingObserver() override { ++*m_deleted; }
    void started() override { }
    void statusChanged(const QString &) override { }
    void operationStarted(double) override { }
    void completePercentChanged(double, double) override { }
    void completed() override { }
    bool cancelationRequested() override { return false; }

private:
    int *m_deleted;
};

// The undo-stack host that records the progress dialogs it is asked for and hands out observers
// that count their deletion.
class ProgressHost : public FakeHost
{
public:
    VAZevir::StatusObserver *getProgressDialog(const QString &text) override
    {
        titles.append(text);
        return new CountingObserver(&observersDeleted);
    }
    QStringList titles;
    int observersDeleted = 0;
};

class WholeMeshEdits : public ::testing::Test
{
protected:
    void SetUp() override { MeshToolTest::registerTypes(); }

    static const ToolDescriptor &row(const char *uuid)
    {
        const ToolDescriptor *descriptor = BuiltinTools::find(QUuid(QLatin1String(uuid)));
        EXPECT_NE(descriptor, nullptr) << uuid;
        return *descriptor;
    }

    // The row's container (status function), edited, then the row's tool with it.
    static void start(const char *uuid, EditorObject &object, IToolCallback &host,
        const std::function<void(VAZevir::IParameterContainer *)> &edit = nullptr)
    {
        const ToolDescriptor &descriptor = row(uuid);
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(descriptor.status({object.graph}, &out), 2);
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        if (edit)
            edit(container.get());
        std::unique_ptr<ITool> tool(descriptor.create({object.graph}, nullptr, &host, out));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }
};

// The subdivision built directly over the cube with one level: 24 quads; undo the cube, redo the
// 24 quads from the manager's record (no second progress dialog: the subdivider does not run).
// The level count is the one stored when the command was made.
TEST_F(WholeMeshEdits, CatmullClarkSubdividesByTheStoredLevelsAndReplaysTheRecord)
{
    for (int levels : {1, 2}) {
        SCOPED_TRACE(levels);
        EditorObject object(makeCube());
        ProgressHost host;
        Shared *shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.faces = {0, 3};
        VAZevir::IParameterContainer *out = nullptr;
        EXPECT_EQ(CCSubdivisionTool::status({object.graph}, &out), 2);
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        EXPECT_GE(container->setIntParam(QStringLiteral("numIters"), levels), 0);
        const MeshState cube = stateOf(*object.editor->mesh());
        auto *command = new CCSubdivisionUndo(QStringLiteral("Catmull-Clark Subdivision"),
            object.editor, object.editor->commandManager, shared, &host, container.get());
        EXPECT_EQ(container->setIntParam(QStringLiteral("numIters"), 3), 1);
        host.notifyChange(command);

        const int quads = levels == 1 ? 24 : 96;
        EXPECT_EQ(object.editor->mesh()->faceCount(), quads);
        EXPECT_TRUE(allFacesHave(*object.editor->mesh(), 4));
        EXPECT_EQ(boundaryEdges(*object.editor->mesh()), 0);
        EXPECT_EQ(host.titles, QStringList {QStringLiteral("Catmull-Clark Subdivision")});
        EXPECT_EQ(host.observersDeleted, 1);
        EXPECT_EQ(shared->selection.faces, (QList<int> {0, 3}));
        const MeshState subdivided = stateOf(*object.editor->mesh());

        host.stack.undo();
        EXPECT_TRUE(stateOf(*object.editor->mesh()) == cube);
        EXPECT_TRUE(shared->selection.isEmpty());
        host.stack.redo();
        EXPECT_TRUE(stateOf(*object.editor->mesh()) == subdivided);
        EXPECT_EQ(host.titles.size(), 1);
        EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Catmull-Clark Subdivision")});
    }
}

// Without a container the default of one level holds.
TEST_F(WholeMeshEdits, CatmullClarkWithoutParametersSubdividesOnce)
{
    EditorObject object(makeCube());
    FakeHost host;
    std::unique_ptr<ITool> tool(new CCSubdivisionTool({object.graph}, nullptr, &host, nullptr));
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Catmull-Clark Subdivision")});
    EXPECT_EQ(object.editor->mesh()->faceCount(), 24);
}

// Fill Holes closes the hole of the open cube in one step and asks for its progress under its
// text; on the closed cube it adds no face and is still one step. The selection stays; undo gives
// back the exact mesh, redo the recorded patch without filling again.
TEST_F(WholeMeshEdits, FillHolesClosesHolesAndLeavesClosedMeshesAlone)
{
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        EditorObject object(open ? openCube() : makeCube());
        ProgressHost host;
        Shared *shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.vertices = {1, 2};
        const MeshState before = stateOf(*object.editor->mesh());
        const int faces = object.editor->mesh()->faceCount();
        start(FillHolesRow, object, host);

        EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Fill Holes")});
        EXPECT_EQ(host.titles, QStringList {QStringLiteral("Fill Holes")});
        EXPECT_EQ(host.observersDeleted, 1);
        EXPECT_EQ(boundaryEdges(*object.editor->mesh()), 0);
        if (open)
            EXPECT_GT(object.editor->mesh()->faceCount(), faces);
        else
            EXPECT_TRUE(stateOf(*object.editor->mesh()) == before);
        EXPECT_EQ(shared->selection.vertices, (QList<int> {1, 2}));
        const MeshState after = stateOf(*object.editor->mesh());

        host.stack.undo();
        EXPECT_TRUE(stateOf(*object.editor->mesh()) == before);
        host.stack.redo();
        EXPECT_TRUE(stateOf(*object.editor->mesh()) == after);
        EXPECT_EQ(host.titles.size(), 1);
    }
}

// Global Remesh passes the values stored with the command, whatever the container holds later:
// about 40 vertices asked, 400 set afterwards. Its progress is titled "Global Remesh"; the
// selection stays; undo and redo replay the copies.
TEST_F(WholeMeshEdits, GlobalRemeshUsesTheStoredValues)
{
    EditorObject object(makeCube());
    ProgressHost host;
    Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.faces = {2};
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(GlobalRemeshTool::status({object.graph}, &out), 2);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    EXPECT_EQ(container->setIntParam(QStringLiteral("numVerts"), 40), 1);
    const MeshState cube = stateOf(*object.editor->mesh());
    auto *command = new GlobalRemeshUndo(QStringLiteral("Global Remesh"), object.editor,
        object.editor->commandManager, shared, &host, container.get());
    EXPECT_EQ(container->setIntParam(QStringLiteral("numVerts"), 400), 1);
    host.notifyChange(command);

    const Facetry::Mesh &mesh = *object.editor->mesh();
    EXPECT_GE(mesh.vertexCount(), 20);
    EXPECT_LE(mesh.vertexCount(), 80);
    EXPECT_TRUE(allFacesHave(mesh, 3));
    EXPECT_EQ(host.titles, QStringList {QStringLiteral("Global Remesh")});
    EXPECT_EQ(host.observersDeleted, 1);
    EXPECT_EQ(shared->selection.faces, QList<int> {2});
    const MeshState remeshed = stateOf(mesh);

    host.stack.undo();
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == cube);
    host.stack.redo();
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == remeshed);
    EXPECT_EQ(host.titles.size(), 1);
}

// Triangulate Mesh splits every face and clears the selection; on an all-triangle mesh it changes
// no face. Both recompute normals in their step.
TEST_F(WholeMeshEdits, TriangulateMeshSplitsEveryFaceAndClearsTheSelection)
{
    EditorObject object(makeCube());
    FakeHost host;
    Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.vertices = {0};
    const MeshState cube = stateOf(*object.editor->mesh());
    start(TriangulateMeshRow, object, host);
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Mesh Triangulate")});
    EXPECT_EQ(object.editor->mesh()->faceCount(), 12);
    EXPECT_EQ(object.editor->mesh()->vertexCount(), 8);
    EXPECT_TRUE(allFacesHave(*object.editor->mesh(), 3));
    EXPECT_TRUE(shared->selection.isEmpty());
    const MeshState triangles = stateOf(*object.editor->mesh());

    // Once more on the triangles: no face changes, a step all the same.
    shared->selection.vertices = {0};
    start(TriangulateMeshRow, object, host);
    EXPECT_EQ(host.stack.count(), 2);
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == triangles);
    EXPECT_TRUE(shared->selection.isEmpty());

    host.stack.undo();
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == triangles);
    host.stack.undo();
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == cube);
    host.stack.redo();
    EXPECT_TRUE(stateOf(*object.editor->mesh()) == triangles);
}

// Update Normals with both switches off still pushes its step, and the refresh after the run
// recomputes the normals anyway; the stored switches come back through the record.
TEST_F(WholeMeshEdits, UpdateNormalsWithBothSwitchesOffStillRefreshesTheNormals)
{
    EditorObject object(makeCube());
    FakeHost host;
    Facetry::Mesh &mesh = *object.editor->mesh();
    const Facetry::Vec3 right = mesh.faceNormal(0);
    Shared *shared = MeshToolTest::sharedOf(object.editor);
    shared->selection.edges = {3};
    mesh.setFaceNormal(Facetry::FaceHandle(0), Facetry::Vec3(1.0f, 0.0f, 0.0f));
    start(UpdateNormalsRow, object, host, [](VAZevir::IParameterContainer *container) {
        EXPECT_EQ(container->setIntParam(QStringLiteral("updateFaceNormals"), 0), 1);
        EXPECT_EQ(container->setIntParam(QStringLiteral("updateVertexNormals"), 0), 1);
    });
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Update Normals")});
    EXPECT_EQ(host.stack.count(), 1);
    EXPECT_EQ(object.editor->mesh()->faceNormal(0), right);
    EXPECT_EQ(shared->selection.edges, QList<int> {3});
    host.stack.undo();
    host.stack.redo();
    EXPECT_EQ(object.editor->mesh()->faceNormal(0), right);
}

// The script host runs the rows by uuid without a dispatcher: the command's redo runs at once,
// no history is kept, and the long edits run without a progress dialog (the host has none).
TEST_F(WholeMeshEdits, ScriptHostRunsTheRowsWithoutHistory)
{
    EditorObject object(makeCube());
    OVNodesTest::ScriptToolHost host;
    ASSERT_TRUE(host.run(row(TriangulateMeshRow), {object.graph}));
    EXPECT_EQ(host.commandTexts, QStringList {QStringLiteral("Mesh Triangulate")});
    EXPECT_EQ(object.editor->mesh()->faceCount(), 12);
    EXPECT_TRUE(allFacesHave(*object.editor->mesh(), 3));
    EXPECT_TRUE(host.progressTitles.isEmpty());

    EditorObject open(openCube());
    ASSERT_TRUE(host.run(row(FillHolesRow), {open.graph}));
    EXPECT_EQ(boundaryEdges(*open.editor->mesh()), 0);
    ASSERT_TRUE(host.run(row(GlobalRemeshRow), {open.graph}));
    ASSERT_TRUE(host.run(row(UpdateNormalsRow), {open.graph}));
    EXPECT_EQ(host.commandTexts,
        (QStringList {QStringLiteral("Mesh Triangulate"), QStringLiteral("Fill Holes"),
            QStringLiteral("Global Remesh"), QStringLiteral("Update Normals")}));
    EXPECT_EQ(host.progressTitles,
        (QStringList {QStringLiteral("Fill Holes"), QStringLiteral("Global Remesh")}));
    EXPECT_TRUE(allFacesHave(*open.editor->mesh(), 3));
    EXPECT_EQ(host.changesWithoutCommand, 0);
}

// --- A long mixed history ---------------------------------------------------------------------

// Whether some vertex of the mesh has no face.
bool hasLooseVertex(const Facetry::Mesh &mesh)
{
    std::vector<char> used(std::size_t(mesh.vertexCount()), 0);
    for (int f = 0; f < mesh.faceCount(); ++f) {
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(f);
        for (int k = 0; k < corners.vertexCount(); ++k)
            used[std::size_t(corners.v(k).idx())] = 1;
    }
    return std::find(used.begin(), used.end(), 0) != used.end();
}

// 150 edits of the element and whole-mesh tools chosen at random on a sheet, each one step; then
// undo to the start and redo to the end, the mesh equal to the state recorded after each step.
// The local remesh's geometry step sweeps every vertex without faces from the whole mesh on undo
// and redo (its command is made so), so Remesh Face runs here only while the mesh has no such
// vertex.
TEST_F(WholeMeshEdits, MixedHistoryUndoesAndRedoesToEveryRecordedState)
{
    EditorObject object(makeSheet(5));
    FakeHost host;
    Shared *shared = MeshToolTest::sharedOf(object.editor);
    std::mt19937 random(89);
    auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, std::max(0, count - 1))(random);
    };
    // Small remeshes keep the mesh of a size the history runs through quickly.
    auto remeshParameters = [](ToolStatusFunction status, int vertices) {
        VAZevir::IParameterContainer *out = nullptr;
        status({}, &out);
        EXPECT_EQ(out->setIntParam(QStringLiteral("numVerts"), vertices), 1);
        return std::unique_ptr<VAZevir::IParameterContainer>(out);
    };
    const std::unique_ptr<VAZevir::IParameterContainer> facePatch
        = remeshParameters(&FaceRemeshTool::status, 12);
    const std::unique_ptr<VAZevir::IParameterContainer> wholeMesh
        = remeshParameters(&GlobalRemeshTool::status, 60);
    std::vector<MeshState> states {stateOf(*object.editor->mesh())};
    QStringList texts;
    int subdivisions = 0;
    int remeshes = 0;

    for (int step = 0; step < 150; ++step) {
        const Facetry::Mesh &mesh = *object.editor->mesh();
        shared->selection.clear();
        const int faces = mesh.faceCount();
        int choice = pick(13);
        // Grow a mesh that became small; spare a large one the subdivision.
        if (faces < 12)
            choice = subdivisions < 4 ? 11 : 9;
        if ((choice == 11 && (faces > 60 || subdivisions >= 4)) || (choice == 12 && remeshes >= 3)
            || (choice == 10 && hasLooseVertex(mesh)))
            choice = 9;
        std::unique_ptr<ITool> tool;
        const QList<OVNodeGraph *> graphs {object.graph};
        switch (choice) {
        case 0: // Delete Face
            shared->selection.faces = {pick(faces)};
            tool.reset(FaceDeleteTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 1: // Triangulate Face
            shared->selection.faces = {pick(faces), pick(faces)};
            tool.reset(FaceTriangulateTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 2: // Switch Sharpness
            shared->selection.edges = {pick(mesh.edgeCount()), pick(mesh.edgeCount())};
            tool.reset(SwitchSharpnessTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 3: // Delete Vertex
            shared->selection.vertices = {pick(mesh.vertexCount())};
            tool.reset(VertexDeleteTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 4: { // Delete Edge
            shared->selection.edges = {pick(mesh.edgeCount())};
            tool.reset(EdgeDeleteTool::create(graphs, nullptr, &host, nullptr));
            break;
        }
        case 5: { // Weld the two ends of an edge
            const Facetry::Edge ends = mesh.edge(pick(mesh.edgeCount()));
            shared->selection.vertices = {ends.v1().idx(), ends.v2().idx()};
            tool.reset(WeldTool::create(graphs, nullptr, &host, nullptr));
            break;
        }
        case 6: { // Connect two corners of a face
            const Facetry::FaceT<Facetry::VertexHandle> corners = mesh.face(pick(faces));
            const int n = corners.vertexCount();
            shared->selection.vertices = {corners.v(0).idx(), corners.v(n / 2).idx()};
            tool.reset(VertexConnectionTool::create(graphs, nullptr, &host, nullptr));
            break;
        }
        case 7:
            tool.reset(UpdateNormalsTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 8:
            tool.reset(MeshTriangulateTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 9:
            tool.reset(FillHolesTool::create(graphs, nullptr, &host, nullptr));
            break;
        case 10: // Remesh one face
            shared->selection.faces = {pick(faces)};
            tool.reset(FaceRemeshTool::create(graphs, nullptr, &host, facePatch.get()));
            break;
        case 11:
            ++subdivisions;
            tool.reset(new CCSubdivisionTool(graphs, nullptr, &host, nullptr));
            break;
        case 12:
            ++remeshes;
            tool.reset(GlobalRemeshTool::create(graphs, nullptr, &host, wholeMesh.get()));
            break;
        }
        ASSERT_NE(tool, nullptr) << step;
        ASSERT_EQ(host.stack.count(), step + 1) << step;
        texts.append(host.stack.text(step));
        states.push_back(stateOf(*object.editor->mesh()));
    }

    for (int step = 150; step > 0; --step) {
        host.stack.undo();
        const MeshState now = stateOf(*object.editor->mesh());
        const MeshState &want = states[std::size_t(step - 1)];
        ASSERT_TRUE(now == want) << "undo of step " << step << " " << qPrintable(texts[step - 1])
                                 << " positions " << (now.positions == want.positions) << " faces "
                                 << (now.faces == want.faces) << " creases " << now.creases.size()
                                 << " / " << want.creases.size();
    }
    for (int step = 1; step <= 150; ++step) {
        host.stack.redo();
        ASSERT_TRUE(stateOf(*object.editor->mesh()) == states[std::size_t(step)])
            << "redo of step " << step << " " << qPrintable(texts[step - 1]) << " history "
            << qPrintable(texts.mid(0, step).join(QStringLiteral(", ")));
    }
}

// --- The bend swap ----------------------------------------------------------------------------

class BendSwap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MeshToolTest::registerTypes();
        object.reset(new EditorObject(before));
        recorder.subscribe(object->editor);
    }

    float shapeWidth() const
    {
        return static_cast<const LTTracer::TriangleMesh *>(object->editor)->faceTree().box().max[0];
    }
    bool takeDirty()
    {
        Shared *shared = MeshToolTest::sharedOf(object->editor);
        const bool dirty = shared->dirty;
        shared->dirty = false;
        return dirty;
    }

    // The mesh saved when the bend began, and the bent one (twice as wide) with a normal of its
    // own that no refresh would give.
    MeshPtr before = makeCube();
    MeshPtr after = [] {
        MeshPtr mesh = makeBox(0.0f, 0.0f, 0.0f, 2.0f, 1.0f, 1.0f);
        mesh->setFaceNormal(Facetry::FaceHandle(0), Facetry::Vec3(0.0f, 1.0f, 0.0f));
        return mesh;
    }();
    std::unique_ptr<EditorObject> object;
    EventRecorder recorder;
    FakeHost host;
};

// Redo hands the node the bent mesh object, undo the saved one: the objects themselves, with their
// own normals; each run rebuilds the traced shape, marks the drawers, sends event 8 and redraws
// once.
TEST_F(BendSwap, SwapsTheMeshObjectsThemselves)
{
    object->editor->setMesh(makeCube());
    takeDirty();
    host.notifyChange(new BendUndo(QStringLiteral("Bend Mesh"), &object->root,
        object->editor->graphUid(), before, after, &host));
    EXPECT_EQ(host.pushed, QStringList {QStringLiteral("Bend Mesh")});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(object->editor->mesh().ptr(), after.ptr());
        EXPECT_EQ(object->editor->mesh()->faceNormal(0), Facetry::Vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(shapeWidth(), 2.0f);
        EXPECT_TRUE(takeDirty());
        EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::ContentChanged), 1 + 2 * round);
        EXPECT_EQ(host.redraws, 1 + 2 * round);

        host.stack.undo();
        EXPECT_EQ(object->editor->mesh().ptr(), before.ptr());
        EXPECT_EQ(shapeWidth(), 1.0f);
        EXPECT_TRUE(takeDirty());
        EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::ContentChanged), 2 + 2 * round);
        EXPECT_EQ(host.redraws, 2 + 2 * round);
        host.stack.redo();
    }
}

// The node is found again by its uid at every run; once it is gone, undo and redo do nothing.
TEST_F(BendSwap, DoesNothingOnceTheNodeIsGone)
{
    LTOVNodes::OVNodeGraph *top = &object->root;
    const int uid = object->editor->graphUid();
    host.notifyChange(new BendUndo(QStringLiteral("Bend Mesh"), top, uid, before, after, &host));
    ASSERT_EQ(object->editor->mesh().ptr(), after.ptr());
    recorder.unsubscribe(object->editor);
    ASSERT_EQ(object->graph->removeNode(object->editor), 0);
    object->editor = nullptr;
    const int redraws = host.redraws;
    host.stack.undo();
    host.stack.redo();
    host.stack.undo();
    EXPECT_EQ(host.redraws, redraws);
    EXPECT_EQ(before->faceCount(), 6);
    EXPECT_EQ(after->faceCount(), 6);
}

} // namespace
