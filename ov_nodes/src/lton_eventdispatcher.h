#pragma once

#include "lton_visibilityflags.h"

#include "ltu_vector.h"

#include <QFlags>
#include <QList>

namespace LTTracer {
class HitRecord;
} // namespace LTTracer

namespace LTOVNodes {

class IEventSubscriber;
class OVNodeGraph;
struct OglContext;
struct TransformPath;

// The host's manipulator mode.
enum ToolMode { SelectMode = 0, ScaleMode = 1, RotateMode = 2, MoveMode = 3, PivotMode = 4 };

// The user's choice of the centre that transforms turn and scale about.
enum TransformCenter {
    SelectionCenter = 0,
    PivotCenter = 1,
    OriginCenter = 2,
    MousePositionCenter = 3
};

// The bits of the host's snap settings (IEventDispatcher::snapFlags); tools hand them on to the
// host's and the tracer's snapping.
enum SnapFlag {
    SnapEnabled = 0x01, // snapping on
    SnapToGrid = 0x02,
    SnapToCorners = 0x04, // corners of other objects' boxes (their faces in align mode)
    SnapToCenters = 0x08, // centres of other objects' boxes
    SnapAlign = 0x10, // each axis snapped by itself
    SnapToPoints = 0x20 // the registered snap points, such as nearby mesh vertices
};

// Combines two snap bits into a flag set.
inline QFlags<SnapFlag> operator|(SnapFlag a, SnapFlag b)
{
    return QFlags<SnapFlag>(a) | b;
}

// The host side of the tool protocol as tools and manipulators see it: the application core
// implements it, turns viewport input into events for its subscribers, and answers questions
// about the manipulator mode, snapping and the scene. Tools receive it at creation (null when a
// script runs them) and never own it; subscribers are not owned by the dispatcher either.
class IEventDispatcher
{
public:
    // The kinds of events a subscriber asks for.
    enum EventFlag {
        CommonEvents = 1,
        SelectEvents = 2,
        ScaleEvents = 4,
        RotateEvents = 8,
        MoveEvents = 16
    };

    virtual ~IEventDispatcher() = default;

    // Adds the subscriber at the front of the list, or replaces the flags of one already listed;
    // null is ignored.
    virtual void subscribe(IEventSubscriber *subscriber, QFlags<EventFlag> flags) = 0;
    // Removes the subscriber; null, or one not listed, is ignored.
    virtual void unsubscribe(IEventSubscriber *subscriber) = 0;
    virtual ToolMode toolMode() const = 0;
    virtual TransformCenter transformCenter() const = 0;
    // The active snap modes, SnapFlag bits.
    virtual int snapFlags() const = 0;
    // Whether the manipulators work in world space.
    virtual bool worldSpaceTrans() const = 0;
    // The subscriber that receives manipulator events (the active tool or the core); null when
    // none.
    virtual IEventSubscriber *srmSubscriber() const = 0;
    // The view context of the event being delivered.
    virtual const OglContext *currentOglContext() const = 0;
    // Recomputes the transformation paths and boxes of the scene.
    virtual void updateBoxes() = 0;
    // point + delta, snapped by the user's snap settings: the snapped coordinates go to snapped
    // (axes not snapped keep what the caller put there), up to three snapped-to paths to paths;
    // objects of the excluded graphs (may be null) are not snapped to.
    virtual VAZevir::Point snapPoint(const VAZevir::Point &point, const VAZevir::Vector &delta,
        const float *grid, float *snapped, TransformPath **paths,
        const QList<OVNodeGraph *> *exclude) const = 0;
    // The same, snapping only along the delta.
    virtual VAZevir::Point snapPointAlongDelta(const VAZevir::Point &point,
        const VAZevir::Vector &delta, const float *grid, float *snapped, TransformPath **paths,
        const QList<OVNodeGraph *> *exclude) const = 0;
    // Extra snap targets.
    virtual void setSnapPoints(const QList<VAZevir::Point> &points) = 0;
    // Whether the ray hits an object with the given visibility flags; the nearest hit goes to
    // hit.
    virtual bool findClosestObject(
        const VAZevir::Ray &ray, LTTracer::HitRecord &hit, QFlags<VisibilityFlags> flags) const = 0;
};

// Combines two event kinds into a flag set.
inline QFlags<IEventDispatcher::EventFlag> operator|(
    IEventDispatcher::EventFlag a, IEventDispatcher::EventFlag b)
{
    return QFlags<IEventDispatcher::EventFlag>(a) | b;
}

} // namespace LTOVNodes
