#pragma once

// Select mode of the editable shape: a rubber band on empty space selects the end points inside
// it, a press on an end point selects it (Ctrl toggles it) and a drag moves every selected point,
// a press on a curve body selects its two ends for dragging, and control points drag as in edit
// mode. The mode owns its four processors; all share the shape's editing state.

#include "vector/khv_modes.h"

namespace kh_vector {

class SelectMode : public Mode
{
public:
    explicit SelectMode(QSharedPointer<Impl> impl);
    ~SelectMode() override;
};

// A press on empty space: the rubber band from the press position.
class SelectNullTarget : public ITargetProcessing
{
public:
    explicit SelectNullTarget(QSharedPointer<Impl> impl);
    ~SelectNullTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;

private:
    QPointF m_pressPos;
};

// A press on an end point: selection by click or Ctrl-click, dragging of the whole selection,
// and on release the offer to join the current point with another curve's end under it.
class SelectPointTarget : public ITargetProcessing
{
public:
    explicit SelectPointTarget(QSharedPointer<Impl> impl);
    ~SelectPointTarget() override;
    QRectF mousePress(
        const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers modifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    // Asks "Join" or "Cancel"; on "Join" merges a into b (askAndJoinPoints).
    virtual void join(QSharedPointer<Point> a, QSharedPointer<Point> b);

protected:
    // The previous mouse position of the gesture.
    QPointF m_lastPos;
};

// A press on a curve body: the curve's two ends become the selection (unless both are selected
// already) and a drag moves the selection; a click leaves exactly those two selected.
class SelectDragTarget : public ITargetProcessing
{
public:
    explicit SelectDragTarget(QSharedPointer<Impl> impl);
    ~SelectDragTarget() override;
    QRectF mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;

private:
    bool m_moved;
    QPointF m_lastPos;
};

} // namespace kh_vector
