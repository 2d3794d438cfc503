/*
 * Binds one processor to each kind of target in the mode, and tells a click from a drag by whether
 * a mouse move came before the release. Only a click picks a point here; after a drag the
 * selection is left alone and just the outcome is kept for wasMoved().
 */
#include "vector/khv_uvpointmode.h"

#include "vector/khv_editmode.h"

#include "khv_editgeometry.h"

namespace kh_vector {

UVPointMode::UVPointMode(QSharedPointer<Impl> state)
    : Mode(state, UVPointModeType)
{
    add(NullTarget, new SelectNullTarget(state));
    add(PointTarget, new UVPointTarget(state));
    add(CurveTarget, new SelectDragTarget(state));
    add(ControlPointTarget, new EditControlPointTarget(state));
}

UVPointMode::~UVPointMode() = default;

UVPointTarget::UVPointTarget(QSharedPointer<Impl> impl)
    : SelectPointTarget(std::move(impl))
    , m_moving(false)
    , m_moved(false)
{ }

UVPointTarget::~UVPointTarget() = default;

QRectF UVPointTarget::mouseMove(
    const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    m_moving = true;
    return SelectPointTarget::mouseMove(pos, button, modifiers);
}

QRectF UVPointTarget::mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // The outcome has to outlive the gesture, so it is copied before m_moving is cleared for the
    // next one; it holds until the next release overwrites it.
    m_moved = m_moving;
    if (!m_moving) {
        Impl &state = *m_impl;
        const QRectF r = takeRect(pos);
        // With no current curve, or neither end in the rectangle, this block leaves the selection
        // and the current point unchanged.
        if (const Curve *curve = state.curCurve()) {
            // The start point wins when both ends lie in the rectangle.
            for (const QSharedPointer<Point> &point : {curve->start(), curve->end()}) {
                if (point && r.contains(point->position())) {
                    state.selectedPoints = {point};
                    state.currentPoint = point;
                    break;
                }
            }
        }
    }
    m_moving = false;
    return QRectF();
}

bool UVPointTarget::wasMoved() const
{
    return m_moved;
}

} // namespace kh_vector
