// The mesh edits on the scene undo stack: the first run and the replays through the node's command
// manager in lock step with the stack, the refresh after every run, the parameters stored when a
// command is made, finding the node again by its uid, the move step against one vertex command per
// vertex, and the element selection swap.

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"
#include "lton_modellingtypes.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"
#include "warningcollectingtest.h"

#include "tracertypes.h"

#include "lton_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryAttributeCommands.h"
#include "FacetryElementCommands.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QUndoStack>

#include <memory>
#include <string>
#include <vector>

using LTOVNodes::NodeMeshEditor;
using LTOVNodes::SelectionUndo;
using MeshEditorTest::EventRecorder;
using MeshEditorTest::makeCube;
using MeshEditorTest::MeshPtr;
using Shared = LTOVNodes::MeshEditorDrawer::MeshEditorShared;

namespace {

// The host as the mesh edits see it: commands go on a real undo stack; redraws are counted, and
// a redraw hook notes what the node's refresh had done by then.
using FakeHost = MeshToolTest::FakeHost;

Shared *sharedOf(NodeMeshEditor *node)
{
    return LTOVNodes::DrawerSingleton::instance().getSharedData<Shared>(node).data();
}

// The tool's settings of the test edits: where the new vertex goes.
struct AddVertexParams
{
    float x = 0.0f;
};

void generateParams(VAZevir::IParameterContainer *container, AddVertexParams *params)
{
    VAZevir::ParameterList list(QStringLiteral("Add Vertex"), true);
    list.parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("x"), QStringLiteral("X:"), container,
            params ? &params->x : nullptr, 1, -1000.0f, 1000.0f, 0.0f, false, 1));
    container->paramLists().append(list);
}

// A mesh edit of the tests: adds a vertex at (x, 0, 0), x read from the stored parameters; or,
// with noStep, adds nothing (as an edit whose work was already done). Counts its first runs.
class AddVertexUndo : public LTOVNodes::MeshEditorCommandUndo
{
public:
    AddVertexUndo(NodeMeshEditor *node, LTOVNodes::IToolCallback *callback,
        VAZevir::IParameterContainer *params, bool clearSelection = true, bool noStep = false)
        : LTOVNodes::MeshEditorCommandUndo(QStringLiteral("Add Vertex"), node, node->commandManager,
            callback, params, clearSelection)
        , m_noStep(noStep)
    { }

    static int executions;

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        Shared *, LTOVNodes::IToolCallback *, const QDomElement &stored) override
    {
        ++executions;
        if (m_noStep)
            return;
        AddVertexParams params;
        VAZevir::ParameterContainer scratch(QStringLiteral("AddVertexUndoParams"), QString());
        generateParams(&scratch, &params);
        scratch.loadState(stored);
        manager->execute(Facetry::SharedPointer<Facetry::Command>(new Facetry::AddVertexCmd(
                             node->mesh(), Facetry::Vec3(params.x, 0.0f, 0.0f), "Add Vertex")),
            nullptr);
    }

private:
    bool m_noStep;
};

int AddVertexUndo::executions = 0;

// Moves vertex index to a position: one step of a long history.
class MoveVertexEdit : public LTOVNodes::MeshEditorCommandUndo
{
public:
    MoveVertexEdit(NodeMeshEditor *node, LTOVNodes::IToolCallback *callback, int index,
        const Facetry::Vec3 &to)
        : LTOVNodes::MeshEditorCommandUndo(
            QStringLiteral("Move"), node, node->commandManager, callback, nullptr, true)
        , m_index(index)
        , m_to(to)
    { }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        Shared *, LTOVNodes::IToolCallback *, const QDomElement &) override
    {
        manager->execute(Facetry::SharedPointer<Facetry::Command>(new Facetry::SetVertexCmd(
                             node->mesh(), Facetry::VertexHandle(m_index), m_to, "Move")),
            nullptr);
    }

private:
    int m_index;
    Facetry::Vec3 m_to;
};

class MeshEditUndoTest : public WarningCollectingTest
{
protected:
    static void SetUpTestSuite()
    {
        LTTracer::registerTracerTypes();
        LTOVNodes::registerModellingTypes();
    }

    void SetUp() override
    {
        WarningCollectingTest::SetUp();
        AddVertexUndo::executions = 0;
        object = root.addSubGraph(-1);
        node = makeNode();
        generateParams(&panel, nullptr);
    }

    NodeMeshEditor *makeNode()
    {
        auto *made = new NodeMeshEditor(0);
        object->addNode(made, -1);
        made->setMesh(makeCube());
        return made;
    }

    // The node stored and read back under its uid, as a scene or an undo step brings it back.
    NodeMeshEditor *rebuildNode()
    {
        const int uid = node->graphUid();
        QDomDocument document;
        QDomElement parent = document.createElement(QStringLiteral("nodes"));
        document.appendChild(parent);
        node->storeState(document, parent, false, false);
        object->removeNode(node);
        object->addNode(parent.firstChildElement(), true, nullptr, nullptr);
        node = dynamic_cast<NodeMeshEditor *>(object->findNode(uid, false));
        return node;
    }

    int vertexCount() const { return node->mesh()->vertexCount(); }

    LTOVNodes::OVNodeGraph root {nullptr, nullptr};
    LTOVNodes::OVNodeGraph *object = nullptr;
    NodeMeshEditor *node = nullptr;
    VAZevir::ParameterContainer panel {QStringLiteral("AddVertex"), QString()};
    FakeHost host;
};

} // namespace

TEST_F(MeshEditUndoTest, PushUndoAndRedoMoveTheManagerOneStepAndRefreshInOrder)
{
    ASSERT_EQ(vertexCount(), 8);
    Shared *shared = sharedOf(node);
    shared->selection.mode = 1;
    shared->selection.vertices = {2};
    shared->selection.positions[2] = Facetry::Vec3(9.0f, 9.0f, 9.0f);

    // What the refresh had done when the node's geometry event went out, and when the scene was
    // redrawn: the dirty flag before the event, the stored positions only after it.
    EventRecorder events;
    events.subscribe(node);
    QStringList order;
    struct Listener : LTNodes::NodeSubscriber
    {
        std::function<void()> call;
        void notify(LTNodes::Node *, Event event) override
        {
            if (event == ContentChanged)
                call();
        }
    } listener;
    listener.call = [&] {
        order.append(
            QStringLiteral("event dirty:%1 stored x:%2")
                .arg(shared->dirty)
                .arg(shared->selection.positions.count(2) ? shared->selection.positions[2][0]
                                                          : -1.0f));
        shared->dirty = false;
    };
    listener.subscribe(node);
    host.onRedraw = [&] { order.append(QStringLiteral("redraw")); };

    panel.setFloatParam(QStringLiteral("x"), 5.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel, false));
    EXPECT_EQ(AddVertexUndo::executions, 1);
    EXPECT_EQ(vertexCount(), 9);
    EXPECT_EQ(node->mesh()->vertex(8)[0], 5.0f);
    EXPECT_EQ(node->commandManager->undoCommandsCount(), 1u);
    // The stored position of vertex 2 is its place in the mesh again, (0, 1, 0) on the cube.
    EXPECT_EQ(
        order, QStringList({QStringLiteral("event dirty:1 stored x:9"), QStringLiteral("redraw")}));
    EXPECT_EQ(shared->selection.positions[2], Facetry::Vec3(0.0f, 1.0f, 0.0f));

    order.clear();
    host.stack.undo();
    EXPECT_EQ(vertexCount(), 8);
    EXPECT_EQ(node->commandManager->undoCommandsCount(), 0u);
    EXPECT_EQ(node->commandManager->redoCommandsCount(), 1u);
    host.stack.redo();
    EXPECT_EQ(vertexCount(), 9);
    EXPECT_EQ(node->commandManager->undoCommandsCount(), 1u);
    EXPECT_EQ(AddVertexUndo::executions, 1);
    EXPECT_EQ(order.size(), 4);
    EXPECT_EQ(host.redraws, 3);
    EXPECT_EQ(events.count(LTNodes::NodeSubscriber::ContentChanged), 3);
    events.unsubscribe(node);
    listener.unsubscribe(node);

    // Without a callback nothing asks for a redraw.
    AddVertexUndo silent(node, nullptr, &panel);
    silent.redo();
    silent.undo();
    silent.redo();
    EXPECT_EQ(vertexCount(), 10);
    EXPECT_EQ(host.redraws, 3);
}

TEST_F(MeshEditUndoTest, TheParametersAreThoseOfTheMomentTheCommandIsMade)
{
    panel.setFloatParam(QStringLiteral("x"), 3.0f);
    auto *command = new AddVertexUndo(node, &host, &panel);
    // The panel changes before the push and again after it.
    panel.setFloatParam(QStringLiteral("x"), 7.0f);
    host.notifyChange(command);
    EXPECT_EQ(node->mesh()->vertex(8)[0], 3.0f);
    panel.setFloatParam(QStringLiteral("x"), 11.0f);
    host.stack.undo();
    host.stack.redo();
    EXPECT_EQ(node->mesh()->vertex(8)[0], 3.0f);

    // Made without a container, the edit runs with its own defaults.
    host.notifyChange(new AddVertexUndo(node, &host, nullptr));
    EXPECT_EQ(node->mesh()->vertex(9)[0], 0.0f);
}

TEST_F(MeshEditUndoTest, TheNodeIsFoundByItsUidAndAGoneNodeChangesNothing)
{
    panel.setFloatParam(QStringLiteral("x"), 4.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    ASSERT_EQ(vertexCount(), 9);

    // Rebuilt from its element under the same uid: the older edit finds it and acts on its mesh.
    ASSERT_NE(rebuildNode(), nullptr);
    ASSERT_EQ(vertexCount(), 9);
    host.stack.undo();
    EXPECT_EQ(vertexCount(), 8);
    host.stack.redo();
    EXPECT_EQ(vertexCount(), 9);
    EXPECT_EQ(node->mesh()->vertex(8)[0], 4.0f);

    // Gone: undo and redo change nothing and ask for no redraw; a later first run does nothing.
    const int redraws = host.redraws;
    MeshPtr kept = node->mesh();
    object->removeNode(node);
    node = nullptr;
    host.stack.undo();
    host.stack.redo();
    EXPECT_EQ(kept->vertexCount(), 9);
    EXPECT_EQ(host.redraws, redraws);
}

TEST_F(MeshEditUndoTest, ALongHistoryUndoesAndRedoesVertexForVertex)
{
    auto positions = [this] {
        std::vector<Facetry::Vec3> all;
        for (int i = 0; i < vertexCount(); ++i)
            all.push_back(node->mesh()->vertex(i));
        return all;
    };
    const std::vector<Facetry::Vec3> original = positions();
    for (int step = 0; step < 150; ++step) {
        if (step % 10 == 9) {
            panel.setFloatParam(QStringLiteral("x"), float(step));
            host.notifyChange(new AddVertexUndo(node, &host, &panel));
        } else {
            host.notifyChange(new MoveVertexEdit(
                node, &host, step % 8, Facetry::Vec3(float(step), float(step % 3), -float(step))));
        }
    }
    const std::vector<Facetry::Vec3> final = positions();
    ASSERT_EQ(final.size(), original.size() + 15);
    // Beyond the depth of a tool's preview history: the node keeps every step.
    EXPECT_EQ(node->commandManager->undoCommandsCount(), 150u);

    for (int i = 0; i < 150; ++i)
        host.stack.undo();
    EXPECT_EQ(positions(), original);
    for (int i = 0; i < 150; ++i)
        host.stack.redo();
    EXPECT_EQ(positions(), final);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(MeshEditUndoTest, AnEditWithoutAStepLeavesTheManagerToItsNeighbours)
{
    panel.setFloatParam(QStringLiteral("x"), 1.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    host.notifyChange(new AddVertexUndo(node, &host, &panel, true, true));
    panel.setFloatParam(QStringLiteral("x"), 2.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    ASSERT_EQ(vertexCount(), 10);
    ASSERT_EQ(node->commandManager->undoCommandsCount(), 2u);

    const int expected[] = {9, 9, 8};
    for (int count : expected) {
        host.stack.undo();
        EXPECT_EQ(vertexCount(), count);
    }
    const int back[] = {9, 9, 10};
    for (int count : back) {
        host.stack.redo();
        EXPECT_EQ(vertexCount(), count);
    }
    EXPECT_EQ(node->mesh()->vertex(9)[0], 2.0f);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(MeshEditUndoTest, AStepRemovedFromUnderAnEditMovesNoForeignStep)
{
    panel.setFloatParam(QStringLiteral("x"), 1.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    node->commandManager->clear();
    panel.setFloatParam(QStringLiteral("x"), 3.0f);
    host.notifyChange(new AddVertexUndo(node, &host, &panel));
    ASSERT_EQ(vertexCount(), 11);

    host.stack.undo(); // its own step
    EXPECT_EQ(vertexCount(), 10);
    EXPECT_TRUE(warnings().isEmpty());
    host.stack.undo(); // the step is gone: the mesh stays
    EXPECT_EQ(vertexCount(), 10);
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_EQ(warnings().first(),
        QStringLiteral("Mesh edit \"Add Vertex\": its geometry step is not the next one to undo; "
                       "the mesh is left as it is"));
    // Redone, the older edit must not replay the newest edit's step, which is next to redo.
    host.stack.redo();
    EXPECT_EQ(vertexCount(), 10);
    EXPECT_EQ(node->commandManager->redoCommandsCount(), 1u);
    EXPECT_EQ(warnings().size(), 2);
    host.stack.redo();
    EXPECT_EQ(vertexCount(), 11);
    EXPECT_EQ(node->mesh()->vertex(10)[0], 3.0f);
}

TEST_F(MeshEditUndoTest, ClearingTheSelectionKeepsTheModeOtherwiseStoredPositionsFollow)
{
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear selection" : "keep selection");
        Shared *shared = sharedOf(node);
        shared->selection.mode = 1;
        shared->selection.vertices = {0, 3};
        shared->selection.positions[0] = Facetry::Vec3(5.0f, 5.0f, 5.0f);
        shared->selection.positions[3] = Facetry::Vec3(5.0f, 5.0f, 5.0f);
        // A stale entry past the mesh is never read.
        shared->selection.positions[40] = Facetry::Vec3(6.0f, 6.0f, 6.0f);
        host.notifyChange(new AddVertexUndo(node, &host, &panel, clear));
        host.stack.undo();
        for (int run = 0; run < 2; ++run) {
            EXPECT_EQ(shared->selection.mode, 1);
            if (clear) {
                EXPECT_TRUE(shared->selection.isEmpty());
                EXPECT_TRUE(shared->selection.positions.empty());
            } else {
                EXPECT_EQ(shared->selection.vertices, (QList<int> {0, 3}));
                EXPECT_EQ(shared->selection.positions[0], node->mesh()->vertex(0));
                EXPECT_EQ(shared->selection.positions[3], node->mesh()->vertex(3));
                EXPECT_EQ(shared->selection.positions[40], Facetry::Vec3(6.0f, 6.0f, 6.0f));
            }
            host.stack.redo();
        }
        host.stack.clear();
    }
}

namespace {

// The first run of a move step made with one "Set Vertex" command per listed vertex, on a mesh
// and a selection of the test's own: what the move step is compared with.
void referenceMove(
    const MeshPtr &mesh, LTTracer::Selection &selection, Facetry::CommandManager &manager)
{
    Facetry::SharedPointer<Facetry::CompositeCommand> composite(
        new Facetry::CompositeCommand(std::string()));
    for (int v : selection.vertices) {
        const auto stored = selection.positions.find(v);
        if (v < 0 || v >= mesh->vertexCount() || stored == selection.positions.end())
            continue;
        const Facetry::Vec3 moved = mesh->vertex(v);
        mesh->setVertex(Facetry::VertexHandle(v), stored->second);
        composite->add(Facetry::SharedPointer<Facetry::Command>(
            new Facetry::SetVertexCmd(mesh, Facetry::VertexHandle(v), moved, "Set Vertex")));
    }
    manager.execute(Facetry::SharedPointer<Facetry::Command>(composite.ptr()), nullptr);
    selection.renewPositions(*mesh);
}

} // namespace

TEST_F(MeshEditUndoTest, AMoveStepMovesAndStoresAsOneSetVertexCommandPerVertexWould)
{
    struct Case
    {
        const char *name;
        QList<int> listed;
        std::vector<int> stale;
    };
    // Vertex 3 is moved without a stored start position, -1 and 42 lie outside the mesh (and
    // have stored positions), 1 is listed twice; unlisted vertices have stale stored positions.
    const Case cases[] = {
        {"many listed, out of order", {1, 5, 1, 3, 42}, {6}},
        {"one listed among many stored", {5}, {0, 1, 2, 3, 4, 6, 7}},
        {"listed in ascending order, one below the mesh", {-1, 1, 3, 5, 42}, {0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.stack.clear();
        node->commandManager->clear();
        node->setMesh(makeCube());
        const MeshPtr mesh = node->mesh();
        Shared *shared = sharedOf(node);
        LTTracer::Selection &selection = shared->selection;
        selection.clear();
        selection.mode = 1;
        selection.vertices = c.listed;
        for (int v : c.listed) {
            if (v != 3 && v >= 0 && v < mesh->vertexCount())
                selection.positions[v] = mesh->vertex(v);
        }
        for (int v : c.stale)
            selection.positions[v] = Facetry::Vec3(9.0f, 9.0f, float(v));
        selection.positions[-1] = Facetry::Vec3(7.0f, 7.0f, 7.0f);
        selection.positions[42] = Facetry::Vec3(6.0f, 6.0f, 6.0f);
        // The drag moved the listed vertices.
        for (int v : {1, 3, 5}) {
            if (c.listed.contains(v))
                mesh->setVertex(
                    Facetry::VertexHandle(v), mesh->vertex(v) + Facetry::Vec3(0.5f, 0.25f, 2.0f));
        }

        MeshPtr referenceMesh(new Facetry::Mesh(*mesh));
        LTTracer::Selection reference = selection;
        Facetry::CommandManager referenceManager(100);
        auto expectSame = [&](const char *when) {
            for (int v = 0; v < mesh->vertexCount(); ++v)
                EXPECT_EQ(mesh->vertex(v), referenceMesh->vertex(v)) << when << " vertex " << v;
            EXPECT_TRUE(selection.positions == reference.positions) << when;
            EXPECT_EQ(selection.vertices, c.listed) << when;
        };

        host.notifyChange(new LTOVNodes::MoveVertexUndo(
            QStringLiteral("Vertices Move"), node, node->commandManager, shared, &host, nullptr));
        referenceMove(referenceMesh, reference, referenceManager);
        expectSame("pushed");
        EXPECT_EQ(host.stack.count(), 1);
        EXPECT_EQ(node->commandManager->undoCommandsCount(), 1u);
        EXPECT_EQ(node->commandManager->undoText(), std::string());

        host.stack.undo();
        referenceManager.undo(nullptr);
        reference.renewPositions(*referenceMesh);
        expectSame("undone");
        host.stack.redo();
        referenceManager.redo(nullptr);
        reference.renewPositions(*referenceMesh);
        expectSame("redone");
    }
}

TEST_F(MeshEditUndoTest, SelectionChangesSwapWholeSelectionsAndTouchNoMesh)
{
    Shared *shared = sharedOf(node);
    shared->selection.mode = 1;
    shared->selection.vertices = {1, 2};
    shared->selection.positions[1] = node->mesh()->vertex(1);
    const LTTracer::Selection vertexMode = shared->selection;

    // A face picked in face mode.
    shared->selection.clear();
    shared->selection.mode = 3;
    shared->selection.faces = {4};
    shared->selection.vertices = {6, 2, 0, 4};
    host.notifyChange(new SelectionUndo(node, &host, vertexMode));
    const LTTracer::Selection faceMode = shared->selection;
    // A second change: its own step.
    shared->selection.faces = {4, 5};
    host.notifyChange(new SelectionUndo(node, &host, faceMode));
    EXPECT_EQ(host.stack.count(), 2);
    EXPECT_EQ(host.stack.text(0), QStringLiteral("Selection"));

    host.stack.undo();
    EXPECT_EQ(shared->selection.faces, (QList<int> {4}));
    host.stack.undo();
    EXPECT_EQ(shared->selection.mode, 1);
    EXPECT_EQ(shared->selection.vertices, (QList<int> {1, 2}));
    EXPECT_TRUE(shared->selection.faces.isEmpty());
    EXPECT_EQ(shared->selection.positions.size(), 1u);
    host.stack.redo();
    EXPECT_EQ(shared->selection.mode, 3);
    EXPECT_EQ(shared->selection.faces, (QList<int> {4}));
    EXPECT_EQ(vertexCount(), 8);
    EXPECT_TRUE(node->commandManager->empty());

    // An empty selection before: undo leaves nothing selected, in the mode it had.
    LTTracer::Selection nothing;
    nothing.mode = 2;
    host.notifyChange(new SelectionUndo(node, &host, nothing));
    host.stack.undo();
    EXPECT_TRUE(shared->selection.isEmpty());
    EXPECT_EQ(shared->selection.mode, 2);

    // The node gone: nothing changes and nothing is redrawn.
    const int redraws = host.redraws;
    object->removeNode(node);
    node = nullptr;
    host.stack.redo();
    host.stack.undo();
    EXPECT_EQ(host.redraws, redraws);
}
