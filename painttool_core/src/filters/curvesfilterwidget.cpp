/*
 * Edits a tone curve as a list of control points held in curve coordinates. Mouse positions are
 * bounded to the widget and mapped into the curve square by curvePosition; paintEvent maps the
 * points back for drawing. Press, move and release share the selected index and the pending point,
 * which is a new point not yet in the list. The stamp list runs parallel to the points and must
 * change with it, because distinctPoints uses it to settle which of several points at one x
 * counts.
 */
#include "filters/curvesfilterwidget.h"

#include "base/interpolant.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

const QSize TARGET_SIZE(255, 255);
const QRect TARGET_RECT(0, 0, 255, 255);

namespace {

QPolygonF corners(const QRectF &rect)
{
    QPolygonF polygon;
    // The same corner order for both quads pairs like corners. A QRectF ends at x + width, so
    // TARGET_RECT taken as a QRectF reaches 255.
    polygon << rect.topLeft() << rect.topRight() << rect.bottomRight() << rect.bottomLeft();
    return polygon;
}

// The quad map of from onto to, applied to points first moved down by height and flipped about
// the x axis.
QTransform flippedQuadToQuad(const QRectF &from, const QRectF &to, double height)
{
    QTransform transform;
    QTransform::quadToQuad(corners(from), corners(to), transform);
    // Later calls on a QTransform act on the point earlier: the flip, then the shift, then the
    // quad map. From height 200 to 255, y 50 becomes -50, 150 and 191.25.
    transform.translate(0, height);
    transform.rotate(180, Qt::XAxis);
    return transform;
}

} // namespace

CurvesFilterWidget::CurvesFilterWidget(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    // Delivers moves without a pressed button, which the highlight under the cursor needs.
    setMouseTracking(true);
}

void CurvesFilterWidget::initialize(const QImage &background)
{
    m_background = background;
    m_pending = QPoint();
    m_pressed = false;
    m_selected = -1;
    m_points = {QPointF(0, 0), QPointF(255, 255)};
    // The clock is not set back, so new stamps stay above the earlier ones.
    m_stamps = {++m_clock, ++m_clock};
    setMinimumSize(background.size());
    update();
}

QList<QPointF> CurvesFilterWidget::distinctPoints() const
{
    QList<QPointF> all = m_points;
    QList<quint64> stamps = m_stamps;
    if (!m_pending.isNull()) {
        all.append(m_pending);
        // The pending point ranks above the stored stamps without advancing the clock. With (100,
        // 50) stamped 3 as the latest and (100, 80) pending, the pending one gets 4 and takes over
        // the other's slot.
        stamps.append(m_clock + 1);
    }
    QList<QPointF> kept;
    QList<quint64> keptStamps;
    for (int index = 0; index < all.size(); ++index) {
        int same = -1;
        for (int other = 0; other < kept.size(); ++other) {
            if (kept[other].x() == all[index].x()) {
                same = other;
                break;
            }
        }
        if (same < 0) {
            kept.append(all[index]);
            keptStamps.append(stamps.value(index));
        } else if (stamps.value(index) >= keptStamps[same]) {
            kept[same] = all[index];
            keptStamps[same] = stamps.value(index);
        }
    }
    return kept;
}

QList<QPointF> CurvesFilterWidget::points() const
{
    QList<QPointF> result = distinctPoints();
    if (result.isEmpty())
        return result;
    // The curve runs from its leftmost to its rightmost point (read from the points themselves:
    // the drawn path may end a hair short of the last one).
    QPointF first = result.first();
    QPointF last = result.first();
    for (const QPointF &point : qAsConst(result)) {
        if (point.x() < first.x())
            first = point;
        if (point.x() > last.x())
            last = point;
    }
    // A leftmost point (40, 20) adds (0, 20). The tails are appended, so the list is not sorted by
    // x.
    if (first.x() != 0)
        result.append(QPointF(0, first.y()));
    if (last.x() != 255)
        result.append(QPointF(255, last.y()));
    return result;
}

QTransform CurvesFilterWidget::makeTransform(const QRectF &from, const QRectF &to) const
{
    return flippedQuadToQuad(from, to, from.height());
}

QTransform CurvesFilterWidget::makeReversedTransform(const QRectF &from, const QRectF &to) const
{
    return flippedQuadToQuad(from, to, from.height());
}

QPoint CurvesFilterWidget::movePoint(const QPoint &position) const
{
    const QRect area = rect();
    // QRect::right() is width - 1 here; the added 1 lets x reach 255. In a widget 200 wide, 199
    // would map to about 253.7.
    return QPoint(qBound(area.left(), position.x(), area.right() + 1),
        qBound(area.top(), position.y(), area.bottom()));
}

int CurvesFilterWidget::findNearestPoint(const QPoint &p, const QRect &box)
{
    for (int index = 0; index < m_points.size(); ++index) {
        // A box 12 wide around x 100 covers 95 to 106. Where boxes overlap, the lower index wins,
        // not the closer point.
        QRect around = box;
        around.moveCenter(m_points[index].toPoint());
        if (around.contains(p))
            return index;
    }
    return -1;
}

QPoint CurvesFilterWidget::curvePosition(const QPoint &position) const
{
    return makeTransform(QRectF(rect()), QRectF(TARGET_RECT)).map(movePoint(position));
}

void CurvesFilterWidget::setPoint(int index, const QPointF &point)
{
    m_points[index] = point;
    m_stamps[index] = ++m_clock;
}

void CurvesFilterWidget::mousePressEvent(QMouseEvent *event)
{
    const QPoint q = curvePosition(event->pos());
    // A point highlighted by hovering is kept as the grabbed one; this smaller box is tried only
    // when there is none.
    if (m_selected == -1)
        m_selected = findNearestPoint(q, QRect(0, 0, 12, 12));
    if (m_selected == -1)
        m_pending = q;
    else
        setPoint(m_selected, q);
    m_pressed = true;
    update();
}

void CurvesFilterWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint q = curvePosition(event->pos());
    if (m_pressed) {
        if (m_selected == -1)
            m_pending = q;
        else
            setPoint(m_selected, q);
        emit changed();
    } else {
        // The box reaches 127 up and down from its point, so a point at y 0 is highlighted for
        // cursor positions up to y 127.
        m_selected = findNearestPoint(q, QRect(0, 0, 12, 255));
    }
    update();
}

void CurvesFilterWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint q = curvePosition(event->pos());
    if (!(event->modifiers() & Qt::ControlModifier)) {
        if (m_selected == -1) {
            m_points.append(q);
            m_stamps.append(++m_clock);
        } else {
            setPoint(m_selected, q);
        }
    } else if (m_selected >= 0 && m_selected < m_points.size()) {
        // Both lists lose the same index, which keeps points and stamps paired. Control without a
        // grabbed point just drops the pending one.
        m_points.removeAt(m_selected);
        m_stamps.removeAt(m_selected);
    }
    // Cleared before changed() goes out, so a slot that calls points() does not meet the placed
    // point a second time as pending.
    m_selected = -1;
    m_pending = QPoint();
    m_pressed = false;
    emit changed();
    update();
}

void CurvesFilterWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(rect(), m_background);

    const QTransform toWidget = makeReversedTransform(QRectF(TARGET_RECT), QRectF(rect()));

    painter.setFont([] {
        QFont font;
        font.setPixelSize(8);
        return font;
    }());
    painter.setPen(Qt::cyan);
    if (!m_pending.isNull())
        painter.drawText(10, 10, QString::asprintf("%3i:%3i", m_pending.x(), m_pending.y()));
    if (m_selected >= 0 && m_selected < m_points.size()) {
        const QPointF point = m_points[m_selected];
        painter.drawText(10, 10, QString::asprintf("%3i:%3i", int(point.x()), int(point.y())));
    }

    // The curve through one point per x, as handed on.
    QList<QPointF> mapped;
    for (const QPointF &point : distinctPoints())
        mapped.append(toWidget.map(point));
    const Interpolant curve(mapped);
    if (!curve.path.isEmpty()) {
        const QPointF first = curve.path.pointAtPercent(0);
        const QPointF last = curve.path.pointAtPercent(1);
        QPainterPath path;
        path.moveTo(TARGET_RECT.left(), first.y());
        path.lineTo(first);
        path.connectPath(curve.path);
        path.lineTo(TARGET_RECT.right(), last.y());
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::lightGray);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    // Every stored point gets its circle, also one that distinctPoints leaves out of the curve.
    for (int index = 0; index < m_points.size(); ++index) {
        const QPointF at = toWidget.map(m_points[index]);
        painter.setPen(index == m_selected ? Qt::red : Qt::lightGray);
        painter.drawEllipse(int(at.x() - 3), int(at.y() - 3), 6, 6);
    }
}
