// The mesh tool base: which node a tool binds to, the common status rule of the mesh rows, the
// selection counts and the shared state of an object's mesh editor, whether the bound node is
// still in the scene, and the element selection the scene view and the main window read.

#include "lton_editelementstool.h"
#include "lton_mesheditortool.h"

#include "meshedit.h"
#include "mesheditortestsupport.h"
#include "meshtooltestsupport.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include <memory>

using LTOVNodes::MeshEditorTool;
using LTOVNodes::NodeMeshEditor;
using LTOVNodes::OVNodeGraph;
using MeshToolTest::EditorObject;
using MeshToolTest::FakeDispatcher;
using MeshToolTest::FakeHost;
using MeshToolTest::sharedOf;

namespace {

QList<const OVNodeGraph *> constList(const QList<OVNodeGraph *> &graphs)
{
    return QList<const OVNodeGraph *>(graphs.begin(), graphs.end());
}

class MeshEditorToolTest : public ::testing::Test
{
protected:
    MeshEditorToolTest()
        : object(MeshEditorTest::makeCube())
    { }

    EditorObject object;
    FakeHost host;
    FakeDispatcher dispatcher;
};

} // namespace

TEST_F(MeshEditorToolTest, BindsToTheObjectsOwnEditorWithoutAStep)
{
    auto tool = std::make_unique<MeshEditorTool>(
        QList<OVNodeGraph *> {object.graph}, &dispatcher, &host, nullptr);
    EXPECT_EQ(tool->editor, object.editor);
    EXPECT_EQ(tool->target, object.editor);
    EXPECT_EQ(tool->nodeUid, object.editor->graphUid());
    EXPECT_EQ(tool->topGraph, &object.root);
    ASSERT_NE(tool->shared.data(), nullptr);
    EXPECT_EQ(tool->shared.data(), sharedOf(object.editor));
    ASSERT_NE(tool->meshEdit, nullptr);
    EXPECT_EQ(tool->meshEdit->selection, &tool->shared.data()->selection);
    EXPECT_EQ(tool->meshEdit->shape, static_cast<LTTracer::TriangleMesh *>(object.editor));
    EXPECT_TRUE(tool->nodeValid());
    EXPECT_TRUE(host.pushed.isEmpty());
    // A one-shot tool: the base's answer.
    EXPECT_EQ(tool->activeStatus(nullptr, false), 0);

    tool.reset();
    EXPECT_EQ(dispatcher.unsubscribes, 1);

    // Run by a script (no dispatcher): the same binding, nothing to leave.
    MeshEditorTool scripted({object.graph}, nullptr, &host, nullptr);
    EXPECT_EQ(scripted.editor, object.editor);
    EXPECT_NE(scripted.meshEdit, nullptr);
}

TEST_F(MeshEditorToolTest, AnObjectThatCannotBeMadeEditableBindsNothing)
{
    // The only editor sits in a sub-graph (not the object's own), and the object has no material
    // dispatcher, so there is no place for a new one: the conversion step makes nothing.
    OVNodeGraph *inner = object.graph->addSubGraph(-1);
    object.editor->move(inner, true);

    MeshEditorTool tool({object.graph}, &dispatcher, &host, nullptr);
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: Sheet")}));
    EXPECT_EQ(tool.editor, nullptr);
    EXPECT_EQ(tool.meshEdit, nullptr);
    EXPECT_EQ(tool.shared.data(), nullptr);
    EXPECT_FALSE(tool.nodeValid());
    EXPECT_FALSE(tool.mesh());
    EXPECT_TRUE(tool.facesSelected().isEmpty());
    EXPECT_TRUE(tool.verticesSelected().isEmpty());
    EXPECT_EQ(object.graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false), nullptr);
}

TEST_F(MeshEditorToolTest, NodeValidFollowsTheBoundNodeItself)
{
    MeshEditorTool tool({object.graph}, nullptr, &host, nullptr);
    ASSERT_TRUE(tool.nodeValid());

    // Moved deeper into the object: still found.
    OVNodeGraph *inner = object.graph->addSubGraph(-1);
    object.editor->move(inner, true);
    EXPECT_TRUE(tool.nodeValid());
    object.editor->move(object.graph, true);

    // Rebuilt under the same uid (as an undone deletion brings a node back): another node.
    const int uid = object.editor->graphUid();
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("nodes"));
    document.appendChild(parent);
    object.editor->storeState(document, parent, false, false);
    object.graph->removeNode(object.editor);
    object.graph->addNode(parent.firstChildElement(), true, nullptr, nullptr);
    ASSERT_NE(object.graph->findNode(uid, false), nullptr);
    EXPECT_FALSE(tool.nodeValid());
    EXPECT_FALSE(tool.mesh());
    EXPECT_TRUE(tool.edgesSelected().isEmpty());
}

TEST_F(MeshEditorToolTest, StatusOffersTheRowsOnOneUnsubdividedEditor)
{
    OVNodeGraph *plain = object.root.addSubGraph(-1);
    OVNodeGraph *nested = object.root.addSubGraph(-1);
    nested->addSubGraph(-1)->addNode(new NodeMeshEditor(0), -1);

    struct Case
    {
        const char *what;
        QList<OVNodeGraph *> graphs;
        bool subdivided;
        int expected;
    };
    const Case cases[] = {
        {"no graph", {}, false, 0},
        {"the editor's object", {object.graph}, false, 2},
        {"with a subdivision applied", {object.graph}, true, 0},
        {"two objects", {object.graph, plain}, false, 0},
        {"an object without an editor", {plain}, false, 0},
        {"an editor in a sub-graph only", {nested}, false, 0},
    };
    for (const Case &c : cases) {
        object.editor->baseMesh
            = c.subdivided ? MeshEditorTest::makeCube() : Facetry::SharedPointer<Facetry::Mesh>();
        VAZevir::IParameterContainer *out = reinterpret_cast<VAZevir::IParameterContainer *>(1);
        EXPECT_EQ(MeshEditorTool::status(constList(c.graphs), &out), c.expected) << c.what;
        EXPECT_EQ(out, nullptr) << c.what;
        EXPECT_EQ(MeshEditorTool::status(constList(c.graphs), nullptr), c.expected) << c.what;
    }
    object.editor->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
}

TEST_F(MeshEditorToolTest, SelectionQueriesCountTheListsOfTheObjectsEditor)
{
    LTTracer::Selection &selection = sharedOf(object.editor)->selection;
    selection.mode = 1;
    selection.vertices = {0, 1, 2};
    selection.edges = {4};
    selection.faces = {};
    EXPECT_EQ(MeshEditorTool::isVertexSelected(object.graph), 3);
    EXPECT_EQ(MeshEditorTool::isEdgeSelected(object.graph), 1);
    EXPECT_EQ(MeshEditorTool::isFaceSelected(object.graph), 0);
    EXPECT_EQ(MeshEditorTool::getData(object.graph).data(), sharedOf(object.editor));

    // A graph without a mesh editor: an empty handle and counts of 0.
    OVNodeGraph *plain = object.root.addSubGraph(-1);
    EXPECT_EQ(MeshEditorTool::getData(plain).data(), nullptr);
    EXPECT_EQ(MeshEditorTool::getData(nullptr).data(), nullptr);
    EXPECT_EQ(MeshEditorTool::isVertexSelected(plain), 0);
    EXPECT_EQ(MeshEditorTool::isEdgeSelected(plain), 0);
    EXPECT_EQ(MeshEditorTool::isFaceSelected(nullptr), 0);

    // The tool's own answers for the main window are the same counts.
    MeshEditorTool tool({object.graph}, nullptr, &host, nullptr);
    EXPECT_EQ(tool.selectedVertexCount(object.graph), 3);
    EXPECT_EQ(tool.selectedEdgeCount(object.graph), 1);
    EXPECT_EQ(tool.selectedFaceCount(plain), 0);
}

TEST_F(MeshEditorToolTest, SelectionCopiesLeaveOutIndicesOutsideTheMesh)
{
    // The cube: 8 vertices, 12 edges, 6 faces. An edit such as a global remesh may leave indices
    // that no longer name an element; the copies the scene view frames never hold them.
    LTTracer::Selection &selection = sharedOf(object.editor)->selection;
    selection.mode = 3;
    selection.faces = {5, 6, -1, 2};
    selection.edges = {11, 12, 0};
    selection.vertices = {8, 7, 100, 0};

    MeshEditorTool tool({object.graph}, nullptr, &host, nullptr);
    EXPECT_EQ(tool.facesSelected(), QVector<int>({5, 2}));
    EXPECT_EQ(tool.edgesSelected(), QVector<int>({11, 0}));
    EXPECT_EQ(tool.verticesSelected(), QVector<int>({7, 0}));
    // The lists themselves are left as they are, and the counts are their lengths.
    EXPECT_EQ(selection.faces.size(), 4);
    EXPECT_EQ(tool.selectedFaceCount(object.graph), 4);
    EXPECT_EQ(tool.mesh(), object.editor->mesh());
    EXPECT_EQ(tool.srmControlState(), &tool.srmState);
    EXPECT_FALSE(tool.editsFaces());

    const LTOVNodes::EditFacesTool faces({object.graph}, nullptr, &host, nullptr);
    EXPECT_TRUE(faces.editsFaces());
}
