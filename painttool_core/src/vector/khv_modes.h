#pragma once

// The editing machinery under the editable shape (kh_vector::Shape): the shared editing state,
// the modes that interpret mouse gestures and the processors that a mode hands each gesture to,
// chosen by what the press hit (a hit kind). The shape owns its three modes, each mode owns its
// processors, and all of them hold the one editing state by shared pointer, so it lives as long
// as its last holder.
//
// No locks: everything runs on the interface thread, called from the shape's mouse handlers.
// Debug traces go to the logging category "ovaldra.paint.vector", whose debug level is off in
// release builds.

#include "khv_path.h"

#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QVector2D>

#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcVectorShapes)

namespace kh_vector {

class Shape;

// The shape's modes; a new shape starts in edit mode.
enum ModeType { EditModeType = 0, SelectModeType = 1, UVPointModeType = 2 };

// What a press found inside the hit rectangle (the numbering skips 3).
enum Target {
    NullTarget = 0, // nothing of the shape
    ControlPointTarget = 1, // a control point of a curve
    PointTarget = 2, // a start or end point of a curve
    CurveTarget = 4 // the body of a curve
};

// The editing state a shape shares with its modes and processors.
class Impl
{
public:
    // shape: the owning shape, not owned; may be null for a state used without a shape.
    explicit Impl(Shape *shape);

    QList<Curve> curves;
    // Where the next curve drawn in edit mode begins, and the point a release may join.
    QSharedPointer<Point> currentPoint;
    // Index of the current curve in curves, -1 for none. An index outside the list (which only
    // a stream can bring) counts as none everywhere.
    int curCurveIdx;
    // Which control point the last hit grabbed: 0 start, 1 end.
    int controlIdx;
    // The start control vector the next curve drawn in edit mode receives.
    QVector2D pendingControl;
    // Selected points in the order of selection; compared by identity.
    QList<QSharedPointer<Point>> selectedPoints;
    // The rubber band of select mode, item coordinates; null when there is none.
    QRectF selectionRect;
    Shape *shape;

    // Whether curCurveIdx names a curve of the list.
    bool hasCurCurve() const;
    // The current curve for modification; null when curCurveIdx names none.
    Curve *curCurve();
    // Asks the shape (when there is one) to rebuild its bounding rectangle from all curves:
    // the last step of every edit-mode operation that changes the curves.
    void refreshBounds();
};

class ITargetProcessing;

// Base of the modes. A press runs the hit test, which fixes the target (hit kind) for the whole
// gesture; the press, every move and the release then go to the processor registered for that
// target, and only for the left button. Owns its processors.
class Mode
{
public:
    Mode(QSharedPointer<Impl> impl, ModeType type);
    virtual ~Mode();

    // The base writes a debug trace only.
    virtual void showContextMenu(const QPoint &globalPos);

    // Each answers the area (item coordinates) the step changed, a null rectangle for none.
    QRectF mousePress(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // Also stores the processor's wasMoved(); a release that reaches no processor keeps it.
    QRectF mouseRelease(
        const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    // The hit test: hides the previous current curve's control points, makes the first curve
    // with anything inside takeRect(pos) current and sets the target from its hit bits (base
    // points before control points before the body; start control before end control). Nothing
    // hit: NullTarget, the current curve stays.
    void testTarget(const QPointF &pos);

    ModeType modeType() const { return m_type; }
    Target target() const { return m_target; }
    void setTarget(Target target) { m_target = target; }
    QSharedPointer<Impl> impl() const { return m_impl; }
    bool wasPointsMoved() const { return m_pointsMoved; }

    // Registers processor for kind and takes it over. When kind has a processor already, the
    // first one stays, a debug trace is written and the caller keeps the refused one.
    void add(Target kind, ITargetProcessing *processor);
    // Removes and answers the processor of kind (the caller then owns it); null when none.
    ITargetProcessing *takeTargetProcessing(Target kind);

private:
    Q_DISABLE_COPY(Mode)

    ModeType m_type;
    Target m_target;
    QSharedPointer<Impl> m_impl;
    QMap<Target, ITargetProcessing *> m_processors;
    bool m_pointsMoved;
};

// Base of the processors: handles the gestures of one hit kind on the shared state. Each mouse
// operation answers the area it changed (a null rectangle for none).
class ITargetProcessing
{
public:
    explicit ITargetProcessing(QSharedPointer<Impl> impl);
    virtual ~ITargetProcessing();

    virtual QRectF mousePress(
        const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
        = 0;
    virtual QRectF mouseMove(
        const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
        = 0;
    virtual QRectF mouseRelease(
        const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
        = 0;
    // Whether the gesture just ended moved points; false unless a processor says otherwise.
    virtual bool wasMoved() const;

    QSharedPointer<Impl> impl() const { return m_impl; }

protected:
    QSharedPointer<Impl> m_impl;

private:
    Q_DISABLE_COPY(ITargetProcessing)
};

// Asks "Join" or "Cancel" in a menu at the mouse cursor (through the program's prompts) and, on
// "Join", merges a into b: for each curve in list order one occurrence of a leaves the selection
// and every end at a's position takes b. Answers whether it merged.
bool askAndJoinPoints(Impl &impl, QSharedPointer<Point> a, QSharedPointer<Point> b);

// Moves every selected point by delta (positions only; their curves follow).
void moveSelectedPoints(Impl &impl, const QPointF &delta);

} // namespace kh_vector
