// Picking and the selections made by clicks and brush strokes. A hit is turned into a scene object
// by walking its transformation path from the outermost knot, so that a click on a part of a
// template-made object selects that object; repeated replacing clicks on the same path step
// outward through the objects along it. In isolated-selection mode only selected objects can be
// hit: the pick walks through everything else.
//
// Knot numbering: a path stores its knots from the hit node (knot 0) up to its top node (last);
// the click memory counts levels the other way, from the outermost knot (level 0) inwards.

#include "ovcore.h"

#include "ltf_ngobject.h"
#include "ltf_sceneview.h"

#include "itracer.h"
#include "tracerecords.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include <QMouseEvent>
#include <QMutexLocker>

namespace {

const QFlags<LTOVNodes::VisibilityFlags> SceneViewVisible(LTOVNodes::VisibleInSceneViews);
// The tracer's hit tests take this value; it has no effect on the result.
constexpr float PickValue = 0.5f;
constexpr float NoHitDistance = 1000000.0f;

// The node of the knot at level (0: the outermost knot).
LTNodes::Node *knotNodeAtLevel(const LTOVNodes::TransformPath &path, int level)
{
    return path.knots.at(path.knots.size() - 1 - level).node;
}

} // namespace

void OVCore::refreshForPicking() const
{
    if (!m_tracer)
        return;
    if (LTOVNodes::OVNodeGraph *root = m_tracer->graph()) {
        root->renew();
        root->updateTransPaths();
    }
    m_tracer->update();
}

LTNGObject *OVCore::pathObject(const LTOVNodes::TransformPath *path, int *level)
{
    if (!path || path->knots.isEmpty())
        return nullptr;
    LTNGObject *object = nullptr;
    for (int knot = 0; knot < path->knots.size(); ++knot) {
        object = findObjectOfNode(knotNodeAtLevel(*path, knot));
        if (object && !object->basedOnTemplateUuid().isEmpty()) {
            if (level)
                *level = knot;
            return object;
        }
    }
    // No template-made object on the path: the hit node's own object (the last one examined).
    return object;
}

bool OVCore::findClosestObject(const VAZevir::Ray &ray, LTTracer::HitRecord &hit,
    QFlags<LTOVNodes::VisibilityFlags> flags) const
{
    if (!m_tracer)
        return false;
    refreshForPicking();
    return m_tracer->findClosestObject(ray, hit, flags, PickValue) != 0;
}

bool OVCore::findClosestObjectIsolatedSelection(const VAZevir::Ray &ray, LTTracer::HitRecord &hit)
{
    const QList<LTNGObject *> selected = selectedObjects();
    if (selected.isEmpty() || !m_tracer)
        return false;
    LTTracer::HitRecord work = hit;
    VAZevir::Ray workRay = ray;
    float travelled = 0.0f;
    for (;;) {
        if (!m_tracer->findClosestObject(workRay, work, SceneViewVisible, PickValue) || !work.path)
            return false;
        for (const LTOVNodes::TransformPathKnot &knot : work.path->knots) {
            if (selected.contains(findObjectOfNode(knot.node))) {
                hit = work;
                hit.distance += travelled;
                return true;
            }
        }
        // Walk on just behind the unselected object, along the given ray.
        const float next = travelled + work.distance + 0.001f;
        // Far along the ray a float no longer grows by the step; stop instead of looping.
        if (!(next > travelled))
            return false;
        travelled = next;
        workRay.origin = ray(travelled);
        work.distance = NoHitDistance;
    }
}

bool OVCore::onObjectSelect(const VAZevir::Ray &ray, LTOVNodes::SelectEvent event)
{
    QMutexLocker locker(&m_coreMutex);
    refreshForPicking();
    LTTracer::HitRecord hit;
    bool found = false;
    if (m_isolatedSelection)
        found = findClosestObjectIsolatedSelection(ray, hit);
    else if (m_tracer)
        found = m_tracer->findClosestObject(ray, hit, SceneViewVisible, PickValue) != 0;

    if (!found || !hit.path || hit.path->knots.isEmpty()) {
        m_lastClickSignature = 0;
        if (event == LTOVNodes::SelectClick && !selectedObjects().isEmpty()) {
            setSelectedObject(nullptr);
            return true;
        }
        return false;
    }

    const LTOVNodes::TransformPath &path = *hit.path;
    const int signature = int(path.identityHash);
    LTNGObject *choice = nullptr;
    if (event == LTOVNodes::SelectClick && signature == m_lastClickSignature) {
        // A repeated click on the same path: the next different object further out. The level
        // remembered may stem from a longer path of the same signature; never look past this one.
        const int first = qMin(m_lastClickLevel, int(path.knots.size())) - 1;
        int level = first;
        for (; level >= 0; --level) {
            LTNGObject *object = findObjectOfNode(knotNodeAtLevel(path, level));
            if (object && object != m_lastClickObject) {
                choice = object;
                m_lastClickLevel = level;
                m_lastClickObject = object;
                break;
            }
        }
        // Nothing further out: the outermost knot's object (the last one examined).
        if (!choice && first >= 0)
            choice = findObjectOfNode(knotNodeAtLevel(path, 0));
        if (!choice)
            return false;
    } else {
        int level = 0;
        choice = pathObject(&path, &level);
        m_lastClickLevel = level;
        m_lastClickObject = choice;
        if (!choice) {
            // The hit node belongs to no scene object: nothing to select.
            m_lastClickSignature = 0;
            return false;
        }
    }

    bool result = true;
    const QList<LTNGObject *> selected = selectedObjects();
    switch (event) {
    case LTOVNodes::SelectClickAdd:
        if (!selected.contains(choice))
            addToSelectedObjects(choice);
        break;
    case LTOVNodes::SelectClickSubtract:
        if (selected.contains(choice))
            unselectObject(choice);
        break;
    default:
        if (selected.size() == 1 && selected.first() == choice)
            result = false;
        else
            setSelectedObject(choice);
        break;
    }
    m_lastClickSignature = event == LTOVNodes::SelectClick ? signature : 0;
    return result;
}

void OVCore::brushSelect(ISceneView *view, QMouseEvent *event, bool start)
{
    if (!view || !event)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    const LTOVNodes::EventContext context = mouseContext(event, view);
    // Control alone paints nothing.
    if (context.modifiers == 2)
        return;
    if (processCommonEvent(start ? LTOVNodes::BrushStart : LTOVNodes::BrushContinue, view, context))
        return;

    if (!m_subscribers.isEmpty()) {
        m_currentOglContext = view->oglContext();
        LTOVNodes::SelectEvent selectEvent;
        if (start) {
            selectEvent = context.modifiers == 1 ? LTOVNodes::SelectBrushStartAdd
                : context.modifiers == 3         ? LTOVNodes::SelectBrushStartSubtract
                                                 : LTOVNodes::SelectBrushStart;
        } else {
            selectEvent = context.modifiers == 3 ? LTOVNodes::SelectBrushSubtract
                                                 : LTOVNodes::SelectBrushAdd;
        }
        const QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags = selectViewFlags(view);
        const bool consumed = offerEvent(LTOVNodes::IEventDispatcher::SelectEvents, true,
            [&](LTOVNodes::IEventSubscriber *subscriber) {
                VAZevir::Point points[3];
                selectPointsFor(subscriber, context.ray, points);
                return subscriber->selectEvent(selectEvent, points, flags);
            });
        if (consumed)
            return;
    }

    // The core's own brush: the object under the mouse.
    refreshForPicking();
    LTTracer::HitRecord hit;
    if (view->viewType() == 7)
        hit.queryTag = LTTracer::HitRecord::InterfacePickTag;
    bool found = false;
    if (m_isolatedSelection)
        found = findClosestObjectIsolatedSelection(context.ray, hit);
    else if (m_tracer)
        found = m_tracer->findClosestObject(context.ray, hit, SceneViewVisible, PickValue) != 0;
    LTNGObject *object = found ? pathObject(hit.path, nullptr) : nullptr;

    const int mode = view->dragMode();
    const bool adding = start ? mode == 6 : (mode == 5 || mode == 6);
    if (start && mode == 5) {
        setSelectedObject(object);
        return;
    }
    if (!object)
        return;
    const bool isSelected = selectedObjects().contains(object);
    if (adding && !isSelected)
        addToSelectedObjects(object);
    else if (!adding && isSelected)
        unselectObject(object);
}

void OVCore::brushSelectEnd(ISceneView *view, QMouseEvent *event)
{
    if (!view || !event)
        return;
    DispatchScope scope(*this);
    QMutexLocker locker(&m_coreMutex);
    if (m_subscribers.isEmpty())
        return;
    const LTOVNodes::EventContext context = mouseContext(event, view);
    if (processCommonEvent(LTOVNodes::BrushEnd, view, context))
        return;
    m_currentOglContext = view->oglContext();
    const QFlags<LTOVNodes::IEventSubscriber::ViewFlag> flags = selectViewFlags(view);
    offerEvent(LTOVNodes::IEventDispatcher::SelectEvents, true,
        [&](LTOVNodes::IEventSubscriber *subscriber) {
            VAZevir::Point points[3];
            selectPointsFor(subscriber, context.ray, points);
            return subscriber->selectEvent(LTOVNodes::SelectBrushEnd, points, flags);
        });
}
