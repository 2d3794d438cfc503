// The viewport events of the object transform tool (drags, clicks, the context menu, page and
// space switches) and the typed values of its panel pages.

#include "objecttransformtool.h"

#include "nodetransform.h"
#include "objecttransformundo.h"

#include "lton_manipulatordrawer.h"
#include "lton_nodegraph.h"
#include "lton_oglcontext.h"
#include "lton_oglelement.h"
#include "lton_transformpath.h"

#include "ltu_params.h"

#include <cmath>

namespace LTTracer {

namespace {

// Snapping to objects is asked for when snapping is on, in the six flat views only.
const int FirstThreeDimensionalView = 6;

// Pi divided by 180. rotate takes radians while the rotation page is typed in degrees, so a typed
// change of 90 becomes about 1.5708.
const float RadiansPerDegree = 0.017453292f;

// The axis (0, 1, 2) whose change is the largest; ties go to the later axis.
int largestAxis(const float *change)
{
    // Both tests are strict, so (3, 1, 3) fails here and in the next one and gives 2, while (2, 2,
    // 1) gives 1. Three equal changes, such as all zeros, also give 2.
    if (change[0] > change[1] && change[0] > change[2])
        return 0;
    if (change[1] > change[2])
        return 1;
    return 2;
}

// Raises the tool's updating flag for a scope and puts back what it was, so that the tool's own
// writes do not come back to it as typed values.
class UpdatingGuard
{
public:
    explicit UpdatingGuard(bool &flag)
        : flag(flag)
        , previous(flag)
    {
        // The parameter refers to the same bool as the member, so this raises the tool's own flag
        // after its old value has been saved.
        flag = true;
    }
    // Putting the saved value back, instead of writing false, keeps the flag up when a guard ends
    // inside the scope of another one.
    ~UpdatingGuard() { flag = previous; }
    UpdatingGuard(const UpdatingGuard &) = delete;
    UpdatingGuard &operator=(const UpdatingGuard &) = delete;

private:
    bool &flag;
    bool previous;
};

} // namespace

// Returns true for events the tool has used up. Page, centre and space switches do their work and
// still return false.
bool ObjectTransformTool::commonEvent(LTOVNodes::CommonEvent event,
    const LTOVNodes::EventContext &eventContext, const LTOVNodes::OglContext *oglContext)
{
    // Nothing bound any more: the host removes the tool; until then it stays out of the way.
    if (transforms.isEmpty())
        return false;
    const LTOVNodes::IOglElement *element = oglContext ? oglContext->activeElement : nullptr;
    // Without an active element the action falls back to Move, so a drag that starts on no handle
    // moves the objects, or the pivot where the tool mode asks for it.
    const int action = element ? int(element->action()) : int(LTOVNodes::IOglElement::Move);
    const LTOVNodes::ToolMode mode = toolMode();

    bool consumed = false;
    bool changed = false;
    switch (event) {
    case LTOVNodes::Click:
        // The point is stored before the centre is worked out again, and the manipulator state is
        // updated last, from the new centre.
        if (transformCenter() == LTOVNodes::MousePositionCenter && mode != LTOVNodes::SelectMode) {
            placeMousePoint(eventContext.ray);
            recalcSrmCenter();
            updateSrmState();
            transforms.first()->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
            consumed = true;
        }
        break;
    case LTOVNodes::DragStart: {
        // A move handle works on the pivot outside the Move tool mode, so its start values are
        // the pivot's.
        const bool pivot = mode == LTOVNodes::PivotMode
            || (action == LTOVNodes::IOglElement::Move && mode != LTOVNodes::MoveMode
                && mode != LTOVNodes::SelectMode);
        dragStart(eventContext, oglContext, action, pivot);
        consumed = true;
        break;
    }
    case LTOVNodes::Drag:
        // Only DragStart raises this flag. After an escape the rest of the same drag is neither
        // applied nor consumed.
        if (dragging) {
            changed = dragStep(eventContext, oglContext);
            consumed = true;
        }
        break;
    case LTOVNodes::DragEnd:
        if (dragging) {
            dragEnd(oglContext);
            consumed = true;
        }
        break;
    case LTOVNodes::EscapeKey:
        if (dragging) {
            dragCancel(oglContext);
            changed = true;
            consumed = true;
        }
        break;
    case LTOVNodes::ContextMenu:
        // With the mouse position as centre, the point was chosen by a click, and opening the menu
        // must not shift it.
        if (transformCenter() != LTOVNodes::MousePositionCenter)
            placeMousePoint(eventContext.ray);
        consumed = true;
        break;
    case LTOVNodes::SrmActivate:
    case LTOVNodes::SrmDeactivate:
        if (container && mode != LTOVNodes::SelectMode)
            switchPage(eventContext, event == LTOVNodes::SrmActivate);
        break;
    case LTOVNodes::TransformCenterChanged:
        recalcBoundingBox();
        recalcSrmCenter();
        updateSrmState();
        break;
    case LTOVNodes::WorldSpaceSwitched:
        switchSpace();
        break;
    default:
        break;
    }
    // The ray is remembered only after a change, so dragStep compares each new ray with that of
    // the last step that had an effect.
    if (changed)
        lastRay = eventContext.ray;
    return consumed;
}

void ObjectTransformTool::placeMousePoint(const VAZevir::Ray &ray)
{
    // Cutting the ray with the plane through the box centre gives the mouse position a depth. The
    // cut point is in world space, but mousePoint is kept in reference space, like the drag deltas
    // later added to it.
    const VAZevir::Point foot = VAZevir::intersectionPlane(ray, srmState.box.centroid());
    mousePoint = toReferenceSpace(foot);
}

// --- Drags
// -----------------------------------------------------------------------------------------

void ObjectTransformTool::dragStart(const LTOVNodes::EventContext &eventContext,
    const LTOVNodes::OglContext *view, int action, bool pivot)
{
    // The operations calculate from the state stored here and not from the previous step. This
    // must therefore run before dragStep, while the nodes still hold their old values.
    dragging = true;
    dragAction = action;
    dragPivot = pivot;
    dragStartRay = eventContext.ray;
    lastRay = eventContext.ray;
    const LTOVNodes::IOglElement *element = view ? view->activeElement : nullptr;
    dragStartSnapPoint = element ? element->snapPoint() : VAZevir::Point(0.0f, 0.0f, 0.0f);
    // The centre is frozen because move shifts srmState.box during the drag. Later steps then cut
    // their rays at the same centre as dragStartPlanePoint, and the difference of the two points
    // is the whole drag so far.
    dragStartCentroid = srmState.box.centroid();
    dragStartPlanePoint = VAZevir::intersectionPlane(dragStartRay, dragStartCentroid);
    mousePointAtDragStart = mousePoint;
    storeStartState(action, pivot);
}

bool ObjectTransformTool::dragStep(
    const LTOVNodes::EventContext &eventContext, const LTOVNodes::OglContext *view)
{
    const VAZevir::Ray &ray = eventContext.ray;
    if (!(ray.origin != lastRay.origin))
        return false;
    const LTOVNodes::IOglElement *element = view ? view->activeElement : nullptr;
    const int space
        = element ? int(element->activeSpace()) : int(LTOVNodes::IOglElement::SpaceFree);
    // Spaces 1 to 3 are the single axes. For them snapRequest looks for a snap point along the
    // delta instead of a free one.
    const bool alongAxis = space >= 1 && space <= 3;

    VAZevir::Vector delta(0.0f, 0.0f, 0.0f);
    float angle = 0.0f;
    if (element) {
        // The element also fills in the angle, which only a free rotation reads; without an
        // element it stays 0.
        delta = element->delta(ray, angle);
    } else {
        // A difference of two world points: the operations take reference-space deltas.
        const VAZevir::Point foot = VAZevir::intersectionPlane(ray, dragStartCentroid);
        delta = toReferenceSpace(VAZevir::Vector(dragStartPlanePoint, foot));
    }

    UpdatingGuard guard(updating);
    bool changed = false;
    switch (dragAction) {
    case LTOVNodes::IOglElement::Move: {
        const bool snap = dispatcher && (dispatcher->snapFlags() & LTOVNodes::SnapEnabled) && view
            && view->viewType < FirstThreeDimensionalView;
        // This has to come before the move, which overwrites delta with the distance really
        // covered. The sum starts from the point at drag start because delta spans the whole drag;
        // adding it to the current point would count earlier steps again.
        mousePoint = mousePointAtDragStart + delta;
        float snapped[3] = {-1000.0f, -1000.0f, -1000.0f};
        LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
        changed = dragPivot ? movePivot(delta, view, alongAxis, snap, snapped, paths)
                            : move(delta, view, alongAxis, snap, snapped, paths);
        if (view && view->srmDrawer)
            view->srmDrawer->setSnappedAt(snapped);
        break;
    }
    case LTOVNodes::IOglElement::Scale: {
        // Each flag is cleared by the spaces that leave its axis out. Space 1 gives (true, false,
        // false), space 4 gives (true, true, false), and a space outside 1 to 6 scales all three
        // axes.
        const bool axisFlags[3] = {space != 2 && space != 3 && space != 6,
            space != 1 && space != 3 && space != 5, space != 1 && space != 2 && space != 4};
        changed = scale(delta, axisFlags, view);
        break;
    }
    case LTOVNodes::IOglElement::Rotate: {
        VAZevir::Vector axis(0.0f, 0.0f, 0.0f);
        // Screen and single-axis handles carry the turn in the first component of delta; the free
        // handle replaces it below with its own angle.
        float turn = delta.x();
        if (space == LTOVNodes::IOglElement::SpaceScreen && view) {
            // The axis is perpendicular to both screen directions of the view. They are brought
            // into reference space first, because rotate works there, and without scale, which
            // could tilt them.
            axis = VAZevir::crossProduct(referenceTransform.toObjectNoScale(view->screenX),
                referenceTransform.toObjectNoScale(view->screenY));
        } else if (space == LTOVNodes::IOglElement::SpaceFree) {
            axis = delta;
            turn = angle;
        } else if (space >= 1 && space <= 3) {
            axis[space - 1] = 1.0f;
        }
        // Rodrigues' turn needs a unit axis; an axis without length turns nothing.
        const float length = axis.magnitude();
        if (length > 0.0f)
            changed = rotate(axis / length, turn, view);
        break;
    }
    default:
        break;
    }
    return changed;
}

// Builds the undo text from the action and the number of objects, for example "Move Pivot of A",
// "Scale A and B" or "Rotate 5 objects".
QString ObjectTransformTool::dragText(int action, bool pivot) const
{
    QString text;
    switch (action) {
    case LTOVNodes::IOglElement::Move:
        text = pivot ? QStringLiteral("Move Pivot of ") : QStringLiteral("Move ");
        break;
    case LTOVNodes::IOglElement::Scale:
        text = QStringLiteral("Scale ");
        break;
    case LTOVNodes::IOglElement::Rotate:
        text = QStringLiteral("Rotate ");
        break;
    default:
        text = QStringLiteral("Adjust ");
        break;
    }
    auto objectName = [this](int i) {
        // transformGraphs runs parallel to transforms, so one index serves both. A null graph
        // gives an empty name.
        const LTOVNodes::OVNodeGraph *graph = transformGraphs.at(i);
        return graph ? graph->name() : QString();
    };
    if (transforms.size() == 1)
        text += objectName(0);
    else if (transforms.size() == 2)
        text += objectName(0) + QStringLiteral(" and ") + objectName(1);
    else
        text += QStringLiteral("%1 objects").arg(transforms.size());
    return text;
}

void ObjectTransformTool::handOver(
    const QString &text, int action, bool pivot, const QList<VAZevir::Point> &end)
{
    // The step pairs the stored start values with the given end values, so startState must still
    // belong to this operation. It passes to the callback; without one nobody would take it, and
    // it is deleted here.
    auto *step = new ObjectTransformUndo(text, transforms, startState, end, action, pivot);
    if (callback)
        callback->notifyChange(step);
    else
        delete step;
}

void ObjectTransformTool::dragEnd(const LTOVNodes::OglContext *view)
{
    setStatusText(view, QString());
    clearSnapTargets();
    if (view && view->srmDrawer)
        view->srmDrawer->setSnappedAt(nullptr);
    dragging = false;
    // A pivot drag of several objects moved only the centre.
    if (dragPivot && transforms.size() != 1)
        return;
    const QString text = dragText(dragAction, dragPivot);
    UpdatingGuard guard(updating);
    QList<VAZevir::Point> end;
    // The end values are read in the layout of the action and pivot flag used at drag start, so
    // that start and end match entry by entry in the undo step.
    storeEndState(end, dragAction, dragPivot);
    // move carries srmCenter along with the objects. When the centre is the world origin it must
    // not travel, so it is put back there.
    if (transformCenter() == LTOVNodes::OriginCenter)
        srmCenter = toReferenceSpace(VAZevir::Point(0.0f, 0.0f, 0.0f));
    handOver(text, dragAction, dragPivot, end);
}

void ObjectTransformTool::dragCancel(const LTOVNodes::OglContext *view)
{
    setStatusText(view, QString());
    clearSnapTargets();
    // With the flag down, a DragEnd that still follows does not hand over an undo step for the
    // cancelled drag.
    dragging = false;
    // No UpdatingGuard is held here: the refresh after restoring depends on the node writes
    // getting through paramChanged.
    restoreStartState();
    if (view && view->srmDrawer)
        view->srmDrawer->endDragEvent();
    if (callback)
        callback->redrawScene();
}

void ObjectTransformTool::restoreStartState()
{
    const int n = transforms.size();
    // Each write notifies: the first node's values come back through paramChanged, which
    // refreshes box, centre and panel.
    auto write = [](NodeTransform *node, const char *name, const VAZevir::Point &values) {
        node->paramContainer()->setFloatGroupParam(QLatin1String(name), values.data());
    };
    switch (dragAction) {
    case LTOVNodes::IOglElement::Move:
        // A pivot drag of several objects wrote to no node. The first stored point is the old
        // centre, and that is all there is to put back.
        if (dragPivot && n > 1) {
            if (!startState.isEmpty())
                srmCenter = startState.first();
        } else if (startState.size() >= n) {
            for (int i = 0; i < n; ++i)
                write(transforms.at(i), dragPivot ? "pivot" : "position", startState.at(i));
        }
        break;
    case LTOVNodes::IOglElement::Scale:
        // A scale stores two points per node, scale then position. The size test keeps a short
        // list from being read past its end.
        if (startState.size() >= 2 * n) {
            for (int i = 0; i < n; ++i) {
                write(transforms.at(i), "scale", startState.at(2 * i));
                write(transforms.at(i), "position", startState.at(2 * i + 1));
            }
        }
        break;
    case LTOVNodes::IOglElement::Rotate:
        // A rotation stores three points per node, so node 1 has its rotation at index 3, its
        // position at 4 and its pivot at 5.
        if (startState.size() >= 3 * n) {
            for (int i = 0; i < n; ++i) {
                write(transforms.at(i), "rotation", startState.at(3 * i));
                write(transforms.at(i), "position", startState.at(3 * i + 1));
                write(transforms.at(i), "pivot", startState.at(3 * i + 2));
            }
        }
        break;
    default:
        break;
    }
}

// --- Page and space switches
// -----------------------------------------------------------------------

void ObjectTransformTool::switchPage(const LTOVNodes::EventContext &eventContext, bool on)
{
    // Tool modes count from 1 and parameter lists from 0: mode 1 opens list 0, and mode 0 gives -1
    // and is turned away.
    const int index = int(eventContext.toolMode) - 1;
    if (index < 0 || index >= container->paramLists().size())
        return;
    container->setParamListState(index, on, true);
    if (on) {
        recalcBoundingBox();
        recalcSrmCenter();
    }
}

void ObjectTransformTool::switchSpace()
{
    // recalcSrmCenter overwrites srmCenter. The copy puts it back afterwards, so that changing the
    // display space leaves the centre where it was.
    const VAZevir::Point centre = srmCenter;
    recalcSrmCenter();
    updateSrmState();
    srmCenter = centre;
    UpdatingGuard guard(updating);
    // srmCenter stays in reference space; only the number shown is converted. The guard keeps this
    // write from being taken for a typed pivot.
    writePage(PivotPage, worldSpace() ? toWorldSpace(centre) : centre);
    takePageValues(PivotPage);
}

// --- Typed values
// ----------------------------------------------------------------------------------

void ObjectTransformTool::paramChanged(VAZevir::Parameter *parameter)
{
    // The operations write nodes and pages themselves and keep box and centre up to date, so
    // notifications they cause are dropped here.
    if (updating || transforms.isEmpty())
        return;
    if (parameter) {
        if (parameter == pages[PositionPage].param)
            typedMove();
        else if (parameter == pages[PivotPage].param)
            typedPivot();
        else if (parameter == pages[RotationPage].param)
            typedRotation();
        else if (parameter == pages[ScalePage].param)
            typedScale();
    }
    // The typed edits above hand steps to the host's callback, so the list is tested again before
    // first() is used.
    if (transforms.isEmpty())
        return;
    VAZevir::IParameterContainer *own = transforms.first()->paramContainer();
    bool firstNodeValue = false;
    // The first node stands for the selection, since the pages follow its values. Changes to other
    // nodes do not cause a refresh here.
    for (const char *name : {"position", "rotation", "scale", "pivot"}) {
        if (parameter && parameter == own->getParamByName(QLatin1String(name)))
            firstNodeValue = true;
    }
    if (firstNodeValue) {
        recalcBoundingBox();
        recalcSrmCenter();
        updateSrmState();
    }
}

void ObjectTransformTool::typedMove()
{
    const VAZevir::Point typed = pageValues(PositionPage);
    // The edit is applied as a difference: with 1 as the last value and 4 typed, the objects move
    // by 3, and each keeps its offset from the others.
    VAZevir::Vector delta(pages[PositionPage].lastValues, typed);
    // The page shows world values while the world-space display is on.
    if (worldSpace())
        delta = toReferenceSpace(delta);
    // The start values must be read before the move, both for the undo step and because move
    // calculates from them.
    storeStartState(LTOVNodes::IOglElement::Move, false);
    UpdatingGuard guard(updating);
    float snapped[3] = {-1000.0f, -1000.0f, -1000.0f};
    LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    move(delta, nullptr, false, false, snapped, paths);
    // Without a view, move leaves this page's last values alone, so they are recorded here.
    // Otherwise typing 4 and then 5 over a 1 would move by 3 and then by 4 instead of 1.
    pages[PositionPage].lastValues = typed;
    QList<VAZevir::Point> end;
    storeEndState(end, LTOVNodes::IOglElement::Move, false);
    handOver(tr("Move Edit"), LTOVNodes::IOglElement::Move, false, end);
}

void ObjectTransformTool::typedPivot()
{
    const VAZevir::Point typed = pageValues(PivotPage);
    VAZevir::Vector delta(pages[PivotPage].lastValues, typed);
    if (worldSpace())
        delta = toReferenceSpace(delta);
    storeStartState(LTOVNodes::IOglElement::Move, true);
    UpdatingGuard guard(updating);
    float snapped[3] = {-1000.0f, -1000.0f, -1000.0f};
    LTOVNodes::TransformPath *paths[3] = {nullptr, nullptr, nullptr};
    movePivot(delta, nullptr, false, false, snapped, paths);
    // Recorded before the early return, so that the next pivot edit starts from this value for
    // several objects too.
    pages[PivotPage].lastValues = typed;
    // With several objects the edit moved only the centre.
    if (transforms.size() != 1)
        return;
    QList<VAZevir::Point> end;
    storeEndState(end, LTOVNodes::IOglElement::Move, true);
    handOver(tr("Pivot Edit"), LTOVNodes::IOglElement::Move, true, end);
}

void ObjectTransformTool::typedRotation()
{
    const VAZevir::Point typed = pageValues(RotationPage);
    const VAZevir::Point &last = pages[RotationPage].lastValues;
    const float d[3] = {typed.x() - last.x(), typed.y() - last.y(), typed.z() - last.z()};
    const float change[3] = {std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2])};
    // One edit turns about one axis only, the one that changed most. Going from (10, 20, 45) to
    // (10, 20, 90) gives axis 2 and 45 degrees, about 0.785 radians.
    const int axisIndex = largestAxis(change);
    storeStartState(LTOVNodes::IOglElement::Rotate, false);
    UpdatingGuard guard(updating);
    VAZevir::Vector axis(0.0f, 0.0f, 0.0f);
    axis[axisIndex] = 1.0f;
    rotate(axis, d[axisIndex] * RadiansPerDegree, nullptr);
    pages[RotationPage].lastValues = typed;
    QList<VAZevir::Point> end;
    storeEndState(end, LTOVNodes::IOglElement::Rotate, false);
    handOver(tr("Rotate Edit"), LTOVNodes::IOglElement::Rotate, false, end);
}

void ObjectTransformTool::typedScale()
{
    const VAZevir::Point typed = pageValues(ScalePage);
    const VAZevir::Point &last = pages[ScalePage].lastValues;
    VAZevir::Vector ratios(1.0f, 1.0f, 1.0f);
    float distance[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The page never holds 0 (its range starts above it); a 0 kept from elsewhere scales
        // nothing.
        if (last[axis] != 0.0f)
            ratios[axis] = typed[axis] / last[axis];
        const float r = ratios[axis];
        // Measures how far the ratio is from 1 in either direction. Typing 1 over 4 gives ratio
        // 0.25 and distance 0.75, which outweighs a ratio of 1.5 with distance 0.5.
        distance[axis] = r > 1.0f ? r - 1.0f : 1.0f - r;
    }
    const int axisIndex = largestAxis(distance);
    const bool axisFlags[3] = {axisIndex == 0, axisIndex == 1, axisIndex == 2};
    storeStartState(LTOVNodes::IOglElement::Scale, false);
    UpdatingGuard guard(updating);
    // All three ratios are passed on, but the flags limit the scaling to the axis with the largest
    // change.
    scale(ratios, axisFlags, nullptr);
    pages[ScalePage].lastValues = typed;
    QList<VAZevir::Point> end;
    storeEndState(end, LTOVNodes::IOglElement::Scale, false);
    handOver(tr("Scale Edit"), LTOVNodes::IOglElement::Scale, false, end);
}

} // namespace LTTracer
