/*
 * Extends a mouse event with two extra positions and a pressure. Repositioning rewrites just the
 * base event's local position, so realPos and imagePos keep their values.
 */
#include "base/paintmouseevent.h"

PaintMouseEvent::PaintMouseEvent(const QMouseEvent &event)
    : QMouseEvent(event)
    , m_realPos(event.pos())
    , m_imagePos(event.pos())
{ }

PaintMouseEvent::PaintMouseEvent(const PaintMouseEvent &other)
    : QMouseEvent(other)
    , m_realPos(other.m_realPos)
    , m_imagePos(other.m_imagePos)
    , m_pressure(other.m_pressure)
{ }

void PaintMouseEvent::setPos(const QPoint &pos)
{
    setLocalPos(QPointF(pos));
}

void PaintMouseEvent::setPosF(const QPointF &pos)
{
    setPos(pos.toPoint());
}
