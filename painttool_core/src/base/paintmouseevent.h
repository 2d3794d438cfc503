#pragma once

// The mouse event the canvases hand to event links and tools. pos() is in image pixels (the
// canvas replaces the position before delivery); realPos is the sub-pixel position in canvas
// widget coordinates; imagePos is carried and copied only; pressure is the tablet pressure, 1.0
// for mouse input. A plain value: copy it freely.

#include <QMouseEvent>
#include <QPointF>

class PaintMouseEvent : public QMouseEvent
{
public:
    // Copies the event; realPos and imagePos are its pos(), pressure 1.0.
    explicit PaintMouseEvent(const QMouseEvent &event);
    PaintMouseEvent(const PaintMouseEvent &other);
    PaintMouseEvent &operator=(const PaintMouseEvent &) = default;

    QPointF realPos() const { return m_realPos; }
    void setRealPos(const QPointF &pos) { m_realPos = pos; }
    QPointF imagePos() const { return m_imagePos; }
    void setImagePos(const QPointF &pos) { m_imagePos = pos; }
    double pressure() const { return m_pressure; }
    void setPressure(double pressure) { m_pressure = pressure; }

    // Replaces the event's position: pos() answers the point, localPos() the point as QPointF.
    void setPos(const QPoint &pos);
    // setPos of the nearest integer point, halves rounded up (2.5 -> 3, -2.5 -> -2).
    void setPosF(const QPointF &pos);

private:
    QPointF m_realPos;
    QPointF m_imagePos;
    double m_pressure = 1.0;
};
