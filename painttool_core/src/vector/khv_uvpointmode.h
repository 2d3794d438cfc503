#pragma once

// The UV-point mode of the editable shape, in which the UV atlas editor moves UV points: select
// mode with its point processor replaced by one that reports moved points and never joins a
// dropped point with a point near it, so that which face corners share a point never changes.

#include "vector/khv_selectmode.h"

namespace kh_vector {

class UVPointMode : public Mode
{
public:
    explicit UVPointMode(QSharedPointer<Impl> impl);
    ~UVPointMode() override;
};

// Point processor of the UV-point mode. The press is select mode's; a drag moves the selection
// and is reported by wasMoved() after the release; a click without a drag selects alone the
// current curve's start point, else its end point, that lies in the hit rectangle around the
// release position, and makes it the current point.
class UVPointTarget : public SelectPointTarget
{
public:
    explicit UVPointTarget(QSharedPointer<Impl> impl);
    ~UVPointTarget() override;
    QRectF mouseMove(
        const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    QRectF mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers) override;
    bool wasMoved() const override;

private:
    bool m_moving;
    bool m_moved;
};

} // namespace kh_vector
