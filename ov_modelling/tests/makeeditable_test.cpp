// Making an object editable: the conversion step (the mesh editor in place of the shape, the
// shape's nodes held by the step, undo and redo with the same nodes, later edits replaying across
// them, an editor moved into a sub-graph, an editor that is gone, an object without a place for
// one), the "Make Editable" row's status and its container, the lifetime of that container
// against the shape's nodes, and the objects of several parts (the starter library's objects), each
// part kept in place as an editor of its own and the object given back exactly by undo, and the
// objects nested in an object (a built object's blocks, a group's members) made editable with it.

#include "lton_editelementstool.h"
#include "lton_makeeditable.h"
#include "lton_mesh_editor_undo.h"

#include "meshsourcenodes.h"
#include "meshtooltestsupport.h"
#include "scripttoolhost.h"

#include "lton_baseshape.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"
#include "lton_transformpath.h"

#include "ltu_params_container.h"
#include "ltu_xmlcheck.h"

#include "FacetryAttributeCommands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using LTOVNodes::MakeEditableTool;
using LTOVNodes::MakeEditableUndo;
using LTOVNodes::NodeMeshEditor;
using LTOVNodes::OVNodeGraph;
using MeshToolTest::FakeDispatcher;
using MeshToolTest::FakeHost;
using MeshToolTest::ShapeObject;

namespace {

const QUuid MakeEditableRow(QStringLiteral("26df9804-8bef-4afc-9f65-695a82b846c8"));
const QUuid EditFacesRow(QStringLiteral("b5b9f32d-6680-4917-a0ee-607c9f9d383b"));

const LTOVNodes::ToolDescriptor &row(const QUuid &uuid)
{
    const LTOVNodes::ToolDescriptor *found = LTOVNodes::BuiltinTools::find(uuid);
    EXPECT_NE(found, nullptr);
    return *found;
}

QList<const OVNodeGraph *> constList(const QList<OVNodeGraph *> &graphs)
{
    return QList<const OVNodeGraph *>(graphs.begin(), graphs.end());
}

const LTTracer::BaseShape *shapeOf(LTNodes::Node *node)
{
    auto *geometric = dynamic_cast<LTTracer::BaseGeometricNode *>(node);
    return geometric ? geometric->shape() : nullptr;
}

// Sets one vertex of the node's mesh: a mesh edit of the tests.
class SetVertexEdit : public LTOVNodes::MeshEditorCommandUndo
{
public:
    SetVertexEdit(NodeMeshEditor *node, LTOVNodes::IToolCallback *callback, int index,
        const Facetry::Vec3 &to)
        : LTOVNodes::MeshEditorCommandUndo(
            QStringLiteral("Set"), node, node->commandManager, callback, nullptr, false)
        , m_index(index)
        , m_to(to)
    { }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshToolTest::Shared *, LTOVNodes::IToolCallback *, const QDomElement &) override
    {
        manager->execute(Facetry::SharedPointer<Facetry::Command>(new Facetry::SetVertexCmd(
                             node->mesh(), Facetry::VertexHandle(m_index), m_to, "Set")),
            nullptr);
    }

private:
    int m_index;
    Facetry::Vec3 m_to;
};

class MakeEditableTest : public ::testing::Test
{
protected:
    // Runs the "Make Editable" row as the host does: the tool is made and, being one-shot,
    // deleted again.
    void makeEditable(VAZevir::IParameterContainer *params = nullptr)
    {
        std::unique_ptr<LTOVNodes::ITool> tool(
            row(MakeEditableRow).create({object.graph}, &dispatcher, &host, params));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->activeStatus(nullptr, false), 0);
    }

    ShapeObject object;
    FakeHost host;
    FakeDispatcher dispatcher;
};

} // namespace

TEST_F(MakeEditableTest, TheEditorTakesTheShapesPlaceAndMesh)
{
    const Facetry::SharedPointer<Facetry::Mesh> tessellated = shapeOf(object.shape)->mesh();
    const int vertices = tessellated->vertexCount();
    const int faces = tessellated->faceCount();
    ASSERT_GT(vertices, 0);
    const int shapeUid = object.shape->graphUid();

    makeEditable();
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: Box")}));
    EXPECT_EQ(host.stack.count(), 1);
    NodeMeshEditor *editor = object.editor();
    ASSERT_NE(editor, nullptr);
    // Where the shape's output was, fed by nothing, with its own copy of the tessellated mesh.
    EXPECT_EQ(object.geometrySource(), static_cast<LTNodes::Node *>(editor));
    EXPECT_EQ(editor->getTerminal(QStringLiteral("in"))->numConnections(), 0);
    EXPECT_NE(editor->mesh(), tessellated);
    EXPECT_EQ(editor->mesh()->vertexCount(), vertices);
    EXPECT_EQ(editor->mesh()->faceCount(), faces);
    // The unit cube about the origin, corner for corner.
    Facetry::Vec3 low;
    Facetry::Vec3 high;
    editor->mesh()->computeAABoundingBox(low, high);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(low[axis], -0.5f, 1e-5f);
        EXPECT_NEAR(high[axis], 0.5f, 1e-5f);
    }
    for (int v = 0; v < vertices; ++v) {
        const Facetry::Vec3 a = editor->mesh()->vertex(v);
        const Facetry::Vec3 b = tessellated->vertex(v);
        EXPECT_NEAR(a[0], b[0], 1e-6f);
        EXPECT_NEAR(a[1], b[1], 1e-6f);
        EXPECT_NEAR(a[2], b[2], 1e-6f);
    }
    // The shape's nodes left the scene; the step holds them.
    EXPECT_EQ(object.root.findNode(shapeUid, true), nullptr);
    EXPECT_EQ(object.shape->parentGraph(), object.shape->topLevelGraph());
    EXPECT_NE(object.shape->topLevelGraph(), &object.root);
    EXPECT_EQ(MeshToolTest::sharedOf(editor)->selection.mode, 0);
    EXPECT_GE(host.changes, 1);
}

TEST_F(MakeEditableTest, UndoRestoresTheShapeAndRedoTheSameEditor)
{
    object.shape->paramContainer()->setIntParam(QStringLiteral("cubeTesselElemPerFace"), 3);
    makeEditable();
    NodeMeshEditor *editor = object.editor();
    ASSERT_NE(editor, nullptr);
    const int editorUid = editor->graphUid();
    const Facetry::Mesh *mesh = editor->mesh().ptr();

    host.stack.undo();
    EXPECT_EQ(object.root.findNode(object.shape->graphUid(), true), object.shape);
    EXPECT_EQ(object.geometrySource(), object.shape);
    EXPECT_EQ(
        object.shape->paramContainer()->getIntParam(QStringLiteral("cubeTesselElemPerFace")), 3);
    EXPECT_EQ(object.editor(), nullptr);
    EXPECT_EQ(object.root.findNode(editorUid, true), nullptr);
    EXPECT_EQ(object.dispatcher->getTerminal(QStringLiteral("out"))->connectedToHost(0),
        static_cast<LTNodes::Node *>(object.transform));

    host.stack.redo();
    EXPECT_EQ(object.editor(), editor);
    EXPECT_EQ(editor->graphUid(), editorUid);
    EXPECT_EQ(editor->mesh().ptr(), mesh);
    EXPECT_EQ(object.geometrySource(), static_cast<LTNodes::Node *>(editor));
    EXPECT_EQ(object.root.findNode(object.shape->graphUid(), true), nullptr);

    // And once more round.
    host.stack.undo();
    EXPECT_EQ(object.geometrySource(), object.shape);
    host.stack.redo();
    EXPECT_EQ(object.geometrySource(), static_cast<LTNodes::Node *>(editor));
}

TEST_F(MakeEditableTest, EditsAfterTheConversionReplayAcrossIt)
{
    // The work mode started on the shape object converts it first, as its own step.
    auto faces = std::make_unique<LTOVNodes::EditFacesTool>(
        QList<OVNodeGraph *> {object.graph}, &dispatcher, &host, nullptr);
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: Box")}));
    NodeMeshEditor *editor = object.editor();
    ASSERT_EQ(faces->editor, editor);
    faces.reset();

    const Facetry::Vec3 before = editor->mesh()->vertex(0);
    host.notifyChange(new SetVertexEdit(editor, &host, 0, Facetry::Vec3(5.0f, 5.0f, 5.0f)));
    ASSERT_EQ(host.stack.count(), 2);

    host.stack.undo();
    host.stack.undo();
    EXPECT_EQ(object.geometrySource(), object.shape);
    host.stack.redo();
    EXPECT_EQ(editor->mesh()->vertex(0), before);
    host.stack.redo();
    EXPECT_EQ(editor->mesh()->vertex(0), Facetry::Vec3(5.0f, 5.0f, 5.0f));
    host.stack.undo();
    EXPECT_EQ(editor->mesh()->vertex(0), before);
}

TEST_F(MakeEditableTest, UndoFindsAnEditorMovedIntoASubGraph)
{
    makeEditable();
    NodeMeshEditor *editor = object.editor();
    ASSERT_NE(editor, nullptr);
    OVNodeGraph *inner = object.graph->addSubGraph(-1);
    ASSERT_EQ(editor->move(inner, true), 0);

    host.stack.undo();
    EXPECT_EQ(object.geometrySource(), object.shape);
    EXPECT_TRUE(inner->nodeList().isEmpty());
    EXPECT_EQ(object.root.findNode(editor->graphUid(), true), nullptr);

    // The redo puts it where an editor belongs.
    host.stack.redo();
    EXPECT_EQ(object.geometrySource(), static_cast<LTNodes::Node *>(editor));
}

TEST_F(MakeEditableTest, UndoWithoutTheEditorChangesNothing)
{
    makeEditable();
    NodeMeshEditor *editor = object.editor();
    ASSERT_NE(editor, nullptr);
    const int shapeUid = object.shape->graphUid();
    object.graph->removeNode(editor);
    host.resetCounts();

    host.stack.undo();
    EXPECT_EQ(object.root.findNode(shapeUid, true), nullptr);
    EXPECT_EQ(object.geometrySource(), nullptr);
    EXPECT_EQ(host.changes, 0);
    // Redo finds nothing held either.
    host.stack.redo();
    EXPECT_EQ(object.editor(), nullptr);
}

TEST_F(MakeEditableTest, AnObjectWithoutPlaceForAnEditorIsLeftAlone)
{
    // Without a material dispatcher there is no insertion point.
    object.dispatcher->disconnect(object.shape);
    object.dispatcher->disconnect(object.transform);
    object.graph->removeNode(object.dispatcher);
    object.dispatcher = nullptr;
    ASSERT_EQ(
        object.shape->connect(QStringLiteral("out"), object.transform, QStringLiteral("in")), 0);

    LTOVNodes::EditFacesTool tool({object.graph}, &dispatcher, &host, nullptr);
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: Box")}));
    EXPECT_EQ(tool.editor, nullptr);
    EXPECT_EQ(tool.meshEdit, nullptr);
    EXPECT_EQ(tool.activeStatus(nullptr, false), 0);
    EXPECT_EQ(dispatcher.subscribed, nullptr);
    EXPECT_EQ(object.graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true), nullptr);
    EXPECT_EQ(object.shape->parentGraph(), object.graph);

    // The empty step stays empty.
    host.stack.undo();
    host.stack.redo();
    EXPECT_EQ(object.graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true), nullptr);
    EXPECT_EQ(object.shape->parentGraph(), object.graph);
}

TEST_F(MakeEditableTest, AScriptRunConvertsAndBindsThoughTheStepIsGone)
{
    // The script host runs each step once and deletes it: the shape's nodes go with it, and the
    // work mode still binds to the new editor.
    OVNodesTest::ScriptToolHost script;
    EXPECT_TRUE(script.run(row(EditFacesRow), {object.graph}));
    EXPECT_EQ(script.commandTexts, QStringList({QStringLiteral("Make Editable: Box")}));
    NodeMeshEditor *editor = object.editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(object.geometrySource(), static_cast<LTNodes::Node *>(editor));
    // The work mode ended with the run.
    EXPECT_EQ(MeshToolTest::sharedOf(editor)->selection.mode, 0);
}

TEST_F(MakeEditableTest, StatusOffersTheRowForOneObjectWithOneTessellatedShape)
{
    // Objects of the cases, beside the box.
    OVNodeGraph *camera = object.root.addSubGraph(-1);
    camera->addNode(LTOVNodes::NodeTypes::camera().toString(), -1);
    OVNodeGraph *nestedCamera = object.root.addSubGraph(-1);
    nestedCamera->addNode(QStringLiteral("geometry.shape"), -1);
    nestedCamera->addSubGraph(-1)->addNode(LTOVNodes::NodeTypes::camera().toString(), -1);
    OVNodeGraph *editable = object.root.addSubGraph(-1);
    editable->addNode(new NodeMeshEditor(0), -1);
    OVNodeGraph *empty = object.root.addSubGraph(-1);
    empty->addNode(QStringLiteral("geometry.afftrans"), -1);
    OVNodeGraph *twoShapes = object.root.addSubGraph(-1);
    twoShapes->addNode(QStringLiteral("geometry.shape"), -1);
    twoShapes->addSubGraph(-1)->addNode(QStringLiteral("geometry.shape"), -1);
    // A mesh editor in a sub-graph is no editor of the object's own, but it is a shape (one
    // without tessellation settings).
    OVNodeGraph *nestedEditor = object.root.addSubGraph(-1);
    auto *inner = new NodeMeshEditor(0);
    nestedEditor->addSubGraph(-1)->addNode(inner, -1);
    inner->setMesh(MeshToolTest::makeTriangle());
    OVNodeGraph *nestedEmpty = object.root.addSubGraph(-1);
    nestedEmpty->addSubGraph(-1)->addNode(new NodeMeshEditor(0), -1);

    struct Case
    {
        const char *what;
        QList<OVNodeGraph *> graphs;
        int expected;
        bool container;
    };
    const Case cases[] = {
        {"nothing selected: the root", {&object.root}, 0, false},
        {"two objects", {object.graph, twoShapes}, 0, false},
        {"a camera", {camera}, 0, false},
        {"a camera in a sub-graph", {nestedCamera}, 0, false},
        {"an object with its own editor", {editable}, 0, false},
        {"an object without a shape", {empty}, 0, false},
        {"two shapes, one nested", {twoShapes}, 0, false},
        {"a shape whose mesh has no vertices", {nestedEmpty}, 0, false},
        {"one tessellated shape", {object.graph}, 1, true},
        {"one shape without tessellation settings", {nestedEditor}, 1, false},
    };
    for (const Case &c : cases) {
        VAZevir::IParameterContainer *out = reinterpret_cast<VAZevir::IParameterContainer *>(1);
        EXPECT_EQ(MakeEditableTool::status(constList(c.graphs), &out), c.expected) << c.what;
        std::unique_ptr<VAZevir::IParameterContainer> owned(
            out == reinterpret_cast<VAZevir::IParameterContainer *>(1) ? nullptr : out);
        EXPECT_NE(out, reinterpret_cast<VAZevir::IParameterContainer *>(1)) << c.what;
        EXPECT_EQ(owned != nullptr, c.container) << c.what;
        EXPECT_EQ(MakeEditableTool::status(constList(c.graphs), nullptr), c.expected) << c.what;
    }
}

TEST_F(MakeEditableTest, TheContainerIsTheShapesOwnTessellation)
{
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(MakeEditableTool::status({object.graph}, &out), 1);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->helpItem().title(), QStringLiteral("Make Editable Tool"));
    EXPECT_EQ(container->helpItem().body(),
        QStringLiteral("Converts the currently selected object to an Editable Mesh. <br /><br "
                       "/><strong>Note</strong> - Original Object Parameters will be lost, but "
                       "many additional editing options become available. "));
    ASSERT_EQ(container->helpItem().links().size(), 1);
    EXPECT_EQ(container->helpItem().links().first().name(), QStringLiteral("Polygon Mesh"));

    // Editing the tool's container re-tessellates the shape, and the conversion takes that mesh:
    // two by two elements on each of the six sides.
    ASSERT_GT(container->setIntParam(QStringLiteral("cubeTesselElemPerFace"), 2), 0);
    EXPECT_EQ(
        object.shape->paramContainer()->getIntParam(QStringLiteral("cubeTesselElemPerFace")), 2);
    const int faces = shapeOf(object.shape)->mesh()->faceCount();
    EXPECT_EQ(faces, 24);
    makeEditable(container.get());
    ASSERT_NE(object.editor(), nullptr);
    EXPECT_EQ(object.editor()->mesh()->faceCount(), faces);
}

TEST_F(MakeEditableTest, TheContainerOutlivesTheShapeNodes)
{
    // Undone, then dropped by a new step: the editor dies with the step; then the container goes.
    {
        VAZevir::IParameterContainer *out = nullptr;
        ASSERT_EQ(MakeEditableTool::status({object.graph}, &out), 1);
        std::unique_ptr<VAZevir::IParameterContainer> container(out);
        makeEditable(container.get());
        host.stack.undo();
        host.notifyChange(new QUndoCommand(QStringLiteral("note")));
        EXPECT_EQ(host.stack.count(), 1);
        container->setIntParam(QStringLiteral("cubeTesselElemPerFace"), 2);
        EXPECT_EQ(
            object.shape->paramContainer()->getIntParam(QStringLiteral("cubeTesselElemPerFace")),
            2);
    }
    host.stack.clear();

    // Done, then dropped: the shape's nodes die with the step while the container still lists
    // their parameters; the container empties and goes later.
    VAZevir::IParameterContainer *out = nullptr;
    ASSERT_EQ(MakeEditableTool::status({object.graph}, &out), 1);
    std::unique_ptr<VAZevir::IParameterContainer> container(out);
    makeEditable(container.get());
    host.stack.clear();
    EXPECT_EQ(container->getParamByName(QStringLiteral("cubeTesselElemPerFace")), nullptr);
    container.reset();
    EXPECT_NE(object.editor(), nullptr);
}

// --- Objects of several parts ---------------------------------------------------------------------

namespace {

// The world box of one placed part: the corners of one instance of one shape's mesh.
struct PartBox
{
    Facetry::Vec3 low;
    Facetry::Vec3 high;
    int vertices;
    int faces;
};

bool partBefore(const PartBox &a, const PartBox &b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(a.low[axis] - b.low[axis]) > 1e-3f)
            return a.low[axis] < b.low[axis];
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(a.high[axis] - b.high[axis]) > 1e-3f)
            return a.high[axis] < b.high[axis];
    }
    return a.vertices < b.vertices;
}

// The parts of an object as the scene places them: one box per instance of each of its shapes
// (editors included), in a fixed order.
std::vector<PartBox> placedParts(OVNodeGraph &root, const OVNodeGraph *object)
{
    root.updateTransPaths();
    std::vector<PartBox> parts;
    for (LTTracer::BaseGeometricNode *node : LTOVNodes::GraphUtils::findShapes(object, true)) {
        const LTTracer::BaseShape *shape = node->shape();
        const Facetry::SharedPointer<Facetry::Mesh> mesh
            = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
        if (!mesh || mesh->vertexCount() == 0)
            continue;
        for (const LTOVNodes::TransPathRef &ref : node->transPathRefs()) {
            PartBox box {Facetry::Vec3(1e30f, 1e30f, 1e30f), Facetry::Vec3(-1e30f, -1e30f, -1e30f),
                mesh->vertexCount(), mesh->faceCount()};
            for (int i = 0; i < mesh->vertexCount(); ++i) {
                const Facetry::Vec3 v = mesh->vertex(i);
                VAZevir::Point p(v[0], v[1], v[2]);
                if (ref.ownTransform)
                    ref.ownTransform->toWorld(p);
                const float xyz[3] = {float(p.x()), float(p.y()), float(p.z())};
                for (int axis = 0; axis < 3; ++axis) {
                    box.low[axis] = std::min(box.low[axis], xyz[axis]);
                    box.high[axis] = std::max(box.high[axis], xyz[axis]);
                }
            }
            parts.push_back(box);
        }
    }
    std::sort(parts.begin(), parts.end(), partBefore);
    return parts;
}

void expectSameParts(const std::vector<PartBox> &expected, const std::vector<PartBox> &actual,
    const std::string &what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].vertices, expected[i].vertices) << what << " part " << i;
        EXPECT_EQ(actual[i].faces, expected[i].faces) << what << " part " << i;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(actual[i].low[axis], expected[i].low[axis], 1e-3f) << what << " part " << i;
            EXPECT_NEAR(actual[i].high[axis], expected[i].high[axis], 1e-3f)
                << what << " part " << i;
        }
    }
}

QString sceneText(const OVNodeGraph &root)
{
    std::unique_ptr<QDomDocument> document(root.store(false));
    return document ? document->toString() : QString();
}

// The same without the editors' mesh blocks: every store of a mesh draws the next element id from
// it, so two stores of one mesh differ there. The meshes are compared by identity instead.
QString sceneTextBesideMeshes(const OVNodeGraph &root)
{
    return sceneText(root).replace(
        QRegularExpression(QStringLiteral("(<mesh [^>]*)data=\"[^\"]*\"")), QStringLiteral("\\1"));
}

// The starter library's object templates, by file.
QStringList starterTemplates()
{
    const QDir folder(QStringLiteral(OVALDRA_LIBRARY_DIR "/templates/objects_v2"));
    return folder.entryList(QDir::Files, QDir::Name);
}

// A starter template read under a root of its own, its object moved away from the origin (and
// turned a little) as an object dragged into a view is.
class TemplateObject
{
public:
    explicit TemplateObject(const QString &file)
        : root(nullptr, nullptr)
    {
        MeshToolTest::registerTypes();
        QFile in(QStringLiteral(OVALDRA_LIBRARY_DIR "/templates/objects_v2/") + file);
        if (!in.open(QIODevice::ReadOnly))
            return;
        QDomDocument document;
        if (!VAZevir::readOutsideXml(document, in.readAll(), in.fileName()))
            return;
        if (root.load(document.documentElement(), false, LTNodes::LoadAllConnections, nullptr,
                nullptr)
            != 0)
            return;
        graph = dynamic_cast<OVNodeGraph *>(root.LTNodes::NodeGraph::node(0));
        if (!graph)
            return;
        // The object's own placement: the transform its dispatchers feed.
        QList<LTNodes::Node *> transforms;
        graph->findNode(QStringLiteral("geometry.afftrans"), &transforms, false);
        for (LTNodes::Node *node : transforms) {
            const LTNodes::Terminal *out = node->getTerminal(QStringLiteral("out"));
            if (out && out->numConnections() == 0) {
                VAZevir::IParameterContainer *params
                    = dynamic_cast<LTOVNodes::OVNode *>(node)->paramContainer();
                params->setFloatParam(QStringLiteral("position"), 3.0f, 0);
                params->setFloatParam(QStringLiteral("position"), -2.0f, 1);
                params->setFloatParam(QStringLiteral("position"), 0.5f, 2);
                params->setFloatParam(QStringLiteral("rotation"), 30.0f, 2);
            }
        }
    }

    QList<NodeMeshEditor *> editors() const
    {
        QList<NodeMeshEditor *> found;
        QList<LTNodes::Node *> nodes;
        graph->findNode(NodeMeshEditor::m_descriptor.uuid.toString(), &nodes, true);
        for (LTNodes::Node *node : nodes)
            found.append(dynamic_cast<NodeMeshEditor *>(node));
        return found;
    }

    OVNodeGraph root;
    OVNodeGraph *graph = nullptr;
};

const char TableTemplate[] = "{3e076781-13a6-45d4-8d53-7c462e07c0b3}";
const char LampTemplate[] = "{c403e7db-407c-4b4a-a7fa-cd6f858e09bc}";

class MakeEditablePartsTest : public ::testing::Test
{
protected:
    // Runs the "Make Editable" row on the object as the host does.
    void makeEditable(OVNodeGraph *graph)
    {
        std::unique_ptr<LTOVNodes::ITool> tool(
            row(MakeEditableRow).create({graph}, &dispatcher, &host, nullptr));
        ASSERT_NE(tool, nullptr);
    }

    FakeHost host;
    FakeDispatcher dispatcher;
};

} // namespace

TEST_F(MakeEditablePartsTest, EveryPartOfATableStaysInPlaceAsAnEditableMesh)
{
    TemplateObject table(QString::fromLatin1(TableTemplate));
    ASSERT_NE(table.graph, nullptr);
    const std::vector<PartBox> before = placedParts(table.root, table.graph);
    // The top and four legs, away from the origin.
    ASSERT_EQ(before.size(), 5u);
    EXPECT_GT(before.front().low[0], 1.0f);

    ASSERT_EQ(MakeEditableTool::status({table.graph}, nullptr), 1);
    makeEditable(table.graph);
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: table")}));
    const QList<NodeMeshEditor *> editors = table.editors();
    ASSERT_EQ(editors.size(), 5);
    // Every part is an editor's own mesh now: the box and the part placements left the scene.
    QList<LTNodes::Node *> shapes;
    table.graph->findNode(QStringLiteral("{19d3a33a-2e91-4de9-a1fd-9612c400bfc6}"), &shapes, true);
    EXPECT_TRUE(shapes.isEmpty());
    QList<LTNodes::Node *> placements;
    table.graph->findNode(QStringLiteral("{e6c96b40-8b7d-47d2-8213-6831dd0ab941}"), &placements, true);
    EXPECT_EQ(placements.size(), 1);
    expectSameParts(before, placedParts(table.root, table.graph), "made editable");
    EXPECT_EQ(MakeEditableTool::status({table.graph}, nullptr), 0);
}

TEST_F(MakeEditablePartsTest, UndoGivesBackTheObjectAsItWasAndRedoTheSameEditors)
{
    TemplateObject table(QString::fromLatin1(TableTemplate));
    ASSERT_NE(table.graph, nullptr);
    const std::vector<PartBox> before = placedParts(table.root, table.graph);
    const QString original = sceneText(table.root);

    makeEditable(table.graph);
    const QList<NodeMeshEditor *> editors = table.editors();
    ASSERT_EQ(editors.size(), 5);
    QList<const Facetry::Mesh *> meshes;
    for (NodeMeshEditor *editor : editors)
        meshes.append(editor->mesh().ptr());
    const QString editable = sceneTextBesideMeshes(table.root);
    EXPECT_NE(editable, original);

    for (int round = 0; round < 2; ++round) {
        host.stack.undo();
        EXPECT_TRUE(table.editors().isEmpty());
        EXPECT_EQ(sceneText(table.root), original) << "undo, round " << round;
        expectSameParts(before, placedParts(table.root, table.graph), "undone");

        host.stack.redo();
        EXPECT_EQ(table.editors(), editors);
        EXPECT_EQ(sceneTextBesideMeshes(table.root), editable) << "redo, round " << round;
        for (int i = 0; i < editors.size(); ++i)
            EXPECT_EQ(editors.at(i)->mesh().ptr(), meshes.at(i));
        expectSameParts(before, placedParts(table.root, table.graph), "redone");
    }
}

TEST_F(MakeEditablePartsTest, EveryStarterObjectBecomesEditableInPlaceAndComesBack)
{
    const QStringList files = starterTemplates();
    ASSERT_GE(files.size(), 40);
    int converted = 0;
    for (const QString &file : files) {
        TemplateObject object(file);
        ASSERT_NE(object.graph, nullptr) << file.toStdString();
        const std::string what = object.graph->name().toStdString();
        if (MakeEditableTool::status({object.graph}, nullptr) == 0)
            continue;
        const std::vector<PartBox> before = placedParts(object.root, object.graph);
        const QString original = sceneText(object.root);
        makeEditable(object.graph);
        ++converted;
        EXPECT_EQ(int(object.editors().size()), int(before.size())) << what;
        // No shape stays behind: every geometric node with a shape is an editor.
        EXPECT_EQ(LTOVNodes::GraphUtils::findShapes(object.graph, true).size(),
            object.editors().size())
            << what;
        expectSameParts(before, placedParts(object.root, object.graph), what);
        host.stack.undo();
        EXPECT_EQ(sceneText(object.root), original) << what;
        host.stack.redo();
        expectSameParts(before, placedParts(object.root, object.graph), what + " redone");
        host.stack.clear();
    }
    // All but the fog, the terrain and the flat area (a terrain spot), which have no part to
    // tessellate.
    EXPECT_GE(converted, files.size() - 3);
}

TEST_F(MakeEditablePartsTest, AnObjectOfTwoShapesIsOfferedWithoutAContainer)
{
    TemplateObject lamp(QString::fromLatin1(LampTemplate));
    ASSERT_NE(lamp.graph, nullptr);
    VAZevir::IParameterContainer *out = reinterpret_cast<VAZevir::IParameterContainer *>(1);
    EXPECT_EQ(MakeEditableTool::status({lamp.graph}, &out), 1);
    EXPECT_EQ(out, nullptr);
    makeEditable(lamp.graph);
    EXPECT_EQ(lamp.editors().size(), 3);
}

// --- Objects nested in objects ------------------------------------------------------------------

namespace {

// A shape object nested in graph as a built object holds its components: its own shape,
// dispatcher and transform, the transform feeding the host's placement (into). Returns the
// nested graph.
OVNodeGraph *addNestedObject(OVNodeGraph *graph, LTNodes::Node *into, const QString &name,
    int primitiveType, float x)
{
    const MeshToolTest::ShapeNodes nodes = MeshToolTest::addShapeGraph(*graph, primitiveType, name);
    nodes.transform->paramContainer()->setFloatParam(QStringLiteral("position"), x, 0);
    if (into)
        EXPECT_EQ(nodes.transform->connect(QStringLiteral("out"), into, QStringLiteral("in")), 0);
    return nodes.graph;
}

// The mesh editors of graph at any depth.
QList<LTNodes::Node *> editorsIn(const OVNodeGraph *graph)
{
    QList<LTNodes::Node *> found;
    graph->findNode(NodeMeshEditor::m_descriptor.uuid.toString(), &found, true);
    return found;
}

} // namespace

TEST_F(MakeEditableTest, TheObjectsNestedInAnObjectBecomeEditableWithItInTheirOwnGraphs)
{
    // The box with a block at each side, as a floor with its two blocks.
    OVNodeGraph *left = addNestedObject(
        object.graph, object.transform, QStringLiteral("Left Block"), 2, -3.0f);
    OVNodeGraph *right = addNestedObject(
        object.graph, object.transform, QStringLiteral("Right Block"), 2, 3.0f);
    const std::vector<PartBox> before = placedParts(object.root, object.graph);
    ASSERT_EQ(before.size(), 3u);
    const QString original = sceneText(object.root);

    ASSERT_EQ(MakeEditableTool::status({object.graph}, nullptr), 1);
    makeEditable();
    EXPECT_EQ(host.pushed, QStringList({QStringLiteral("Make Editable: Box")}));
    // One editor in each graph, the shapes all gone, every part where it was.
    ASSERT_NE(object.editor(), nullptr);
    for (const OVNodeGraph *nested : {left, right}) {
        SCOPED_TRACE(nested->name().toStdString());
        EXPECT_NE(nested->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false), nullptr);
    }
    EXPECT_EQ(editorsIn(object.graph).size(), 3);
    EXPECT_EQ(LTOVNodes::GraphUtils::findShapes(object.graph, true).size(), 3);
    expectSameParts(before, placedParts(object.root, object.graph), "made editable");
    const QString editable = sceneTextBesideMeshes(object.root);

    // One step gives back the object exactly, and again the same editors.
    const QList<LTNodes::Node *> editors = editorsIn(object.graph);
    for (int round = 0; round < 2; ++round) {
        host.stack.undo();
        EXPECT_TRUE(editorsIn(object.graph).isEmpty());
        EXPECT_EQ(sceneText(object.root), original) << "undo, round " << round;
        host.stack.redo();
        EXPECT_EQ(editorsIn(object.graph), editors);
        // Compared as the host has the scene, with its paths renewed.
        expectSameParts(before, placedParts(object.root, object.graph), "redone");
        EXPECT_EQ(sceneTextBesideMeshes(object.root), editable) << "redo, round " << round;
    }
}

TEST_F(MakeEditableTest, AGroupBecomesEditableOnceAndItsEditableAndMeshlessMembersStayAsTheyWere)
{
    // A group: no part of its own, two members, one of them editable already.
    OVNodeGraph *group = object.root.addSubGraph(-1);
    group->setName(QStringLiteral("Group"));
    LTNodes::Node *placement = group->addNode(QStringLiteral("geometry.afftrans"), -1);
    OVNodeGraph *ball = addNestedObject(group, placement, QStringLiteral("Ball"), 2, 2.0f);
    OVNodeGraph *made = addNestedObject(group, placement, QStringLiteral("Made"), 2, -2.0f);
    const std::unique_ptr<LTOVNodes::ITool> first(
        row(MakeEditableRow).create({made}, &dispatcher, &host, nullptr));
    const QList<LTNodes::Node *> madeEditors = editorsIn(made);
    ASSERT_EQ(madeEditors.size(), 1);
    // A member whose shape draws no mesh (as a volume): no mesh to take over, so no empty editor
    // takes its place.
    OVNodeGraph *volume = addNestedObject(group, placement, QStringLiteral("Volume"), 2, 0.0f);
    MeshSourceTest::FixedMeshShape noMesh {Facetry::SharedPointer<Facetry::Mesh>()};
    auto *volumeSource = new MeshSourceTest::SourceNode(&noMesh);
    volume->addNode(volumeSource, -1);
    LTNodes::Node *volumeShape = volume->node(0);
    LTNodes::Node *volumeDispatcher = volume->node(1);
    volumeShape->disconnect(volumeDispatcher);
    volume->removeNode(volumeShape);
    ASSERT_EQ(
        volumeSource->connect(QStringLiteral("out"), volumeDispatcher, QStringLiteral("geom")), 0);
    const std::vector<PartBox> before = placedParts(object.root, group);
    ASSERT_EQ(before.size(), 2u);

    ASSERT_EQ(MakeEditableTool::status({group}, nullptr), 1);
    const std::unique_ptr<LTOVNodes::ITool> tool(
        row(MakeEditableRow).create({group}, &dispatcher, &host, nullptr));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(host.pushed.last(), QStringLiteral("Make Editable: Group"));
    EXPECT_EQ(editorsIn(ball).size(), 1);
    // The member made editable before keeps its editor, and gets no second one; the volume
    // keeps its shape.
    EXPECT_EQ(editorsIn(made), madeEditors);
    EXPECT_TRUE(editorsIn(volume).isEmpty());
    EXPECT_EQ(volumeSource->parentGraph(), volume);
    expectSameParts(before, placedParts(object.root, group), "made editable");
    // Nothing is left to convert.
    EXPECT_EQ(MakeEditableTool::status({group}, nullptr), 0);

    host.stack.undo();
    EXPECT_TRUE(editorsIn(ball).isEmpty());
    EXPECT_EQ(editorsIn(made), madeEditors);
}
