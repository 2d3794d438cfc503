/*
 * Binds an interactive tool to one mesh editor node and to the selection that the node's drawers
 * share. The constructor takes the node found by the base tool or, failing that, hands the host a
 * step that makes the graph editable and then looks for the new node. The mesh and
 * selected-element queries check nodeValid first, because the node can leave the graph while the
 * tool is open. The static functions need no tool and work on the first editor among a graph's own
 * nodes.
 */
#include "lton_mesheditortool.h"

#include "lton_makeeditable.h"

#include "meshedit.h"

#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_tool_container.h"
#include "lton_transformpath.h"

#include "ltn_nodegraph.h"

#include <QReadWriteLock>
#include <QSet>

namespace LTOVNodes {

namespace {

// The first mesh editor among the graph's own nodes; null when there is none.
const NodeMeshEditor *firstEditor(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    return dynamic_cast<const NodeMeshEditor *>(
        graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
}

// The uids of every mesh editor in the graph and its sub-graphs.
void collectEditorUids(const LTNodes::NodeGraph *graph, QSet<int> &uids)
{
    for (const LTNodes::Node *node : graph->nodeList()) {
        if (dynamic_cast<const NodeMeshEditor *>(node))
            uids.insert(node->graphUid());
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            collectEditorUids(inner, uids);
    }
}

// The mesh editor in the graph or its sub-graphs whose uid is not among known, one of the graph's
// own nodes before those of its sub-graphs (an object made editable with the objects nested in
// it is worked on in its own mesh); null for none.
NodeMeshEditor *newEditor(const LTNodes::NodeGraph *graph, const QSet<int> &known)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        if (auto *editor = dynamic_cast<NodeMeshEditor *>(node)) {
            if (!known.contains(editor->graphUid()))
                return editor;
        }
    }
    for (LTNodes::Node *node : graph->nodeList()) {
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph()) {
            if (NodeMeshEditor *found = newEditor(inner, known))
                return found;
        }
    }
    return nullptr;
}

// The indices of list that name an element of a mesh with count elements, in list order.
QVector<int> validIndices(const QList<int> &list, int count)
{
    QVector<int> result;
    result.reserve(list.size());
    for (int index : list) {
        if (index >= 0 && index < count)
            result.append(index);
    }
    return result;
}

} // namespace

MeshEditorTool::MeshEditorTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeMeshEditor>(graphs, dispatcher, callback)
{
    // Returning early leaves the tool unbound: nodeValid is false and the queries give empty
    // results.
    if (!graph)
        return;
    // nodeValid searches from here downwards, sub-graphs included; a graph without a top level
    // serves as its own.
    topGraph = graph->topLevelGraph();
    if (!topGraph)
        topGraph = graph;

    NodeMeshEditor *bound = target;
    if (!bound && callback) {
        // The step is the host's once handed over (a script host runs and deletes it at once), so
        // the new node is found in the graph afterwards, not asked of the step.
        QSet<int> before;
        // The uids must be collected before the step is handed over. With 4 and 9 known before and
        // 4, 9 and 12 present afterwards, 12 is the new editor.
        collectEditorUids(graph, before);
        callback->notifyChange(
            new MakeEditableUndo(tr("Make Editable") + QStringLiteral(": ") + graph->name(),
                nullptr, graph, dispatcher, callback, params));
        bound = newEditor(graph, before);
    }
    // Still null when there is no callback or when the step produced no editor.
    if (!bound)
        return;

    editor = bound;
    // The uid is kept beside the pointer so that nodeValid can look the node up without using the
    // pointer.
    nodeUid = bound->graphUid();
    shared = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(bound);
    // meshEdit receives a pointer into the shared state, so the handle in shared has to outlive
    // it; the destructor deletes meshEdit first for that reason.
    if (shared.data())
        meshEdit = new LTTracer::MeshEdit(bound, &shared.data()->selection);
}

MeshEditorTool::~MeshEditorTool()
{
    // Unsubscribing comes first, so no event is dispatched to a tool that is half taken down.
    if (dispatcher)
        dispatcher->unsubscribe(this);
    delete meshEdit;
    meshEdit = nullptr;
    shared = DrawerSharedData<MeshEditorDrawer::MeshEditorShared>();
}

int MeshEditorTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Cleared before the first return, so the caller finds null whatever the result.
    if (out)
        *out = nullptr;
    if (graphs.size() != 1)
        return 0;
    const NodeMeshEditor *found = firstEditor(graphs.first());
    if (!found)
        return 0;
    // A graph without an editor has already given 0 above; 2 is kept for an editor that has no
    // base mesh.
    return found->base_mesh() ? 0 : 2;
}

DrawerSharedData<MeshEditorDrawer::MeshEditorShared> MeshEditorTool::getData(
    const LTNodes::NodeGraph *graph)
{
    const NodeMeshEditor *found = firstEditor(graph);
    if (!found)
        return DrawerSharedData<MeshEditorDrawer::MeshEditorShared>();
    return DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(found);
}

// Gives the number of selected vertices, not just yes or no, and 0 without an editor or shared
// state. Indices are counted as stored, without the range check of validIndices; the edge and face
// versions work the same way.
int MeshEditorTool::isVertexSelected(const LTNodes::NodeGraph *graph)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> data = getData(graph);
    return data.data() ? data.data()->selection.vertices.size() : 0;
}

int MeshEditorTool::isEdgeSelected(const LTNodes::NodeGraph *graph)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> data = getData(graph);
    return data.data() ? data.data()->selection.edges.size() : 0;
}

int MeshEditorTool::isFaceSelected(const LTNodes::NodeGraph *graph)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> data = getData(graph);
    return data.data() ? data.data()->selection.faces.size() : 0;
}

bool MeshEditorTool::nodeValid() const
{
    if (!editor || !topGraph || nodeUid < 0)
        return false;
    // The stored pointer is only compared, not followed, so a stale one does no harm here. Another
    // node found under the same uid has a different address and fails the test.
    return dynamic_cast<NodeMeshEditor *>(topGraph->findNode(nodeUid, true)) == editor;
}

// A non-null result implies that nodeValid held, so the callers below may use editor at once.
const LTTracer::Selection *MeshEditorTool::liveSelection() const
{
    if (!nodeValid() || !shared.data())
        return nullptr;
    return &shared.data()->selection;
}

Facetry::SharedPointer<Facetry::Mesh> MeshEditorTool::mesh() const
{
    return nodeValid() ? editor->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
}

QVector<int> MeshEditorTool::facesSelected() const
{
    const LTTracer::Selection *selection = liveSelection();
    // Counts stored indices against the present mesh: with 6 faces, a selection of 2, 5, 8 gives
    // 2, 5.
    return selection ? validIndices(selection->faces, editor->mesh()->faceCount()) : QVector<int>();
}

QVector<int> MeshEditorTool::edgesSelected() const
{
    const LTTracer::Selection *selection = liveSelection();
    return selection ? validIndices(selection->edges, editor->mesh()->edgeCount()) : QVector<int>();
}

QVector<int> MeshEditorTool::verticesSelected() const
{
    const LTTracer::Selection *selection = liveSelection();
    return selection ? validIndices(selection->vertices, editor->mesh()->vertexCount())
                     : QVector<int>();
}

const SrmControlState *MeshEditorTool::srmControlState() const
{
    return &srmState;
}

int MeshEditorTool::selectedFaceCount(const LTNodes::NodeGraph *graph) const
{
    return isFaceSelected(graph);
}

int MeshEditorTool::selectedVertexCount(const LTNodes::NodeGraph *graph) const
{
    return isVertexSelected(graph);
}

int MeshEditorTool::selectedEdgeCount(const LTNodes::NodeGraph *graph) const
{
    return isEdgeSelected(graph);
}

const VAZevir::AffineTransform *MeshEditorTool::editorOwnTransform() const
{
    if (!editor)
        return nullptr;
    // A node shown through several paths is represented by the first one; without paths there is
    // no transform.
    const TransPathRefList &paths = editor->transPathRefs();
    return paths.isEmpty() ? nullptr : paths.first().ownTransform;
}

void MeshEditorTool::showPreviewStep(bool shapeRebuilt)
{
    if (shared.data()) {
        // The block ends the lock before the update and the redraw, so neither runs while this
        // thread holds it for writing.
        QWriteLocker locker(shared.data()->lock());
        shared.data()->dirty = true;
    }
    // A caller that has already rebuilt the shape skips this second update.
    if (!shapeRebuilt)
        static_cast<const LTTracer::TriangleMesh *>(editor)->update();
    if (callback)
        callback->redrawScene();
}

void MeshEditorTool::announceRestoredMesh(LTNodes::NodeSubscriber::Event event)
{
    // The update precedes the notification, so subscribers that react to the event meet the
    // updated node.
    static_cast<const LTTracer::TriangleMesh *>(editor)->update();
    editor->sendNotification(event);
    // A null step reports the change without handing over an undo command, unlike the call in the
    // constructor.
    if (callback)
        callback->notifyChange(nullptr);
}

void MeshEditorTool::closeInteractiveTool(
    VAZevir::IParameterContainer *&container, bool ownedContainer)
{
    if (callback)
        callback->redrawScene();
    // Events stop before the container is released, so no handler of this tool is called while it
    // goes.
    if (dispatcher)
        dispatcher->unsubscribe(this);
    releaseToolContainer(container, ownedContainer, this);
}

} // namespace LTOVNodes
