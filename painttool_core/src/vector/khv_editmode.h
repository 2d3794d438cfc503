#pragma once

// Edit mode of the editable shape: drawing curves point by point like a pen, moving base points
// and control points, splitting a curve where it is clicked, and the operations behind the
// shape's commands (remove points, join two points, remove a curve) with their context menu.
// The mode owns its four processors; all share the shape's editing state.

#include "vector/khv_modes.h"

namespace kh_vector {

class EditMode : public Mode
{
public:
    explicit EditMode(QSharedPointer<Impl> impl);
    ~EditMode() override;

    // Removes every curve that starts or ends at the position of one of points; then the
    // current point is the last curve's end (null without curves) and the current curve the
    // last one. The selection is left to the caller.
    void removePoints(const QList<QSharedPointer<Point>> &points);
    // Appends a straight curve from a to b showing its control points, makes it current and
    // clears the selection.
    void joinPoints(QSharedPointer<Point> a, QSharedPointer<Point> b);
    // Removes the curve at index (nothing for an index outside the list); then as removePoints.
    void removeCurve(int index);
    // "Join points", a separator, "Remove points", "Remove curve", through the program's prompts;
    // each entry is enabled only when its operation has something to act on.
    void showContextMenu(const QPoint &globalPos) override;
};

// A press on empty space: a new point; from the second point on a curve from the current point.
// A drag right after the press pulls symmetric handles at the new point.
class EditNullTarget : public ITargetProcessing
{
public:
    using ITargetProcessing::ITargetProcessing;
    ~EditNullTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
};

// A press on a base point: the point becomes current and follows the mouse; a release on another
// curve's end point asks to join the two.
class EditPointTarget : public ITargetProcessing
{
public:
    using ITargetProcessing::ITargetProcessing;
    ~EditPointTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    // Asks "Join" or "Cancel"; on "Join" merges a into b (askAndJoinPoints).
    void join(QSharedPointer<Point> a, QSharedPointer<Point> b);
};

// A press on the body of a curve: the release splits the curve there when there is a current
// point; the second half is appended last and becomes current.
class EditCurveTarget : public ITargetProcessing
{
public:
    using ITargetProcessing::ITargetProcessing;
    ~EditCurveTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
};

// A press on a control point (edit, select and UV-point modes): the control point follows the
// mouse; dropped within the hit rectangle of its base point it goes onto it (a straight end).
class EditControlPointTarget : public ITargetProcessing
{
public:
    using ITargetProcessing::ITargetProcessing;
    ~EditControlPointTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
};

} // namespace kh_vector
