/*
 * Keeps a motion path as polylines in a scene graph node, draws it, edits it and binds another
 * object to it. The node owns the polylines, while the selection, the line state and the finished
 * flag live in a shared record that drawer and editing tool both reach through the node. The tools
 * hold a top-level graph and a uid and search again on use, so a path taken out by an undo shows
 * up as null. New paths and bindings are made by undo commands, whose redo() does the work when
 * the host receives them.
 */
#include "lton_path.h"

#include "lton_lineobjecttools.h"
#include "lton_polylineselement.h"

#include "lton_eventdispatcher.h"
#include "lton_graphutils.h"
#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"
#include "lton_visibilityflags.h"

#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include "ltu_boundingbox.h"
#include "ltu_params_base.h"
#include "ltu_params_container.h"
#include "ltu_transform.h"

#include "FacetryMesh.h"

#include <QFlags>
#include <QUuid>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.path";
const char TypeUuid[] = "d52b07a7-6765-495d-b10e-e171ca7ce2d7";
// The transform node of a path object and of the object a path is bound to.
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";

const OVNodeDescriptor &pathType()
{
    // m_descriptor is bound to this record during static initialisation, so the type table must be
    // searchable by then. The result is a reference, hence the entry has to exist; debug builds
    // stop at the assertion if it does not.
    const OVNodeDescriptor *record = BuiltinNodeTypes::find(QUuid(QLatin1String(TypeUuid)));
    Q_ASSERT(record);
    return *record;
}

const QUuid &transformType()
{
    static const QUuid type {QLatin1String(TransformType)};
    return type;
}

// The graph under top (at any depth) with that uid; null when there is none or it is no graph.
OVNodeGraph *findGraph(const LTNodes::NodeGraph *top, int uid)
{
    if (!top || uid <= 0)
        return nullptr;
    LTNodes::Node *found = top->findNode(uid, true);
    return found ? dynamic_cast<OVNodeGraph *>(found->toNodeGraph()) : nullptr;
}

bool isRoot(const OVNodeGraph *graph)
{
    const OVNode *asNode = graph;
    return asNode->parentGraph() == nullptr;
}

// The two graphs of a binding: the path object (the first when it holds a path node itself, else
// the second) and the object graph. False unless there are exactly two graphs and exactly one of
// them holds a path node.
template<typename Graph>
bool splitBinding(const QList<Graph *> &graphs, Graph **path, Graph **object)
{
    if (graphs.size() != 2 || !graphs.at(0) || !graphs.at(1))
        return false;
    const bool firstHasPath = NodePath::ownPath(graphs.at(0)) != nullptr;
    const bool secondHasPath = NodePath::ownPath(graphs.at(1)) != nullptr;
    // Equal means both or neither hold a path, which leaves the roles undecided. The output
    // pointers are then untouched, so callers set them to null beforehand.
    if (firstHasPath == secondHasPath)
        return false;
    *path = firstHasPath ? graphs.at(0) : graphs.at(1);
    *object = firstHasPath ? graphs.at(1) : graphs.at(0);
    return true;
}

// The visibility of a path object: drawn in the scene views, never rendered, reflected,
// refracted, shadowed or lit. The lock bit is not a visibility: the user's lock stays.
QFlags<VisibilityFlags> pathVisibility(const OVNodeGraph *graph)
{
    QFlags<VisibilityFlags> flags = VisibilityActive | VisibleInSceneViews;
    if (graph->visibilityFlags().testFlag(VisibilityUnlocked))
        flags |= VisibilityUnlocked;
    return flags;
}

QString pathHelp()
{
    return QCoreApplication::translate("LTOVNodes::PathTool",
        "Creates a motion trajectory which can be used for keyframe animation of "
        "objects.<br>Add path points with left mouse button click, then press <b>Esc</b> to "
        "switch to the point editing mode and then <b>Esc</b> once again to finish the "
        "path.<br>In order to bind an object in the scene to the motion path you need to select "
        "them both in <b>Project</b> tab and invoke <b>Bind Object to Path</b> tool.");
}

} // namespace

// The node.

const OVNodeDescriptor &NodePath::m_descriptor = pathType();
const ToolDescriptor *const NodePath::m_tools_desc = BuiltinTools::table(BuiltinTools::NodePath);

LTNodes::Node *NodePath::create(int uid)
{
    return new NodePath(uid);
}

NodePath::NodePath(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , m_mesh(new Facetry::Mesh())
{
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    // Made now, so that no other kind of shared state can take the node's slot.
    if (PathDrawer::PathShared *shared = PathDrawer::shared(this)) {
        // The line data only points at the node's polylines and the shared selections; the tool's
        // editor is given the same containers, so nothing has to be copied between them.
        shared->lineData.polylines = &polylines;
        shared->lineData.selectedPolylines = &shared->selectedPolylines;
        shared->lineData.selectedPoints = &shared->selectedPoints;
        shared->lineData.polylineColors = nullptr;
    }
}

NodePath::~NodePath() = default;

NodePath *NodePath::find(const LTNodes::NodeGraph *top, int uid)
{
    if (!top || uid <= 0)
        return nullptr;
    return dynamic_cast<NodePath *>(top->findNode(uid, true));
}

NodePath *NodePath::ownPath(const LTNodes::NodeGraph *graph)
{
    // Null is accepted so that the result of a failed graph search can be passed straight in, as
    // BindPathUndo::redo() does.
    if (!graph)
        return nullptr;
    // The search does not descend into subgraphs: an object that had a path object moved into it
    // by a binding does not count as a path itself.
    return dynamic_cast<NodePath *>(graph->findFirstNode(m_descriptor.uuid, false));
}

LTTracer::BaseShape *NodePath::shape() const
{
    return const_cast<LTTracer::BaseShape *>(static_cast<const LTTracer::BaseShape *>(this));
}

// A path has no surface, so every ray passes: 0 is returned and the record stays as it was.
int NodePath::hit(const VAZevir::Ray &ray, LTTracer::HitRecord &record, int face) const
{
    Q_UNUSED(ray)
    Q_UNUSED(record)
    Q_UNUSED(face)
    return 0;
}

int NodePath::refineHit(const LTTracer::SolidRay &ray, LTTracer::HitRecord &record) const
{
    Q_UNUSED(ray)
    Q_UNUSED(record)
    return 0;
}

void NodePath::calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *transform) const
{
    // Without points there is nothing to enclose; the box becomes the single point at the origin,
    // and the transform is not applied.
    if (polylines.empty() || polylines.front().size() == 0) {
        box.min.set(0.0f, 0.0f, 0.0f);
        box.max.set(0.0f, 0.0f, 0.0f);
        return;
    }
    box.reset();
    const Facetry::PolylineT<Facetry::Vec3> &first = polylines.front();
    for (std::size_t i = 0; i < first.size(); ++i) {
        const Facetry::Vec3 point = first.getPoint(int(i));
        VAZevir::Point p(point.x(), point.y(), point.z());
        if (transform)
            transform->toWorld(p);
        box += p;
    }
    // A path that is flat along an axis gets a little thickness there. With every z at 1, min and
    // max are equal, the middle is 1 and the box runs from 0.9999 to 1.0001; axes at least 0.0002
    // long are kept.
    for (int axis = 0; axis < 3; ++axis) {
        if (box.max[axis] - box.min[axis] < 0.0002f) {
            const float middle = (box.min[axis] + box.max[axis]) * 0.5f;
            box.min[axis] = middle - 0.0001f;
            box.max[axis] = middle + 0.0001f;
        }
    }
}

Facetry::SharedPointer<Facetry::Mesh> NodePath::mesh() const
{
    return m_mesh;
}

const Facetry::PolylineT<Facetry::Vec3> &NodePath::trajectory() const
{
    // The shared empty polyline lets callers use the result without a null test. Otherwise the
    // reference points into polylines and holds only until that list changes.
    static const Facetry::PolylineT<Facetry::Vec3> none;
    return polylines.empty() ? none : polylines.front();
}

int NodePath::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    if (!polylines.empty())
        PolylinesElement::storePolylines(document, element, polylines);
    return 0;
}

int NodePath::loadStateSpecific(const QDomElement &element)
{
    // When no polylines are loaded the result is 0 as well, but the selection stays and no
    // notification is sent.
    if (!PolylinesElement::loadPolylines(element, polylines, "Path"))
        return 0;
    if (PathDrawer::PathShared *shared = PathDrawer::shared(this)) {
        // The selection refers to the points that were just replaced, so it must not survive them.
        shared->selectedPolylines.clear();
        shared->selectedPoints.clear();
    }
    sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    return 0;
}

// The drawer.

IDrawer *PathDrawer::create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new PathDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

PathDrawer::PathDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
    : LTTracer::BaseGeometricDrawer(context, node, graphDrawer)
    , m_path(dynamic_cast<NodePath *>(node))
{ }

PathDrawer::~PathDrawer() = default;

void PathDrawer::init()
{
    // For a node of another type nothing is set up, not even the base; draw() then finds no shared
    // data and leaves the call to the base.
    if (!m_path)
        return;
    m_shared = DrawerSingleton::instance().getSharedData<PathShared>(m_path);
    LTTracer::BaseGeometricDrawer::init();
    if (PathShared *data = m_shared.data())
        m_lineDrawer.attach(*data, &m_path->polylines);
}

void PathDrawer::draw(const TransPathRef *ref)
{
    PathShared *data = m_shared.data();
    // A node destroyed under the drawer is forgotten by the base (event 0).
    if (!data || !geometricNode()) {
        LTTracer::BaseGeometricDrawer::draw(ref);
        return;
    }
    m_lineDrawer.drawWith(*data, ref, [this, ref] { LTTracer::BaseGeometricDrawer::draw(ref); });
}

// "Motion Path".

ITool *PathTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<PathTool>(graphs, dispatcher, callback, params);
}

VAZevir::IParameterContainer *PathTool::generateParams()
{
    VAZevir::IParameterContainer *container = nullptr;
    Editor::status(&container);
    if (!container)
        return nullptr;
    container->helpItem() = VAZevir::HelpItem(tr("Motion Path"), pathHelp());
    return container;
}

// The result is 0 when the tool does not apply, 1 when it would make a new path and 2 when it
// would edit the selected one. An empty selection, the root or a camera gives 1, a path object
// gives 2, another object gives 0. The parameters are produced before the selection is looked at,
// so they are delivered with a 0 too.
int PathTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = generateParams();
    if (graphs.isEmpty())
        return 1;
    if (graphs.size() > 1 || !graphs.first())
        return 0;
    const OVNodeGraph *graph = graphs.first();
    // Tested before the search for a path node, so a root that holds one itself still starts a new
    // path.
    if (isRoot(graph) || GraphUtils::isCamera(graph))
        return 1;
    return NodePath::ownPath(graph) ? 2 : 0;
}

PathTool::PathTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_topLevelGraph(nullptr)
    , m_pathUid(-1)
    , m_dispatcher(dispatcher)
    , m_callback(callback)
{
    // Only the host runs the new-path step, and a selection the tool does not apply to has no
    // path to draw: such a tool does nothing and is finished at once.
    const QList<const OVNodeGraph *> statusGraphs(graphs.begin(), graphs.end());
    const int applies = status(statusGraphs, nullptr);
    // An empty selection passes status() with 1, yet it offers no graph from which to reach the
    // top level, so it ends here too. The uid then stays -1 and the editor null, which the other
    // methods test for.
    if (!callback || applies == 0 || graphs.isEmpty())
        return;

    OVNodeGraph *first = graphs.first();
    const bool newPath = applies == 1;
    OVNodeGraph *pathObject = nullptr;
    if (newPath) {
        // The host may delete the step right after its redo: the new path is the one path node
        // that was not there before.
        LTNodes::NodeGraph *top = first->topLevelGraph();
        QList<NodePath *> before;
        if (top)
            top->findNodesWithType(before);
        // The host must run redo() within this call, because the second search right below expects
        // the new node to be in place.
        callback->notifyChange(new NewPathUndo(graphs, callback));
        QList<NodePath *> after;
        if (top)
            top->findNodesWithType(after);
        for (NodePath *candidate : qAsConst(after)) {
            if (!before.contains(candidate)) {
                pathObject = candidate->parentGraph();
                break;
            }
        }
    } else {
        pathObject = first;
    }
    if (!pathObject)
        return;

    pathObject->setVisibilityFlags(pathVisibility(pathObject), true);

    NodePath *node = NodePath::ownPath(pathObject);
    PathDrawer::PathShared *shared = PathDrawer::shared(node);
    if (!node || !shared)
        return;
    m_topLevelGraph = node->topLevelGraph();
    m_pathUid = node->graphUid();
    // The flag outlives the tool in the shared record: a second session on a path finished with
    // Escape would otherwise count as ended from the start.
    shared->finished = false;

    m_editor.reset(new Editor(callback, params, node));
    m_editor->data()->polylines = &node->polylines;
    m_editor->data()->selectedPolylines = &shared->selectedPolylines;
    m_editor->data()->selectedPoints = &shared->selectedPoints;
    m_editor->data()->polylineColors = nullptr;
    m_editor->setShared(&shared->lineState);
    // An existing path opens for point selection, a new one stays in the editor's starting mode to
    // take points.
    if (!newPath)
        m_editor->setEditMode(Select);

    const VAZevir::Vector *pivot = pivotAsVector(m_editor->pivot());
    for (SrmModeState *mode : {&srmState.scale, &srmState.rotate, &srmState.move}) {
        mode->offset = pivot;
        mode->extra = 0;
    }

    // Subscribed last, once the editor can take events. Tools that returned earlier were not
    // subscribed, and the destructor tells them by the missing editor.
    if (dispatcher)
        dispatcher->subscribe(this,
            QFlags<IEventDispatcher::EventFlag>(IEventDispatcher::CommonEvents
                | IEventDispatcher::SelectEvents | IEventDispatcher::ScaleEvents
                | IEventDispatcher::RotateEvents | IEventDispatcher::MoveEvents));
}

PathTool::~PathTool()
{
    if (m_dispatcher && m_editor)
        m_dispatcher->unsubscribe(this);
    NodePath *node = path();
    // The line state is shared with the drawer and outlives the tool, so the drawing mode is put
    // back to normal here. Subscribers are notified after the editor is gone.
    if (PathDrawer::PathShared *shared = PathDrawer::shared(node))
        shared->lineState.drawingMode = Normal;
    m_editor.reset();
    if (node)
        node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
}

NodePath *PathTool::path() const
{
    return NodePath::find(m_topLevelGraph, m_pathUid);
}

PathDrawer::PathShared *PathTool::sharedState() const
{
    return PathDrawer::shared(path());
}

void PathTool::report(QUndoCommand *command)
{
    // Takes ownership of the command: it goes to the host or is deleted. Null is allowed and tells
    // the host of a change that brings no undo step.
    if (m_callback)
        m_callback->notifyChange(command);
    else
        delete command;
}

bool PathTool::commonEvent(
    CommonEvent event, const EventContext &context, const OglContext *oglContext)
{
    NodePath *node = path();
    PathDrawer::PathShared *shared = PathDrawer::shared(node);
    if (!m_editor || !shared)
        return false;
    // Escape works in two steps. While points are being added it switches to selection; pressed
    // again it sets the finished flag, after which activeStatus() returns 0.
    if (event == EscapeKey) {
        if (m_editor->selectMode())
            shared->finished = true;
        else
            m_editor->setEditMode(Select);
        report(nullptr);
        return true;
    }
    // The wheel zooms the view; the editor has nothing to do with it.
    if (m_editor->selectMode() || event == Wheel)
        return false;
    // Before the host has computed the paths of a new path object, object space is world space.
    const TransPathRef ref
        = node->transPathRefs().isEmpty() ? TransPathRef() : node->transPathRefs().first();
    QUndoCommand *command = m_editor->commonEvent(event, context, oglContext, ref);
    // These can arrive in quick succession, so without a command they only ask for a redraw. Other
    // events are reported even when the editor returns null.
    if (event == Drag || event == Hover) {
        if (command)
            report(command);
        if (m_callback)
            m_callback->redrawScene();
        return true;
    }
    report(command);
    return true;
}

bool PathTool::selectEvent(
    SelectEvent event, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> view)
{
    if (!m_editor || !path())
        return false;
    QUndoCommand *command = m_editor->selectEvent(event, points, view);
    // Noted before report(), which gives the command away; the pointer must not be used
    // afterwards.
    const bool recorded = command != nullptr;
    report(command);
    if (recorded)
        report(nullptr);
    return true;
}

bool PathTool::scaleEvent(ScaleEvent event, const VAZevir::Point &factors)
{
    if (!m_editor || !path())
        return false;
    // Null from the editor means nothing to record, yet the scene is redrawn so that a running
    // change shows. The handlers for rotating, moving and the pivot work the same way.
    if (QUndoCommand *command = m_editor->scaleEvent(event, factors))
        report(command);
    if (m_callback)
        m_callback->redrawScene();
    return true;
}

bool PathTool::rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees)
{
    if (!m_editor || !path())
        return false;
    if (QUndoCommand *command = m_editor->rotateEvent(event, axis, degrees))
        report(command);
    if (m_callback)
        m_callback->redrawScene();
    return true;
}

bool PathTool::moveEvent(MoveEvent event, const VAZevir::Vector &delta)
{
    if (!m_editor || !path())
        return false;
    if (QUndoCommand *command = m_editor->moveEvent(event, delta))
        report(command);
    if (m_callback)
        m_callback->redrawScene();
    return true;
}

bool PathTool::pivotMoveEvent(MoveEvent event, const VAZevir::Vector &delta)
{
    if (!m_editor || !path())
        return false;
    if (QUndoCommand *command = m_editor->pivotMoveEvent(event, delta))
        report(command);
    if (m_callback)
        m_callback->redrawScene();
    return true;
}

QFlags<IEventSubscriber::SrmFlag> PathTool::srmToolsSupported() const
{
    const PathDrawer::PathShared *shared = sharedState();
    if (!shared || !m_editor)
        return QFlags<IEventSubscriber::SrmFlag>();
    // A selected polyline or two points can be scaled, rotated and moved. A single point has
    // neither size nor direction, so it is offered moving alone.
    if (!shared->selectedPolylines.empty() || shared->selectedPoints.size() > 1)
        return IEventSubscriber::SrmScale | IEventSubscriber::SrmRotate
            | IEventSubscriber::SrmMove;
    if (shared->selectedPoints.size() == 1)
        return QFlags<IEventSubscriber::SrmFlag>(IEventSubscriber::SrmMove);
    return QFlags<IEventSubscriber::SrmFlag>();
}

int PathTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    NodePath *node = m_editor ? path() : nullptr;
    // The list names the path object even when the result is 0 after Escape, and is empty when the
    // path can no longer be found.
    if (graphs) {
        graphs->clear();
        if (OVNodeGraph *object = node ? node->parentGraph() : nullptr)
            graphs->append(object);
    }
    // A missing path ends the tool like the finished flag does: undoing the creation takes the
    // object out of the graph, and the search by uid gives null.
    const PathDrawer::PathShared *shared = PathDrawer::shared(node);
    if (!shared || shared->finished)
        return 0;
    return 1;
}

VAZevir::IParameterContainer *PathTool::contextMenuParams() const
{
    return m_editor ? m_editor->contextMenuParams() : nullptr;
}

// "Bind Object to Path".

ITool *BindPathTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<BindPathTool>(graphs, dispatcher, callback, params);
}

int BindPathTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    const OVNodeGraph *path = nullptr;
    const OVNodeGraph *object = nullptr;
    if (!splitBinding(graphs, &path, &object))
        return 0;
    // The binding uses the position and the path input of the object's last node, so that node
    // must be a transform.
    const LTNodes::Node *last = object->lastNode();
    return NodeTypes::isOfType(last, transformType()) ? 1 : 0;
}

BindPathTool::BindPathTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_topLevelGraph(nullptr)
    , m_objectUid(-1)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    const QList<const OVNodeGraph *> statusGraphs(graphs.begin(), graphs.end());
    if (!callback || status(statusGraphs, nullptr) == 0)
        return;
    OVNodeGraph *path = nullptr;
    OVNodeGraph *object = nullptr;
    splitBinding(graphs, &path, &object);
    m_topLevelGraph = object->topLevelGraph();
    m_objectUid = object->graphUid();
    // The whole work happens in this call; the tool itself has nothing to do afterwards, and
    // activeStatus() returns 0 from the start.
    callback->notifyChange(new BindPathUndo(graphs, callback));
}

BindPathTool::~BindPathTool() = default;

int BindPathTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs) {
        graphs->clear();
        if (OVNodeGraph *object = findGraph(m_topLevelGraph, m_objectUid))
            graphs->append(object);
    }
    return 0;
}

// "Create new path".

NewPathUndo::NewPathUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback)
    : QUndoCommand(tr("Create new path"))
    , m_callback(callback)
    , m_topLevelGraph(
          graphs.isEmpty() || !graphs.first() ? nullptr : graphs.first()->topLevelGraph())
    , m_holdingGraph(nullptr, nullptr)
    , m_parked(nullptr)
    , m_pathUid(-1)
{ }

// The holding graph, and with it a parked path object, goes with the command.
NewPathUndo::~NewPathUndo() = default;

OVNodeGraph *NewPathUndo::pathGraph() const
{
    return m_parked ? nullptr : findGraph(m_topLevelGraph, m_pathUid);
}

void NewPathUndo::redo()
{
    if (!m_topLevelGraph)
        return;
    // After an undo the same object is put back instead of a new one, so its points are kept. The
    // uid is not read again, hence it has to survive the moves.
    if (m_parked) {
        m_parked->move(m_topLevelGraph, true);
        m_parked = nullptr;
    } else if (m_pathUid < 0) {
        OVNodeGraph *object = m_topLevelGraph->addSubGraph(-1);
        if (!object)
            return;
        object->setName(tr("Path"));
        OVNode *transform = object->addNode(transformType().toString(), -1);
        OVNode *path = object->addNode(NodePath::m_descriptor.uuid.toString(), -1);
        const bool complete = transform && path
            && path->connect(QStringLiteral("out"), transform, QStringLiteral("in")) == 0;
        // A half-built object is taken out again, and the obsolete mark makes the undo stack drop
        // the command instead of keeping an empty step.
        if (!complete) {
            m_topLevelGraph->removeNode(object);
            setObsolete(true);
            return;
        }
        m_pathUid = object->graphUid();
    } else {
        // Made before and never parked: the undo found no object to take out.
        return;
    }
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void NewPathUndo::undo()
{
    OVNodeGraph *object = m_parked ? nullptr : findGraph(m_topLevelGraph, m_pathUid);
    if (!object)
        return;
    // The host is told while the object is still in its graph, so that it can let go of it before
    // the move.
    if (m_callback)
        m_callback->graphIsGoingToBeRemoved(object);
    object->move(&m_holdingGraph, true);
    m_parked = object;
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// "Bind ... to ...".

BindPathUndo::BindPathUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback)
    : m_topLevelGraph(nullptr)
    , m_objectUid(-1)
    , m_pathUid(-1)
    , m_transformUid(-1)
    , m_callback(callback)
    , m_document(QStringLiteral("position"))
{
    OVNodeGraph *path = nullptr;
    OVNodeGraph *object = nullptr;
    // On failure the uids stay -1 and the graph null, so redo() and undo() find nothing and do
    // nothing.
    if (!splitBinding(graphs, &path, &object))
        return;
    m_topLevelGraph = object->topLevelGraph();
    m_objectUid = object->graphUid();
    m_pathUid = path->graphUid();
    setText(tr("Bind ") + object->name() + tr(" to ") + path->name());
}

BindPathUndo::~BindPathUndo() = default;

OVNodeGraph *BindPathUndo::objectGraph() const
{
    return findGraph(m_topLevelGraph, m_objectUid);
}

OVNodeGraph *BindPathUndo::pathGraph() const
{
    return findGraph(m_topLevelGraph, m_pathUid);
}

void BindPathUndo::redo()
{
    OVNodeGraph *object = objectGraph();
    OVNodeGraph *path = pathGraph();
    NodePath *pathNode = NodePath::ownPath(path);
    if (!object || !pathNode || path == object)
        return;
    // The transform of the binding found again; on the first run the object's last node.
    LTNodes::Node *transform
        = m_transformUid > 0 ? object->findNode(m_transformUid, false) : object->lastNode();
    if (!NodeTypes::isOfType(transform, transformType()))
        return;
    VAZevir::Parameter *position
        = transform->paramContainer()->getParamByName(QStringLiteral("position"));
    LTNodes::Terminal *out = pathNode->getTerminal(QStringLiteral("out"));
    LTNodes::Terminal *pathInput = transform->getTerminal(QStringLiteral("path"));
    // Everything is checked before the first change, so a redo that cannot finish leaves both
    // graphs alone.
    if (!position || !out || !pathInput)
        return;
    // Kept for later runs: by then the last node of the object may be a different one.
    m_transformUid = transform->graphUid();

    // The position is saved on each run, before binding, so undo() restores the value from just
    // before this run and not from the first one.
    m_saved = m_document.createElement(QStringLiteral("state"));
    m_document.appendChild(m_saved);
    position->store(m_saved, m_document);

    if (m_callback)
        m_callback->graphIsGoingToBeRemoved(path);
    // The move comes before the connection; undo() goes the other way and disconnects before it
    // moves the path out.
    path->move(object, true);
    out->connect(pathInput);
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void BindPathUndo::undo()
{
    OVNodeGraph *object = objectGraph();
    OVNodeGraph *path = pathGraph();
    LTNodes::Node *transform
        = object && m_transformUid > 0 ? object->findNode(m_transformUid, false) : nullptr;
    // A null saved state means that redo() has not got as far as changing anything.
    if (!object || !path || !transform || m_saved.isNull())
        return;
    if (LTNodes::Terminal *pathInput = transform->getTerminal(QStringLiteral("path")))
        pathInput->disconnectAll(false);
    if (m_callback)
        m_callback->graphIsGoingToBeRemoved(path);
    path->move(object->topLevelGraph(), true);
    if (VAZevir::Parameter *position
        = transform->paramContainer()->getParamByName(QStringLiteral("position"))) {
        // The handler is called explicitly so that the transform acts on the value just loaded.
        position->load(m_saved);
        transform->paramChanged(position);
    }
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

} // namespace LTOVNodes
