/*
 * Turns the grid's distance, subdivisions and size into cached guide lines, then draws them and
 * snaps points to them. A changed setting or an applied record goes through buildGrid, which
 * derives the step, decides whether the grid is valid and has createLines refill two maps keyed by
 * document coordinate. Painting and snapping work from those maps, so a new setting shows in them
 * only once buildGrid has run.
 */
#include "vector/griditem.h"

#include "vector/guideitem.h"
#include "khv_checkedstream.h"

#include <QPainter>
#include <QPen>

#include <cmath>

GridItem::GridItem(QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setPos(0, 0);
}

// Makes no lines yet: the size is still unset, and the first resize to a real size builds them.
GridItem::GridItem(int distance, int subdivisions, QGraphicsItem *parent)
    : GenericVectorItem(parent)
    , m_countSubdivisions(subdivisions)
    , m_distanceBetween(distance)
    , m_step(stepOf(distance, subdivisions))
{
    setPos(0, 0);
}

GridItem::~GridItem()
{
    clear();
}

// The division drops the fraction: 100 over 3 gives 33, so lines fall at 33, 66 and 99.
int GridItem::stepOf(qint64 distance, qint64 subdivisions)
{
    if (subdivisions == 0)
        return 0;
    // In 64 bits: the lowest int over -1 does not fit an int.
    const qint64 step = distance / subdivisions;
    // -2147483648 over -1 is 2147483648, one more than an int holds, and becomes 2147483647.
    return step > 2147483647 ? 2147483647 : int(step);
}

void GridItem::setDistanceBetween(int distance)
{
    if (distance == m_distanceBetween)
        return;
    m_distanceBetween = distance;
    buildGrid();
}

void GridItem::setCountSubdivisions(int count)
{
    if (count == m_countSubdivisions)
        return;
    m_countSubdivisions = count;
    buildGrid();
}

void GridItem::resize(const QSize &size)
{
    if (size == m_size)
        return;
    // Must come before m_size changes, because boundingRect is computed from it and the scene has
    // to note the old bounds.
    prepareGeometryChange();
    m_size = size;
    buildGrid();
}

void GridItem::setColor(const QColor &color)
{
    // A repaint is enough: paint uses this colour, not the one each cached line carries.
    m_color = color;
    update();
}

void GridItem::buildGrid()
{
    if (m_countSubdivisions != 0)
        m_step = stepOf(m_distanceBetween, m_countSubdivisions);
    // A step of 0, as from 3 over 4, would keep the loops in createLines from advancing. The flag
    // is set first because createLines returns at once without it, and may still take it back when
    // a cap is passed.
    m_valid = m_step >= 1 && m_countSubdivisions != 0;
    if (m_valid)
        createLines();
    else
        clear();
    update();
}

void GridItem::createLines()
{
    clear();
    if (!m_valid)
        return;
    // The lines are counted before one is made: width 100 at step 25 gives 99 / 25 = 3, the lines
    // at 25, 50 and 75.
    const qint64 width = m_size.width();
    const qint64 height = m_size.height();
    // A grid beyond the caps has no lines (a damaged record cannot make millions of items).
    const qint64 lines = (width > 0 ? (width - 1) / m_step : 0)
                         + (height > 0 ? (height - 1) / m_step : 0);
    if (width > MAX_SIDE || height > MAX_SIDE || lines > MAX_LINES) {
        m_valid = false;
        return;
    }
    for (qint64 x = m_step; x < width; x += m_step)
        m_verticalLines.insert(int(x), new VerticalGuideItem(QPoint(int(x), 0), int(height)));
    for (qint64 y = m_step; y < height; y += m_step)
        m_horizontalLines.insert(int(y), new HorizontalGuideItem(QPoint(0, int(y)), int(width)));
}

// The maps own their items, which have neither parent nor scene to delete them. Pointers taken
// from horizontalLines() or verticalLines() dangle after this, and so after each rebuild.
void GridItem::clear()
{
    qDeleteAll(m_horizontalLines);
    qDeleteAll(m_verticalLines);
    m_horizontalLines.clear();
    m_verticalLines.clear();
}

QRectF GridItem::boundingRect() const
{
    // In doubles: a size read from a record may be near the int limits.
    return QRectF(0, 0, m_size.width(), m_size.height());
}

void GridItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    painter->save();
    // The end points are mapped by hand and drawn without a transform, so the pen stays one device
    // pixel wide at any zoom.
    const QTransform transform = painter->transform();
    painter->resetTransform();
    painter->setPen(QPen(m_color));
    for (GuideItem *line : qAsConst(m_horizontalLines))
        painter->drawLine(transform.map(line->line()));
    for (GuideItem *line : qAsConst(m_verticalLines))
        painter->drawLine(transform.map(line->line()));
    painter->restore();
}

QPointF GridItem::snappedPointToGrid(const QPointF &p, double distance)
{
    QPointF result = p;
    // Beyond these limits the conversions to int below could overflow.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > 1e9
        || std::fabs(p.y()) > 1e9)
        return result;
    const QPoint r = p.toPoint();
    // lowerBound finds the first line at or after the rounded point, which is the cell's lower or
    // right side; the opposite side is one step back. At step 25 the point (30, 60) gets x = 50
    // and y = 75, so its nodes span 25 to 50 and 50 to 75. In the first cell the nodes one step
    // back lie at 0, where no line is drawn.
    const auto rowAt = m_horizontalLines.lowerBound(r.y());
    const auto columnAt = m_verticalLines.lowerBound(r.x());
    // Right of the last vertical line, below the last horizontal one or without lines there is
    // no cell around the point.
    if (rowAt == m_horizontalLines.cend() || columnAt == m_verticalLines.cend())
        return result;
    const double y = rowAt.key();
    const double x = columnAt.key();
    const QPointF nodes[] = {QPointF(x - m_step, y - m_step), QPointF(x, y - m_step),
        QPointF(x - m_step, y), QPointF(x, y)};
    int inReach = 0;
    for (const QPointF &node : nodes) {
        if (GuideItem::distancePointToPoint(node, p) <= distance) {
            result = node;
            ++inReach;
        }
    }
    if (inReach > 1) {
        const int px = int(p.x());
        const int py = int(p.y());
        // The cell is looked up again because truncating may pick another one than rounding: at
        // step 25, x = 25.6 rounds to 26 in the cell 25 to 50, but truncates to 25 in the cell 0
        // to 25.
        const auto truncatedRow = m_horizontalLines.lowerBound(py);
        const auto truncatedColumn = m_verticalLines.lowerBound(px);
        if (truncatedRow == m_horizontalLines.cend() || truncatedColumn == m_verticalLines.cend())
            return p;
        const double ty = truncatedRow.key();
        const double tx = truncatedColumn.key();
        const QPointF projections[] = {QPointF(px, ty - m_step), QPointF(tx - m_step, py),
            QPointF(tx, py), QPointF(px, ty)};
        // Distances are compared as whole numbers, so 3.2 and 3.9 tie, and a tie keeps the earlier
        // candidate: top, left, right, then bottom.
        double best = 2147483647.0;
        for (const QPointF &candidate : projections) {
            const int dd = int(GuideItem::distancePointToPoint(candidate, p));
            if (best > dd) {
                result = candidate;
                best = dd;
            }
        }
    }
    update();
    return result;
}

void GridItem::serialize(QDataStream &stream)
{
    // The order and widths must match readRecord.
    stream << qint32(m_countSubdivisions) << qint32(m_distanceBetween) << qint32(m_step) << m_size
           << m_color;
}

bool GridItem::readRecord(kh_vector::CheckedStream &in, Record &record)
{
    Record read;
    if (!in.read(read.countSubdivisions) || !in.read(read.distanceBetween) || !in.read(read.step)
        || !in.read(read.size) || !GuideItem::readColor(in, read.color))
        return false;
    record = read;
    return true;
}

void GridItem::applyRecord(const Record &record)
{
    prepareGeometryChange();
    m_countSubdivisions = record.countSubdivisions;
    m_distanceBetween = record.distanceBetween;
    // This step lasts only when the record has zero subdivisions; otherwise buildGrid derives it
    // anew from the distance.
    m_step = record.step;
    m_size = record.size;
    m_color = record.color;
    setPos(0, 0);
    buildGrid();
}

void GridItem::deserialize(QDataStream &stream)
{
    kh_vector::CheckedStream in(stream);
    Record record;
    if (readRecord(in, record))
        applyRecord(record);
}
