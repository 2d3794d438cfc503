/*
 * Binds one transform node per selected object graph and keeps the manipulator state and the panel
 * pages in step with them. The constructor picks the nodes, takes the reference space from the
 * first one, then computes the box, the centre and the page values in that order, as each builds
 * on the one before. Only then does it start to listen to the dispatcher and the parameter
 * containers. Graph notifications drop nodes that go away and pass the listening on to the next
 * one. The start and end values of an edit are flat point lists whose layout depends on the
 * action.
 */
#include "objecttransformtool.h"

#include "nodetransform.h"
#include "objecttransformundo.h"

#include "lton_geometricnode.h"
#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "lton_transformpath.h"

#include "ltn_terminal.h"

#include "ltu_params.h"

#include <QUuid>

#include <cmath>

namespace LTTracer {

namespace {

// The handles' centres and frame point straight at the tool's centre and the node's angles.
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");
static_assert(sizeof(VAZevir::Point) == 3 * sizeof(float), "a Point must be three floats");

const QUuid &transformType()
{
    // Built from the text on the first call and shared by the later ones.
    static const QUuid type(QStringLiteral("e6c96b40-8b7d-47d2-8213-6831dd0ab941"));
    return type;
}

const QUuid &pointLightType()
{
    static const QUuid type(QStringLiteral("06963e7c-6981-4c73-943b-8c4aaafb6ea3"));
    return type;
}

// Null when there is no container or it has no parameter of that name. The cast converts the
// Parameter object itself to the group pointer; it is not a downcast of the pointer p.
VAZevir::NumGroupParameter<float> *floatGroup(
    VAZevir::IParameterContainer *params, const char *name)
{
    VAZevir::Parameter *p = params ? params->getParamByName(QLatin1String(name)) : nullptr;
    return p ? static_cast<VAZevir::NumGroupParameter<float> *>(*p) : nullptr;
}

VAZevir::Point position(const NodeTransform *node)
{
    return VAZevir::Point(node->composedTransform().translation);
}

VAZevir::Point rotation(const NodeTransform *node)
{
    return VAZevir::Point(node->composedTransform().rotation);
}

VAZevir::Point scaleOf(const NodeTransform *node)
{
    return VAZevir::Point(node->composedTransform().scale);
}

// The pages of the panel container, in list order (list index = tool mode - 1).
struct PanelPage
{
    const char *list;
    // The name of the group box that heads the page; label is its visible text, translated when
    // status builds the panel.
    const char *box;
    const char *label;
    // The name looked up in the transform node's container; the constructor later finds the cloned
    // parameter by the same name.
    const char *parameter;
};

// This order differs from the Page enum: scale is list 0 here but page 2 there. That does no harm
// because the bindings go by parameter name, not by index. The translation context must stay the
// class name, or tr() in status will not find the labels.
const PanelPage panelPages[4] = {
    {"Scale", "scaleBox", QT_TRANSLATE_NOOP("LTTracer::ObjectTransformTool", "Scale"), "scale"},
    {"Rotate", "rotateBox", QT_TRANSLATE_NOOP("LTTracer::ObjectTransformTool", "Rotate"),
        "rotation"},
    {"Move", "moveBox", QT_TRANSLATE_NOOP("LTTracer::ObjectTransformTool", "Move"), "position"},
    {"Pivot", "pivotBox", QT_TRANSLATE_NOOP("LTTracer::ObjectTransformTool", "Pivot Move"),
        "pivot"},
};

// The parameter names of the bindings, in Page order.
const char *const pageNames[4] = {"position", "rotation", "scale", "pivot"};

} // namespace

// --- Creation and binding ------------------------------------------------------------------------

LTOVNodes::ITool *ObjectTransformTool::create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *container)
{
    return new ObjectTransformTool(graphs, dispatcher, callback, container);
}

int ObjectTransformTool::status(const QList<const LTOVNodes::OVNodeGraph *> &graphs,
    VAZevir::IParameterContainer **containerOut)
{
    if (containerOut)
        *containerOut = nullptr;
    NodeTransform *found = nullptr;
    for (const LTOVNodes::OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        // A failed cast leaves found null, so the search goes on with the next graph.
        found = dynamic_cast<NodeTransform *>(graph->findFirstNode(transformType(), false));
        if (found)
            break;
    }
    if (!found)
        return 0;
    if (containerOut) {
        auto *panel
            = new VAZevir::ParameterContainer(QStringLiteral("SRMObjectTransParams"), QString());
        for (const PanelPage &page : panelPages) {
            VAZevir::ParameterList list(QLatin1String(page.list), false);
            list.parameters.append(new VAZevir::GroupBoxParameter(
                QLatin1String(page.box), tr(page.label), panel, 1, false));
            // When the node has no such parameter, the page keeps just its group box and the
            // constructor's lookup leaves that binding null.
            if (const VAZevir::NumGroupParameter<float> *source
                = floatGroup(found->paramContainer(), page.parameter)) {
                list.parameters.append(source->clone(panel, nullptr, true));
            }
            panel->paramLists().append(list);
        }
        *containerOut = panel;
    }
    return 2;
}

ObjectTransformTool::ObjectTransformTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : graphs(graphs)
    , dispatcher(dispatcher)
    , callback(callback)
    , container(container)
    , srmCenter(0.0f, 0.0f, 0.0f)
    , updating(false)
    , mousePoint(0.0f, 0.0f, 0.0f)
    , mousePointAtDragStart(0.0f, 0.0f, 0.0f)
    , listenedNode(nullptr)
    , lightOnly(false)
    , dragging(false)
    , dragAction(LTOVNodes::IOglElement::Move)
    , dragPivot(false)
    , dragStartCentroid(0.0f, 0.0f, 0.0f)
    , dragStartPlanePoint(0.0f, 0.0f, 0.0f)
    , dragStartSnapPoint(0.0f, 0.0f, 0.0f)
    , snapTargets {nullptr, nullptr, nullptr}
    , pathList(nullptr)
    , snapTargetsRebuild(0)
{
    dragStartRay
        = VAZevir::Ray(VAZevir::Point(0.0f, 0.0f, 0.0f), VAZevir::Vector(0.0f, 0.0f, 0.0f));
    lastRay = dragStartRay;

    for (LTOVNodes::OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        // Taken from the first graph that yields a list, whether or not that graph has a transform
        // node.
        if (!pathList)
            pathList = graph->transPathList();
        QList<LTNodes::Node *> found;
        graph->findNode(transformType().toString(), &found, false);
        NodeTransform *best = nullptr;
        int bestLevel = 0;
        for (LTNodes::Node *node : qAsConst(found)) {
            auto *transform = dynamic_cast<NodeTransform *>(node);
            if (!transform)
                continue;
            const int level = transform->getLevel(true);
            // The strict comparison keeps the earlier node on a tie: levels 1, 3, 3 pick the
            // second node.
            if (!best || level > bestLevel) {
                best = transform;
                bestLevel = level;
            }
        }
        if (best) {
            // Both lists grow together, so index i means the same object in each. Graphs without a
            // transform node add nothing, so these indexes need not match those of graphs.
            transforms.append(best);
            transformGraphs.append(graph);
        }
    }

    // A group whose "in" holds nothing has no node at connection 0.
    for (NodeTransform *node : qAsConst(transforms)) {
        // One point light among the bound nodes is enough to restrict the whole selection.
        if (lightOnly)
            break;
        const LTNodes::Terminal *in = node->geometryTerminal();
        if (in && in->numConnections() > 0
            && LTOVNodes::NodeTypes::isOfType(in->connectedToHost(0), pointLightType()))
            lightOnly = true;
    }

    // An object without paths keeps the identity: its values are world values.
    if (!transforms.isEmpty() && !transforms.first()->transPathRefs().isEmpty()) {
        // The transform is copied from the first path of the first node; a null one also leaves
        // the identity in place.
        if (const VAZevir::AffineTransform *own
            = transforms.first()->transPathRefs().first().ownTransform)
            referenceTransform = *own;
    }

    if (container) {
        for (int page = 0; page < 4; ++page)
            pages[page].param = floatGroup(container, pageNames[page]);
    }

    // The three handles hold a pointer to srmCenter, not its value, so a new centre shows up in
    // them without another assignment. This relies on the tool staying at one address, which its
    // deleted copy operations help to keep.
    const auto *centre = reinterpret_cast<const VAZevir::Vector *>(srmCenter.data());
    srmState.scale.offset = centre;
    srmState.rotate.offset = centre;
    srmState.move.offset = centre;
    srmState.transform = &referenceTransform;
    pointScaleHandles();

    // The centre may be the centroid of the box, and with several nodes the pages show the centre,
    // so these three calls cannot change places.
    recalcBoundingBox();
    recalcSrmCenter();
    updateSrmState();

    if (dispatcher)
        dispatcher->subscribe(this, LTOVNodes::IEventDispatcher::CommonEvents);
    // Added after the pages were first filled, so that filling does not come back through this
    // callback.
    if (container) {
        container->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<ObjectTransformTool>, this});
    }
    listenToFirstNode();
}

ObjectTransformTool::~ObjectTransformTool()
{
    if (dispatcher)
        dispatcher->unsubscribe(this);
    // Highlights of a drag that never ended; nothing is read when there are none.
    if (snapTargets[0] || snapTargets[1] || snapTargets[2])
        clearSnapTargets();
    if (container)
        container->removeFromParamCallbacks(this);
    // listenedNode is cleared when its node is removed or destroyed, so a pointer still set here
    // belongs to a bound node.
    if (listenedNode)
        listenedNode->paramContainer()->removeFromParamCallbacks(this);
}

void ObjectTransformTool::listenToFirstNode()
{
    NodeTransform *first = transforms.isEmpty() ? nullptr : transforms.first();
    // Without this exit, a second call for the same node would add the callback to its container
    // twice.
    if (first == listenedNode)
        return;
    if (listenedNode)
        listenedNode->paramContainer()->removeFromParamCallbacks(this);
    listenedNode = first;
    if (listenedNode) {
        listenedNode->paramContainer()->paramCallbacks().append(
            VAZevir::ParameterCallback {&VAZevir::paramChangeCallback<ObjectTransformTool>, this});
    }
}

void ObjectTransformTool::pointScaleHandles()
{
    // With one node the scale handles take their frame from the node's own angles, by pointer, so
    // they turn with it. With none or several there is no common frame and the pointer is null. It
    // points into the node, so this must run again whenever the set of bound nodes changes.
    srmState.scale.rotation = transforms.size() == 1 ? reinterpret_cast<const VAZevir::Vector *>(
                                  transforms.first()->composedTransform().rotation)
                                                     : nullptr;
}

void ObjectTransformTool::nodeGraphNotification(
    LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    if (event != LTNodes::NodeSubscriber::NodeRemoved
        && event != LTNodes::NodeSubscriber::ParentGraphChanged
        && event != LTNodes::NodeSubscriber::NodeDestroyed)
        return;
    for (int i = 0; i < transforms.size(); ++i) {
        // The cast to the base class makes both sides the same pointer type, so the addresses
        // compare correctly.
        if (static_cast<LTNodes::Node *>(transforms.at(i)) != node)
            continue;
        // The node still exists while it is being removed or moved: stop listening to it.
        if (transforms.at(i) == listenedNode) {
            // A destroyed node's container must not be touched any more, so in that case the
            // pointer is only forgotten.
            if (event != LTNodes::NodeSubscriber::NodeDestroyed)
                listenedNode->paramContainer()->removeFromParamCallbacks(this);
            listenedNode = nullptr;
        }
        // Both lists lose the same index, which keeps them parallel.
        transforms.removeAt(i);
        transformGraphs.removeAt(i);
        break;
    }
    // With no node left there is nothing a drag could still change.
    if (transforms.isEmpty())
        dragging = false;
    // Has to follow the removal, so that the new first node is the one listened to. Going from two
    // nodes to one also gives the scale handles the angles of the node that remains.
    listenToFirstNode();
    pointScaleHandles();
}

QFlags<LTOVNodes::IEventSubscriber::SrmFlag> ObjectTransformTool::srmToolsSupported() const
{
    if (lightOnly)
        return SrmRotate | SrmMove;
    return SrmScale | SrmRotate | SrmMove;
}

bool ObjectTransformTool::worldTransSupported() const
{
    const LTOVNodes::ToolMode mode = toolMode();
    return mode == LTOVNodes::MoveMode || mode == LTOVNodes::PivotMode;
}

int ObjectTransformTool::activeStatus(
    QList<LTOVNodes::OVNodeGraph *> *graphsOut, bool closing) const
{
    Q_UNUSED(closing)
    if (graphsOut)
        *graphsOut = graphs;
    // The graphs handed out are those given at construction, including ones whose node has since
    // gone; only the return value follows the bound nodes.
    return transforms.isEmpty() ? 0 : 1;
}

// --- Host state
// ------------------------------------------------------------------------------------

LTOVNodes::ToolMode ObjectTransformTool::toolMode() const
{
    // Without a dispatcher the tool falls back to fixed answers: select mode here, the selection
    // centre and reference space in the two methods below.
    return dispatcher ? dispatcher->toolMode() : LTOVNodes::SelectMode;
}

LTOVNodes::TransformCenter ObjectTransformTool::transformCenter() const
{
    return dispatcher ? dispatcher->transformCenter() : LTOVNodes::SelectionCenter;
}

bool ObjectTransformTool::worldSpace() const
{
    return dispatcher && dispatcher->worldSpaceTrans();
}

// --- Pages
// -----------------------------------------------------------------------------------------

VAZevir::NumGroupParameter<float> *ObjectTransformTool::pageParameter(Page page) const
{
    return pages[page].param;
}

const VAZevir::Point &ObjectTransformTool::pageLastValues(Page page) const
{
    return pages[page].lastValues;
}

VAZevir::Point ObjectTransformTool::pageValues(Page page) const
{
    const PanelBinding &binding = pages[page];
    if (!binding.param)
        return binding.lastValues;
    // Starting from zero gives every component a defined value, whatever getValues fills in.
    VAZevir::Point values(0.0f, 0.0f, 0.0f);
    binding.param->getValues(values.data(), 3);
    return values;
}

bool ObjectTransformTool::writePage(Page page, const VAZevir::Point &values)
{
    if (!pages[page].param)
        return false;
    // True only when setValues reports a positive result; an unbound page answers false.
    return pages[page].param->setValues(values.data(), 3, false) > 0;
}

void ObjectTransformTool::takePageValues(Page page)
{
    if (pages[page].param)
        pages[page].lastValues = pageValues(page);
}

// --- Box, centre and panel ----------------------------------------------------------------------

void ObjectTransformTool::recalcBoundingBox()
{
    // The boxes are brought up to date first, since the loop below reads them from the nodes.
    if (dispatcher)
        dispatcher->updateBoxes();
    srmState.box.reset();
    for (int i = 0; i < transforms.size(); ++i) {
        // Graphs without the active visibility flag add nothing, so hidden objects do not shift
        // the centre. With all of them hidden the box stays as reset leaves it.
        const LTOVNodes::OVNodeGraph *graph = transformGraphs.at(i);
        if (graph && graph->visibilityFlags().testFlag(LTOVNodes::VisibilityActive))
            srmState.box += transforms.at(i)->worldBox();
    }
}

void ObjectTransformTool::recalcSrmCenter()
{
    // Pivot mode overrides the host's choice of centre.
    const LTOVNodes::TransformCenter mode
        = toolMode() == LTOVNodes::PivotMode ? LTOVNodes::PivotCenter : transformCenter();
    switch (mode) {
    case LTOVNodes::OriginCenter:
        // The world origin is converted because srmCenter is kept in reference space. With a
        // reference transform that only shifts by (10, 0, 0), the result is (-10, 0, 0).
        srmCenter = toReferenceSpace(VAZevir::Point(0.0f, 0.0f, 0.0f));
        break;
    case LTOVNodes::SelectionCenter:
        srmCenter = toReferenceSpace(srmState.box.centroid());
        break;
    case LTOVNodes::PivotCenter:
        // Despite its name, worldPivot gives a reference-space point, so it is stored as it is;
        // updateSrmState converts it when world values are wanted. Several nodes share no pivot,
        // so the box centre stands in.
        if (transforms.size() == 1)
            srmCenter = transforms.first()->worldPivot();
        else
            srmCenter = toReferenceSpace(srmState.box.centroid());
        break;
    default:
        // The mouse point is already in reference space and needs no conversion.
        srmCenter = mousePoint;
        break;
    }
}

void ObjectTransformTool::updateSrmState()
{
    // The old value is put back at the end, so a call made during another update does not clear
    // the flag too early.
    const bool wasUpdating = updating;
    updating = true;
    const bool world = worldSpace();
    if (transforms.size() == 1) {
        const NodeTransform *node = transforms.first();
        // Rotation and scale are shown as the node's own values in both spaces; the space setting
        // affects just position and pivot.
        writePage(RotationPage, rotation(node));
        writePage(ScalePage, scaleOf(node));
        if (world) {
            // If the reference transform only shifts by (10, 0, 0), a position of (1, 2, 3)
            // appears as (11, 2, 3).
            writePage(PositionPage, toWorldSpace(position(node)));
            writePage(PivotPage, toWorldSpace(node->worldPivot()));
        } else {
            writePage(PositionPage, position(node));
            writePage(PivotPage, node->pivot());
        }
    } else if (transforms.size() > 1) {
        // Several nodes have no common rotation or scale, so those two pages are left as they are,
        // while position and pivot both show the transform centre.
        const VAZevir::Point centre = world ? toWorldSpace(srmCenter) : srmCenter;
        writePage(PositionPage, centre);
        writePage(PivotPage, centre);
    }
    // The values are read back from the parameters, so lastValues holds what each one kept, even
    // if that differs from what was written.
    for (int page = 0; page < 4; ++page)
        takePageValues(Page(page));
    updating = wasUpdating;
}

// --- Start and end values ------------------------------------------------------------------------

void ObjectTransformTool::storeStartState(int action, bool pivot)
{
    // The layout per node is one point for a move, two for a scale and three for a rotation. With
    // two nodes a rotation stores six points, and the second node's position is at 3 * 1 + 1 = 4.
    // A pivot move stores a single point for the whole selection.
    startState.clear();
    switch (action) {
    case LTOVNodes::IOglElement::Move:
        if (!pivot) {
            for (const NodeTransform *node : qAsConst(transforms))
                startState.append(position(node));
        } else if (transforms.size() == 1) {
            startState.append(transforms.first()->pivot());
        } else if (transforms.size() > 1) {
            // The transform centre, which the pivot page shows. Read from the centre itself:
            // when a typed pivot value starts the edit the page already holds the new value,
            // and the delta would be applied twice.
            startState.append(srmCenter);
        }
        break;
    case LTOVNodes::IOglElement::Scale:
        // The position belongs to a scale as well, because scaling about a centre away from the
        // node also shifts the node.
        for (const NodeTransform *node : qAsConst(transforms)) {
            startState.append(scaleOf(node));
            startState.append(position(node));
        }
        break;
    case LTOVNodes::IOglElement::Rotate:
        for (const NodeTransform *node : qAsConst(transforms)) {
            startState.append(rotation(node));
            startState.append(position(node));
            startState.append(node->pivot());
        }
        break;
    default:
        break;
    }
}

// Appends without clearing, so the caller decides what the list starts with. The order matches
// storeStartState, except that a pivot move of several nodes adds nothing here, although its start
// state holds the centre.
void ObjectTransformTool::storeEndState(QList<VAZevir::Point> &list, int action, bool pivot)
{
    switch (action) {
    case LTOVNodes::IOglElement::Move:
        if (!pivot) {
            for (const NodeTransform *node : qAsConst(transforms))
                list.append(position(node));
        } else if (transforms.size() == 1) {
            list.append(transforms.first()->pivot());
        }
        break;
    case LTOVNodes::IOglElement::Scale:
        for (const NodeTransform *node : qAsConst(transforms)) {
            list.append(scaleOf(node));
            list.append(position(node));
        }
        break;
    case LTOVNodes::IOglElement::Rotate:
        for (int i = 0; i < transforms.size(); ++i) {
            NodeTransform *node = transforms.at(i);
            // The pivot follows the turn of the world pivot, not the shift of the position.
            if (3 * i + 1 < startState.size())
                node->endRotation(VAZevir::Vector(startState.at(3 * i + 1), position(node)));
            list.append(rotation(node));
            list.append(position(node));
            list.append(node->pivot());
        }
        break;
    default:
        break;
    }
}

} // namespace LTTracer
