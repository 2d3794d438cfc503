/*
 * Joins two objects by appending the mesh of the second to the editable mesh of the first.
 * JoinTool checks the selection, offers the options and hands a single JoinUndo to the host, which
 * does the work in its redo. JoinUndo deals with the scene (graphs, links, uids) and leaves the
 * mesh to JoinCmd, which it creates on its first run and which the command manager then keeps.
 * Both halves use the same texture and material offsets, computed from the first mesh before
 * anything is appended. Undo depends on what the last redo stored: the holding graph, the former
 * parent's uid and the transfer record.
 */
#include "lton_join_tool.h"

#include "materialdispatcher.h"

#include "lton_toolfactory.h"

#include "ltn_terminal.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include <QUuid>

namespace LTOVNodes {

namespace {

// Built on the first call and returned by reference afterwards, so repeated status queries do not
// parse the string again.
const QUuid &arrayInstancerType()
{
    static const QUuid type(QStringLiteral("21fbcdd1-fc48-4ca2-a993-3253244732d0"));
    return type;
}

const QUuid &circleInstancerType()
{
    static const QUuid type(QStringLiteral("a5f323a3-c0c6-448c-8ab2-cadb1d151f45"));
    return type;
}

} // namespace

// --- The tool ------------------------------------------------------------------------------------

ITool *JoinTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<JoinTool>(graphs, dispatcher, callback, params);
}

int JoinTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Cleared before any check, so that every early return of 0 leaves the caller with null
    // instead of a stale pointer.
    if (out)
        *out = nullptr;
    if (graphs.size() != 2)
        return 0;
    const NodeMeshEditor *editors[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        const OVNodeGraph *graph = graphs.at(i);
        if (!graph)
            return 0;
        editors[i] = MaterialTransfer::firstMeshEditor(graph);
        if (!editors[i] || !editors[i]->mesh() || editors[i]->base_mesh())
            return 0;
        if (graph->findFirstNode(arrayInstancerType(), true)
            || graph->findFirstNode(circleInstancerType(), true))
            return 0;
    }
    const int materialsA = editors[0]->mesh()->materialsNum();
    const int materialsB = editors[1]->mesh()->materialsNum();
    // Counts of 3 and 3 may mix, and so may 0 and 1, but 1 and 2 may not. Textures have no such
    // exception for small counts: 0 and 1 textures cannot be mixed.
    const bool mixMaterials = materialsA == materialsB || (materialsA <= 1 && materialsB <= 1);
    const bool mixTextures = editors[0]->mesh()->texturesNum() == editors[1]->mesh()->texturesNum();
    if (out) {
        // No Params are bound here, so the choices live in the container and the constructor reads
        // them back by the names "mixTex" and "mixMat".
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("join"), QString());
        generateParams(container, nullptr, mixMaterials, mixTextures);
        *out = container;
    }
    return 2;
}

void JoinTool::generateParams(VAZevir::IParameterContainer *container, Params *params,
    bool mixMaterialsAllowed, bool mixTexturesAllowed)
{
    VAZevir::ParameterList list(QStringLiteral("main"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // When mixing is not allowed, the default 0 goes together with the inactive state 2, so the
    // option shows the unmixed join and cannot be switched on there. The material option below
    // follows the same pattern.
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("mixTex"),
        tr("Mix Textures:"), container, params ? &params->mixTex : nullptr, 1, 0, 1,
        mixTexturesAllowed ? 1 : 0, false, mixTexturesAllowed ? 1 : 2));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("mixMat"),
        tr("Mix Materials:"), container, params ? &params->mixMat : nullptr, 1, 0, 1,
        mixMaterialsAllowed ? 1 : 0, false, mixMaterialsAllowed ? 1 : 2));
    container->paramLists().append(list);
    container->helpItem() = VAZevir::HelpItem(tr("Join"),
        tr("Merges two meshes into one object without modifying the existing geometry. An "
           "alternative to Group where the grouped objects remain individual meshes. Useful when "
           "you want to manipulate multiple objects as one, for ease in Material application, for "
           "example."));
}

JoinTool::JoinTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_graphs(graphs)
{
    Q_UNUSED(dispatcher)
    if (graphs.size() < 2 || !callback)
        return;
    // The second graph is only tested for an editor here. JoinUndo looks both graphs up again by
    // uid on each run, so no pointer to the second editor is handed on.
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(graphs.first());
    if (!editor || !MaterialTransfer::firstMeshEditor(graphs.at(1)))
        return;
    // Without a container, or without the entry, the value is 0 and nothing is mixed, whereas the
    // dialog's default is 1 wherever mixing is allowed.
    const int mixTex = params ? params->getIntParam(QStringLiteral("mixTex"), 0) : 0;
    const int mixMat = params ? params->getIntParam(QStringLiteral("mixMat"), 0) : 0;
    callback->notifyChange(new JoinUndo(
        QStringLiteral("Join"), editor, graphs, editor->commandManager, callback, mixTex, mixMat));
}

JoinTool::~JoinTool() = default;

int JoinTool::activeStatus(QList<OVNodeGraph *> *out, bool closing) const
{
    Q_UNUSED(closing)
    if (out && !m_graphs.isEmpty())
        out->append(m_graphs.first());
    return 0;
}

// --- The geometry step ---------------------------------------------------------------------------

JoinCmd::JoinCmd(Facetry::SharedPointer<Facetry::Mesh> target,
    Facetry::SharedPointer<Facetry::Mesh> appended, bool mixTextures, bool mixMaterials)
    : Facetry::Command(std::string())
    , m_target(target)
    , m_appended(appended)
    , m_mixTextures(mixTextures)
    , m_mixMaterials(mixMaterials)
{ }

JoinCmd::~JoinCmd() = default;

void JoinCmd::execute(VAZevir::StatusObserver *observer)
{
    // The first run and every repeat share one path, so the saved counts and the maps are always
    // refreshed in the same way.
    redo(observer);
}

void JoinCmd::redo(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    if (!m_target || !m_appended)
        return;
    // Taken before copy_mesh adds anything: undo removes every material and texture whose id is at
    // or above these counts.
    m_savedMaterials = m_target->materialsNum();
    m_savedTextures = m_target->texturesNum();
    m_vertexMap.clear();
    m_faceMap.clear();
    // The appended vertices follow the target's (by either path of copy_mesh).
    const int firstVertex = m_target->vertexCount();
    // An offset of 0 lets the appended faces keep their ids and so use the target's entries of the
    // same number. With a texture offset of 2, an appended face using texture 1 ends up with 3
    // when unmixed and stays at 1 when mixed.
    copy_mesh(m_target, m_appended, m_vertexMap, m_faceMap, m_mixTextures ? 0 : m_textureOffset,
        m_mixMaterials ? 0 : m_materialOffset);
    // Only the vertices from firstVertex on are moved. If the target had 8 vertices, those from
    // index 8 on change space and the first 8 stay where they are. An own copy is already in the
    // target's space and skips this step.
    if (m_inSourceSpace) {
        MaterialTransfer::moveBetweenSpaces(*m_target, m_from ? &*m_from : nullptr,
            m_to ? &*m_to : nullptr, firstVertex);
    }
}

void JoinCmd::undo(VAZevir::StatusObserver *observer)
{
    Q_UNUSED(observer)
    if (!m_target)
        return;
    // The second object is back in the scene from here on: later runs append a copy of its mesh
    // as it is now, in the target's space.
    takeOwnCopy();
    // One pass over the mesh for all appended vertices, not a search per vertex.
    std::vector<Facetry::VertexHandle> handles;
    // The map holds dynamic handles; they are resolved to plain ones here, and any that no longer
    // name a vertex are skipped in the loop.
    m_target->getVertexHandles(m_vertexMap, handles);
    for (const Facetry::VertexHandle &vertex : handles) {
        if (vertex.isValid())
            m_target->deleteVertex(vertex, false);
    }
    // The maps are emptied and the mesh collected only after the loop, when neither the dynamic
    // nor the resolved handles are needed any more.
    m_vertexMap.clear();
    m_faceMap.clear();
    m_target->collectGarbage();
    // Counts down so that removing an id cannot disturb the lower ones still to go. With 2 saved
    // and 5 present, the ids 4, 3 and 2 are removed in that order.
    for (int id = m_target->materialsNum() - 1; id >= m_savedMaterials; --id)
        m_target->removeMaterial(id);
    for (int id = m_target->texturesNum() - 1; id >= m_savedTextures; --id)
        m_target->removeTexture(id);
}

bool JoinCmd::isUndoAble() const
{
    return true;
}

void JoinCmd::setMeshPtr(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    // Later runs and undos act on the mesh given here; the appended mesh is not affected.
    m_target = mesh;
}

void JoinCmd::setOffsets(int textureOffset, int materialOffset)
{
    m_textureOffset = textureOffset;
    m_materialOffset = materialOffset;
}

void JoinCmd::setSourceSpace(
    const VAZevir::AffineTransform *from, const VAZevir::AffineTransform *to)
{
    m_inSourceSpace = true;
    m_from = from ? std::optional<VAZevir::AffineTransform>(*from) : std::nullopt;
    m_to = to ? std::optional<VAZevir::AffineTransform>(*to) : std::nullopt;
}

void JoinCmd::takeOwnCopy()
{
    // The flag makes repeated calls harmless: once the copy exists it is neither copied nor
    // transformed a second time.
    if (!m_inSourceSpace || !m_appended)
        return;
    Facetry::SharedPointer<Facetry::Mesh> copy(new Facetry::Mesh(*m_appended));
    MaterialTransfer::moveBetweenSpaces(
        *copy, m_from ? &*m_from : nullptr, m_to ? &*m_to : nullptr);
    // Drops this command's share of the second object's mesh, so later edits to that object no
    // longer reach what a redo appends.
    m_appended = copy;
    m_inSourceSpace = false;
}

// --- The undo step -------------------------------------------------------------------------------

JoinUndo::JoinUndo(const QString &text, NodeMeshEditor *editor, const QList<OVNodeGraph *> &graphs,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback, int mixTex,
    int mixMat)
    : MeshEditorCommandUndo(text, editor, manager, callback, true)
    , m_manager(manager)
    , m_holding(nullptr, nullptr)
    , m_graphUidA(graphs.size() > 0 && graphs.at(0) ? graphs.at(0)->graphUid() : -1)
    , m_graphUidB(graphs.size() > 1 && graphs.at(1) ? graphs.at(1)->graphUid() : -1)
    , m_mixTex(mixTex)
    , m_mixMat(mixMat)
{ }

JoinUndo::~JoinUndo() = default;

OVNodeGraph *JoinUndo::objectGraph(int uid) const
{
    // Null without a top-level graph, and also when the uid belongs to a node that is not an
    // OVNodeGraph. An object held in m_holding is not searched for here.
    return topLevelGraph ? dynamic_cast<OVNodeGraph *>(topLevelGraph->findNode(uid, true))
                         : nullptr;
}

bool JoinUndo::reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
    LTNodes::Node *source)
{
    return MaterialTransfer::reconnect(
        destination, prefix, number, offset, source, callback, &m_record);
}

void JoinUndo::redo()
{
    OVNodeGraph *a = objectGraph(m_graphUidA);
    OVNodeGraph *b = objectGraph(m_graphUidB);
    NodeMeshEditor *editor = findNode();
    // All conditions are checked before the first change, so a run that cannot find both objects
    // leaves the scene as it was. The parent is needed because undo puts B back under it.
    if (!a || !b || !editor || !editor->mesh() || !b->parentGraph())
        return;
    // The offsets must be computed before the base class runs, since appending raises the counts
    // they are derived from.
    LTTracer::NodeMaterialDispatcher *dispatcherA = MaterialTransfer::firstDispatcher(a);
    // One shift for faces and networks alike: the join command takes these.
    m_textureOffset = MaterialTransfer::textureOffsetOf(*editor->mesh());
    m_materialOffset = MaterialTransfer::materialOffsetOf(*editor->mesh(), dispatcherA);
    // Null on the first run, where execute() creates the command and passes the offsets itself.
    if (m_command)
        m_command->setOffsets(m_textureOffset, m_materialOffset);

    MeshEditorCommandUndo::redo();

    // Read while B still has its scene parent; after the move its parent would be the holding
    // graph.
    m_formerParentUid = b->parentGraph()->graphUid();
    if (callback)
        callback->graphIsGoingToBeRemoved(b);
    b->move(&m_holding, true);

    // Searched in the holding graph because B has just been moved there.
    LTTracer::NodeMaterialDispatcher *dispatcherB = MaterialTransfer::firstDispatcher(&m_holding);
    m_record.clear();
    // Networks move only for a kind that is not mixed. For a mixed kind the appended faces already
    // use A's ids, so B's networks stay with B in the holding graph.
    MaterialTransfer::transfer(dispatcherA, dispatcherB, m_textureOffset, m_materialOffset,
        m_mixTex == 0, m_mixMat == 0, callback, &m_record);
    if (callback)
        callback->notifyChange(nullptr);
}

void JoinUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(shared)
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    NodeMeshEditor *editorB = MaterialTransfer::firstMeshEditor(objectGraph(m_graphUidB));
    if (!manager || !node->mesh() || !editorB || !editorB->mesh())
        return;
    // B leaves the scene unchanged right after this run, so the step appends B's own mesh and
    // takes its vertices to A's space as it goes; a mesh that A shares is copied first.
    m_command = new JoinCmd(node->mesh(), editorB->mesh(), m_mixTex != 0, m_mixMat != 0);
    // Vertices go from B's space through the world into A's. With plain translations, B at x = 10
    // and A at x = 4, a vertex at B's origin lands at x = 6 in A's coordinates.
    m_command->setSourceSpace(MaterialTransfer::worldTransformOf(editorB),
        MaterialTransfer::worldTransformOf(node));
    // Otherwise the mesh would be appended to itself, being read while it grows.
    if (editorB->mesh().ptr() == node->mesh().ptr())
        m_command->takeOwnCopy();
    m_command->setOffsets(m_textureOffset, m_materialOffset);
    // The shared pointer takes over ownership. m_command remains a borrowed pointer, used by later
    // redos to set new offsets.
    manager->execute(Facetry::SharedPointer<Facetry::Command>(m_command), nullptr);
}

void JoinUndo::undo()
{
    // Null when the holding graph is empty, in which case nothing is moved back.
    LTNodes::Node *b = m_holding.nodeList().value(0);
    LTNodes::NodeGraph *formerParent
        = MaterialTransfer::findGraph(topLevelGraph, m_formerParentUid);
    if (b && formerParent)
        b->move(formerParent, true);

    // Reaches JoinCmd::undo, which strips the appended vertices, materials and textures from A's
    // mesh.
    MeshEditorCommandUndo::undo();

    OVNodeGraph *a = objectGraph(m_graphUidA);
    LTTracer::NodeMaterialDispatcher *dispatcherA = MaterialTransfer::firstDispatcher(a);
    // B's dispatcher can be found through the scene only because B was moved back above.
    LTTracer::NodeMaterialDispatcher *dispatcherB
        = MaterialTransfer::firstDispatcher(objectGraph(m_graphUidB));

    if (dispatcherA && dispatcherB) {
        for (auto entry = m_record.terminals.cbegin(); entry != m_record.terminals.cend();
             ++entry) {
            LTNodes::Terminal *own = dispatcherA->getTerminal(entry.key());
            LTNodes::Terminal *back = dispatcherB->getTerminal(entry.value());
            // The feeding terminal has to be read before disconnectAll, which cuts the link that
            // leads to it. Entries whose link no longer exists are skipped.
            LTNodes::Terminal *feeding = own ? own->connectedTo(0) : nullptr;
            if (!feeding || !back)
                continue;
            own->disconnectAll(false);
            feeding->connect(back);
        }
    }

    // The record's keys are the uids the nodes carry under A, so they are searched there, while
    // the parent to return to may be anywhere in the scene.
    for (auto entry = m_record.nodes.cbegin(); a && entry != m_record.nodes.cend(); ++entry) {
        LTNodes::Node *node = a->findNode(entry.key(), true);
        LTNodes::NodeGraph *parent
            = MaterialTransfer::findGraph(topLevelGraph, entry.value().formerParentUid);
        if (!node || !parent)
            continue;
        if (LTNodes::NodeGraph *graph = node->toNodeGraph()) {
            if (callback)
                callback->graphIsGoingToBeRemoved(graph);
        }
        // The old uid is given back only after a successful move; a node that could not be moved
        // keeps the uid it was found under.
        if (node->move(parent, true) == 0)
            node->setGraphUid(entry.value().oldUid);
    }
    // Each pair holds the present uid and then the former one: for (57, 12) the node found as 57
    // becomes 12 again. This runs after the moves and searches the whole scene.
    for (const QPair<int, int> &renumbered : m_record.renumbered) {
        if (LTNodes::Node *node
            = topLevelGraph ? topLevelGraph->findNode(renumbered.first, true) : nullptr)
            node->setGraphUid(renumbered.second);
    }
    m_record.terminals.clear();
    m_record.renumbered.clear();

    // Both dispatchers may have gained or lost links above, so both are notified once the scene is
    // complete again.
    if (dispatcherA)
        dispatcherA->textureUpdated(nullptr);
    if (dispatcherB)
        dispatcherB->textureUpdated(nullptr);
    if (callback)
        callback->notifyChange(nullptr);
}

} // namespace LTOVNodes
