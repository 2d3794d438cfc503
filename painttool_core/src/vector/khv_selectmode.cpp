/*
 * Builds the selection from clicks and a rubber band and moves what is selected. The hit test in
 * Mode::mousePress decides whether a gesture draws the band, drags points, drags a curve body or
 * moves a control point. Each gesture works on the shared selection, while the mouse position it
 * started from or last saw is kept in the processor, so a press must come before its moves. Drags
 * shift the selected points step by step, and a point dropped on another can be merged with it.
 */
#include "vector/khv_selectmode.h"

#include "vector/khv_editmode.h"

#include "khv_editgeometry.h"

namespace kh_vector {

namespace {

// Replaces the selection; the start goes in first, which makes it the first of the pair when the
// two are joined from the edit mode's menu.
void selectCurveEnds(Impl &state, const Curve &curve)
{
    state.selectedPoints.clear();
    state.selectedPoints.append(curve.start());
    state.selectedPoints.append(curve.end());
}

} // namespace

SelectMode::SelectMode(QSharedPointer<Impl> state)
    : Mode(state, SelectModeType)
{
    add(NullTarget, new SelectNullTarget(state));
    add(PointTarget, new SelectPointTarget(state));
    add(CurveTarget, new SelectDragTarget(state));
    // Control points are handled by the edit mode's processor, so they behave the same in both
    // modes.
    add(ControlPointTarget, new EditControlPointTarget(state));
}

SelectMode::~SelectMode() = default;

SelectNullTarget::SelectNullTarget(QSharedPointer<Impl> impl)
    : ITargetProcessing(std::move(impl))
{ }

SelectNullTarget::~SelectNullTarget() = default;

QRectF SelectNullTarget::mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // The modifiers are ignored here: a press on empty space drops the selection even with Ctrl
    // held.
    m_impl->selectedPoints.clear();
    m_pressPos = pos;
    return QRectF();
}

QRectF SelectNullTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // Dragging left or up gives a negative size, which normalized() turns round: from (50,40) to
    // (20,10) the band is at (20,10), 30 x 30.
    m_impl->selectionRect = QRectF(m_pressPos, pos).normalized();
    return m_impl->selectionRect;
}

QRectF SelectNullTarget::mouseRelease(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    // Neighbouring curves share points, so the contains test keeps a shared one from being listed
    // twice. After a click without a move the band is null, contains nothing and selects nothing.
    for (const Curve &curve : qAsConst(state.curves)) {
        for (const QSharedPointer<Point> &point : {curve.start(), curve.end()}) {
            if (point && state.selectionRect.contains(point->position())
                && !state.selectedPoints.contains(point))
                state.selectedPoints.append(point);
        }
    }
    // Taken before the band is cleared and 2 wider on each side: (20,10) of 30 x 30 gives (18,8)
    // of 34 x 34.
    const QRectF result = state.selectionRect.adjusted(-2, -2, 2, 2);
    // A band left behind would select again on the next click that has no move.
    state.selectionRect = QRectF();
    return result;
}

SelectPointTarget::SelectPointTarget(QSharedPointer<Impl> impl)
    : ITargetProcessing(std::move(impl))
{ }

SelectPointTarget::~SelectPointTarget() = default;

QRectF SelectPointTarget::mousePress(
    const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers modifiers)
{
    Impl &state = *m_impl;
    const QRectF r = takeRect(pos);
    if (Curve *curve = state.curCurve()) {
        curve->setDisplayFlags(curve->displayFlags() | Curve::ShowControlPoints);
        // With both ends in the hit rectangle, a plain press on unselected points selects the
        // start and then replaces it by the end.
        for (const QSharedPointer<Point> &point : {curve->start(), curve->end()}) {
            if (!point || !r.contains(point->position()))
                continue;
            const bool selected = state.selectedPoints.contains(point);
            if (modifiers & Qt::ControlModifier) {
                if (selected) {
                    state.selectedPoints.removeOne(point);
                } else {
                    state.selectedPoints.append(point);
                    // Without a current point the release returns at once, so adding a point with
                    // Ctrl never leads to the question about joining.
                    state.currentPoint.reset();
                }
            } else if (!selected) {
                // An already selected point skips this branch and the selection stays, so a drag
                // from it moves the whole group.
                state.selectedPoints = {point};
                state.currentPoint = point;
            }
        }
    }
    m_lastPos = pos;
    return QRectF();
}

QRectF SelectPointTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // Each move adds only the step since the last one, so the points keep their distance from the
    // mouse. A press at (10,10) and moves to (12,10) and (15,11) give steps (2,0) and (3,1),
    // together (5,1).
    moveSelectedPoints(*m_impl, pos - m_lastPos);
    m_lastPos = pos;
    return QRectF();
}

QRectF SelectPointTarget::mouseRelease(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    if (!state.currentPoint)
        return QRectF();
    // Around the point as it now lies, not around the release position.
    const QRectF r = takeRect(state.currentPoint->position());
    for (int i = 0; i < state.curves.size(); ++i) {
        const Curve &curve = state.curves.at(i);
        const int bits = curve.hasPoint(r);
        const QSharedPointer<Point> start = curve.start();
        const QSharedPointer<Point> end = curve.end();
        const QPointF current = state.currentPoint->position();
        // The current point lies in its own rectangle; comparing positions keeps it from being
        // joined to itself.
        if ((bits & Curve::HitStart) && start && start->position() != current) {
            join(state.currentPoint, start);
            state.currentPoint = start;
            break;
        }
        if ((bits & Curve::HitEnd) && end && end->position() != current) {
            join(state.currentPoint, end);
            state.currentPoint = end;
            break;
        }
    }
    return QRectF();
}

void SelectPointTarget::join(QSharedPointer<Point> a, QSharedPointer<Point> b)
{
    askAndJoinPoints(*m_impl, std::move(a), std::move(b));
}

SelectDragTarget::SelectDragTarget(QSharedPointer<Impl> impl)
    : ITargetProcessing(std::move(impl))
    , m_moved(false)
{ }

SelectDragTarget::~SelectDragTarget() = default;

QRectF SelectDragTarget::mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    qCDebug(lcVectorShapes) << "Select drag target mouse press";
    m_lastPos = pos;
    Impl &state = *m_impl;
    Curve *curve = state.curCurve();
    if (!curve)
        return QRectF();
    curve->setDisplayFlags(curve->displayFlags() | Curve::ShowControlPoints);
    // When both ends are selected already, the selection is kept so that a larger group can be
    // dragged by one of its curves; otherwise the pressed curve replaces it.
    if (!state.selectedPoints.contains(curve->start())
        || !state.selectedPoints.contains(curve->end()))
        selectCurveEnds(state, *curve);
    return curve->boundingRect();
}

QRectF SelectDragTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    // Set by the first move, however short; the release then takes the gesture for a drag.
    m_moved = true;
    moveSelectedPoints(*m_impl, pos - m_lastPos);
    m_lastPos = pos;
    return QRectF();
}

QRectF SelectDragTarget::mouseRelease(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    // A click without a move narrows a group that the press had kept to the ends of the clicked
    // curve.
    if (!m_moved) {
        if (const Curve *curve = state.curCurve())
            selectCurveEnds(state, *curve);
    }
    // The processor outlives the gesture, so the flag is reset here for the next one.
    m_moved = false;
    m_lastPos = QPointF();
    return QRectF();
}

} // namespace kh_vector
