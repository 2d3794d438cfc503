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

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace LTOVNodes {

namespace {

const char EditorInput[] = "in";
const char EditorOutput[] = "out";
// The material dispatcher, whose "geom" input takes the parts of an object.
const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char DispatcherInput[] = "geom";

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

QList<int> MakeEditableUndo::editorUids() const
{
    QList<int> uids;
    for (const Part &part : m_parts)
        uids.append(part.editorUid);
    return uids;
}

LTNodes::NodeGraph *MakeEditableUndo::objectGraph() const
{
    if (!m_topLevelGraph || m_objectUid < 0)
        return nullptr;
    if (m_topLevelGraph->graphUid() == m_objectUid && !m_topLevelGraph->parentGraph())
        return m_topLevelGraph;
    LTNodes::Node *found = m_topLevelGraph->findNode(m_objectUid, true);
    return found ? found->toNodeGraph() : nullptr;
}

LTNodes::Node *MakeEditableUndo::sceneNode(int uid) const
{
    if (!m_topLevelGraph || uid < 0)
        return nullptr;
    return m_topLevelGraph->findNode(uid, true);
}

LTNodes::Terminal *MakeEditableUndo::sceneTerminal(int hostUid, const QString &name) const
{
    LTNodes::Node *host = sceneNode(hostUid);
    return host ? host->getTerminal(name) : nullptr;
}

namespace {

// Gives target the links it has now in the same order, each partner found in replace linked in
// its stead.
void relinkInOrder(
    LTNodes::Terminal *target, const QHash<LTNodes::Terminal *, LTNodes::Terminal *> &replace)
{
    QList<LTNodes::Terminal *> partners;
    for (int i = 0; LTNodes::Terminal *partner = target->connectedTo(i); ++i)
        partners.append(partner);
    target->disconnectAll(false);
    for (LTNodes::Terminal *partner : partners) {
        LTNodes::Terminal *linked = replace.value(partner, partner);
        if (linked)
            linked->connect(target);
    }
}

// The inputs where the object's parts come in: the one insertion point of a mesh editor when the
// object has one, else the "geom" input of each material dispatcher among its own nodes.
QList<LTNodes::Terminal *> partInputs(LTNodes::NodeGraph *object)
{
    QList<LTNodes::Terminal *> inputs;
    QString name;
    if (OVNode *point = GraphUtils::insertionPoint(meshEditorType(), object, &name)) {
        if (LTNodes::Terminal *input = point->getTerminal(name))
            inputs.append(input);
        return inputs;
    }
    QList<LTNodes::Node *> dispatchers;
    object->findNode(QUuid(QLatin1String(MaterialDispatcherType)).toString(), &dispatchers, false);
    for (LTNodes::Node *dispatcher : dispatchers) {
        if (LTNodes::Terminal *input = dispatcher->getTerminal(QLatin1String(DispatcherInput)))
            inputs.append(input);
    }
    return inputs;
}

// The part inputs of the object and of every object nested in it at any depth (the blocks of a
// built object, the members of a group): the object's own first, then each sub-graph's where it
// stands among the nodes, depth first.
QList<LTNodes::Terminal *> allPartInputs(LTNodes::NodeGraph *object)
{
    QList<LTNodes::Terminal *> inputs = partInputs(object);
    for (LTNodes::Node *node : object->nodeList()) {
        if (LTNodes::NodeGraph *inner = node->toNodeGraph())
            inputs += allPartInputs(inner);
    }
    return inputs;
}

// Whether the part that source brings in is editable already: a mesh editor feeds it, itself or
// from further up.
bool isEditablePart(const LTNodes::Terminal *source)
{
    const LTNodes::Node *host = source ? source->hostNode() : nullptr;
    if (!host || isMeshEditor(host))
        return true;
    const QList<LTNodes::Node *> upstream = host->getSubNodes(true);
    return std::any_of(upstream.cbegin(), upstream.cend(), isMeshEditor);
}

// Whether the part that source brings in has a mesh to take over: a shape with a display mesh
// that has vertices feeds it, itself or from further up. A part without one (a volume, a shape
// that draws no mesh) would become an empty editor, so it is no part to convert.
bool hasTessellatedShape(const LTNodes::Terminal *source)
{
    const LTNodes::Node *host = source ? source->hostNode() : nullptr;
    if (!host)
        return false;
    QList<LTNodes::Node *> feeding = host->getSubNodes(true);
    feeding.prepend(const_cast<LTNodes::Node *>(host));
    return std::any_of(feeding.cbegin(), feeding.cend(), [](LTNodes::Node *node) {
        const LTTracer::BaseGeometricNode *geometric = geometricNodeOf(node);
        const LTTracer::BaseShape *shape = geometric ? geometric->shape() : nullptr;
        if (!shape || shape->deltaLight())
            return false;
        const Facetry::SharedPointer<Facetry::Mesh> mesh = shape->mesh();
        return mesh && mesh->vertexCount() > 0;
    });
}

// Whether some part that is not editable yet comes into the object, or into an object nested in
// it, at one of their part inputs.
bool hasParts(const LTNodes::NodeGraph *object)
{
    for (const LTNodes::Terminal *input :
        allPartInputs(const_cast<LTNodes::NodeGraph *>(object))) {
        for (int i = 0; const LTNodes::Terminal *source = input->connectedTo(i); ++i) {
            if (!isEditablePart(source) && hasTessellatedShape(source))
                return true;
        }
    }
    return false;
}

} // namespace

void MakeEditableUndo::holdNodes(const QList<int> &uids)
{
    // In the order the nodes stand, graph by graph, so that putting them back front to back gives
    // every one its old position.
    QList<HeldNode> taking;
    for (int uid : uids) {
        LTNodes::Node *node = sceneNode(uid);
        LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
        if (!parent || parent == &m_shapeHolding)
            continue;
        taking.append({node, parent->graphUid(), parent->nodeList().indexOf(node)});
    }
    std::sort(taking.begin(), taking.end(), [](const HeldNode &a, const HeldNode &b) {
        return a.parentUid != b.parentUid ? a.parentUid < b.parentUid : a.index < b.index;
    });
    // Taken out from the back, so that the positions noted stay true.
    for (int i = taking.size() - 1; i >= 0; --i) {
        if (taking.at(i).node->move(&m_shapeHolding, true) != 0)
            taking.removeAt(i);
    }
    m_heldNodes = taking;
}

bool MakeEditableUndo::putNewEditors(LTNodes::NodeGraph *object)
{
    const QList<LTNodes::Terminal *> inputs = allPartInputs(object);
    QList<int> chain;
    QSet<LTNodes::Node *> kept;
    QList<LTNodes::Node *> taken;
    QSet<LTNodes::Node *> editors;
    for (LTNodes::Terminal *input : inputs) {
        LTNodes::Node *inputHost = input->hostNode();
        LTNodes::NodeGraph *home = inputHost ? inputHost->parentGraph() : nullptr;
        if (!home)
            continue;
        QList<LTNodes::Terminal *> sources;
        for (int i = 0; LTNodes::Terminal *source = input->connectedTo(i); ++i)
            sources.append(source);
        QHash<LTNodes::Terminal *, LTNodes::Terminal *> replace;
        for (LTNodes::Terminal *source : sources) {
            LTNodes::Node *sourceHost = source->hostNode();
            if (!sourceHost)
                continue;
            // The part leaves the input, so that an output of one link is free for the editor,
            // whose linking copies the part's mesh in its placement. A part made editable before
            // (a nested object converted on its own), or one without a mesh to take over, gets no
            // editor and is linked back as it was.
            input->disconnect(source, false);
            const bool convert = !isEditablePart(source) && hasTessellatedShape(source);
            LTNodes::Node *editor = convert ? home->addNode(meshEditorType(), -1) : nullptr;
            if (!editor
                || editor->connect(QLatin1String(EditorInput), sourceHost, source->name()) != 0) {
                if (editor)
                    home->removeNode(editor);
                kept.insert(sourceHost);
                for (LTNodes::Node *node : sourceHost->getSubNodes(true))
                    kept.insert(node);
                continue;
            }
            replace.insert(source, editor->getTerminal(QLatin1String(EditorOutput)));
            m_parts.append({editor->graphUid(), sourceHost->graphUid(), source->name(),
                inputHost->graphUid(), input->name()});
            for (LTNodes::Node *node : editor->getSubNodes(true)) {
                if (!taken.contains(node))
                    taken.append(node);
            }
            editors.insert(editor);
        }
        // Every part back in its position: the editors in place of those that have one.
        for (LTNodes::Terminal *source : sources)
            replace.value(source, source)->connect(input);
    }
    if (m_parts.isEmpty())
        return false;
    // The part chains are what feeds the editors and nothing else (a shape may feed several
    // parts): a node that a part without an editor still needs, or that feeds anything beside the
    // editors and their chains, stays in the scene with whatever feeds it.
    QSet<LTNodes::Node *> chainNodes(taken.cbegin(), taken.cend());
    for (LTNodes::Node *node : qAsConst(kept))
        chainNodes.remove(node);
    for (bool changed = true; changed;) {
        changed = false;
        for (LTNodes::Node *node : qAsConst(taken)) {
            if (!chainNodes.contains(node))
                continue;
            bool feedsOutside = false;
            for (int i = 0; const LTNodes::Terminal *t = node->terminal(i); ++i) {
                if (t->outConnectFlags() == 0)
                    continue;
                for (int j = 0; LTNodes::Node *host = t->connectedToHost(j); ++j)
                    feedsOutside = feedsOutside
                        || (!chainNodes.contains(host) && !editors.contains(host));
            }
            if (feedsOutside) {
                chainNodes.remove(node);
                changed = true;
            }
        }
    }
    for (LTNodes::Node *node : qAsConst(taken)) {
        if (chainNodes.contains(node))
            chain.append(node->graphUid());
    }
    m_chainUids = chain;
    return true;
}

bool MakeEditableUndo::putHeldEditors()
{
    // Everything is checked before anything moves.
    QList<LTNodes::Node *> editors;
    for (const Part &part : qAsConst(m_parts)) {
        LTNodes::Node *editor = m_editorHolding.findNode(part.editorUid, false);
        LTNodes::Terminal *target = sceneTerminal(part.targetHostUid, part.targetTerminal);
        LTNodes::Terminal *source = sceneTerminal(part.sourceHostUid, part.sourceTerminal);
        if (!editor || !target || !source || !target->hostNode()->parentGraph())
            return false;
        editors.append(editor);
    }
    QHash<LTNodes::Terminal *, QHash<LTNodes::Terminal *, LTNodes::Terminal *>> replaceAt;
    QList<LTNodes::Terminal *> targets;
    for (int i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts.at(i);
        LTNodes::Terminal *target = sceneTerminal(part.targetHostUid, part.targetTerminal);
        editors.at(i)->move(target->hostNode()->parentGraph(), true);
        if (!targets.contains(target))
            targets.append(target);
        replaceAt[target].insert(sceneTerminal(part.sourceHostUid, part.sourceTerminal),
            editors.at(i)->getTerminal(QLatin1String(EditorOutput)));
    }
    for (LTNodes::Terminal *target : qAsConst(targets))
        relinkInOrder(target, replaceAt.value(target));
    return true;
}

void MakeEditableUndo::redo()
{
    LTNodes::NodeGraph *object = objectGraph();
    if (!object)
        return;
    if (!m_ran) {
        m_ran = true;
        m_made = putNewEditors(object);
        if (!m_made)
            return;
    } else if (!m_made || !putHeldEditors()) {
        return;
    }
    holdNodes(m_chainUids);

    m_editor = nullptr;
    for (const Part &part : qAsConst(m_parts)) {
        LTNodes::Node *editor = object->findNode(part.editorUid, true);
        if (!editor)
            continue;
        if (!m_editor)
            m_editor = editor;
        // The editor holds its own mesh from now on: nothing feeds it.
        if (LTNodes::Terminal *input = editor->getTerminal(QLatin1String(EditorInput)))
            input->disconnectAll(false);
        DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
            = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(
                dynamic_cast<OVNode *>(editor));
        if (shared.data())
            shared.data()->selection.mode = 0;
    }
    m_editorUid = m_editor ? m_editor->graphUid() : -1;
    notifyHost();
}

void MakeEditableUndo::undo()
{
    LTNodes::NodeGraph *object = objectGraph();
    if (!object || !m_made || m_parts.isEmpty())
        return;
    // The editors of the recorded uids wherever they stand in the object now; without all of them
    // the scene keeps what it has.
    QList<LTNodes::Node *> editors;
    for (const Part &part : qAsConst(m_parts)) {
        LTNodes::Node *editor = object->findNode(part.editorUid, true);
        if (!isMeshEditor(editor))
            return;
        editors.append(editor);
    }

    // The part chains back where they stood, front to back.
    const QList<HeldNode> held = m_heldNodes;
    m_heldNodes.clear();
    for (const HeldNode &entry : held) {
        LTNodes::Node *parent = sceneNode(entry.parentUid);
        LTNodes::NodeGraph *home = parent ? parent->toNodeGraph() : nullptr;
        if (entry.parentUid == m_objectUid || !home)
            home = object;
        if (entry.node->move(home, true) == 0)
            home->placeNode(entry.node, entry.index);
    }

    // Each part linked where its editor's output leads, in the editor's position there.
    QHash<LTNodes::Terminal *, QHash<LTNodes::Terminal *, LTNodes::Terminal *>> replaceAt;
    QList<LTNodes::Terminal *> targets;
    for (int i = 0; i < m_parts.size(); ++i) {
        const Part &part = m_parts.at(i);
        LTNodes::Terminal *output = editors.at(i)->getTerminal(QLatin1String(EditorOutput));
        LTNodes::Terminal *target = output ? output->connectedTo(0) : nullptr;
        if (!target)
            target = sceneTerminal(part.targetHostUid, part.targetTerminal);
        LTNodes::Terminal *source = sceneTerminal(part.sourceHostUid, part.sourceTerminal);
        if (!target || !source)
            continue;
        if (!targets.contains(target))
            targets.append(target);
        replaceAt[target].insert(output, source);
    }
    for (LTNodes::Terminal *target : qAsConst(targets))
        relinkInOrder(target, replaceAt.value(target));

    for (LTNodes::Node *editor : qAsConst(editors)) {
        editor->move(&m_editorHolding, true);
        if (LTNodes::Terminal *input = editor->getTerminal(QLatin1String(EditorInput)))
            input->disconnectAll(false);
        if (LTNodes::Terminal *output = editor->getTerminal(QLatin1String(EditorOutput)))
            output->disconnectAll(false);
    }
    m_editor = editors.first();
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
    bool tessellated = false;
    for (const LTTracer::BaseGeometricNode *node : shapes) {
        const LTTracer::BaseShape *shape = node ? node->shape() : nullptr;
        const Facetry::SharedPointer<Facetry::Mesh> display
            = shape ? shape->mesh() : Facetry::SharedPointer<Facetry::Mesh>();
        tessellated = tessellated || (display && display->vertexCount() > 0);
    }
    if (!tessellated)
        return 0;
    // Several shapes are parts only where they come into the object, or an object nested in it,
    // at the mesh editor's place: shapes that feed no dispatcher, or parts that are all editable
    // already, leave nothing to convert.
    if (shapes.size() > 1 && !hasParts(object))
        return 0;

    // One container lists the tessellation of one shape only.
    const LTTracer::BaseShape *shape = shapes.size() == 1 ? shapes.first()->shape() : nullptr;
    if (out && shape) {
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
