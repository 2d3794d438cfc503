// The four operations of the object transform tool (move, pivot move, rotate, scale), the
// snapping they ask of the host, the snap-target highlights and the status texts.

#include "objecttransformtool.h"

#include "nodetransform.h"

#include "lton_eventdispatcher.h"
#include "lton_oglcontext.h"
#include "lton_transformpath.h"

#include "ltu_params.h"

#include <QString>

namespace LTTracer {

namespace {

VAZevir::Point position(const NodeTransform *node)
{
    // Read from the composed transform at the time of the call. The operations call these helpers
    // before and after a write to learn what a node really did.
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

QString number(float value)
{
    return VAZevir::ieeefToCompactString(value, 3);
}

// Expects a world-space vector, so the numbers do not depend on the reference space. The length is
// its magnitude: (3, 4, 0) gives 5.
QString deltaText(const VAZevir::Vector &w)
{
    return QStringLiteral("@0Delta: @1%1 @2%2 @3%3 @0Length: %4")
        .arg(number(w.x()), number(w.y()), number(w.z()), number(w.magnitude()));
}

} // namespace

// --- Snap targets
// ----------------------------------------------------------------------------------

const LTOVNodes::TransformPath *ObjectTransformTool::snapTarget(int index) const
{
    if (index < 0 || index > 2 || !snapTargetsCurrent())
        return nullptr;
    return snapTargets[index];
}

bool ObjectTransformTool::snapTargetsCurrent() const
{
    // The stored pointers count only while the list's rebuild counter equals the one noted when
    // they were set. Without a list they are never current.
    return pathList && pathList->rebuildCount() == snapTargetsRebuild;
}

void ObjectTransformTool::setSnapTargets(LTOVNodes::TransformPath *const *paths)
{
    // Paths from before a rebuild of the list are gone: forget them without touching them.
    if (!snapTargetsCurrent()) {
        for (LTOVNodes::TransformPath *&target : snapTargets)
            target = nullptr;
    }
    // All old flags are lowered before a new one is raised. A path that stays a target, even in
    // another slot, therefore ends up raised.
    for (LTOVNodes::TransformPath *target : snapTargets) {
        if (target)
            target->flag = false;
    }
    for (int i = 0; i < 3; ++i) {
        snapTargets[i] = paths ? paths[i] : nullptr;
        if (snapTargets[i])
            snapTargets[i]->flag = true;
    }
    // Noted last, this ties the new pointers to the present state of the list; the next rebuild
    // makes them stale.
    if (pathList)
        snapTargetsRebuild = pathList->rebuildCount();
}

void ObjectTransformTool::clearSnapTargets()
{
    setSnapTargets(nullptr);
}

VAZevir::Point ObjectTransformTool::snapRequest(const VAZevir::Vector &delta,
    const LTOVNodes::OglContext *ctx, bool alongAxis, bool excludeSelection, float *snappedOut,
    LTOVNodes::TransformPath **pathsOut)
{
    // The dispatcher is used without a test, so callers check it first. It works in world space:
    // the delta is converted on the way in, and callers convert the result back.
    const VAZevir::Vector worldDelta = toWorldSpace(delta);
    static const float noGrid[3] = {0.0f, 0.0f, 0.0f};
    const float *grid = ctx ? ctx->snapStep : noGrid;
    const QList<LTOVNodes::OVNodeGraph *> *exclude = excludeSelection ? &graphs : nullptr;
    // Along an axis the tool's own graphs are always passed; a free snap passes them only when
    // excludeSelection is set.
    const VAZevir::Point target = alongAxis ? dispatcher->snapPointAlongDelta(dragStartSnapPoint,
                                      worldDelta, grid, snappedOut, pathsOut, &graphs)
                                            : dispatcher->snapPoint(dragStartSnapPoint, worldDelta,
                                                grid, snappedOut, pathsOut, exclude);
    setSnapTargets(pathsOut);
    return target;
}

void ObjectTransformTool::setStatusText(const LTOVNodes::OglContext *ctx, const QString &text) const
{
    if (ctx && ctx->infoText)
        *ctx->infoText = text;
}

// --- Operations
// ------------------------------------------------------------------------------------

bool ObjectTransformTool::move(VAZevir::Vector &delta, const LTOVNodes::OglContext *ctx,
    bool alongAxis, bool snapToObjects, float *snappedOut, LTOVNodes::TransformPath **pathsOut)
{
    // Needs one stored position per node. On failure delta is zeroed, so the caller does not take
    // the requested distance for a real one.
    if (transforms.isEmpty() || startState.size() < transforms.size()) {
        delta.set(0.0f, 0.0f, 0.0f);
        return false;
    }
    NodeTransform *first = transforms.first();
    // The first node is placed from its start position, the rest by this call's share. With start
    // 0, a present position of 3 and a total delta of 5, it goes to 5 and the others move by 2.
    const VAZevir::Point p0 = position(first);
    const VAZevir::Point start = startState.first();

    bool moved;
    VAZevir::Vector w;
    if (snapToObjects && dispatcher) {
        const VAZevir::Point target
            = snapRequest(delta, ctx, alongAxis, true, snappedOut, pathsOut);
        w = VAZevir::Vector(dragStartSnapPoint, target);
        moved = first->move(start.data(), toReferenceSpace(w));
    } else {
        moved = first->move(start.data(), delta);
        w = toWorldSpace(delta);
    }
    if (moved && ctx)
        setStatusText(ctx, deltaText(w));
    // What the first node really moved by in this call; the others follow it from where they are.
    delta = VAZevir::Vector(p0, position(first));
    for (int i = 1; i < transforms.size(); ++i)
        transforms.at(i)->move(delta);
    if (!moved)
        return false;

    srmCenter += delta;
    const bool world = worldSpace();
    if (!world) {
        if (ctx) {
            // Only a drag, which has a view, writes this page; after a typed edit it already shows
            // the new value. Recording the sum makes the next typed edit start from it.
            const VAZevir::Point values = pages[PositionPage].lastValues + delta;
            writePage(PositionPage, values);
            pages[PositionPage].lastValues = values;
        }
        writePage(PivotPage, srmCenter);
    }
    // The box is in world space and srmCenter in reference space, so the conversion comes after
    // the centre was shifted. On success the caller gets delta back in world space.
    delta = toWorldSpace(delta);
    srmState.box.min += delta;
    srmState.box.max += delta;
    if (world) {
        if (ctx) {
            const VAZevir::Point values = pages[PositionPage].lastValues + delta;
            writePage(PositionPage, values);
            pages[PositionPage].lastValues = values;
        }
        writePage(PivotPage, toWorldSpace(srmCenter));
    }
    takePageValues(PivotPage);
    return true;
}

bool ObjectTransformTool::movePivot(VAZevir::Vector &delta, const LTOVNodes::OglContext *ctx,
    bool alongAxis, bool snapToObjects, float *snappedOut, LTOVNodes::TransformPath **pathsOut)
{
    if (transforms.isEmpty() || startState.isEmpty())
        return false;
    // For one object this is its stored pivot, for several the stored centre. The new point is
    // always counted from it, so repeated drag steps do not add up.
    const VAZevir::Point start = startState.first();
    VAZevir::Point p;
    VAZevir::Vector w;
    if (snapToObjects && dispatcher) {
        const VAZevir::Point target
            = snapRequest(delta, ctx, alongAxis, alongAxis, snappedOut, pathsOut);
        w = VAZevir::Vector(dragStartSnapPoint, target);
        p = start + toReferenceSpace(w);
    } else {
        p = start + delta;
        w = toWorldSpace(delta);
    }

    const bool world = worldSpace();
    bool moved = false;
    if (transforms.size() == 1) {
        NodeTransform *node = transforms.first();
        if (node->movePivot(start.data(), VAZevir::Vector(start, p))) {
            srmCenter = node->worldPivot();
            // In reference space the page shows the node's own pivot, which is not the same value
            // as the worldPivot kept in srmCenter.
            if (ctx) {
                writePage(PivotPage, world ? toWorldSpace(node->worldPivot()) : node->pivot());
            }
            moved = true;
        }
    } else {
        // Several objects share only the centre, so no node is touched. The result then tells
        // whether the page took the value, and without a view it is false.
        srmCenter = p;
        if (ctx)
            moved = writePage(PivotPage, world ? toWorldSpace(p) : p);
    }
    if (ctx) {
        takePageValues(PivotPage);
        setStatusText(ctx, deltaText(w));
    }
    return moved;
}

bool ObjectTransformTool::rotate(
    const VAZevir::Vector &axis, float angle, const LTOVNodes::OglContext *ctx)
{
    // Three stored points per node are needed: rotation, position and pivot, in that order.
    if (transforms.isEmpty() || startState.size() < 3 * transforms.size())
        return false;
    const NodeTransform *first = transforms.first();
    const VAZevir::Point r0 = rotation(first);
    const bool keepPivot = transformCenter() == LTOVNodes::PivotCenter;
    const float step = ctx ? ctx->angleStep : 0.0f;
    const float *centre = reinterpret_cast<const float *>(srmState.rotate.offset);
    bool changed = false;
    for (int i = 0; i < transforms.size(); ++i) {
        if (transforms.at(i)->rotate(startState.at(3 * i).data(), startState.at(3 * i + 1).data(),
                startState.at(3 * i + 2).data(), centre, axis, angle, keepPivot, step))
            changed = true;
    }
    if (ctx) {
        const VAZevir::Point r = rotation(first);
        // The page advances by what the first node turned in this call, while the status text
        // counts from the start. With start 10, 30 before and 45 after the call, the page gains 15
        // and the text shows 35.
        const VAZevir::Point values = pages[RotationPage].lastValues + (r - r0);
        writePage(RotationPage, values);
        pages[RotationPage].lastValues = values;
        const VAZevir::Point turned = r - startState.first();
        setStatusText(ctx,
            QStringLiteral("@0Rotation: @1%1 @2%2 @3%3")
                .arg(number(turned.x()), number(turned.y()), number(turned.z())));
    }
    return changed;
}

bool ObjectTransformTool::scale(
    const VAZevir::Vector &factors, const bool *axisFlags, const LTOVNodes::OglContext *ctx)
{
    if (transforms.isEmpty() || startState.size() < 2 * transforms.size())
        return false;
    const NodeTransform *first = transforms.first();
    // Read before the loop, because the page is later multiplied by the first node's new scale
    // over this one.
    const VAZevir::Point s0 = scaleOf(first);
    const bool holdPivot = transformCenter() == LTOVNodes::PivotCenter;
    bool changed = false;
    for (int i = 0; i < transforms.size(); ++i) {
        NodeTransform *node = transforms.at(i);
        // The hold is set for this one scale call and released right after it, so later writes to
        // the node are not affected.
        if (holdPivot)
            node->setHoldWorldPivot(true);
        if (node->scale(startState.at(2 * i), startState.at(2 * i + 1), srmCenter, axisFlags,
                factors, 0.0f))
            changed = true;
        if (holdPivot)
            node->setHoldWorldPivot(false);
    }
    if (ctx) {
        // Flagged axes are multiplied by this call's growth. A page value of 1.5 becomes 2 when
        // the node goes from 3 to 4, whereas the status text shows the factors passed in, counted
        // from the start.
        VAZevir::Point values = pages[ScalePage].lastValues;
        const VAZevir::Point s = scaleOf(first);
        for (int axis = 0; axis < 3; ++axis) {
            if (axisFlags[axis])
                values[axis] *= s[axis] / s0[axis];
        }
        writePage(ScalePage, values);
        pages[ScalePage].lastValues = values;
        setStatusText(ctx,
            QStringLiteral("@0Scale: @1%1 @2%2 @3%3")
                .arg(number(factors.x()), number(factors.y()), number(factors.z())));
    }
    return changed;
}

} // namespace LTTracer
