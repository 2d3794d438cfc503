/*
 * Turns manipulator events into writes of the camera's parameters. A start event stores the
 * camera's state, each update computes new values from that stored state, and the end event packs
 * the start and end states into an undo step. Nothing accumulates from one update to the next, and
 * Escape can write the start state back. The handles hold pointers into the camera's tool frame
 * and so follow it, except during a scale drag, when their centre stands still.
 */
#include "cameratool.h"

#include "cameratoolundo.h"
#include "nodecamera.h"

#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_nodetypes.h"
#include "lton_oglcontext.h"

#include "ltu_params.h"
#include "ltu_quaternion.h"

#include <QtGlobal>

#include <cmath>

namespace LTTracer {

namespace {

// The handles' centre offsets point straight into the camera's tool frame, three floats, so that
// they follow the frame as the camera moves.
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");

// The result is a view of the caller's array, not a copy: it shows later changes and is valid only
// while the array lives.
const VAZevir::Vector *asVector(const float *values)
{
    return reinterpret_cast<const VAZevir::Vector *>(values);
}

// Null when the cast fails, so a parameter of another type counts as absent to the callers.
VAZevir::NumGroupParameter<float> *floatParameter(NodeCamera *camera, const char *name)
{
    return dynamic_cast<VAZevir::NumGroupParameter<float> *>(
        camera->paramContainer()->getParamByName(QLatin1String(name)));
}

const VAZevir::NumGroupParameter<float> *floatParameter(const NodeCamera *camera, const char *name)
{
    return dynamic_cast<const VAZevir::NumGroupParameter<float> *>(
        camera->paramContainer()->getParamByName(QLatin1String(name)));
}

// Writes three values at once with notification; true when the parameter took a change.
bool writeTriple(NodeCamera *camera, const char *name, const float *values)
{
    VAZevir::NumGroupParameter<float> *p = floatParameter(camera, name);
    return p && p->setValues(values, 3, false) > 0;
}

bool writeViewAngle(NodeCamera *camera, float angle)
{
    VAZevir::NumGroupParameter<float> *p = floatParameter(camera, "viewAngle");
    return p && p->setValue(angle, 0, false) > 0;
}

void readTriple(const NodeCamera *camera, const char *name, float *out)
{
    if (const VAZevir::NumGroupParameter<float> *p = floatParameter(camera, name))
        p->getValues(out, 3);
}

} // namespace

LTOVNodes::ITool *CameraTool::create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
{
    if (graphs.isEmpty()) {
        qWarning("CameraTool tool creation failed: nodegraph is not specified");
        return nullptr;
    }
    // A first graph without a camera still gives a tool: its camera stays null and its drag events
    // answer false.
    return new CameraTool(graphs, dispatcher, callback, params);
}

int CameraTool::status(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    if (params)
        *params = nullptr;
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    auto *camera = dynamic_cast<NodeCamera *>(
        graphs.first()->findFirstNode(LTOVNodes::NodeTypes::camera(), false));
    if (!camera)
        return 0;
    if (params)
        *params = camera->cameraToolParams();
    return 2;
}

CameraTool::State CameraTool::readState(const NodeCamera *camera)
{
    State state;
    readTriple(camera, "position", state.position.data());
    readTriple(camera, "looksAt", state.looksAt.data());
    readTriple(camera, "upDirection", state.upDirection.data());
    const VAZevir::NumGroupParameter<float> *angle = floatParameter(camera, "viewAngle");
    state.viewAngle = angle ? angle->value(0) : 0.0f;
    return state;
}

void CameraTool::applyState(NodeCamera *camera, const State &state)
{
    writeTriple(camera, "position", state.position.data());
    writeTriple(camera, "looksAt", state.looksAt.data());
    writeTriple(camera, "upDirection", state.upDirection.data());
    writeViewAngle(camera, state.viewAngle);
}

CameraTool::CameraTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : graph(graphs.isEmpty() ? nullptr : graphs.first())
    , dispatcher(dispatcher)
    , callback(callback)
    , camera(nullptr)
    , dragging(false)
    , scaleMode(0)
    , frozenCentre(0.0f, 0.0f, 0.0f)
{
    Q_UNUSED(params)
    if (graph) {
        camera = dynamic_cast<NodeCamera *>(
            graph->findFirstNode(LTOVNodes::NodeTypes::camera(), false));
    }
    if (camera) {
        camera->setActiveTool(this);
        // The frame is taken by reference because the handles below keep addresses inside it; a
        // local copy would leave them dangling after the constructor.
        const VAZevir::ComposedTransform &frame = camera->toolFrame();
        srmState.scale.offset = asVector(frame.translation);
        srmState.scale.rotation = asVector(frame.rotation);
        // Only the y (distance) and z (view angle) axis handles.
        srmState.scale.elementMask = 6;
        srmState.rotate.offset = asVector(frame.translation);
        srmState.move.offset = asVector(frame.translation);
    }
    if (dispatcher) {
        dispatcher->subscribe(this,
            LTOVNodes::IEventDispatcher::CommonEvents | LTOVNodes::IEventDispatcher::ScaleEvents
                | LTOVNodes::IEventDispatcher::RotateEvents
                | LTOVNodes::IEventDispatcher::MoveEvents);
    }
    // The camera answers with event 10, so the next path update refreshes the tool frame.
    if (camera) {
        camera->paramChanged(
            camera->cameraToolParams()->getParamByName(QStringLiteral("adjustmentMode")));
    }
}

// The camera and the dispatcher are both called here, so they must still exist when the tool is
// destroyed.
CameraTool::~CameraTool()
{
    if (camera)
        camera->setActiveTool(nullptr);
    if (dispatcher)
        dispatcher->unsubscribe(this);
}

QFlags<LTOVNodes::IEventSubscriber::SrmFlag> CameraTool::srmToolsSupported() const
{
    return SrmScale | SrmRotate | SrmMove;
}

int CameraTool::activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs) {
        graphs->clear();
        graphs->append(graph);
    }
    return 1;
}

VAZevir::IParameterContainer *CameraTool::contextMenuParams() const
{
    return camera ? camera->cameraToolParams() : nullptr;
}

// Needs a camera, which the event handlers test for before calling. It must run before any step,
// since the steps read startState.
void CameraTool::startDrag()
{
    dragging = true;
    startState = readState(camera);
}

void CameraTool::releaseScaleCentre()
{
    if (camera)
        srmState.scale.offset = asVector(camera->toolFrame().translation);
}

void CameraTool::endDrag(const QString &text)
{
    dragging = false;
    // The end values come from the camera, not from the last computed step, so that the undo step
    // holds what the parameters actually took.
    const State endState = readState(camera);
    auto *step = new CameraToolUndo(text, camera, startState, endState);
    if (callback)
        callback->notifyChange(step);
    else
        delete step;
}

bool CameraTool::commonEvent(LTOVNodes::CommonEvent event,
    const LTOVNodes::EventContext &eventContext, const LTOVNodes::OglContext *oglContext)
{
    Q_UNUSED(eventContext)
    if (event != LTOVNodes::EscapeKey || !dragging)
        return false;
    // Cleared before the write, so code reached by the parameter notifications already sees
    // isDragging() false. A later end event for the same drag then answers false and adds no undo
    // step.
    dragging = false;
    applyState(camera, startState);
    // This matters for a scale drag; after a rotate or move drag the pointer is already at the
    // frame.
    releaseScaleCentre();
    if (oglContext && oglContext->srmDrawer)
        oglContext->srmDrawer->endDragEvent();
    return true;
}

bool CameraTool::scaleEvent(LTOVNodes::ScaleEvent event, const VAZevir::Point &scale)
{
    if (!camera)
        return false;
    switch (event) {
    case LTOVNodes::ScaleStart: {
        startDrag();
        scaleMode = 0;
        const float *t = camera->toolFrame().translation;
        frozenCentre = VAZevir::Vector(t[0], t[1], t[2]);
        // The handles now read the copy just taken, so a distance step that moves the camera does
        // not shift the centre of the drag that drives it.
        srmState.scale.offset = &frozenCentre;
        return true;
    }
    case LTOVNodes::ScaleUpdate:
        return dragging && scaleStep(scale);
    case LTOVNodes::ScaleEnd:
        if (!dragging)
            return false;
        releaseScaleCentre();
        endDrag(scaleMode == 2 ? tr("Change View Distance") : tr("Change View Angle"));
        return true;
    default:
        return false;
    }
}

bool CameraTool::rotateEvent(
    LTOVNodes::RotateEvent event, const VAZevir::Vector &axis, float degrees)
{
    if (!camera)
        return false;
    switch (event) {
    case LTOVNodes::RotateStart:
        startDrag();
        return true;
    case LTOVNodes::RotateUpdate:
        return dragging && rotateStep(axis, degrees);
    case LTOVNodes::RotateEnd:
        if (!dragging)
            return false;
        endDrag(tr("Rotate Camera"));
        return true;
    default:
        return false;
    }
}

bool CameraTool::moveEvent(LTOVNodes::MoveEvent event, const VAZevir::Vector &delta)
{
    if (!camera)
        return false;
    switch (event) {
    case LTOVNodes::MoveStart:
        startDrag();
        return true;
    case LTOVNodes::MoveUpdate:
        return dragging && moveStep(delta);
    case LTOVNodes::MoveEnd:
        if (!dragging)
            return false;
        endDrag(tr("Move Camera"));
        return true;
    default:
        return false;
    }
}

bool CameraTool::scaleStep(const VAZevir::Point &scale)
{
    // The first step fixes the kind for the rest of the drag by which factor is further from 1, so
    // a wobble on the other axis cannot switch it. Factors of 1.1 for y and 1.3 for z are off by
    // 0.1 and 0.3 and give the view angle; a tie gives the view distance.
    if (scaleMode == 0) {
        const float dy = std::fabs(scale.y() - 1.0f);
        const float dz = std::fabs(scale.z() - 1.0f);
        scaleMode = dz > dy ? 1 : 2;
    }
    // The factor applies to the start angle: from 40, updates of 1.1 and 1.2 write 44 and then 48,
    // not 52.8.
    if (scaleMode == 1)
        return writeViewAngle(camera, startState.viewAngle * scale.z());

    // A factor of zero or below has no distance (its root is undefined or a division by zero):
    // the step changes nothing.
    if (!(scale.y() > 0.0f))
        return false;
    // The distance changes with the root of the factor. With the position at (0, 0, 0), the target
    // at (0, 10, 0) and a factor of 4, the root is 2: in CameraPosition mode the camera moves to
    // (0, 5, 0), half as far away; in the other modes the target moves to (0, 20, 0), twice as
    // far.
    const float root = std::sqrt(scale.y());
    const VAZevir::Point &from = startState.position;
    const VAZevir::Point &to = startState.looksAt;
    if (camera->adjustmentMode() == NodeCamera::CameraPosition) {
        const VAZevir::Point position = to + (from - to) / root;
        return writeTriple(camera, "position", position.data());
    }
    const VAZevir::Point looksAt = from + (to - from) * root;
    return writeTriple(camera, "looksAt", looksAt.data());
}

bool CameraTool::rotateStep(const VAZevir::Vector &axis, float degrees)
{
    const float length = axis.magnitude();
    // A zero axis has no direction and would divide by zero below; the negated test also rejects a
    // NaN length.
    if (!(length > 0.0f))
        return false;
    const VAZevir::Quaternion turn(axis * (1.0f / length), degrees * 0.017453292f);
    const VAZevir::Point d = startState.looksAt - startState.position;
    const VAZevir::Vector v = turn.rotatedVector(VAZevir::Vector(d.x(), d.y(), d.z()));

    bool changed;
    // In CameraTarget mode the camera circles the fixed target; in the other modes the target
    // circles the fixed position. The turn keeps the length of the view vector, so the distance
    // stays the same.
    if (camera->adjustmentMode() == NodeCamera::CameraTarget) {
        const VAZevir::Point position = startState.looksAt - v;
        changed = writeTriple(camera, "position", position.data());
    } else {
        const VAZevir::Point looksAt = startState.position + v;
        changed = writeTriple(camera, "looksAt", looksAt.data());
    }
    const VAZevir::Vector up = turn.rotatedVector(startState.upDirection);
    // The write stands left of the || so that it always runs; with changed first, a true value
    // would skip it and leave the up direction unturned.
    changed = writeTriple(camera, "upDirection", up.data()) || changed;
    return changed;
}

bool CameraTool::moveStep(const VAZevir::Vector &delta)
{
    const int mode = camera->adjustmentMode();
    bool changed = false;
    // CameraPosition shifts only the position and CameraTarget only the target. Any other mode
    // shifts both by the same offset, which keeps the view direction and distance.
    if (mode != NodeCamera::CameraTarget) {
        const VAZevir::Point position = startState.position + delta;
        changed = writeTriple(camera, "position", position.data()) || changed;
    }
    if (mode != NodeCamera::CameraPosition) {
        const VAZevir::Point looksAt = startState.looksAt + delta;
        changed = writeTriple(camera, "looksAt", looksAt.data()) || changed;
    }
    return changed;
}

} // namespace LTTracer
