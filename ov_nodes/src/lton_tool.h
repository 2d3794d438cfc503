#pragma once

// The interface between interactive tools and their host: the events a tool receives, the
// manipulator state it hands to the viewport, the tool itself and the host's callback. The
// modelling libraries implement the tools; the application core implements the host side.

#include "lton_eventdispatcher.h"

#include "ltn_nodepublisher.h"

#include "ltu_boundingbox.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QFlags>
#include <QList>
#include <QPoint>

QT_BEGIN_NAMESPACE
class QBuffer;
class QKeyEvent;
class QMouseEvent;
class QString;
class QUndoCommand;
class QWheelEvent;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
class StatusObserver;
} // namespace VAZevir

namespace LTOVNodes {

class OVNodeGraph;
struct OglContext;
// The cursor of the raw input operations, which the hosts never call: it carries nothing.
struct CursorPosition
{ };
// A dialog a tool asks its host to show. Both hosts answer -1 (no dialog shown), so it carries
// nothing either.
struct ToolDialog
{ };

// What a common event is about.
enum CommonEvent {
    Click = 0, // left button released without a drag
    DoubleClick = 1,
    BrushStart = 2,
    BrushContinue = 3,
    BrushEnd = 4,
    // Rectangle or lasso drawn left to right: once per corner ray (detail 0 to 3), then with -1.
    AreaWindow = 5,
    AreaCrossing = 6, // the same, drawn right to left
    // The first mouse movement with the left button held (in move mode or over a handle); carries
    // the context of the press. Drag follows for every further movement, DragEnd at the release.
    DragStart = 7,
    Drag = 8,
    DragEnd = 9,
    Wheel = 10, // detail: the wheel delta; no pick ray or cursor position
    Hover = 11,
    DeleteKey = 12, // Delete or Backspace
    ReturnKey = 13, // Return or Enter
    // A subscriber that answers false lets the host deactivate the active tool.
    EscapeKey = 14,
    ClearSelectionKey = 15, // the Q key
    ContextMenu = 16,
    SubToolEnded = 17,
    // A tool was started or a manipulator mode switched on; the context carries the new mode.
    SrmActivate = 18,
    // The manipulator mode is about to change; the context carries the old mode.
    SrmDeactivate = 19,
    TransformCenterChanged = 20,
    WorldSpaceSwitched = 21
};

// What a select event is about.
enum SelectEvent {
    SelectActivate = 0,
    SelectClear = 1,
    SelectClick = 2,
    SelectClickAdd = 3,
    SelectClickSubtract = 4,
    SelectBrushStart = 5,
    SelectBrushStartAdd = 6,
    SelectBrushStartSubtract = 7,
    SelectBrushAdd = 8,
    SelectBrushSubtract = 9,
    SelectBrushEnd = 10,
    SelectAreaWindow = 11,
    SelectAreaCrossing = 12,
    SelectAreaWindowAdd = 13,
    SelectAreaCrossingAdd = 14,
    SelectAreaWindowSubtract = 15,
    SelectAreaCrossingSubtract = 16,
    SelectDeactivate = 17
};

// The phases of a manipulator drag, one set per manipulator kind (pivot moves use MoveEvent).
enum ScaleEvent {
    ScaleActivate = 0,
    ScaleStart = 1,
    ScaleUpdate = 2,
    ScaleEnd = 3,
    ScaleDeactivate = 4
};
enum RotateEvent {
    RotateActivate = 0,
    RotateStart = 1,
    RotateUpdate = 2,
    RotateEnd = 3,
    RotateDeactivate = 4
};
enum MoveEvent { MoveActivate = 0, MoveStart = 1, MoveUpdate = 2, MoveEnd = 3, MoveDeactivate = 4 };

// What the host hands with a common event. A plain value.
struct EventContext
{
    // true: no pick ray (origin and direction zero) and no cursor position (-1, -1); false: both
    // are left for the host to fill.
    explicit EventContext(bool empty = false)
    {
        if (empty) {
            ray.origin.set(0.0f, 0.0f, 0.0f);
            ray.direction.set(0.0f, 0.0f, 0.0f);
            position = QPoint(-1, -1);
        }
    }

    // Pick ray of the cursor, world space.
    VAZevir::Ray ray;
    // Cursor position in the view; (-1, -1) when there is none.
    QPoint position;
    // 0 none, 1 Shift, 2 Ctrl, 3 Shift and Ctrl.
    int modifiers = 0;
    // The wheel delta of Wheel, the corner index (then -1) of AreaWindow and AreaCrossing.
    int detail = 0;
    // With SrmActivate the mode switched on, with SrmDeactivate the mode being left.
    ToolMode toolMode = SelectMode;
};

// The handles of one manipulator mode. The pointers are borrowed from the subscriber that owns
// the state and must stay valid while it is the host's manipulator subscriber.
struct SrmModeState
{
    // Added to each handle's position; null for none.
    const VAZevir::Vector *offset = nullptr;
    // Euler angles (degrees) of the handle frame; null for the axes of the control space.
    const VAZevir::Vector *rotation = nullptr;
    // Bit i set: handle element i is shown; -1 shows all.
    int elementMask = -1;
    // Not read by the system.
    int extra = 0;
};

// The manipulator state a subscriber hands to the viewport: the handles of the scale, rotate and
// move modes, the object-to-world transform they work in (null: world) and the edited object's
// world box (empty at first).
struct SrmControlState
{
    SrmControlState() { box.reset(); }

    SrmModeState scale;
    SrmModeState rotate;
    SrmModeState move;
    const VAZevir::AffineTransform *transform = nullptr;
    VAZevir::BoundingBox box;
};

// Receives the viewport events the host dispatches. Every event operation answers true when it
// consumed the event, which ends its dispatch. The host never owns or deletes subscribers.
class IEventSubscriber
{
public:
    // The manipulator modes a subscriber supports.
    enum SrmFlag {
        SrmScale = 1,
        SrmRotate = 2,
        SrmMove = 4,
        // Enables no mode; counts as support only when the host picks its manipulator subscriber.
        SrmHandles = 8,
        SrmPivot = 16
    };
    // The view a select event comes from.
    enum ViewFlag { OrthographicView = 1, BacksideSelect = 2 };

    virtual bool commonEvent(
        CommonEvent event, const EventContext &eventContext, const OglContext *oglContext)
    {
        Q_UNUSED(event)
        Q_UNUSED(eventContext)
        Q_UNUSED(oglContext)
        return false;
    }
    // points, in world space or in the object space of srmControlState()->transform when that is
    // set and not the identity: for clicks and brush strokes the pick ray's origin, the origin
    // plus its direction, and a point 0.1 from the second across the ray (a pick tolerance); for
    // areas the eye, the area's four corners on the near plane, the eye plus the view direction
    // and the end mark (1000000, 1000000, 1000000); null for SelectActivate, SelectClear and
    // SelectDeactivate.
    virtual bool selectEvent(SelectEvent event, const VAZevir::Point *points, QFlags<ViewFlag> view)
    {
        Q_UNUSED(event)
        Q_UNUSED(points)
        Q_UNUSED(view)
        return false;
    }
    // factors: per-axis scale of the drag so far (1: unchanged).
    virtual bool scaleEvent(ScaleEvent event, const VAZevir::Point &factors)
    {
        Q_UNUSED(event)
        Q_UNUSED(factors)
        return false;
    }
    // The rotation of the drag so far, degrees about axis.
    virtual bool rotateEvent(RotateEvent event, const VAZevir::Vector &axis, float degrees)
    {
        Q_UNUSED(event)
        Q_UNUSED(axis)
        Q_UNUSED(degrees)
        return false;
    }
    // The translation of the drag so far.
    virtual bool moveEvent(MoveEvent event, const VAZevir::Vector &delta)
    {
        Q_UNUSED(event)
        Q_UNUSED(delta)
        return false;
    }
    virtual bool pivotMoveEvent(MoveEvent event, const VAZevir::Vector &delta)
    {
        Q_UNUSED(event)
        Q_UNUSED(delta)
        return false;
    }
    // Raw input; the hosts of this system never call these.
    virtual void mousePressEvent(const CursorPosition &position, QMouseEvent *event)
    {
        Q_UNUSED(position)
        Q_UNUSED(event)
    }
    virtual void mouseReleaseEvent(const CursorPosition &position, QMouseEvent *event)
    {
        Q_UNUSED(position)
        Q_UNUSED(event)
    }
    virtual void mouseDoubleClickEvent(const CursorPosition &position, QMouseEvent *event)
    {
        Q_UNUSED(position)
        Q_UNUSED(event)
    }
    virtual void mouseMoveEvent(const CursorPosition &position, QMouseEvent *event)
    {
        Q_UNUSED(position)
        Q_UNUSED(event)
    }
    virtual void keyPressEvent(QKeyEvent *event) { Q_UNUSED(event) }
    virtual void keyReleaseEvent(QKeyEvent *event) { Q_UNUSED(event) }
    virtual void wheelEvent(const VAZevir::Ray &ray, QWheelEvent *event)
    {
        Q_UNUSED(ray)
        Q_UNUSED(event)
    }
    virtual void nodeGraphNotification(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
    {
        Q_UNUSED(node)
        Q_UNUSED(event)
    }
    // The manipulator modes offered; none here.
    virtual QFlags<SrmFlag> srmToolsSupported() const { return QFlags<SrmFlag>(); }
    // The one SrmFlag mode to switch to when the tool starts; 0 leaves the mode alone.
    virtual int srmToolsAutoActivation() const { return 0; }
    virtual const SrmControlState *srmControlState() const { return &srmState; }
    virtual bool worldTransSupported() const { return true; }
    // 0 leaves the host's world-space switch alone, 1 turns it off, 2 on when the tool starts.
    virtual int preferredTransMode() const { return 0; }

    SrmControlState srmState;

protected:
    // Subscribers are deleted through their own types (tools through ITool), never through this
    // base.
    ~IEventSubscriber() = default;
};

// Combines two manipulator modes into a flag set.
inline QFlags<IEventSubscriber::SrmFlag> operator|(
    IEventSubscriber::SrmFlag a, IEventSubscriber::SrmFlag b)
{
    return QFlags<IEventSubscriber::SrmFlag>(a) | b;
}

// A running tool, created by a tool table's create function. The host owns it and deletes it
// when it is no longer active; the graphs, the dispatcher and the callback are borrowed.
class ITool : public IEventSubscriber
{
public:
    virtual ~ITool() = default;
    // 0 finished (the host removes the tool), 1 active, 2 active and modal. When graphs is not
    // null it receives the graphs the tool works on. closing is true only in the last call, right
    // before the host deletes the tool.
    virtual int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const = 0;
    // The user cancelled; the tool drops work in progress. The answer is ignored.
    virtual bool terminate() { return false; }
    // A container owned by the tool whose entries the host adds to the context menu; none here.
    virtual VAZevir::IParameterContainer *contextMenuParams() const { return nullptr; }
};

// The host as a tool sees it: the application core, or the script binding that runs a tool once.
// The host outlives the tools it creates.
class IToolCallback
{
public:
    virtual ~IToolCallback() = default;
    virtual int showDialog(const ToolDialog &dialog) = 0;
    virtual int hideDialog(int dialog) = 0;
    // A progress observer for a long operation; null when the host shows none.
    virtual VAZevir::StatusObserver *getProgressDialog(const QString &title) = 0;
    // Takes ownership of command, pushes it on the undo stack (which runs its redo at once) and
    // marks the scene modified; null: the scene changed outside the undo stack.
    virtual void notifyChange(QUndoCommand *command) = 0;
    virtual void redrawScene() = 0;
    virtual void graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph) = 0;
    virtual QList<QBuffer *> &copyBuffers() = 0;
    virtual void setCopyBuffers(const QList<QBuffer *> &buffers) = 0;
    // Tells the user, in the host's status line, what became of an operation (why it failed); a
    // host without a status line ignores it.
    virtual void showStatusMessage(const QString &text) { Q_UNUSED(text) }
};

} // namespace LTOVNodes
