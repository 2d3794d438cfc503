/*
 * Holds a line or nothing, draws it straight in device pixels and carries it through a data
 * stream. Geometry changes go through clear, which warns the scene before anything moves, so
 * setLine and deserialize both rely on it. Reading fills local variables first and touches the
 * item only once the whole record has passed its checks.
 */
#include "transformitem.h"

#include "itemstreams.h"
#include "khv_checkedstream.h"

#include <QGraphicsSceneHoverEvent>
#include <QPainter>
#include <QPointF>

#include <cmath>

const QString TransformItem::CLASS_ID = QStringLiteral("TransformItem");

namespace {

// The kinds the full item knows; those this build does not read are refused.
const qint32 FirstKind = 1;
const qint32 LastKind = 5;

bool isFinite(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

TransformItem::TransformItem(QGraphicsItem *parent)
    : GenericVectorItem(parent)
{ }

TransformItem::TransformItem(const QLineF &line, QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    setLine(line);
}

TransformItem::~TransformItem() = default;

void TransformItem::clear()
{
    prepareGeometryChange();
    setAcceptHoverEvents(false);
    m_line = QLineF();
}

void TransformItem::setLine(const QLineF &line)
{
    // The kind changes only after clear, because prepareGeometryChange must run while boundingRect
    // still gives the old area; otherwise the scene could leave traces there.
    clear();
    m_line = line;
    m_kind = LineKind;
}

// The absolute values make the size independent of the line's direction: from (0, 0) to (30, -40)
// it is 50 by 60 around (15, -20), a rectangle from (-10, -50) to (40, 10).
QRectF TransformItem::boundingRect() const
{
    if (m_kind != LineKind)
        return QRectF();
    const double margin = 10;
    const double width = std::fabs(m_line.dx()) + 2 * margin;
    const double height = std::fabs(m_line.dy()) + 2 * margin;
    const QPointF centre = m_line.pointAt(0.5);
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

void TransformItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Read before resetTransform, which would leave nothing to map the line with.
    const QTransform transform = painter->transform();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->resetTransform();
    painter->setClipping(false);
    if (m_kind == LineKind) {
        painter->setPen(pen());
        painter->drawLine(transform.map(m_line));
    }
    painter->restore();
}

void TransformItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TransformItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    event->ignore();
}

void TransformItem::serialize(QDataStream &stream)
{
    stream << qint32(m_kind) << scenePos();
    if (m_kind == LineKind)
        stream << m_line << pen() << m_secondPen << brush();
}

void TransformItem::deserialize(QDataStream &stream)
{
    kh_vector::CheckedStream in(stream);
    qint32 kind = 0;
    QPointF position;
    if (!in.read(kind) || !in.read(position))
        return;
    if (!isFinite(position)) {
        in.fail();
        return;
    }
    QLineF line;
    QPen firstPen;
    QPen second;
    QBrush fill;
    // Kind 2 reads on, kinds 1, 3, 4 and 5 fail, and others such as 0 or 9 read no more fields and
    // become empty items with default pens and brush.
    if (kind == LineKind) {
        if (!in.read(line) || !itemstreams::readPen(stream, firstPen)
            || !itemstreams::readPen(stream, second) || !itemstreams::readBrush(stream, fill))
            return;
        if (!isFinite(line.p1()) || !isFinite(line.p2())) {
            in.fail();
            return;
        }
    } else if (kind >= FirstKind && kind <= LastKind) {
        // A kind whose record this build cannot size: nothing behind it can be read.
        in.fail();
        return;
    }
    setPos(position);
    setAcceptHoverEvents(false);
    if (kind == LineKind)
        setLine(line);
    else {
        clear();
        m_kind = EmptyKind;
    }
    setPen(firstPen);
    setSecondPen(second);
    setBrush(fill);
}
