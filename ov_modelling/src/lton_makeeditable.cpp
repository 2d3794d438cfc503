#include "lton_makeeditable.h"

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_baseshape.h"
#include "lton_drawershareddata.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_tool.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"

#include <QUrl>
#include <QUuid>

namespace LTOVNodes {

namespace {

const char EditorInput[] = "in";
const char EditorOutput[] = "out";

QString meshEditorType()
{
    return NodeMeshEditor::m_descriptor.uuid.toString();
}

bool isMeshEditor(const LTNodes::Node *node)
{
    const LTNodes::NodeDescriptor *descriptor = node ? node->descriptor() : nullptr;
    return descriptor && descriptor->uuid == NodeMeshEditor::m_descriptor.uuid;
}

// The article behind the tool's help link.
const char PolygonMeshArticle[] = "https://en.wikipedia.org/wiki/Polygon_mesh";

} // namespace

// --- MakeEditableUndo ---------------------------------------------------------------------------

MakeEditableUndo::MakeEditableUndo(const QString &text, LTNodes::Node *editor,
    LTNodes::NodeGraph *objectGraph, IEventDispatcher *dispatcher, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : QUndoCommand(text)
    , m_editor(editor)
    , m_editorUid(-1)
    , m_topLevelGraph(objectGraph ? objectGraph->topLevelGraph() : nullptr)
    , m_objectUid(objectGraph ? objectGraph->graphUid() : -1)
    , m_callback(callback)
    , m_shapeHolding(nullptr, nullptr)
    , m_editorHolding(nullptr, nullptr)
    , m_upstreamHostUid(-1)
    , m_ran(false)
    , m_made(false)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    // A graph at the top of its tree is its own top-level graph.
    if (objectGraph && !m_topLevelGraph)
        m_topLevelGraph = objectGraph;
}

MakeEditableUndo::~MakeEditableUndo() = default;

LTNodes::NodeGraph *MakeEditableUndo::objectGraph() const
{
    if (!m_topLevelGraph || m_objectUid < 0)
        return nullptr;
    if (m_topLevelGraph->graphUid() == m_objectUid && !m_topLevelGraph->parentGraph())
        return m_topLevelGraph;
    LTNodes::Node *found = m_topLevelGraph->findNode(m_objectUid, true);
    return found ? found->toNodeGraph() : nullptr;
}

LTNodes::Terminal *MakeEditableUndo::upstreamTerminal() const
{
    if (m_upstreamHostUid < 0 || !m_topLevelGraph)
        return nullptr;
    LTNodes::Node *host = m_topLevelGraph->findNode(m_upstreamHostUid, true);
    return host ? host->getTerminal(m_upstreamTerminalName) : nullptr;
}

void MakeEditableUndo::holdShapeNodes(const QList<LTNodes::Node *> &nodes)
{
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
        if (!parent || parent == &m_shapeHolding)
            continue;
        const int parentUid = parent->graphUid();
        if (node->move(&m_shapeHolding, true) == 0)
            m_heldNodes.append({node, parentUid});
    }
}

bool MakeEditableUndo::putNewEditor(LTNodes::NodeGraph *object)
{
    OVNode *created = nullptr;
    if (GraphUtils::insertNode(meshEditorType(), object, &created) != 0 || !created)
        return false;
    m_editor = created;
    m_editorUid = created->graphUid();

    LTNodes::Terminal *input = created->getTerminal(QLatin1String(EditorInput));
    LTNodes::Terminal *upstream = input ? input->connectedTo(0) : nullptr;
    m_upstreamHostUid = upstream && upstream->hostNode() ? upstream->hostNode()->graphUid() : -1;
    m_upstreamTerminalName = upstream ? upstream->name() : QString();
    holdShapeNodes(created->getSubTree());
    return true;
}

bool MakeEditableUndo::putHeldEditor(LTNodes::NodeGraph *object)
{
    const QList<LTNodes::Node *> held = m_editorHolding.nodeList();
    LTNodes::Node *editor = held.isEmpty() ? nullptr : held.first();
    if (!editor)
        return false;
    QString terminalName;
    OVNode *point = GraphUtils::insertionPoint(meshEditorType(), object, &terminalName);
    LTNodes::Terminal *target = point ? point->getTerminal(terminalName) : nullptr;
    LTNodes::NodeGraph *home = point ? point->parentGraph() : nullptr;
    if (!target || !home)
        return false;

    // What the undo linked there: the shape's output, whose host and private input tree leave the
    // scene again.
    LTNodes::Terminal *upstream = target->connectedTo(0);
    LTNodes::Node *upstreamHost = upstream ? upstream->hostNode() : nullptr;
    QList<LTNodes::Node *> takeOut;
    if (upstreamHost) {
        takeOut = upstreamHost->getSubTree();
        takeOut.append(upstreamHost);
    }
    m_upstreamHostUid = upstreamHost ? upstreamHost->graphUid() : -1;
    m_upstreamTerminalName = upstream ? upstream->name() : QString();

    if (editor->move(home, true) != 0)
        return false;
    target->disconnectAll(false);
    editor->connect(QLatin1String(EditorOutput), point, terminalName);
    m_editor = editor;
    m_editorUid = editor->graphUid();
    holdShapeNodes(takeOut);
    return true;
}

void MakeEditableUndo::redo()
{
    LTNodes::NodeGraph *object = objectGraph();
    if (!object)
        return;
    if (!m_ran) {
        m_ran = true;
        m_made = putNewEditor(object);
        if (!m_made)
            return;
    } else if (!m_made || !putHeldEditor(object)) {
        return;
    }

    // The editor holds its own mesh from now on: nothing feeds it.
    if (LTNodes::Terminal *input = m_editor->getTerminal(QLatin1String(EditorInput)))
        input->disconnectAll(false);
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(
            dynamic_cast<OVNode *>(m_editor));
    if (shared.data())
        shared.data()->selection.mode = 0;
    notifyHost();
}

void MakeEditableUndo::undo()
{
    LTNodes::NodeGraph *object = objectGraph();
    if (!object || !m_made || m_editorUid < 0)
        return;
    // The editor of the recorded uid wherever it stands in the object now; without it the scene
    // keeps what it has.
    LTNodes::Node *editor = object->findNode(m_editorUid, true);
    if (!isMeshEditor(editor))
        return;

    const QList<HeldNode> held = m_heldNodes;
    m_heldNodes.clear();
    for (const HeldNode &entry : held) {
        LTNodes::Node *parent = m_topLevelGraph->findNode(entry.parentUid, true);
        LTNodes::NodeGraph *home = parent ? parent->toNodeGraph() : nullptr;
        if (entry.parentUid == m_objectUid || !home)
            home = object;
        entry.node->move(home, true);
    }

    m_editor = editor;
    LTNodes::Terminal *output = editor->getTerminal(QLatin1String(EditorOutput));
    LTNodes::Terminal *downstream = output ? output->connectedTo(0) : nullptr;
    editor->move(&m_editorHolding, true);
    if (LTNodes::Terminal *input = editor->getTerminal(QLatin1String(EditorInput)))
        input->disconnectAll(false);
    if (output)
        output->disconnectAll(false);
    LTNodes::Terminal *upstream = upstreamTerminal();
    if (upstream && downstream)
        upstream->connect(downstream);
    notifyHost();
}

void MakeEditableUndo::notifyHost()
{
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// --- MakeEditableTool ---------------------------------------------------------------------------

MakeEditableTool::MakeEditableTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{ }

MakeEditableTool::~MakeEditableTool() = default;

int MakeEditableTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const OVNodeGraph *object = graphs.first();
    if (object->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false))
        return 0;
    if (GraphUtils::isCamera(object))
        return 0;
    if (!static_cast<const LTNodes::Node *>(object)->parentGraph())
        return 0;
    const QList<LTTracer::BaseGeometricNode *> shapes = GraphUtils::findShapes(object, true);
    if (shapes.size() != 1)
        return 0;
    const LTTracer::BaseShape *shape = shapes.first() ? shapes.first()->shape() : nullptr;
    const Facetry::SharedPointer<Facetry::Mesh> display
        = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
    if (!display || display->vertexCount() == 0)
        return 0;

    if (out) {
        if (VAZevir::ParameterContainer *settings = shape->meshSettings()) {
            VAZevir::IParameterContainer *copy = settings->referenceCopy();
            VAZevir::HelpItem help(tr("Make Editable Tool"),
                tr("Converts the currently selected object to an Editable Mesh. <br /><br "
                   "/><strong>Note</strong> - Original Object Parameters will be lost, but many "
                   "additional editing options become available. "));
            help.addLink(VAZevir::HelpLink(
                QStringLiteral("Polygon Mesh"), QUrl(QLatin1String(PolygonMeshArticle))));
            copy->helpItem() = help;
            *out = copy;
        }
    }
    return 1;
}

} // namespace LTOVNodes
