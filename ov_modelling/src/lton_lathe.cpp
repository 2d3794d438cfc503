/*
 * Turns a drawn profile line into a surface of revolution and provides the tools around it. The
 * Lathe Tool binds an existing node or has an undo step create one, Edit Line changes the node's
 * polylines, and Create Mesh copies the panel's settings into the node and calls updateMesh, which
 * rebuilds the mesh and notifies subscribers. Node, drawer and tools meet in one LatheShared
 * record per node, which holds the selection and editing state and points at the node's polylines.
 * The Lathe Tool keeps a uid and looks the node up at each use, because undo can remove the node
 * while the tool is active.
 */
#include "lton_lathe.h"

#include "lton_polylineselement.h"

#include "lton_nodetypes.h"
#include "lton_toolfactory.h"
#include "lton_tooltables.h"

#include "ltn_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryMatrix.h"
#include "FacetryMesh.h"

#include <QDomDocument>
#include <QDomElement>
#include <QUuid>

namespace LTOVNodes {

namespace {

const char TypeName[] = "geometry.lathe";
const char TypeUuid[] = "9dd483e0-a584-49a7-b9c2-a061ab60395d";
// Names the shape's parameter list that the node's constructor takes over and its destructor hands
// back.
const char MeshListName[] = "mesh";

// Runs during static initialization to bind m_descriptor, so the type table must already answer
// for this uuid. The uuid is a plain character array and needs no construction of its own first.
const OVNodeDescriptor &latheType()
{
    const OVNodeDescriptor *record = BuiltinNodeTypes::find(QUuid(QLatin1String(TypeUuid)));
    Q_ASSERT(record);
    return *record;
}

QString latheHelp()
{
    return QCoreApplication::translate("LTOVNodes::LatheObjectTool",
        "Creates round shapes from a Line drawn in the Viewports. The Lathe Tool mimics the "
        "process of turning wooden objects like bowls, spindles and cups on a real-world Lathe.");
}

} // namespace

// The node.

const OVNodeDescriptor &NodeLathe::m_descriptor = latheType();
const ToolDescriptor *const NodeLathe::m_tools_desc = BuiltinTools::table(BuiltinTools::NodeLathe);

LTNodes::Node *NodeLathe::create(int uid)
{
    return new NodeLathe(uid);
}

NodeLathe::NodeLathe(int uid)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(uid, QString(), nullptr)
    , LTTracer::TriangleMesh(nullptr)
    , LTTracer::BaseGeometricPrimitive(QLatin1String(TypeName), uid)
    , degrees(360.0f)
    , segments(16)
    , axis(2)
    , nodeParams(this, QLatin1String(TypeName), QString())
{
    addTerminal(QStringLiteral("out"), 0, 9, VAZevir::HelpItem());

    // The call is qualified because paramContainer() is overridden here and would return
    // nodeParams, the destination of the move rather than its source.
    QList<VAZevir::ParameterList> &shapeLists
        = LTTracer::TriangleMesh::paramContainer()->paramLists();
    for (int i = 0; i < shapeLists.size(); ++i) {
        if (shapeLists.at(i).name == QLatin1String(MeshListName)) {
            // takeAt shortens the list being walked, so the loop has to stop right after it.
            const VAZevir::ParameterList list = shapeLists.takeAt(i);
            list.moveToContainer(&nodeParams);
            break;
        }
    }
    nodeParams.paramCallbacks().append(
        VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<NodeLathe>, this});

    // Made now, so that no other kind of shared state can take the node's slot.
    if (LatheDrawer::LatheShared *shared = LatheDrawer::shared(this)) {
        // These pointers lead into the node and into the shared record itself. They hold because
        // the node cannot be copied and polylines is a member that keeps its address; loading or
        // editing may replace its contents, not the vector.
        shared->lineData.polylines = &polylines;
        shared->lineData.selectedPolylines = &shared->selectedPolylines;
        shared->lineData.selectedPoints = &shared->selectedPoints;
        shared->lineData.polylineColors = nullptr;
    }
}

NodeLathe::~NodeLathe()
{
    nodeParams.removeFromParamCallbacks(this);
    // nodeParams is a member and is destroyed before the TriangleMesh base, so the list borrowed
    // in the constructor goes back to the shape's container first. The test looks at the last list
    // alone, so the mesh list has to stay last in nodeParams.
    QList<VAZevir::ParameterList> &lists = nodeParams.paramLists();
    if (!lists.isEmpty() && lists.last().name == QLatin1String(MeshListName))
        lists.takeLast().moveToContainer(LTTracer::TriangleMesh::paramContainer());
}

NodeLathe *NodeLathe::find(const LTNodes::NodeGraph *top, int uid)
{
    // The Lathe Tool uses -1 for "no node", which ends here without a search. A uid that now
    // belongs to another type of node gives null through the cast.
    if (!top || uid <= 0)
        return nullptr;
    return dynamic_cast<NodeLathe *>(top->findNode(uid, true));
}

LTTracer::BaseShape *NodeLathe::shape() const
{
    // The static cast picks the triangle-mesh half of the node, which also derives from the
    // geometric primitive. The const is cast away because the interface hands out a mutable shape
    // from a const method.
    return const_cast<LTTracer::TriangleMesh *>(static_cast<const LTTracer::TriangleMesh *>(this));
}

void NodeLathe::paramChanged(VAZevir::Parameter *parameter)
{
    LTTracer::TriangleMesh::paramChanged(parameter);
}

void NodeLathe::generateParameters(
    VAZevir::IParameterContainer *container, VAZevir::ParameterList *list, NodeLathe *node)
{
    if (!list)
        return;
    // The interface texts are the lathe's own and are not translated.
    list->parameters.append(
        new VAZevir::NumGroupParameter<float>(QStringLiteral("degrees"), QStringLiteral("Degrees"),
            container, node ? &node->degrees : nullptr, 1, 0.0f, 360.0f, 360.0f, false, 1));
    list->parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("segments"),
        QStringLiteral("Number of segments"), container, node ? &node->segments : nullptr, 1, 1,
        25000, 16, false, 1));
    // The ids, not the positions, are the values of the axis setting: Z is listed first but has id
    // 2, and the default 2 therefore means Z.
    const VAZevir::ListItem axes[] = {VAZevir::ListItem(2, QStringLiteral("Z")),
        VAZevir::ListItem(0, QStringLiteral("X")), VAZevir::ListItem(1, QStringLiteral("Y"))};
    list->parameters.append(new VAZevir::ListParameter(QStringLiteral("axis"),
        QStringLiteral("Axis"), container, node ? &node->axis : nullptr, axes, 3, 2, 1));
}

// A true result means the mesh was rebuilt, not that it has faces: a profile of one point gives
// vertices alone, so callers ask meshless() afterwards. Polylines after the first are ignored.
bool NodeLathe::updateMesh()
{
    if (polylines.empty() || segments < 1)
        return false;
    // The mesh object is cleared and refilled in place, so whoever shares it sees the new surface.
    const Facetry::SharedPointer<Facetry::Mesh> target = mesh();
    target->clear();

    const std::vector<Facetry::Vec3> profile = polylines.front().getData();
    const int n = int(profile.size());
    const bool fullTurn = double(degrees) == 360.0;
    // The angle per step in radians: 360 degrees in 16 segments gives 22.5 degrees, about 0.3927.
    const float step = (degrees / float(segments)) / 180.0f * 3.1415927f;
    const Facetry::Vec3 direction(
        axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    // On a full turn the last ring would coincide with the first, so it is left out and the strip
    // wraps round. A sweep of 90 degrees in 3 segments needs both ends: 4 rings at 0, 30, 60 and
    // 90 degrees.
    const int rings = fullTurn ? segments : segments + 1;

    std::vector<Facetry::VertexHandle> handles;
    handles.reserve(std::size_t(rings) * std::size_t(n));
    // Vertices are added ring by ring, so point j of ring i is handles[i * n + j]; the face loop
    // below depends on that layout.
    for (int i = 0; i < rings; ++i) {
        const Facetry::MatrixT<float, 4> rotation
            = Facetry::MatrixUtilsT<float>::rotateAxis3D(direction, step * float(i));
        for (const Facetry::Vec3 &point : profile)
            handles.push_back(target->addVertex(
                Facetry::Vec3(Facetry::MatrixUtilsT<float>::transformPoint3D(rotation, point))));
    }
    // A full turn of one step would join the only ring to itself: quads on two corners each,
    // which no mesh takes. The ring stays, without faces (see meshless()).
    const int strips = fullTurn ? (rings > 1 ? rings : 0) : rings - 1;
    for (int k = 1; k <= strips; ++k) {
        const std::size_t a = std::size_t(k - 1) * std::size_t(n);
        // The remainder matters for the closing strip of a full turn alone: with 16 rings, k 16
        // joins ring 15 to ring 0. On an open sweep k stays below rings.
        const std::size_t b = std::size_t(k % rings) * std::size_t(n);
        // Each strip has n - 1 quads, so a profile of 5 points turned fully in 16 segments gives
        // 80 vertices and 64 faces. An empty or one-point profile skips the loop.
        for (int j = 0; j + 1 < n; ++j) {
            // The corners go along the profile on one ring and back on the next. All quads share
            // this order, which gives neighbouring faces the same winding; reversing it would turn
            // the normals over.
            const Facetry::VertexHandle quad[4]
                = {handles[a + std::size_t(j)], handles[a + std::size_t(j) + 1],
                    handles[b + std::size_t(j) + 1], handles[b + std::size_t(j)]};
            target->addFace(quad, 4);
        }
    }
    // Normals need the finished faces, and subscribers are told last so that they find the mesh
    // and shape complete.
    target->updateNormals(true, true);
    LTTracer::TriangleMesh::update();
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    return true;
}

bool NodeLathe::meshless() const
{
    return polylines.empty() || mesh()->faceCount() == 0;
}

int NodeLathe::storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const
{
    Q_UNUSED(embed)
    PolylinesElement::store(document, element, polylines, *this);
    return 0;
}

int NodeLathe::loadStateSpecific(const QDomElement &element)
{
    PolylinesElement::load(element, polylines, *this, "Lathe");
    // The selection refers to polylines by index, and those indices belong to the lines from
    // before the load, so it is emptied.
    if (LatheDrawer::LatheShared *shared = LatheDrawer::shared(this)) {
        shared->selectedPolylines.clear();
        shared->selectedPoints.clear();
    }
    sendNotification(LTNodes::NodeSubscriber::GeometryRebuilt);
    return 0;
}

// The drawer.

IDrawer *LatheDrawer::create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new LatheDrawer(context, node, graphDrawer);
    // init fetches the shared record; until it has run, draw finds none and falls back to the base
    // drawing.
    drawer->init();
    return drawer;
}

LatheDrawer::LatheDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
    : LTTracer::BaseGeometricDrawer(context, node, graphDrawer)
    , m_lathe(dynamic_cast<NodeLathe *>(node))
{ }

LatheDrawer::~LatheDrawer() = default;

void LatheDrawer::init()
{
    if (!m_lathe)
        return;
    // The record is requested under its own type before the base's init runs, following the same
    // rule as the node's constructor.
    m_shared = DrawerSingleton::instance().getSharedData<LatheShared>(m_lathe);
    LTTracer::BaseGeometricDrawer::init();
    if (LatheShared *data = m_shared.data())
        m_lineDrawer.attach(*data, &m_lathe->polylines);
}

void LatheDrawer::draw(const TransPathRef *ref)
{
    // m_lathe is a raw pointer that is not reset here, so geometricNode() is what tells whether
    // the node still exists.
    LatheShared *data = m_shared.data();
    // A node destroyed under the drawer is forgotten by the base (event 0).
    if (!data || !geometricNode()) {
        LTTracer::BaseGeometricDrawer::draw(ref);
        return;
    }
    // Drawing the mesh is passed in as a callable, which leaves it to the line drawer whether and
    // when the mesh appears among the lines.
    m_lineDrawer.drawWith(*data, ref, [this, ref] { LTTracer::BaseGeometricDrawer::draw(ref); });
}

// "Lathe Tool".

const ToolDescriptor *const LatheObjectTool::m_tools_desc
    = BuiltinTools::table(BuiltinTools::LatheObjectTool);

ITool *LatheObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<LatheObjectTool>(graphs, dispatcher, callback, params);
}

VAZevir::IParameterContainer *LatheObjectTool::generateParams()
{
    auto *container = new VAZevir::ParameterContainer(QStringLiteral("lathe"), QString());
    container->helpItem() = VAZevir::HelpItem(tr("Lathe Tool"), latheHelp());
    return container;
}

int LatheObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = generateParams();
    return lineObjectToolStatus(graphs, NodeLathe::m_descriptor.uuid);
}

// Binds the tool to a lathe node. Every early return leaves latheUid at -1, so lathe() then gives
// null. An empty graph list is covered too, since QList::value(0) yields a null pointer.
LatheObjectTool::LatheObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : topLevelGraph(nullptr)
    , latheUid(-1)
    , dispatcher(dispatcher)
{
    Q_UNUSED(params)
    OVNodeGraph *first = graphs.value(0);
    if (!first)
        return;
    topLevelGraph = first->topLevelGraph();

    NodeLathe *bound = BaseTool<NodeLathe>::ownerNode(first);
    if (!bound && callback) {
        // The host may delete the step right after its redo: the new node is the one lathe
        // that was not there before.
        QList<NodeLathe *> before;
        // Lathes anywhere in the document are listed before and after the step: with A and B
        // before and A, B and C after, C is bound. If the step makes nothing, the lists match and
        // the tool stays unbound.
        topLevelGraph->findNodesWithType(before);
        callback->notifyChange(new LatheObjectUndo(tr("Lathe Object"), first, callback));
        QList<NodeLathe *> after;
        topLevelGraph->findNodesWithType(after);
        for (NodeLathe *candidate : qAsConst(after)) {
            if (!before.contains(candidate)) {
                bound = candidate;
                break;
            }
        }
    }
    if (!bound)
        return;
    latheUid = bound->graphUid();
    if (LatheDrawer::LatheShared *shared = LatheDrawer::shared(bound))
        shared->finished = false;
}

LatheObjectTool::~LatheObjectTool()
{
    if (dispatcher)
        dispatcher->unsubscribe(this);
    // The drawing mode belongs to the node's shared record, which outlives the tool, so it would
    // otherwise still be in force for the next one.
    if (LatheDrawer::LatheShared *shared = LatheDrawer::shared(lathe()))
        shared->lineState.drawingMode = Normal;
}

NodeLathe *LatheObjectTool::lathe() const
{
    return NodeLathe::find(topLevelGraph, latheUid);
}

int LatheObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    NodeLathe *node = lathe();
    if (graphs && node) {
        if (OVNodeGraph *object = node->parentGraph())
            graphs->append(object);
    }
    return 1;
}

// "Edit Line".

ITool *LatheLineEditorTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<LatheLineEditorTool>(graphs, dispatcher, callback, params);
}

int LatheLineEditorTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    Q_UNUSED(graphs)
    Editor::status(out);
    if (out && *out)
        (*out)->helpItem() = VAZevir::HelpItem(tr("Edit Line (Lathe Tool)"), latheHelp());
    return 2;
}

LatheLineEditorTool::LatheLineEditorTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : LineObjectEditTool<NodeLathe, LatheDrawer::LatheShared>(graphs, dispatcher, callback, params)
{ }

int LatheLineEditorTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 1;
}

// "Create Mesh".

ITool *LatheCreateMeshTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<LatheCreateMeshTool>(graphs, dispatcher, callback, params);
}

int LatheCreateMeshTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        auto *container
            = new VAZevir::ParameterContainer(QStringLiteral("Create Lathe Mesh"), QString());
        VAZevir::ParameterList list(QStringLiteral("Lathe Object"), true);
        list.parameters.append(new VAZevir::GroupBoxParameter(
            QStringLiteral("generalBox"), tr("General"), container, 1, false));
        // Without a node the parameters hold their own values, so the panel opens at the defaults
        // and changes nothing until the tool is run.
        NodeLathe::generateParameters(container, &list, nullptr);
        container->paramLists().append(list);
        container->helpItem() = VAZevir::HelpItem(tr("Lathe Tool"), latheHelp());
        *out = container;
    }
    const NodeLathe *node = ownerNode(graphs.value(0));
    const LatheDrawer::LatheShared *shared = LatheDrawer::shared(node);
    // This test also covers a null node: node is dereferenced below on the strength of a shared
    // record having been found for it.
    if (!shared)
        return 0;
    return lineObjectMeshStatus(shared->selectedPolylines.size(), node->polylines.size());
}

// The whole job is done here: settings are copied first, because updateMesh reads them from the
// node, and then the mesh is rebuilt.
LatheCreateMeshTool::LatheCreateMeshTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : BaseTool<NodeLathe>(graphs, dispatcher, callback)
{
    // A lathe without a profile keeps its settings and its mesh.
    if (!target || target->polylines.empty())
        return;
    if (params) {
        // The parameter is looked up first so that a missing one leaves the node's value alone
        // instead of overwriting it with whatever the getter returns.
        if (params->getParamByName(QStringLiteral("degrees")))
            target->degrees = params->getFloatParam(QStringLiteral("degrees"), 0);
        if (params->getParamByName(QStringLiteral("segments")))
            target->segments = params->getIntParam(QStringLiteral("segments"), 0);
        if (const VAZevir::ListItem *item = params->getListParam(QStringLiteral("axis")))
            target->axis = item->id;
    }
    target->updateMesh();
    // One segment at 360 degrees ends up here with a single ring, while one segment at 359 degrees
    // has two rings and gets its faces.
    if (callback && target->meshless())
        callback->showStatusMessage(tr("The lathe made no faces: a full turn needs at least 2 "
                                       "segments and the profile at least 2 points."));
}

int LatheCreateMeshTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    return BaseTool<NodeLathe>::activeStatus(graphs, closing);
}

// "Lathe Object".

LatheObjectUndo::LatheObjectUndo(const QString &text, OVNodeGraph *graph, IToolCallback *callback)
    : QUndoCommand(text)
    , object(graph ? graph->topLevelGraph() : nullptr, callback)
{ }

LatheObjectUndo::~LatheObjectUndo() = default;

NodeLathe *LatheObjectUndo::lathe() const
{
    return dynamic_cast<NodeLathe *>(object.primitive());
}

void LatheObjectUndo::redo()
{
    // Qt's undo stack drops a command marked obsolete, so a failed creation leaves no empty step
    // behind. The command can be deleted at that moment, which is why LatheObjectTool keeps no
    // pointer to it.
    if (!object.redo(QStringLiteral("Lathe"), NodeLathe::m_descriptor.uuid))
        setObsolete(true);
}

void LatheObjectUndo::undo()
{
    object.undo();
}

} // namespace LTOVNodes
