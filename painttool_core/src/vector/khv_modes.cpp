/*
 * Holds the shared editing state and routes each mouse gesture to the processor for what the press
 * hit. Only the press runs the hit test; m_target then carries its result to the moves and the
 * release. Processors do not call each other but read and change the one Impl, above all the
 * current curve, the current point and the selection. The two free functions at the end are the
 * merge and the shift that the edit and select processors build on.
 */
#include "vector/khv_modes.h"

#include "vector/khv_shape.h"

#include "khv_editgeometry.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSet>

#include <utility>

#ifdef QT_NO_DEBUG
Q_LOGGING_CATEGORY(lcVectorShapes, "ovaldra.paint.vector", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcVectorShapes, "ovaldra.paint.vector", QtDebugMsg)
#endif

namespace kh_vector {

Impl::Impl(Shape *owner)
    : curCurveIdx(-1)
    , controlIdx(0)
    , shape(owner)
{ }

// Checked at every use because the index is a plain number that nothing adjusts when the list
// shrinks.
bool Impl::hasCurCurve() const
{
    return curCurveIdx >= 0 && curCurveIdx < curves.size();
}

// Points into the list, so it must be fetched again after a curve is appended or removed.
Curve *Impl::curCurve()
{
    return hasCurCurve() ? &curves[curCurveIdx] : nullptr;
}

// Without a shape nothing happens. A rectangle at (0,0) of 10 x 10 is passed on as (-1,-1) of 12 x
// 12.
void Impl::refreshBounds()
{
    // A rectangle grown past the current one never lies inside it, so the shape rebuilds.
    if (shape)
        shape->updateBoundingRect(shape->boundingRect().adjusted(-1, -1, 1, 1));
}

Mode::Mode(QSharedPointer<Impl> impl, ModeType type)
    : m_type(type)
    , m_target(NullTarget)
    , m_impl(std::move(impl))
    , m_pointsMoved(false)
{ }

Mode::~Mode()
{
    // A processor registered under two kinds is deleted once.
    const QList<ITargetProcessing *> all = m_processors.values();
    const QSet<ITargetProcessing *> distinct(all.begin(), all.end());
    // Emptied before the processors are deleted, so the map never holds dangling pointers.
    m_processors.clear();
    qDeleteAll(distinct);
}

void Mode::showContextMenu(const QPoint &globalPos)
{
    qCDebug(lcVectorShapes) << "Exec context menu. Pos:" << globalPos;
}

void Mode::testTarget(const QPointF &pos)
{
    const QRectF r = takeRect(pos);
    // Has to run before the search changes curCurveIdx, or the old curve could no longer be found.
    // With nothing hit, that curve stays current but without its control points shown.
    if (Curve *current = m_impl->curCurve())
        current->setDisplayFlags(current->displayFlags() & ~Curve::ShowControlPoints);
    int bits = 0;
    // Where curves overlap, the lowest index wins. The bits of the curve that stopped the loop
    // decide the target; they are 0 after a search without a hit and for an empty list.
    for (int i = 0; i < m_impl->curves.size(); ++i) {
        bits = m_impl->curves.at(i).hasPoint(r);
        if (bits != 0) {
            m_impl->curCurveIdx = i;
            break;
        }
    }
    if (bits == 0) {
        m_target = NullTarget;
    } else if (bits & (Curve::HitStart | Curve::HitEnd)) {
        // Tested before the control points because the control point of a straight end lies on its
        // base point: a press there moves the base point.
        m_target = PointTarget;
    } else if (bits & Curve::HitStartControl) {
        m_target = ControlPointTarget;
        m_impl->controlIdx = 0;
    } else if (bits & Curve::HitEndControl) {
        m_target = ControlPointTarget;
        m_impl->controlIdx = 1;
    } else {
        m_target = CurveTarget;
    }
}

QRectF Mode::mousePress(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Runs before the button is looked at, so a right press also makes the curve under the mouse
    // current, and a context menu opened after it acts on that curve.
    testTarget(pos);
    ITargetProcessing *processor = m_processors.value(m_target, nullptr);
    if (button != Qt::LeftButton || !processor)
        return QRectF();
    return processor->mousePress(pos, button, modifiers);
}

QRectF Mode::mouseMove(const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The target is the one the press fixed, wherever the mouse is now. The caller must pass
    // Qt::LeftButton for moves too; Qt::NoButton, which QMouseEvent::button() gives for a move,
    // reaches no processor.
    ITargetProcessing *processor = m_processors.value(m_target, nullptr);
    if (button != Qt::LeftButton || !processor)
        return QRectF();
    return processor->mouseMove(pos, button, modifiers);
}

QRectF Mode::mouseRelease(
    const QPointF &pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    ITargetProcessing *processor = m_processors.value(m_target, nullptr);
    if (button != Qt::LeftButton || !processor)
        return QRectF();
    const QRectF area = processor->mouseRelease(pos, button, modifiers);
    m_pointsMoved = processor->wasMoved();
    return area;
}

void Mode::add(Target kind, ITargetProcessing *processor)
{
    // QMap::insert would overwrite the stored pointer, and the first processor would never be
    // deleted.
    if (m_processors.contains(kind)) {
        qCDebug(lcVectorShapes) << "Warning! Map already contain target" << kind;
        return;
    }
    m_processors.insert(kind, processor);
}

ITargetProcessing *Mode::takeTargetProcessing(Target kind)
{
    // Afterwards gestures of this kind find no processor and answer null rectangles until another
    // is added.
    return m_processors.take(kind);
}

ITargetProcessing::ITargetProcessing(QSharedPointer<Impl> impl)
    : m_impl(std::move(impl))
{ }

ITargetProcessing::~ITargetProcessing() = default;

bool ITargetProcessing::wasMoved() const
{
    return false;
}

bool askAndJoinPoints(Impl &impl, QSharedPointer<Point> a, QSharedPointer<Point> b)
{
    if (!a || !b)
        return false;
    QMenu menu;
    QAction *join
        = menu.addAction(QCoreApplication::translate("kh_vector::EditPointTarget", "Join"));
    menu.addAction(QCoreApplication::translate("kh_vector::EditPointTarget", "Cancel"));
    // Any answer but "Join" leaves curves and selection untouched.
    if (OVUserPrompts::execMenu(&menu, QCursor::pos()) != join)
        return false;
    // Ends are matched by place, not identity, so the whole corner moves over: with a at (5,5) and
    // b at (9,5), each curve end found at (5,5) becomes b, both ends of one curve included.
    const QPointF at = a->position();
    for (int i = 0; i < impl.curves.size(); ++i) {
        impl.selectedPoints.removeOne(a);
        Curve &curve = impl.curves[i];
        if (curve.start() && curve.start()->position() == at)
            curve.setStart(b);
        if (curve.end() && curve.end()->position() == at)
            curve.setEnd(b);
    }
    return true;
}

void moveSelectedPoints(Impl &impl, const QPointF &delta)
{
    for (const QSharedPointer<Point> &point : qAsConst(impl.selectedPoints)) {
        // Entries can be null, as selecting a curve takes its ends as they are.
        if (point)
            point->setPosition(point->position() + delta);
    }
}

} // namespace kh_vector
