/*
 * Turns a line drawn in the viewport into an extruded mesh object: a node that holds polylines and
 * a mesh, a drawer that shows both, and the tools that work on them. ExtrudeObjectTool binds to an
 * existing node or has ExtrudeObjectUndo create one; EditExtruderLineTool then edits the lines,
 * and CreateExtruderObjectTool passes the chosen line to buildMesh in its constructor. Tools and
 * drawer meet in the ExtruderShared state of the node, which carries the line selection, the
 * drawing mode and the finished flag. Its line data points into the node, so the polylines are
 * replaced in place and listeners are notified afterwards.
 */
#include "lton_extruder.h"

#include "lton_polylineselement.h"

#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"

#include "ltn_nodegraph.h"

#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMatrix.h"
#include "FacetryMesh.h"
#include "FacetryPolylineExtrusion.h"

#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

namespace LTOVNodes {

namespace {

// The name serves twice, for the geometric primitive and for the node's parameter container.
const char TypeName[] = "geometry.extruder";
const char TypeUuid[] = "aa1f78ae-770f-4c87-9349-c7b3a9e94634";
// The constructor and the destructor both look for the list by this name; if the name did not
// match, the list would not move to the node or not move back.
const char MeshListName[] = "mesh";

const OVNodeDescriptor &extruderType()
{
    // The lookup runs when the static m_descriptor is bound, thus before main in a normal start,
    // so the builtin type table has to be usable that early and must contain this id. Q_ASSERT
    // checks that in debug builds.
    const OVNodeDescriptor *record = BuiltinNodeTypes::find(QUuid(QLatin1String(TypeUuid)));
    Q_ASSERT(record);
    return *record;
}

// The support plane of an outline: through its first point p0, the next point p1 distinct from
// it and the first point after p1 off the line p0 p1 (the plane the user drew the outline in,
// also when its first three points lie on one line). False when the outline has no such points.
bool supportPlane(const Facetry::PolylineT<Facetry::Vec3> &outline, Facetry::PlaneT<float> &plane)
{
    const std::vector<Facetry::Vec3> points = outline.getData();
    if (points.empty())
        return false;
    const Facetry::Vec3 p0 = points.front();
    // Repeated copies of the first point are passed over, because they would give u a length of
    // zero. For (0,0,0), (0,0,0), (1,0,0), (2,0,0), (2,1,0) next stops at 2 and u is (1,0,0).
    std::size_t next = 1;
    while (next < points.size() && points[next] == p0)
        ++next;
    if (next >= points.size())
        return false;
    const Facetry::Vec3 u = points[next] - p0;
    for (std::size_t k = next + 1; k < points.size(); ++k) {
        const Facetry::Vec3 v = points[k] - p0;
        // Off the line when the sine of the angle between u and v is not negligible.
        const float cross = u.cross(v).squaredLength();
        // Both sides are squared, so the limit on the sine is 1e-5 whatever the size of the
        // outline. In the example above v = (2,0,0) gives 0 and is passed over, then v = (2,1,0)
        // gives 1 > 5e-10 and fixes the plane. The comparison has to be strict: a closing point
        // equal to p0 gives 0 > 0 and is passed over too.
        if (cross > 1e-10f * u.squaredLength() * v.squaredLength()) {
            plane = Facetry::PlaneT<float>(u, v, p0);
            return true;
        }
    }
    return false;
}

} // namespace

// The node.

const OVNodeDescriptor &NodeExtruder::m_descriptor = extruderType();
const ToolDescriptor *const NodeExtruder::m_tools_desc
    = BuiltinTools::table(BuiltinTools::NodeExtruder);

LTNodes::Node *NodeExtruder::create(int uid)
{
    return new NodeExtruder(uid);
}

NodeExtruder::NodeExtruder(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , nodeParams(this, QLatin1String(TypeName), QString())
{
    // The shape starts with an empty mesh.
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    // The shape's "mesh" list moves into the node's container, so that the panel shows it and
    // the node's element stores it; the node's handler takes over the changes (paramChanged).
    QList<VAZevir::ParameterList> &shapeLists
        = LTTracer::TriangleMesh::paramContainer()->paramLists();
    // The loop ends at the first match, since takeAt shortens the list that is being walked. The
    // list object is copied out before it moves, so it does not depend on the slot it came from.
    for (int i = 0; i < shapeLists.size(); ++i) {
        if (shapeLists.at(i).name == QLatin1String(MeshListName)) {
            const VAZevir::ParameterList list = shapeLists.takeAt(i);
            list.moveToContainer(&nodeParams);
            break;
        }
    }
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeExtruder>, this});

    // The shared state is made now, so that no other kind of shared state can take its slot in
    // the drawer store; its line data points at the node's polylines.
    if (ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(this)) {
        // These are plain addresses of members of the node and of the shared state itself. They
        // stay right as long as the polylines member is assigned to and not replaced by another
        // object, as operator= and loadStateSpecific do.
        shared->lineData.polylines = &polylines;
        shared->lineData.selectedPolylines = &shared->selectedPolylines;
        shared->lineData.selectedPoints = &shared->selectedPoints;
        shared->lineData.polylineColors = nullptr;
    }
}

NodeExtruder::~NodeExtruder()
{
    // The callback entry holds a pointer to this node, so it goes first; the list moves back after
    // that, when no change can reach paramChanged through it.
    nodeParams.removeFromParamCallbacks(this);
    // The moved list is the container's last one: it goes back to the shape's own container,
    // which owns and deletes the parameters bound to the shape's members.
    QList<VAZevir::ParameterList> &lists = nodeParams.paramLists();
    if (!lists.isEmpty() && lists.last().name == QLatin1String(MeshListName))
        lists.takeLast().moveToContainer(LTTracer::TriangleMesh::paramContainer());
}

NodeExtruder &NodeExtruder::operator=(const NodeExtruder &other)
{
    if (&other == this)
        return *this;
    polylines = other.polylines;
    // The mesh is copied and not shared, so a later change to one node's mesh does not show in the
    // other. The source must have a mesh, because its pointer is dereferenced here.
    setMesh(Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*other.mesh())));
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    return *this;
}

void NodeExtruder::copyNodeDataFrom(const LTNodes::Node *source)
{
    // A source of another node type makes the cast yield null, and this node stays as it is.
    if (const auto *other = dynamic_cast<const NodeExtruder *>(source))
        *this = *other;
}

NodeExtruder *NodeExtruder::find(const LTNodes::NodeGraph *top, int uid)
{
    // Ids of 0 and below name no node. ExtrudeObjectTool starts with -1, so a tool that got no
    // node finds none here. A node of another type under the id gives null as well.
    if (!top || uid <= 0)
        return nullptr;
    return dynamic_cast<NodeExtruder *>(top->findNode(uid, true));
}

LTTracer::BaseShape *NodeExtruder::shape() const
{
    // The interface is const but hands out a shape that can be changed. The result is the
    // TriangleMesh part of this node, not a copy, so it lives as long as the node does.
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

bool NodeExtruder::buildMesh(int index, float extrusion, float bevel, bool top, bool bottom)
{
    // Every failing exit of this method lies before setMesh, so a false result means that the old
    // mesh is still in place and that no notification went out. The index is checked as a signed
    // number before it is converted.
    if (index < 0 || index >= int(polylines.size()))
        return false;
    const Facetry::PolylineT<Facetry::Vec3> &outline = polylines[std::size_t(index)];
    Facetry::PlaneT<float> plane;
    if (!supportPlane(outline, plane)) {
        qWarning().noquote() << QStringLiteral(
            "Extrusion: line %1 has no three points that span a plane; the mesh stays as it was")
                                    .arg(index);
        return false;
    }
    // The caps are handed on as bottom, then top, the reverse of the order of this method's own
    // parameters; keep that in mind when changing either list.
    Facetry::PolylineExtrusion extruder;
    const Facetry::SharedPointer<Facetry::Mesh> made = extruder.extrude(
        new Facetry::PolylineOnPlane(plane, outline), extrusion, bevel, bottom, top, true);
    if (!made)
        return false;
    // The order matters: the new mesh has to be in place before paramChanged gives it the node's
    // smoothing angle, and both must be done before the subscribers hear of the rebuilt geometry.
    setMesh(made);
    paramChanged(nullptr);
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    return true;
}

void NodeExtruder::paramChanged(VAZevir::Parameter *parameter)
{
    // A null parameter passes this filter and applies the angle unconditionally, which is how
    // buildMesh uses the method. A named parameter other than these two leaves the mesh alone.
    if (parameter && !parameter->named(QStringLiteral("edgeSmoothingAngle"))
        && !parameter->named(QStringLiteral("smoothShading")))
        return;
    mesh()->setSmoothShadingAngle(edgeSmoothingAngle());
}

int NodeExtruder::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    return LTTracer::BaseGeometricPrimitive::onConnect(own, other);
}

int NodeExtruder::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    PolylinesElement::store(document, element, polylines, *this);
    return 0;
}

int NodeExtruder::loadStateSpecific(const QDomElement &element)
{
    PolylinesElement::load(element, polylines, *this, "Extrusion");
    // The selection may name lines the loaded node no longer has.
    if (ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(this)) {
        shared->selectedPolylines.clear();
        shared->selectedPoints.clear();
    }
    // Subscribers are told last, when the new lines are loaded and the old selection is gone, so
    // they do not meet indices that belong to the previous lines.
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    return 0;
}

// The drawer.

IDrawer *ExtruderDrawer::create(
    const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new ExtruderDrawer(context, node, graphDrawer);
    // Construction and init are two steps: the constructor stores the cast node, and init fetches
    // the shared state and connects the line drawer. A drawer made without init has no shared
    // state and draws just what the base draws.
    drawer->init();
    return drawer;
}

ExtruderDrawer::ExtruderDrawer(
    const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
    : LTTracer::BaseGeometricDrawer(context, node, graphDrawer)
    , m_extruder(dynamic_cast<NodeExtruder *>(node))
{ }

ExtruderDrawer::~ExtruderDrawer() = default;

void ExtruderDrawer::init()
{
    // The cast in the constructor gives null for a node of another type. m_shared then stays
    // empty, and draw falls back to the base drawer.
    if (!m_extruder)
        return;
    m_shared = DrawerSingleton::instance().getSharedData<ExtruderShared>(m_extruder);
    LTTracer::BaseGeometricDrawer::init();
    if (ExtruderShared *data = m_shared.data())
        m_lineDrawer.attach(*data, &m_extruder->polylines);
}

void ExtruderDrawer::draw(const TransPathRef *ref)
{
    ExtruderShared *data = m_shared.data();
    // A node destroyed under the drawer is forgotten by the base (event 0).
    if (!data || !geometricNode()) {
        LTTracer::BaseGeometricDrawer::draw(ref);
        return;
    }
    // The mesh is drawn by the callback, so the line drawer controls when that happens relative to
    // its own drawing. The lambda holds the bare ref pointer and must not be kept beyond this
    // call.
    m_lineDrawer.drawWith(*data, ref, [this, ref] { LTTracer::BaseGeometricDrawer::draw(ref); });
}

// "Extrusion Tool".

const ToolDescriptor *const ExtrudeObjectTool::m_tools_desc
    = BuiltinTools::table(BuiltinTools::ExtrudeObjectTool);

ITool *ExtrudeObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExtrudeObjectTool>(graphs, dispatcher, callback, params);
}

VAZevir::IParameterContainer *ExtrudeObjectTool::generateParams()
{
    // The container has a help text but no parameter lists, because this tool takes no values.
    // Each call makes a new one.
    auto *container = new VAZevir::ParameterContainer(QStringLiteral("extruder"), QString());
    container->helpItem() = VAZevir::HelpItem(tr("Extrusion Tool"),
        tr("The Extrusion Tool creates mesh objects based upon a Line drawn in the Viewports."));
    return container;
}

int ExtrudeObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = generateParams();
    return lineObjectToolStatus(graphs, NodeExtruder::m_descriptor.uuid);
}

ExtrudeObjectTool::ExtrudeObjectTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : topLevelGraph(nullptr)
    , extruderUid(-1)
    , dispatcher(dispatcher)
{
    OVNodeGraph *first = graphs.value(0);
    if (!first)
        return;
    topLevelGraph = first->topLevelGraph();

    // An object that already has an extruder node is used again. A new one is made when there is
    // none and a callback exists to take the undo step; without a callback the tool stays unbound.
    NodeExtruder *bound = BaseTool<NodeExtruder>::ownerNode(first);
    if (!bound && callback) {
        // The host owns the step once it has it (a script host deletes it right after its redo),
        // so the new node is found through the uid the step reports before it goes.
        auto *step
            = new ExtrudeObjectUndo(tr("Extrude Object"), first, dispatcher, callback, params);
        // The new node is found by comparing the nodes before and after the step ran: with A
        // before and A, B after, B is bound. The step pointer is not used after notifyChange, as
        // the step may be deleted by then. If the step made nothing, the lists are equal and the
        // uid stays -1.
        QList<NodeExtruder *> before;
        topLevelGraph->findNodesWithType(before);
        callback->notifyChange(step);
        QList<NodeExtruder *> after;
        topLevelGraph->findNodesWithType(after);
        for (NodeExtruder *candidate : qAsConst(after)) {
            if (!before.contains(candidate)) {
                bound = candidate;
                break;
            }
        }
    }
    if (!bound)
        return;
    // The uid is kept in place of a pointer. An undo can remove the node while the tool lives, and
    // extruder() then finds nothing where a stored pointer would dangle.
    extruderUid = bound->graphUid();
    if (ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(bound))
        shared->finished = false;
}

ExtrudeObjectTool::~ExtrudeObjectTool()
{
    if (dispatcher)
        dispatcher->unsubscribe(this);
    // The node is looked up afresh and can be gone by now. If its shared state is found, the
    // drawing mode goes back to Normal, so the viewport does not stay in a drawing mode without a
    // tool.
    if (ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(extruder()))
        shared->lineState.drawingMode = Normal;
}

NodeExtruder *ExtrudeObjectTool::extruder() const
{
    return NodeExtruder::find(topLevelGraph, extruderUid);
}

int ExtrudeObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    NodeExtruder *node = extruder();
    if (graphs && node) {
        // The object that holds the extruder node is appended to the caller's list, whose present
        // entries are kept; a node without a parent graph adds nothing.
        if (OVNodeGraph *object = node->parentGraph())
            graphs->append(object);
    }
    const ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(node);
    // The tool counts as active while shared state exists and the line is not finished. Once the
    // flag is set, or no state is found, the result is 0.
    return shared && !shared->finished ? 1 : 0;
}

// "Edit Line".

ITool *EditExtruderLineTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<EditExtruderLineTool>(graphs, dispatcher, callback, params);
}

int EditExtruderLineTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    Q_UNUSED(graphs)
    Editor::status(out);
    // The editor's status fills the container first, because the title set here replaces the one
    // in its help item. The result does not depend on the graphs.
    if (out && *out)
        (*out)->helpItem().setTitle(tr("Edit Line (Extrusion Tool)"));
    return 2;
}

EditExtruderLineTool::EditExtruderLineTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : LineObjectEditTool<NodeExtruder, ExtruderDrawer::ExtruderShared>(
        graphs, dispatcher, callback, params)
{ }

int EditExtruderLineTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    // Here the shared state is the member of the line editing base, not looked up through the node
    // as in ExtrudeObjectTool.
    return shared && !shared->finished ? 1 : 0;
}

// "Create Mesh".

ITool *CreateExtruderObjectTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CreateExtruderObjectTool>(graphs, dispatcher, callback, params);
}

int CreateExtruderObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        auto *container
            = new VAZevir::ParameterContainer(QStringLiteral("createobject"), QString());
        generateParams(container, nullptr);
        *out = container;
    }
    const NodeExtruder *node = ownerNode(graphs.value(0));
    const ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(node);
    if (!shared)
        return 0;
    // The answer follows from two counts, the selected lines and the lines the node has; the
    // points of a line are not checked until buildMesh.
    return lineObjectMeshStatus(shared->selectedPolylines.size(), node->polylines.size());
}

void CreateExtruderObjectTool::generateParams(
    VAZevir::IParameterContainer *container, Params *record)
{
    // The container must not be null, as it is used without a check. With a record the parameters
    // write into its fields, which is how the constructor gets its values; status passes null and
    // gets parameters to show.
    VAZevir::ParameterList list(QStringLiteral("Extruder Object"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    auto *extrusion
        = new VAZevir::NumGroupParameter<float>(QStringLiteral("extrusion"), tr("Extrusion:"),
            container, record ? &record->extrusion : nullptr, 1, 0.0f, 10.0f, 1.0f, true, 1);
    extrusion->setHelpItem(
        VAZevir::HelpItem(tr("Extrusion"), tr("Extrusion value for extrude object.")));
    list.parameters.append(extrusion);
    auto *bevel = new VAZevir::NumGroupParameter<float>(QStringLiteral("bevel"), tr("Bevel:"),
        container, record ? &record->bevel : nullptr, 1, -5.0f, 5.0f, 0.0f, true, 1);
    bevel->setHelpItem(VAZevir::HelpItem(tr("Bevel"), tr("Bevel value for extrude object.")));
    list.parameters.append(bevel);
    // The caps are whole numbers from 0 to 1, and the constructor reads any value other than 0 as
    // on.
    auto *top = new VAZevir::NumGroupParameter<int>(QStringLiteral("top"), tr("Top:"), container,
        record ? &record->top : nullptr, 1, 0, 1, 0, false, 1);
    top->setHelpItem(VAZevir::HelpItem(tr("Top cap"), tr("Top cap for extrude object.")));
    list.parameters.append(top);
    auto *bottom = new VAZevir::NumGroupParameter<int>(QStringLiteral("bottom"), tr("Bottom:"),
        container, record ? &record->bottom : nullptr, 1, 0, 1, 0, false, 1);
    bottom->setHelpItem(VAZevir::HelpItem(tr("Bottom cap"), tr("Bottom cap for extrude object.")));
    list.parameters.append(bottom);
    container->paramLists().append(list);
    container->helpItem() = VAZevir::HelpItem(tr("Create Mesh"),
        tr("Create Mesh creates an Extrusion or Bevel from a Line previously drawn with Edit "
           "Line. The Top and Bottom checkboxes create a top and bottom Face which creates an "
           "enclosed shape."));
}

CreateExtruderObjectTool::CreateExtruderObjectTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeExtruder>(graphs, dispatcher, callback)
{
    // The whole job is done in this constructor: the mesh is built, or a message shown, before it
    // returns. Without a target node there is nothing to build from.
    if (!target)
        return;
    ExtruderDrawer::ExtruderShared *shared = ExtruderDrawer::shared(target);
    if (shared)
        shared->lineState.drawingMode = Normal;

    // The values take a detour: generateParams ties the parameters of scratch to the fields of
    // record, so copying params into scratch fills record. The container ends with the
    // constructor, while record is a member and stays.
    VAZevir::ParameterContainer scratch(QStringLiteral("CreateObjectToolParams"), QString());
    generateParams(&scratch, &record);
    copyParams(&scratch, params);

    // A selection that names no polyline (left over from lines that are gone) builds nothing.
    const int index
        = shared && !shared->selectedPolylines.empty() ? shared->selectedPolylines.front() : 0;
    // An empty selection, or no shared state, gives index 0, the first line. With two lines, a
    // selection left at 2 is not named, since 2 < 2 is false; a node without lines fails the same
    // way at index 0. The flag picks the message below, while buildMesh makes its own check of the
    // range.
    const bool named = index >= 0 && index < int(target->polylines.size());
    const bool built = target->buildMesh(
        index, record.extrusion, record.bevel, record.top != 0, record.bottom != 0);
    if (!built && callback) {
        callback->showStatusMessage(named
                ? tr("Nothing was extruded: the line has no three points that span a plane.")
                : tr("Nothing was extruded: no line is selected."));
    }
}

// "Extrude Object".

ExtrudeObjectUndo::ExtrudeObjectUndo(const QString &text, OVNodeGraph *graph,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : QUndoCommand(text)
    , object(graph ? graph->topLevelGraph() : nullptr, callback)
{
    // Nothing is created at construction. The object is prepared for the top level graph, or for
    // null without a graph, and the node comes into being in redo.
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
}

ExtrudeObjectUndo::~ExtrudeObjectUndo() = default;

NodeExtruder *ExtrudeObjectUndo::extruder() const
{
    // Null when the step's object holds no primitive or one of another type, so callers have to
    // check.
    return dynamic_cast<NodeExtruder *>(object.primitive());
}

void ExtrudeObjectUndo::redo()
{
    // A redo that made no object marks the command obsolete, and QUndoStack then drops it, so the
    // user does not get an undo entry without effect.
    if (!object.redo(QStringLiteral("Extruder"), NodeExtruder::m_descriptor.uuid))
        setObsolete(true);
}

void ExtrudeObjectUndo::undo()
{
    object.undo();
}

} // namespace LTOVNodes
