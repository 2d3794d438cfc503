// The subdivision switch and collapse: the switch on and back (the base mesh object returning),
// open borders kept as creases, several objects in one run, undo and redo, the collapse and its
// undo, the tools' status, the default levels from the settings, and a run that stops at a node
// that is gone.

#include "lton_subdivision_modifier.h"

#include "lton_mesheditortool.h"

#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include "ltu_params_container.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

namespace {

using MeshEditorTest::MeshPtr;

// True for a mesh without faces as well, so a caller has to check the face count separately.
bool allQuads(const Facetry::Mesh &mesh)
{
    for (int f = 0; f < mesh.faceCount(); ++f) {
        if (mesh.face(f).vertexCount() != 4)
            return false;
    }
    return true;
}

// A plain cube's mesh editor in a graph of its own beside first's, under the same root; the graph
// goes to graph.
LTOVNodes::NodeMeshEditor *addSecondCube(
    MeshToolTest::EditorObject &first, LTOVNodes::OVNodeGraph **graph)
{
    *graph = first.root.addSubGraph(-1);
    auto *second = new LTOVNodes::NodeMeshEditor(0);
    (*graph)->addNode(second, -1);
    second->setMesh(MeshEditorTest::makeCube());
    return second;
}

// Runs the switch on the graphs with "numIters" = levels.
void subdivide(
    const QList<LTOVNodes::OVNodeGraph *> &graphs, MeshToolTest::FakeHost &host, int levels)
{
    // A QList of pointers does not convert to a QList of const pointers, so the list that status
    // takes is built element by element.
    QList<const LTOVNodes::OVNodeGraph *> constGraphs;
    for (LTOVNodes::OVNodeGraph *graph : graphs)
        constGraphs.append(graph);
    VAZevir::IParameterContainer *params = nullptr;
    // Besides the status value, the call hands out a new parameter container through its second
    // argument. The caller edits it, passes it to create and deletes it.
    ASSERT_EQ(LTOVNodes::CCSubdivisionModifierTool::status(constGraphs, &params), 2);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), QStringLiteral("ccsubdivision"));
    // The level count matters only for objects that are switched on; one that is already
    // subdivided goes back to its base whatever the number.
    params->setIntParam(QStringLiteral("numIters"), levels, 0);
    std::unique_ptr<LTOVNodes::ITool> tool(
        LTOVNodes::CCSubdivisionModifierTool::create(graphs, nullptr, &host, params));
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    // The container goes while the tool still exists, so the tool must not use it from here on,
    // not even in its destructor.
    delete params;
}

TEST(CCSubdivisionModifier, SwitchesOnAndBackToTheSameBaseMesh)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    MeshToolTest::FakeHost host;
    const MeshPtr cube = object.editor->mesh();
    subdivide({object.graph}, host, 2);
    ASSERT_EQ(host.pushed, QStringList {QStringLiteral("Catmull-Clark Subdivision")});
    // Each level splits a quad into four: 6 faces become 24 after one level and 96 after two.
    EXPECT_EQ(object.editor->mesh()->faceCount(), 96);
    EXPECT_TRUE(allQuads(*object.editor->mesh()));
    ASSERT_TRUE(object.editor->base_mesh());
    EXPECT_EQ(object.editor->base_mesh()->faceCount(), 6);
    EXPECT_EQ(object.editor->subdivIterations, 2);
    // Element tools are not offered while the subdivision is on.
    EXPECT_EQ(LTOVNodes::MeshEditorTool::status({object.graph}, nullptr), 0);
    // The address is kept to show that switching off returns this very object and not an equal
    // copy.
    const Facetry::Mesh *base = object.editor->base_mesh().ptr();

    // The 3 has no effect here, since the object is already on and the run switches it off. Had it
    // been stored, the undo below would give 6 * 4^3 = 384 faces instead of 96.
    subdivide({object.graph}, host, 3);
    EXPECT_EQ(object.editor->mesh().ptr(), base);
    EXPECT_EQ(object.editor->mesh()->faceCount(), 6);
    EXPECT_FALSE(object.editor->base_mesh());

    // Undo of the switch-off subdivides again with the levels that had been on.
    host.stack.undo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), 96);
    host.stack.undo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), 6);
    EXPECT_FALSE(object.editor->base_mesh());
    // Only the first of the two undone commands is repeated, so the object ends up subdivided.
    host.stack.redo();
    EXPECT_EQ(object.editor->mesh()->faceCount(), 96);
    EXPECT_GT(host.changes, 0);
    (void)cube;
}

TEST(CCSubdivisionModifier, AnOpenQuadKeepsItsBorder)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeSheet(1));
    MeshToolTest::FakeHost host;
    subdivide({object.graph}, host, 2);
    const MeshPtr mesh = object.editor->mesh();
    EXPECT_EQ(mesh->faceCount(), 16);
    // The border stays a creased border of 16 edges, inside the square.
    int borderEdges = 0;
    // The square's 4 border edges are halved twice, giving 4 * 2^2 = 16. The 4 by 4 grid of faces
    // also has 24 inner edges, and any of these marked sharp would raise the count.
    for (int e = 0; e < mesh->edgeCount(); ++e)
        borderEdges += mesh->edgeSharpness(e) ? 1 : 0;
    EXPECT_EQ(borderEdges, 16);
    // Smoothing may pull the border inwards, as at the corners, but never outside the unit square.
    // The small margin allows for float rounding.
    for (int v = 0; v < mesh->vertexCount(); ++v) {
        const Facetry::Vec3 p = mesh->vertex(v);
        EXPECT_GE(p[0], -1e-5f);
        EXPECT_LE(p[0], 1.0f + 1e-5f);
        EXPECT_GE(p[1], -1e-5f);
        EXPECT_LE(p[1], 1.0f + 1e-5f);
    }
    // The base keeps its own (absent) crease flags.
    const MeshPtr base = object.editor->base_mesh();
    ASSERT_TRUE(base);
    // The flags are read only if the base has them at all; without the parameter the loop body
    // never runs, which is just as good a result.
    for (int e = 0; base->hasEdgeSharpnessParameter() && e < base->edgeCount(); ++e)
        EXPECT_FALSE(base->edgeSharpness(e));
}

TEST(CCSubdivisionModifier, SwitchesEachOfSeveralObjectsTheOtherWay)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject first(MeshEditorTest::makeCube());
    MeshToolTest::FakeHost host;
    subdivide({first.graph}, host, 1);
    ASSERT_EQ(first.editor->mesh()->faceCount(), 24);
    // The second object under the same root.
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *second = addSecondCube(first, &graph);
    // Each object is switched by its own state and not by a common one: the first goes from 24
    // faces to 6, the second from 6 to 24. A single undo then reverts both, so the run is one
    // command.
    subdivide({first.graph, graph}, host, 1);
    EXPECT_EQ(first.editor->mesh()->faceCount(), 6);
    EXPECT_EQ(second->mesh()->faceCount(), 24);
    host.stack.undo();
    EXPECT_EQ(first.editor->mesh()->faceCount(), 24);
    EXPECT_EQ(second->mesh()->faceCount(), 6);
}

TEST(CCSubdivisionModifier, EachOfSeveralObjectsKeepsItsOwnLevelCount)
{
    // One cube subdivided by 1 level, one plain; one run with 2 levels over both, the
    // subdivided one listed first or last. The plain one gets 2 levels, the other one gets its
    // own 1 level back on undo.
    struct Case
    {
        const char *name;
        bool subdividedFirst;
    };
    const Case cases[] = {{"subdivided first", true}, {"subdivided last", false}};
    // Objects, host and undo stack are made anew in each pass, so the second order does not start
    // from the state left by the first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MeshToolTest::registerTypes();
        MeshToolTest::EditorObject first(MeshEditorTest::makeCube());
        MeshToolTest::FakeHost host;
        subdivide({first.graph}, host, 1);
        ASSERT_EQ(first.editor->mesh()->faceCount(), 24);
        LTOVNodes::OVNodeGraph *graph = nullptr;
        LTOVNodes::NodeMeshEditor *second = addSecondCube(first, &graph);
        if (c.subdividedFirst)
            subdivide({first.graph, graph}, host, 2);
        else
            subdivide({graph, first.graph}, host, 2);
        // Going off ignores the run's 2 levels, yet the object's own count of 1 has to be
        // remembered for the undo.
        EXPECT_EQ(first.editor->mesh()->faceCount(), 6);
        EXPECT_EQ(second->mesh()->faceCount(), 96);
        EXPECT_EQ(second->subdivIterations, 2);
        host.stack.undo();
        // 24 faces mean one level. If the run's count were applied to both objects, 96 would
        // appear here.
        EXPECT_EQ(first.editor->mesh()->faceCount(), 24);
        EXPECT_EQ(first.editor->subdivIterations, 1);
        EXPECT_EQ(second->mesh()->faceCount(), 6);
        host.stack.redo();
        EXPECT_EQ(first.editor->mesh()->faceCount(), 6);
        EXPECT_EQ(second->mesh()->faceCount(), 96);
        EXPECT_EQ(second->subdivIterations, 2);
        // The second round checks that redo has not replaced the remembered 1 with the run's 2.
        host.stack.undo();
        EXPECT_EQ(first.editor->mesh()->faceCount(), 24);
        EXPECT_EQ(first.editor->subdivIterations, 1);
    }
}

TEST(CCSubdivisionModifier, ARunThatStopsAtAMissingNodeRefreshesTheOnesItSwitched)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject first(MeshEditorTest::makeCube());
    LTOVNodes::OVNodeGraph *graph = nullptr;
    LTOVNodes::NodeMeshEditor *second = addSecondCube(first, &graph);
    MeshToolTest::FakeHost host;
    // The command is built directly and never pushed on a stack, so redo has to be called by hand.
    // The order of the list matters: the intact object comes first and is switched before the run
    // meets the missing one.
    LTOVNodes::CCSubdivisionModifierUndo command(
        QStringLiteral("Catmull-Clark Subdivision"), {first.editor, second}, &host, nullptr);
    // The removal comes after the construction, so the command was made with both nodes in place
    // and finds the second one gone only when it runs.
    graph->removeNode(second);
    MeshEditorTest::EventRecorder recorder;
    // Subscribing this late keeps the notifications of the setup out of the count.
    recorder.subscribe(first.editor);
    command.redo();
    EXPECT_EQ(first.editor->mesh()->faceCount(), 96);
    // Stopping early must not skip the closing steps: the switched object still reports its change
    // exactly once, and the host redraws once.
    EXPECT_EQ(recorder.count(LTNodes::NodeSubscriber::ContentChanged), 1);
    EXPECT_EQ(host.redraws, 1);
}

TEST(SubdivisionCollapse, MakesTheSubdividedMeshEditableAndUndoBringsTheBaseBack)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    MeshToolTest::FakeHost host;
    // A plain cube has no base mesh to return to, so there is nothing to collapse; an empty
    // selection is refused too.
    EXPECT_EQ(LTOVNodes::SubdivisionCollapseTool::status({object.graph}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::SubdivisionCollapseTool::status({}, nullptr), 0);
    subdivide({object.graph}, host, 1);
    const MeshPtr base = object.editor->base_mesh();
    VAZevir::IParameterContainer *params = nullptr;
    ASSERT_EQ(LTOVNodes::SubdivisionCollapseTool::status({object.graph}, &params), 2);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->name(), QStringLiteral("ccsubdivision"));
    std::unique_ptr<LTOVNodes::ITool> tool(
        LTOVNodes::SubdivisionCollapseTool::create({object.graph}, nullptr, &host, params));
    delete params;
    // The last entry is checked because the same host has already recorded the subdivision before
    // it.
    EXPECT_EQ(host.pushed.last(), QStringLiteral("Subdivision Collapse"));
    EXPECT_FALSE(object.editor->base_mesh());
    // The collapse drops the base but keeps the 24 faces, which become the ordinary mesh. That is
    // why the element tools are offered again.
    EXPECT_EQ(object.editor->mesh()->faceCount(), 24);
    EXPECT_EQ(LTOVNodes::MeshEditorTool::status({object.graph}, nullptr), 2);
    host.stack.undo();
    // Undo must bring back the same base object, and with it the lock on the element tools.
    EXPECT_EQ(object.editor->base_mesh().ptr(), base.ptr());
    EXPECT_EQ(LTOVNodes::MeshEditorTool::status({object.graph}, nullptr), 0);
    host.stack.redo();
    EXPECT_FALSE(object.editor->base_mesh());
    // After a redo has dropped the base again, the command must still be able to restore that same
    // object.
    host.stack.undo();
    EXPECT_EQ(object.editor->base_mesh().ptr(), base.ptr());
}

TEST(CCSubdivisionModifier, DefaultLevelsComeFromTheSettingClamped)
{
    MeshToolTest::SettingsSandbox sandbox;
    // Values are held to 1..10, so 50 becomes 10 and 0 becomes 1. A missing setting and a text
    // that is no number both fall back to 2.
    const struct
    {
        QVariant setting;
        int levels;
    } cases[] = {{QVariant(), 2}, {QVariant(3), 3}, {QVariant(50), 10}, {QVariant(0), 1},
        {QVariant(QStringLiteral("many")), 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        // An invalid QVariant stands for an absent key, which is removed explicitly so that no
        // stored value can decide the result.
        if (c.setting.isValid())
            QSettings().setValue(QStringLiteral("Tools::Subdivision"), c.setting);
        else
            QSettings().remove(QStringLiteral("Tools::Subdivision"));
        // With a new container for each case, the level count can come only from generateParams.
        VAZevir::ParameterContainer container(QStringLiteral("ccsubdivision"), QString());
        LTOVNodes::CCSubdivisionModifierTool::generateParams(&container, nullptr);
        EXPECT_EQ(container.getIntParam(QStringLiteral("numIters"), 0), c.levels);
    }
}

TEST(CCSubdivisionModifier, StatusNeedsAMeshEditorInEveryObject)
{
    MeshToolTest::registerTypes();
    MeshToolTest::EditorObject object(MeshEditorTest::makeCube());
    LTOVNodes::OVNodeGraph *empty = object.root.addSubGraph(-1);
    // A null second argument asks for the status alone, with no container to delete afterwards.
    EXPECT_EQ(LTOVNodes::CCSubdivisionModifierTool::status({object.graph}, nullptr), 2);
    // One object without a mesh editor is enough to refuse the whole selection, even though the
    // other would qualify.
    EXPECT_EQ(LTOVNodes::CCSubdivisionModifierTool::status({object.graph, empty}, nullptr), 0);
    EXPECT_EQ(LTOVNodes::CCSubdivisionModifierTool::status({}, nullptr), 0);
    // With no objects, create returns null instead of a tool, and the null host and parameters do
    // no harm on that path.
    EXPECT_EQ(LTOVNodes::CCSubdivisionModifierTool::create({}, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(LTOVNodes::SubdivisionCollapseTool::create({}, nullptr, nullptr, nullptr), nullptr);
}

} // namespace
