/*
 * Turns mouse gestures and menu commands into changes of the curve list that the shape's modes and
 * processors share. The hit test in Mode::mousePress picks the current curve and one of the four
 * processors registered here, and the moves and the release of that gesture reach the same one.
 * Processors hand work on through the shared state: a drag on empty space leaves a handle in
 * pendingControl, which the next press there uses up. Drawing, joining and splitting append at the
 * end of the list, so list order need not follow the outline.
 */
#include "vector/khv_editmode.h"

#include "khv_editgeometry.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace kh_vector {

namespace {

// After a removal: the last curve is current and its end the current point.
void takeLastCurve(Impl &impl)
{
    // An empty list gives a null point here and 0 - 1 = -1 below, the index that stands for no
    // current curve.
    impl.currentPoint = impl.curves.isEmpty() ? QSharedPointer<Point>() : impl.curves.last().end();
    impl.curCurveIdx = impl.curves.size() - 1;
}

} // namespace

// The state is copied, not moved, into the base because each processor needs its own shared
// pointer to it. add() takes the processors over; the four kinds differ, so none is refused and
// left without an owner.
EditMode::EditMode(QSharedPointer<Impl> state)
    : Mode(state, EditModeType)
{
    add(NullTarget, new EditNullTarget(state));
    add(PointTarget, new EditPointTarget(state));
    add(CurveTarget, new EditCurveTarget(state));
    add(ControlPointTarget, new EditControlPointTarget(state));
}

EditMode::~EditMode() = default;

// Works in two passes: the first only collects indexes, so they stay valid while the list is
// scanned, and the second removes. Ends are compared by position, not identity, so curves that
// merely meet at the place go as well. The argument may be the shared selection itself, as it is
// from the context menu, so the selection must not be changed in here.
void EditMode::removePoints(const QList<QSharedPointer<Point>> &points)
{
    Impl &state = *impl();
    QList<int> listed;
    for (const QSharedPointer<Point> &point : points) {
        if (!point)
            continue;
        for (int i = 0; i < state.curves.size(); ++i) {
            // A curve can match through both its ends or through several points; listing it twice
            // would remove a second, unrelated curve later.
            if (listed.contains(i))
                continue;
            const Curve &curve = state.curves.at(i);
            if ((curve.start() && curve.start()->position() == point->position())
                || (curve.end() && curve.end()->position() == point->position()))
                listed.append(i);
        }
    }
    // The indexes come in the order of the points, so they are sorted and removed from the highest
    // down, which leaves the lower ones valid. With points that match curve 2 and then curve 0,
    // the list 2, 0 becomes 0, 2; curve 2 goes first and curve 0 is still at 0.
    std::sort(listed.begin(), listed.end());
    for (int k = listed.size() - 1; k >= 0; --k)
        state.curves.removeAt(listed.at(k));
    takeLastCurve(state);
    state.refreshBounds();
}

// The zero vectors make the curve straight. The current point is left as it was, so the next curve
// drawn on empty space still begins there and not at b.
void EditMode::joinPoints(QSharedPointer<Point> a, QSharedPointer<Point> b)
{
    Impl &state = *impl();
    Curve curve(a, b, QVector2D(), QVector2D());
    curve.setDisplayFlags(Curve::ShowControlPoints);
    state.curves.append(curve);
    state.curCurveIdx = state.curves.size() - 1;
    state.selectedPoints.clear();
    state.refreshBounds();
}

void EditMode::removeCurve(int index)
{
    Impl &state = *impl();
    // An index outside the list removes nothing, yet the steps below still run, so the last curve
    // becomes current in that case too.
    if (index >= 0 && index < state.curves.size())
        state.curves.removeAt(index);
    takeLastCurve(state);
    state.refreshBounds();
}

// The actions belong to the local menu, so their pointers can be compared with the chosen one
// until the function returns. A result that is none of the three changes nothing.
void EditMode::showContextMenu(const QPoint &globalPos)
{
    Impl &state = *impl();
    QMenu menu;
    QAction *join
        = menu.addAction(QCoreApplication::translate("kh_vector::EditMode", "Join points"));
    menu.addSeparator();
    QAction *removePointsAction
        = menu.addAction(QCoreApplication::translate("kh_vector::EditMode", "Remove points"));
    QAction *removeCurveAction
        = menu.addAction(QCoreApplication::translate("kh_vector::EditMode", "Remove curve"));
    // Joining needs exactly two points when the menu opens; after it, two or more are accepted and
    // the first two in selection order are joined, the earlier one as the start.
    join->setEnabled(state.selectedPoints.size() == 2);
    removePointsAction->setEnabled(!state.selectedPoints.isEmpty());
    removeCurveAction->setEnabled(state.hasCurCurve());

    QAction *chosen = OVUserPrompts::execMenu(&menu, globalPos);
    // The menu loop may have run anything; the state is read afresh.
    if (chosen == removePointsAction && !state.selectedPoints.isEmpty()) {
        removePoints(state.selectedPoints);
        // Cleared only now because removePoints reads this very list by reference.
        state.selectedPoints.clear();
    } else if (chosen == join && state.selectedPoints.size() >= 2) {
        joinPoints(state.selectedPoints.at(0), state.selectedPoints.at(1));
    } else if (chosen == removeCurveAction) {
        // The index is passed as it stands after the menu; removeCurve checks its range.
        removeCurve(state.curCurveIdx);
    }
}

EditNullTarget::~EditNullTarget() = default;

// The first press only sets the current point and answers a null rectangle; each later one adds a
// curve. Presses at (0,0), (10,0) and (10,10) give two curves, the middle point being the end of
// the first and the start of the second.
QRectF EditNullTarget::mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    QSharedPointer<Point> next(new Point(pos));
    QRectF result;
    if (state.currentPoint) {
        Curve curve(state.currentPoint, next, state.pendingControl, QVector2D());
        // A handle serves one curve. Left in place, it would also bend the following curve when no
        // drag replaces it.
        state.pendingControl = QVector2D();
        curve.setDisplayFlags(Curve::ShowControlPoints);
        state.curves.append(curve);
        state.curCurveIdx = state.curves.size() - 1;
        result = curve.boundingRect();
    }
    state.currentPoint = next;
    return result;
}

// Pulls two opposite vectors out of the new point, so the outline passes smoothly through it. With
// the point at (10,10) and the mouse at (14,12), the last curve's end vector becomes (4,2) and the
// next curve's start vector (-4,-2).
QRectF EditNullTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    if (!state.currentPoint)
        return QRectF();
    const QPointF current = state.currentPoint->position();
    state.pendingControl = toVector2D(current - pos);
    // When the press drew a curve, that curve is the last one and ends at the current point. After
    // the very first press there is none, and only the pending vector is kept.
    if (!state.curves.isEmpty())
        state.curves.last().setEndVector(toVector2D(pos - current));
    return QRectF();
}

QRectF EditNullTarget::mouseRelease(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    return QRectF();
}

EditPointTarget::~EditPointTarget() = default;

QRectF EditPointTarget::mousePress(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    // The hit test has already made the pressed curve current. When both its ends lie in the hit
    // rectangle, the second test overrides the first and the end point is taken.
    if (const Curve *curve = state.curCurve()) {
        const int bits = curve->hasPoint(takeRect(pos));
        if (bits & Curve::HitStart)
            state.currentPoint = curve->start();
        if (bits & Curve::HitEnd)
            state.currentPoint = curve->end();
    }
    // Drops a handle pulled at another point, which would otherwise shape the next curve drawn
    // from this one.
    state.pendingControl = QVector2D();
    return QRectF();
}

// The point is put at the mouse itself, not shifted by the distance moved, so the first move
// closes any gap between the press and the point.
QRectF EditPointTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    if (m_impl->currentPoint)
        m_impl->currentPoint->setPosition(pos);
    return QRectF();
}

QRectF EditPointTarget::mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    if (!state.currentPoint)
        return QRectF();
    // The dragged point normally lies in this rectangle as well, as it followed the mouse here.
    const QRectF r = takeRect(pos);
    for (int i = 0; i < state.curves.size(); ++i) {
        const Curve &curve = state.curves.at(i);
        const int bits = curve.hasPoint(r);
        const QSharedPointer<Point> start = curve.start();
        const QSharedPointer<Point> end = curve.end();
        // Points at the current point's own position are passed over below; without that the
        // dragged point would be offered to itself.
        const QPointF current = state.currentPoint->position();
        if ((bits & Curve::HitStart) && start && start->position() != current) {
            join(state.currentPoint, start);
            state.currentPoint = start;
            // One release asks at most once. The loop also has to end because the menu and the
            // merge may have changed the curves it walks over.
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

void EditPointTarget::join(QSharedPointer<Point> a, QSharedPointer<Point> b)
{
    askAndJoinPoints(*m_impl, std::move(a), std::move(b));
}

EditCurveTarget::~EditCurveTarget() = default;

QRectF EditCurveTarget::mousePress(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    if (Curve *curve = m_impl->curCurve())
        curve->setDisplayFlags(curve->displayFlags() | Curve::ShowControlPoints);
    return QRectF();
}

QRectF EditCurveTarget::mouseMove(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    return QRectF();
}

// Splits the current curve at the place on its path that pathPos finds for the release. Up to the
// check of the current point only local values are made, so an early return leaves the curve
// whole.
QRectF EditCurveTarget::mouseRelease(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Impl &state = *m_impl;
    Curve *curve = state.curCurve();
    if (!curve || !curve->start() || !curve->end())
        return QRectF();
    const QPainterPath path = curve->toPath();
    const double t = pathPos(pos, path);
    // The joint lies on the path, not at the mouse. QPainterPath maps its percentage to the Bezier
    // parameter on a curve, which is why the same t can divide the control points below.
    QSharedPointer<Point> joint(new Point(path.pointAtPercent(t)));
    if (!state.currentPoint)
        return QRectF();
    // Must come before setEnd, since both halves are worked out from the undivided curve.
    const QPair<Crv, Crv> halves = getPoints(curve->start()->position(), curve->startControlPoint(),
        curve->endControlPoint(), curve->end()->position(), t);
    const QSharedPointer<Point> oldEnd = curve->end();
    // The first half stays at the old index with the old start; the old end was saved above for
    // the second half. Splitting curve 0 of three leaves the first half at 0 and puts the second
    // at 3.
    curve->setEnd(joint);
    curve->setStartControlFromPoint(halves.first.control1);
    curve->setEndControlFromPoint(halves.first.control2);

    Curve second(joint, oldEnd, QVector2D(), QVector2D());
    second.setStartControlFromPoint(halves.second.control1);
    second.setEndControlFromPoint(halves.second.control2);
    second.setDisplayFlags(Curve::ShowBasePoints);
    state.curves.append(second); // invalidates curve
    state.curCurveIdx = state.curves.size() - 1;
    // The next curve drawn on empty space branches off from the joint.
    state.currentPoint = joint;
    return QRectF();
}

EditControlPointTarget::~EditControlPointTarget() = default;

QRectF EditControlPointTarget::mousePress(const QPointF &, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Curve *curve = m_impl->curCurve();
    if (!curve)
        return QRectF();
    // The hit test has just hidden the control points of the curve that was current, so they are
    // switched on again for the drag.
    curve->setDisplayFlags(curve->displayFlags() | Curve::ShowControlPoints);
    return curve->boundingRect();
}

QRectF EditControlPointTarget::mouseMove(const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Curve *curve = m_impl->curCurve();
    if (!curve)
        return QRectF();
    // The hit test set controlIdx when it chose this processor; any other value moves nothing.
    if (m_impl->controlIdx == 0)
        curve->setStartControlFromPoint(pos);
    else if (m_impl->controlIdx == 1)
        curve->setEndControlFromPoint(pos);
    return curve->boundingRect();
}

QRectF EditControlPointTarget::mouseRelease(
    const QPointF &pos, Qt::MouseButton, Qt::KeyboardModifiers)
{
    Curve *curve = m_impl->curCurve();
    if (!curve)
        return QRectF();
    const QRectF r = takeRect(pos);
    // A zero vector puts the control point exactly on its base point, where a drag by hand would
    // leave a short stray handle.
    if (m_impl->controlIdx == 0 && curve->start() && r.contains(curve->start()->position()))
        curve->setStartVector(QVector2D());
    else if (m_impl->controlIdx == 1 && curve->end() && r.contains(curve->end()->position()))
        curve->setEndVector(QVector2D());
    return curve->boundingRect();
}

} // namespace kh_vector
