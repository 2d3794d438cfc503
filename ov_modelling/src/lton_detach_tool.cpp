/*
 * Copies the selected faces of an object's mesh editor into a new scene object with its own
 * transform, dispatcher and materials, and removes them from the source unless only a copy is
 * wanted. DetachTool checks the input and hands a DetachUndo to the host, whose first redo builds
 * everything in execute. Later undo and redo calls move the finished object between the scene and
 * a holding graph and replay the face deletion. The step keeps uids for the source and the new
 * object and looks both up again when it needs them.
 */
#include "lton_detach_tool.h"

#include "lton_copypaste.h"
#include "lton_mesheditordrawer.h"

#include "materialdispatcher.h"

#include "lton_drawershareddata.h"
#include "lton_toolfactory.h"

#include "ltn_terminal.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"

#include "FacetryElementCommands.h"

#include <QDomDocument>
#include <QSet>
#include <QUuid>

#include <memory>

namespace LTOVNodes {

namespace {

// The same uuid that the lofted object's creation step uses for its material node. execute uses it
// to pick the material out of the nodes it has loaded.
const QUuid &materialType()
{
    static const QUuid type(QStringLiteral("53dc9f4f-f30d-4723-8636-bb3c99242a28"));
    return type;
}

// addNode is given type names here, where the lofted object's creation step passes uuid text.
const char MeshEditorTypeName[] = "geometry.modifier.mesheditor";
const char TransformTypeName[] = "geometry.afftrans";
const char DispatcherTypeName[] = "matdispatcher";

// Null when the editor has no shared drawer data, so callers test the result before they use it.
LTTracer::Selection *selectionOf(NodeMeshEditor *editor)
{
    DrawerSharedData<MeshEditorDrawer::MeshEditorShared> shared
        = DrawerSingleton::instance().getSharedData<MeshEditorDrawer::MeshEditorShared>(editor);
    return shared.data() ? &shared.data()->selection : nullptr;
}

// The network on a dispatcher terminal: the connected node and its upstream, each once.
QList<LTNodes::Node *> networkOf(LTNodes::Node *connected)
{
    // The connected node is put into both the list and the set, so it comes first and is not added
    // again if the upstream walk meets it.
    QList<LTNodes::Node *> network {connected};
    QSet<LTNodes::Node *> seen {connected};
    for (LTNodes::Node *upstream : connected->getSubNodes(true)) {
        if (!seen.contains(upstream)) {
            seen.insert(upstream);
            network.append(upstream);
        }
    }
    return network;
}

} // namespace

// --- The tool ------------------------------------------------------------------------------------

ITool *DetachTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<DetachTool>(graphs, dispatcher, callback, params);
}

int DetachTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Made before the checks, so the caller gets a container even when the answer is 0.
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("detach"), QString());
        generateParams(container);
        *out = container;
    }
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    // The tool is offered for exactly one graph, whose first mesh editor has no base_mesh and has
    // at least one selected face.
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(graphs.first());
    if (!editor || editor->base_mesh())
        return 0;
    const LTTracer::Selection *selection = selectionOf(editor);
    return selection && !selection->faces.isEmpty() ? 2 : 0;
}

void DetachTool::generateParams(VAZevir::IParameterContainer *container)
{
    VAZevir::ParameterList list(QStringLiteral("Detach"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // The number is bound to no variable; DetachUndo reads it from the container by the name
    // "copy". The default 0 removes the faces from the source.
    list.parameters.append(new VAZevir::NumGroupParameter<int>(
        QStringLiteral("copy"), tr("Copy:"), container, nullptr, 1, 0, 1, 0, false, 1));
    container->paramLists().append(list);
    container->helpItem() = VAZevir::HelpItem(tr("Detach Tool"),
        tr("Detaches the currently selected polygon(s) as a new mesh object. If Copy is checked, "
           "a copy of the selected polygon is made, the originally selected polygon is not "
           "removed from the original object."));
}

DetachTool::DetachTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_source(graphs.isEmpty() ? nullptr : graphs.first())
{
    Q_UNUSED(dispatcher)
    NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(m_source);
    if (!editor || !callback)
        return;
    // The step reads the copy option in its constructor and does not keep params.
    auto *command = new DetachUndo(editor, m_source, callback, params);
    callback->notifyChange(command);
    // The host's stack owns the command now; it ran its first redo when it was pushed.
    m_newObject = command->newObject();
}

DetachTool::~DetachTool() = default;

// Both objects are reported whether or not the tool is closing, and the 0 tells the host that the
// tool has finished.
int DetachTool::activeStatus(QList<OVNodeGraph *> *out, bool closing) const
{
    Q_UNUSED(closing)
    if (out) {
        if (m_source)
            out->append(m_source);
        if (m_newObject)
            out->append(m_newObject);
    }
    return 0;
}

// --- The undo step -------------------------------------------------------------------------------

DetachUndo::DetachUndo(NodeMeshEditor *editor, OVNodeGraph *objectGraph, IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : QUndoCommand(QStringLiteral("Detach"))
    , m_sceneGraph(editor ? editor->topLevelGraph() : nullptr)
    , m_sourceEditorUid(editor ? editor->graphUid() : -1)
    , m_sourceObjectUid(objectGraph ? objectGraph->graphUid() : -1)
    , m_copy(container && container->getIntParam(QStringLiteral("copy"), 0) != 0)
    , m_callback(callback)
    , m_holding(nullptr, nullptr)
{ }

// A new object that is parked in m_holding at this time is destroyed together with the step.
DetachUndo::~DetachUndo() = default;

// Looked up on each call, so an editor that has left the scene gives null instead of a dangling
// pointer. The cast also turns a node of another type into null.
NodeMeshEditor *DetachUndo::sourceEditor() const
{
    return m_sceneGraph
        ? dynamic_cast<NodeMeshEditor *>(m_sceneGraph->findNode(m_sourceEditorUid, true))
        : nullptr;
}

// Null before execute has succeeded and while the object is parked, because the search covers the
// scene graph alone.
OVNodeGraph *DetachUndo::newObject() const
{
    if (!m_sceneGraph || m_newObjectUid < 0)
        return nullptr;
    return dynamic_cast<OVNodeGraph *>(m_sceneGraph->findNode(m_newObjectUid, true));
}

void DetachUndo::refresh(NodeMeshEditor *editor)
{
    if (!editor)
        return;
    editor->meshUpdated();
}

void DetachUndo::redo()
{
    // An empty holding graph means that nothing was undone. Only without a stored uid is the
    // object built, so a redo cannot make a second one, while an execute that gave up early is
    // tried again.
    if (m_holding.nodeList().isEmpty()) {
        if (m_newObjectUid < 0)
            execute();
    } else if (m_sceneGraph) {
        // The holding graph has at most the one object in it, so first() is the object that undo
        // parked. The move keeps its uid, which newObject() needs to find it again.
        m_holding.nodeList().first()->move(m_sceneGraph, true);
        if (m_deleteCommand) {
            if (NodeMeshEditor *editor = sourceEditor()) {
                // The command is pointed at the mesh the editor has now, as the editor was looked
                // up afresh.
                m_deleteCommand->setMeshPtr(editor->mesh());
                m_deleteCommand->redo(nullptr);
                // The selection holds face numbers, which no longer fit once the faces are
                // deleted.
                if (LTTracer::Selection *selection = selectionOf(editor))
                    selection->clear();
                refresh(editor);
            }
        }
    }
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void DetachUndo::undo()
{
    if (OVNodeGraph *object = newObject())
        object->move(&m_holding, true);
    // There is a delete command only when execute removed faces; in copy mode the source was not
    // changed and needs no restoring.
    if (m_deleteCommand) {
        if (NodeMeshEditor *editor = sourceEditor()) {
            m_deleteCommand->setMeshPtr(editor->mesh());
            m_deleteCommand->undo(nullptr);
            refresh(editor);
        }
    }
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void DetachUndo::execute()
{
    auto *scene = dynamic_cast<OVNodeGraph *>(m_sceneGraph);
    NodeMeshEditor *source = sourceEditor();
    // Returning here leaves m_newObjectUid unset, which redo and undo read as nothing built.
    if (!scene || !source || !source->mesh())
        return;

    OVNode *created = scene->addNode(QLatin1String(MeshEditorTypeName), -1);
    auto *editor = dynamic_cast<NodeMeshEditor *>(created);
    if (!editor)
        return;
    // The editor is made directly in the scene and then wrapped into a graph of its own, which
    // becomes the new object. If that fails, the loose editor is removed so that the scene is left
    // as it was.
    auto *object = dynamic_cast<OVNodeGraph *>(scene->collapse(editor, -1));
    if (!object) {
        scene->removeNode(editor);
        return;
    }
    OVNode *transform = object->addNode(QLatin1String(TransformTypeName), -1);
    OVNode *dispatcher = object->addNode(QLatin1String(DispatcherTypeName), -1);
    // The chain is editor, dispatcher, transform. Either of the last two may be null, and then its
    // links are left out.
    if (dispatcher)
        editor->connect(dispatcher);
    if (dispatcher && transform)
        dispatcher->connect(transform);

    // The source object is needed for its materials alone; without its dispatcher the new object
    // gets its faces but no materials or textures.
    auto *sourceObject
        = dynamic_cast<OVNodeGraph *>(m_sceneGraph->findNode(m_sourceObjectUid, true));
    LTTracer::NodeMaterialDispatcher *sourceDispatcher
        = MaterialTransfer::firstDispatcher(sourceObject);
    if (sourceDispatcher && dispatcher) {
        // The new dispatcher offers the same numbered terminals, so a network behind an unlinked
        // number still finds its own number.
        VAZevir::IParameterContainer *from = sourceDispatcher->paramContainer();
        VAZevir::IParameterContainer *to = dispatcher->paramContainer();
        if (from && to) {
            to->setIntParam(
                QStringLiteral("matCount"), from->getIntParam(QStringLiteral("matCount"), 0), 0);
            to->setIntParam(
                QStringLiteral("texCount"), from->getIntParam(QStringLiteral("texCount"), 0), 0);
        }

        // The loop ends at the first number that has no terminal, while a terminal without a link
        // is only skipped. With mat1 and mat3 linked and mat2 free, 1 and 3 are copied and the
        // lookup of mat4 ends the loop.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("mat") + QString::number(n);
            LTNodes::Terminal *terminal = sourceDispatcher->getTerminal(name);
            if (!terminal)
                break;
            LTNodes::Node *material = terminal->connectedToHost(0);
            LTNodes::NodeGraph *holder = material ? material->parentGraph() : nullptr;
            if (!holder)
                continue;
            // The material's own graph is copied whole; a material that sits among the object's
            // other nodes is copied with its network alone, not with the whole object.
            const bool ownGraph
                = holder != sourceObject && sourceObject && holder->isInsideOf(sourceObject);
            std::unique_ptr<QDomDocument> document(ownGraph
                    ? holder->store(false)
                    : holder->store(networkOf(material), false, false, true));
            // Each material gets a sub-graph of its own in the new object, also when it had none
            // in the source.
            LTNodes::NodeGraph *copy = object->addSubGraph(-1);
            if (!document || !copy)
                continue;
            copy->setName(ownGraph ? holder->name() : material->name());
            QList<LTNodes::Node *> loaded;
            copy->load(document->documentElement(), false, LTNodes::LoadConnectionsInside, &loaded,
                nullptr);
            LTNodes::Terminal *input = dispatcher->getTerminal(name);
            // The loaded nodes can include the material's whole upstream network, so the node to
            // link is found by its type. It goes to the terminal of the same number as in the
            // source.
            for (LTNodes::Node *node : loaded) {
                const LTNodes::NodeDescriptor *type = node->descriptor();
                LTNodes::Terminal *out = node->getTerminal(QStringLiteral("out"));
                if (type && type->uuid == materialType() && out && input)
                    out->connect(input);
            }
        }

        // Textures are numbered and walked like the materials, but each is stored as a single node
        // without its upstream and loaded straight into the new object.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("tex") + QString::number(n);
            LTNodes::Terminal *terminal = sourceDispatcher->getTerminal(name);
            if (!terminal)
                break;
            LTNodes::Node *texture = terminal->connectedToHost(0);
            LTNodes::NodeGraph *holder = texture ? texture->parentGraph() : nullptr;
            if (!holder)
                continue;
            std::unique_ptr<QDomDocument> document(
                holder->store(QList<LTNodes::Node *> {texture}, false, false, false));
            QList<LTNodes::Node *> loaded;
            if (document)
                object->load(document->documentElement(), false, LTNodes::LoadConnectionsInside,
                    &loaded, nullptr);
            // value(0) gives null for an empty list, which covers both a failed store and a load
            // that made no node.
            LTNodes::Node *copy = loaded.value(0);
            if (!copy)
                continue;
            LTNodes::Terminal *rgb = copy->getTerminal(QStringLiteral("rgb"));
            if (rgb)
                rgb->connect(dispatcher->getTerminal(name));
            // Alpha is linked only when the source texture's own alpha output is in use. The
            // number is shared: the texture on tex2 goes to alpha2.
            const LTNodes::Terminal *sourceAlpha = texture->getTerminal(QStringLiteral("alpha"));
            LTNodes::Terminal *alpha = copy->getTerminal(QStringLiteral("alpha"));
            if (sourceAlpha && sourceAlpha->numConnections() > 0 && alpha)
                alpha->connect(
                    dispatcher->getTerminal(QStringLiteral("alpha") + QString::number(n)));
        }
    }

    // From here on the step counts as built, and undo can find the object.
    m_newObjectUid = object->graphUid();
    object->setName(QStringLiteral("New Object"));

    LTTracer::Selection *selection = selectionOf(source);
    // A copy of the list is taken, because the selection is cleared below while the face numbers
    // are still needed.
    const QList<int> faces = selection ? selection->faces : QList<int>();
    editor->mesh()->clear();
    std::vector<Facetry::FaceDynHandle> copied;
    // The faces are copied before the deletion below, while their numbers still refer to the
    // source mesh as it was selected.
    copy_elements(editor->mesh(), source->mesh(), faces, copied);

    if (!m_copy) {
        std::vector<Facetry::FaceHandle> handles;
        for (int face : faces) {
            // A selection can hold numbers the mesh does not have; with 10 faces, 0 to 9 pass and
            // 10 is dropped.
            if (face >= 0 && face < source->mesh()->faceCount())
                handles.emplace_back(face);
        }
        // The command is kept as a member because undo and later redo calls replay it. execute is
        // called this once, and redo and undo from then on.
        m_deleteCommand = Facetry::SharedPointer<Facetry::DeleteFaceCmd>(
            new Facetry::DeleteFaceCmd(source->mesh(), handles, true, "Delete Face"));
        m_deleteCommand->execute(nullptr);
        if (selection)
            selection->clear();
        refresh(source);
    }

    // transform may be null here; setTransformParams then does nothing.
    setTransformParams(transform, source);
    refresh(editor);
}

void DetachUndo::setTransformParams(
    LTNodes::Node *transformNode, LTTracer::BaseGeometricNode *source)
{
    VAZevir::IParameterContainer *params
        = transformNode ? transformNode->paramContainer() : nullptr;
    // The new object sits directly in the scene, so its transform takes the source's full world
    // placement.
    const VAZevir::AffineTransform *world = MaterialTransfer::worldTransformOf(source);
    if (!params || !world)
        return;
    VAZevir::ComposedTransform placement;
    // The transform node has separate position, scale and rotation parameters, so the matrix is
    // split into these parts first.
    VAZevir::matrixToComposedTrans(world->matrix.values, placement);
    params->setFloatGroupParam(QStringLiteral("position"), placement.translation);
    params->setFloatGroupParam(QStringLiteral("scale"), placement.scale);
    params->setFloatGroupParam(QStringLiteral("rotation"), placement.rotation);
}

} // namespace LTOVNodes
