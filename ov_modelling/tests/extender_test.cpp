// The extrude edge tool: the extension of border edges with shared new corners, the preview on
// the tool's own manager driven by "move" and the handle, the space switch, Escape and the
// committed "Extender" step with its undo, and the tool's answers to the host.

#include "lton_extender.h"

#include "editorscenetestsupport.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "meshedit.h"

#include "ltu_params_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using MeshEditorTest::MeshPtr;

// Holds one edited mesh with chosen edges selected, plus the fake host and dispatcher the tool
// talks to. Building it does not create the tool: tests call start() themselves, so they can first
// change the transform or note the selection. Resetting tool is how a test commits, after which
// the mesh and host can still be inspected.
struct Fixture
{
    // Edges are given as vertex pairs and looked up as indices in the mesh. original copies the
    // mesh before the editor receives it, so it stays the baseline for newZs() and the Escape
    // test. The final status call must return 2 and fills params, which start() later hands to the
    // tool.
    explicit Fixture(
        MeshPtr mesh, const std::vector<std::pair<int, int>> &edges, bool worldSpace = false)
        : original(*mesh)
    {
        object = scene.addEditorObject(QStringLiteral("Sheet"), mesh);
        scene.renewPaths();
        shared = MeshToolTest::sharedOf(object.editor);
        shared->selection.mode = 2;
        QList<int> indices;
        for (const auto &edge : edges) {
            const int index = MeshEditorTest::edgeBetween(*mesh, edge.first, edge.second);
            EXPECT_GE(index, 0);
            indices.append(index);
        }
        // As the edge work mode selects: the corners join the vertex list.
        LTTracer::MeshEdit(object.editor, &shared->selection).select_edges(indices);
        dispatcher.worldSpace = worldSpace;
        EXPECT_EQ(LTOVNodes::ExtenderTool::status({object.graph}, &params), 2);
    }
    // The tool was created with params, so it goes first and the container after it.
    ~Fixture()
    {
        tool.reset();
        delete params;
    }
    void start()
    {
        tool.reset(static_cast<LTOVNodes::ExtenderTool *>(
            LTOVNodes::ExtenderTool::create({object.graph}, &dispatcher, &host, params)));
        ASSERT_NE(tool, nullptr);
    }
    // Setting the parameter alone is enough to refresh the preview: tests read the changed mesh
    // straight afterwards, with no event in between.
    void setMove(float x, float y, float z)
    {
        const float move[3] = {x, y, z};
        params->setFloatGroupParam(QStringLiteral("move"), move);
    }
    // Reads the parameter back, which shows what the tool itself wrote there during a handle drag
    // or a space switch.
    VAZevir::Vector move() const
    {
        float values[3] = {0.0f, 0.0f, 0.0f};
        params->getFloatGroupParam(QStringLiteral("move"), values);
        return VAZevir::Vector(values[0], values[1], values[2]);
    }
    // Asks the editor on each call, so a test sees the preview, the committed mesh or the undone
    // one, whichever is current.
    MeshPtr mesh() const { return object.editor->mesh(); }
    // The z of every vertex beyond the original ones.
    std::set<float> newZs() const
    {
        // Relies on new vertices being numbered after the original ones. Equal heights collapse in
        // the set, so a result of one value means that all new corners share that z; no new
        // vertices give an empty set.
        std::set<float> zs;
        for (int v = original.vertexCount(); v < mesh()->vertexCount(); ++v)
            zs.insert(mesh()->vertex(v)[2]);
        return zs;
    }

    // Members are destroyed in reverse order, so the host with its undo stack and the dispatcher
    // go before the scene that holds the edited object.
    EditorSceneTest::Scene scene;
    EditorSceneTest::EditorObject object;
    Facetry::Mesh original;
    MeshToolTest::FakeHost host;
    MeshToolTest::FakeDispatcher dispatcher;
    // Filled by status() and deleted by the fixture, not by the tool.
    VAZevir::IParameterContainer *params = nullptr;
    MeshToolTest::Shared *shared = nullptr;
    std::unique_ptr<LTOVNodes::ExtenderTool> tool;
};

TEST(ExtenderTool, NeighbouringBorderEdgesShareTheNewCornerAndTheOuterChainIsSelected)
{
    // The unit quad: border edges (0, 0)-(1, 0) and (1, 0)-(1, 1) meet at vertex 1.
    Fixture f(MeshEditorTest::makeSheet(1), {{0, 1}, {1, 3}});
    f.start();
    f.setMove(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(f.mesh()->faceCount(), 3);
    // Two edges have three distinct corners, so three vertices are added; extending each edge on
    // its own would add four.
    EXPECT_EQ(f.mesh()->vertexCount(), 4 + 3);
    // Destroying the tool without Escape pushes the step. The same counts are checked again below,
    // so the preview must not be added a second time.
    f.tool.reset();

    EXPECT_EQ(f.host.pushed, QStringList {QStringLiteral("Extender")});
    ASSERT_EQ(f.mesh()->faceCount(), 3);
    ASSERT_EQ(f.mesh()->vertexCount(), 7);
    EXPECT_EQ(f.newZs(), std::set<float> {1.0f});
    // The selection is the new outer chain: two edges between new vertices, joined at one.
    const QList<int> &edges = f.shared->selection.edges;
    ASSERT_EQ(edges.size(), 2);
    // Two edges give four ends. With one common corner these fall on three vertices, one of them
    // counted twice; separate edges would give no vertex with a count of 2.
    std::multiset<int> corners;
    for (int e : edges) {
        const Facetry::Edge edge = f.mesh()->edge(e);
        EXPECT_GE(edge.v1().idx(), 4);
        EXPECT_GE(edge.v2().idx(), 4);
        corners.insert(edge.v1().idx());
        corners.insert(edge.v2().idx());
    }
    int shared = 0;
    for (int v : std::set<int>(corners.begin(), corners.end()))
        shared += corners.count(v) == 2 ? 1 : 0;
    EXPECT_EQ(shared, 1);
    // The mesh's own edge flags are not left set.
    std::vector<Facetry::EdgeHandle> flagged;
    f.mesh()->getSelectedEdges(flagged, true);
    EXPECT_TRUE(flagged.empty());
}

TEST(ExtenderTool, AnInnerEdgeIsSkippedBesideAnExtendedBorderEdge)
{
    // The 2 x 2 sheet: inner edge 1-4 and border edge 0-1.
    Fixture f(MeshEditorTest::makeSheet(2), {{1, 4}, {0, 1}});
    f.start();
    f.setMove(0.0f, -1.0f, 0.0f);
    // Only 0-1 gives a face and two corners. Were 1-4 extended as well, there would be 6 faces and
    // 12 vertices.
    EXPECT_EQ(f.mesh()->faceCount(), 4 + 1);
    EXPECT_EQ(f.mesh()->vertexCount(), 9 + 2);
    f.tool.reset();
    EXPECT_EQ(f.mesh()->faceCount(), 5);
    // The skipped inner edge drops out of the selection too; just the new outer edge remains.
    EXPECT_EQ(f.shared->selection.edges.size(), 1);
}

TEST(ExtenderTool, HandleDragStopsAtTheLastAcceptedVectorAndContinues)
{
    Fixture f(MeshEditorTest::makeSheet(1), {{0, 1}});
    f.start();
    const VAZevir::Point start = f.tool->startPoint();
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    // Update vectors are totals since MoveStart, not steps: after 4 here, the later update with z
    // 6 must give 6 and not 10.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.0f, 0.0f, 4.0f)));
    EXPECT_EQ(f.newZs(), std::set<float> {4.0f});
    // Past 10: refused, the preview and the handle stay.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.0f, 0.0f, 11.0f)));
    EXPECT_EQ(f.newZs(), std::set<float> {4.0f});
    EXPECT_FLOAT_EQ(f.move()[2], 4.0f);
    // The handle sits at the start point plus the accepted move, so a refused update leaves it at
    // start + 4.
    EXPECT_FLOAT_EQ(f.tool->handlePosition()[2], start[2] + 4.0f);
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(1.0f, 0.0f, 6.0f)));
    EXPECT_EQ(f.newZs(), std::set<float> {6.0f});
    // The zero vector of MoveEnd does not reset the move: the next drag adds its 1 to the 6
    // reached here and gives 7.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveEnd, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    // A second drag starts from where the first ended.
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveStart, VAZevir::Vector(0.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(f.tool->moveEvent(LTOVNodes::MoveUpdate, VAZevir::Vector(0.0f, 0.0f, 1.0f)));
    EXPECT_EQ(f.newZs(), std::set<float> {7.0f});
    EXPECT_EQ(f.mesh()->faceCount(), 2);
    // Only the one live extension is kept.
    EXPECT_TRUE(f.tool->previewManager()->canUndo());
    // One undo must empty the preview's history although several updates came before it, so each
    // update replaced the last extension instead of stacking another. The redo puts the preview
    // back before the fixture destroys the tool.
    f.tool->previewManager()->undo(nullptr);
    EXPECT_FALSE(f.tool->previewManager()->canUndo());
    f.tool->previewManager()->redo(nullptr);
}

TEST(ExtenderTool, EscapeLeavesMeshSelectionAndUndoStackAsBefore)
{
    Fixture f(MeshEditorTest::makeSheet(2), {{0, 1}, {1, 2}});
    const QList<int> before = f.shared->selection.edges;
    f.start();
    f.setMove(0.5f, -1.0f, 2.0f);
    ASSERT_EQ(f.mesh()->faceCount(), 6);
    // False leaves the key unhandled, and the test then ends the tool as a host would, with
    // terminate() before destruction. Nothing may be pushed on this path, whereas destruction
    // alone commits.
    EXPECT_FALSE(f.tool->commonEvent(LTOVNodes::EscapeKey, LTOVNodes::EventContext(true), nullptr));
    f.tool->terminate();
    f.tool.reset();

    EXPECT_TRUE(f.host.pushed.isEmpty());
    EXPECT_EQ(f.host.stack.count(), 0);
    ASSERT_EQ(f.mesh()->vertexCount(), f.original.vertexCount());
    ASSERT_EQ(f.mesh()->faceCount(), f.original.faceCount());
    for (int v = 0; v < f.original.vertexCount(); ++v)
        EXPECT_TRUE(f.mesh()->vertex(v) == f.original.vertex(v)) << v;
    // Compared as sets, so the same edges in another order still pass.
    EXPECT_EQ(QSet<int>(f.shared->selection.edges.begin(), f.shared->selection.edges.end()),
        QSet<int>(before.begin(), before.end()));
    std::vector<Facetry::EdgeHandle> flagged;
    f.mesh()->getSelectedEdges(flagged, true);
    EXPECT_TRUE(flagged.empty());
}

TEST(ExtenderTool, ReturnAtOncePushesZeroAreaFacesThatUndoRemoves)
{
    Fixture f(MeshEditorTest::makeSheet(1), {{0, 1}});
    f.start();
    // No move has been set, so the extension vector is zero, yet the face and its two corners are
    // still created: 1 + 1 faces and 4 + 2 vertices.
    EXPECT_TRUE(f.tool->commonEvent(LTOVNodes::ReturnKey, LTOVNodes::EventContext(true), nullptr));
    f.tool.reset();
    ASSERT_EQ(f.host.pushed, QStringList {QStringLiteral("Extender")});
    ASSERT_EQ(f.mesh()->faceCount(), 2);
    ASSERT_EQ(f.mesh()->vertexCount(), 6);
    // The new corners lie on the old ones.
    EXPECT_TRUE(
        f.mesh()->vertex(4) == f.mesh()->vertex(0) || f.mesh()->vertex(4) == f.mesh()->vertex(1));
    EXPECT_EQ(f.shared->selection.edges.size(), 1);

    f.host.stack.undo();
    EXPECT_EQ(f.mesh()->faceCount(), 1);
    EXPECT_EQ(f.mesh()->vertexCount(), 4);
    // Undo does not bring back the edge selected before the step, and the redo below does not
    // select the new outer edge again.
    EXPECT_TRUE(f.shared->selection.edges.isEmpty());
    f.host.stack.redo();
    EXPECT_EQ(f.mesh()->faceCount(), 2);
    EXPECT_EQ(f.mesh()->vertexCount(), 6);
    EXPECT_TRUE(f.shared->selection.edges.isEmpty());
}

TEST(ExtenderTool, SpaceSwitchKeepsThePreviewAndReexpressesMoveAndHandle)
{
    // An object at (5, 0, 0) scaled by 2, worked on in world space first.
    Fixture f(MeshEditorTest::makeSheet(1), {{0, 1}}, true);
    const float position[3] = {5.0f, 0.0f, 0.0f};
    const float scale[3] = {2.0f, 2.0f, 2.0f};
    f.object.transform->paramContainer()->setFloatGroupParam(QStringLiteral("position"), position);
    f.object.transform->paramContainer()->setFloatGroupParam(QStringLiteral("scale"), scale);
    // The paths are renewed after the transform's parameters change and before the tool starts, as
    // its world-space start point depends on them: 0.5 * 2 + 5 = 6.
    f.scene.renewPaths();
    f.start();
    // The selection's centre (0.5, 0, 0) in world space.
    EXPECT_NEAR(f.tool->startPoint()[0], 6.0f, 1e-5f);
    f.setMove(0.0f, 0.0f, 2.0f);
    // The move is a world vector here; the object's scale of 2 turns its z of 2 into 1 in the
    // mesh.
    EXPECT_EQ(f.newZs(), std::set<float> {1.0f});
    // In world space the handle's coordinates need no further transform; in object space, below,
    // the control state must carry the object's.
    EXPECT_EQ(f.tool->srmControlState()->transform->identity(), true);

    // The flag only changes what the dispatcher reports. The event is what makes the tool convert
    // its move, from 2 to 2 / 2 = 1, while the mesh stays as it is.
    f.dispatcher.worldSpace = false;
    EXPECT_TRUE(
        f.tool->commonEvent(LTOVNodes::WorldSpaceSwitched, LTOVNodes::EventContext(true), nullptr));
    EXPECT_EQ(f.newZs(), std::set<float> {1.0f});
    EXPECT_EQ(f.mesh()->faceCount(), 2);
    EXPECT_NEAR(f.move()[2], 1.0f, 1e-5f);
    EXPECT_NEAR(f.tool->startPoint()[0], 0.5f, 1e-5f);
    EXPECT_NEAR(f.tool->handlePosition()[2], 1.0f, 1e-5f);
    EXPECT_FALSE(f.tool->srmControlState()->transform->identity());

    f.dispatcher.worldSpace = true;
    EXPECT_TRUE(
        f.tool->commonEvent(LTOVNodes::WorldSpaceSwitched, LTOVNodes::EventContext(true), nullptr));
    EXPECT_EQ(f.newZs(), std::set<float> {1.0f});
    // Back in world space the object-space 1 becomes 1 * 2 = 2, so a round trip restores the first
    // value.
    EXPECT_NEAR(f.move()[2], 2.0f, 1e-5f);
    f.tool.reset();
    // The committed step extends by the object-space vector.
    EXPECT_EQ(f.newZs(), std::set<float> {1.0f});
}

TEST(ExtenderTool, AnswersTheHostAndPublishesTheHandle)
{
    Fixture f(MeshEditorTest::makeSheet(1), {{0, 1}});
    f.start();
    LTOVNodes::ExtenderTool &tool = *f.tool;
    EXPECT_EQ(int(tool.srmToolsSupported()), int(LTOVNodes::IEventSubscriber::SrmMove));
    EXPECT_EQ(tool.srmToolsAutoActivation(), 4);
    EXPECT_TRUE(tool.worldTransSupported());
    EXPECT_EQ(tool.preferredTransMode(), 1);
    EXPECT_EQ(f.dispatcher.subscribed, &tool);
    EXPECT_EQ(f.dispatcher.subscribedFlags, 1 | 16);
    EXPECT_EQ(f.host.changes, 1);
    QList<LTOVNodes::OVNodeGraph *> graphs;
    EXPECT_EQ(tool.activeStatus(&graphs, false), 2);
    EXPECT_EQ(graphs, QList<LTOVNodes::OVNodeGraph *> {f.object.graph});

    const struct
    {
        LTOVNodes::CommonEvent event;
        // The expected return value of commonEvent: Drag and Escape are left to the caller, the
        // others are consumed.
        bool handled;
    } answers[] = {{LTOVNodes::Drag, false}, {LTOVNodes::EscapeKey, false},
        {LTOVNodes::Click, true}, {LTOVNodes::DeleteKey, true}, {LTOVNodes::DragStart, true}};
    for (const auto &answer : answers)
        EXPECT_EQ(
            tool.commonEvent(answer.event, LTOVNodes::EventContext(true), nullptr), answer.handled)
            << answer.event;
    EXPECT_TRUE(tool.selectEvent(LTOVNodes::SelectClick, nullptr, {}));

    // The tool still follows its parameter after the Escape event in the table, as terminate() was
    // not called. The offset is the edge's centre plus the move: x 0.5 + 0, z 0 + 3.
    f.setMove(0.0f, 0.0f, 3.0f);
    const LTOVNodes::SrmControlState *state = tool.srmControlState();
    ASSERT_NE(state->move.offset, nullptr);
    EXPECT_FLOAT_EQ((*state->move.offset)[0], 0.5f);
    EXPECT_FLOAT_EQ((*state->move.offset)[2], 3.0f);
    ASSERT_NE(state->move.rotation, nullptr);
    EXPECT_FLOAT_EQ((*state->move.rotation)[0], 0.0f);
    // A minimum above the maximum makes the box inverted, that is, empty.
    EXPECT_GT(state->box.min[0], state->box.max[0]);
}

TEST(ExtenderTool, StatusAndCreation)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeSheet(1));
    MeshToolTest::Shared *shared = MeshToolTest::sharedOf(object.editor);
    VAZevir::IParameterContainer *params = nullptr;
    // With no edge selected the status is 0, but the container is still handed out and belongs to
    // the caller.
    EXPECT_EQ(LTOVNodes::ExtenderTool::status({object.graph}, &params), 0);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), QStringLiteral("extender"));
    EXPECT_NE(params->getParamByName(QStringLiteral("moveBox")), nullptr);
    delete params;
    shared->selection.edges.append(0);
    // A null container pointer is accepted when just the status is wanted.
    EXPECT_EQ(LTOVNodes::ExtenderTool::status({object.graph}, nullptr), 2);
    EXPECT_EQ(LTOVNodes::ExtenderTool::status({}, nullptr), 0);
    object.editor->baseMesh = MeshEditorTest::makeSheet(1);
    // A base mesh on the editor makes the tool unavailable even though an edge is still selected.
    EXPECT_EQ(LTOVNodes::ExtenderTool::status({object.graph}, nullptr), 0);
    object.editor->baseMesh = MeshPtr();
    MeshToolTest::FakeHost host;
    EXPECT_EQ(LTOVNodes::ExtenderTool::create({}, nullptr, &host, nullptr), nullptr);
}

} // namespace
