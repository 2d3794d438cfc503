/*
 * Turns pointer and wheel input into the three values and draws a triangle for each shown one. A
 * press clears the grab and mouseAt() picks the nearest handle; later moves keep that handle in
 * m_grabbed until the release, even when the pointer comes closer to another. The wheel ignores
 * the grab and works on the handle nearest the pointer. A drag emits changed() for each position
 * it handles, the wheel only when a value really differs, and setValues() repaints without
 * emitting.
 */
#include "filters/multislider.h"

#include "base/range.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

MultiSlider::MultiSlider(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(100, 15);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Without tracking, move events arrive only while a button is held, so mere hovering never
    // reaches mouseAt() and grabs nothing.
    setMouseTracking(false);
}

void MultiSlider::setValues(double min, double mid, double max)
{
    m_black = min;
    m_middle = mid;
    m_white = max;
    update();
}

void MultiSlider::setMidVisible(bool visible)
{
    // ItemNone occupies 0, so a handle's config sits at its Item value minus one: the middle, 2,
    // is m_items[1].
    m_items[ItemMiddle - 1].visible = visible;
    update();
}

void MultiSlider::setMidRelative(bool relative)
{
    // No repaint here: the flag changes only how later drags of black or white move the middle.
    m_items[ItemMiddle - 1].relative = relative;
}

void MultiSlider::mousePressEvent(QMouseEvent *event)
{
    m_grabbed = ItemNone;
    mouseAt(event->pos());
}

void MultiSlider::mouseReleaseEvent(QMouseEvent *)
{
    m_grabbed = ItemNone;
}

void MultiSlider::mouseMoveEvent(QMouseEvent *event)
{
    mouseAt(event->pos());
}

void MultiSlider::wheelEvent(QWheelEvent *event)
{
    const double step = event->angleDelta().y() < 0 ? -0.05 : 0.05;
    // The old values let a step that the bounds swallow, such as white at 1.0 stepped up, end
    // without a repaint or signal.
    const double before[3] = {m_black, m_middle, m_white};
    switch (itemByPosition(event->position().toPoint())) {
    case ItemBlack:
        m_black = qBound(0.0, m_black + step, upperOfBlack());
        break;
    case ItemMiddle:
        m_middle = qBound(m_black, m_middle + step, m_white);
        break;
    case ItemWhite:
        m_white = qBound(lowerOfWhite(), m_white + step, 1.0);
        break;
    default:
        break;
    }
    event->accept();
    if (before[0] == m_black && before[1] == m_middle && before[2] == m_white)
        return;
    update();
    emit changed();
}

void MultiSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The track is inset by 5 pixels because a handle reaches 5 pixels to each side of its value.
    const QRect track(5, 0, width() - 10, height());
    const int cy = track.center().y();
    QPen wide(QColor(64, 64, 64, 128), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(wide);
    painter.drawLine(track.left(), cy, track.right(), cy);
    QPen thin(QColor(64, 64, 64, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(thin);
    painter.drawLine(track.left(), cy, track.right(), cy);

    painter.setPen(QPen(QColor(128, 128, 128, 255), 1));
    const double values[3] = {m_black, m_middle, m_white};
    for (int item = 0; item < 3; ++item) {
        if (item == ItemMiddle - 1 && !m_items[item].visible)
            continue;
        const double value = values[item];
        const int x = int(track.left() + value * (track.right() - track.left()));
        QPainterPath handle;
        handle.moveTo(x, cy);
        handle.lineTo(x + 5, cy + 5);
        handle.lineTo(x - 5, cy + 5);
        handle.closeSubpath();
        const int grey = int(value * 255);
        // setValues() checks nothing, so the grey is clamped to a legal colour component; a value
        // of 0.5 gives 127.
        painter.setBrush(
            QColor(qBound(0, grey, 255), qBound(0, grey, 255), qBound(0, grey, 255), 128));
        painter.drawPath(handle);
    }
}

void MultiSlider::mouseAt(const QPoint &position)
{
    double value = positionToValue(position);
    // A disabled nearest handle is still grabbed, so the drag moves nothing instead of falling
    // through to the next handle.
    if (m_grabbed == ItemNone)
        m_grabbed = itemByValue(value);
    if (m_grabbed == ItemNone || !m_items[m_grabbed - 1].enabled)
        return;
    // A middle below black (the "no middle" values) has no relative place to keep.
    const bool relative = m_items[ItemMiddle - 1].relative && m_middle >= m_black;
    switch (m_grabbed) {
    case ItemBlack:
        // The black handle stops at the white one, so neither it nor the middle crosses it.
        value = qBound(0.0, value, m_white);
        // Runs before m_black changes, since it needs the old span, and before upperOfBlack(),
        // which reads the new middle. With 0.2, 0.5 and 0.8 and black dragged to 0.4, the middle
        // stays half way and lands at 0.6.
        if (relative) {
            // With black on white the middle has no proportional place: it joins black.
            m_middle = Range::scale(
                m_middle - m_black, Range(0, m_white - m_black), Range(value, m_white));
        }
        m_black = qBound(0.0, value, upperOfBlack());
        break;
    case ItemMiddle:
        m_middle = qBound(m_black, value, m_white);
        break;
    case ItemWhite:
        value = qBound(m_black, value, 1.0);
        if (relative) {
            m_middle = Range::scale(
                m_middle - m_black, Range(0, m_white - m_black), Range(m_black, value));
        }
        m_white = qBound(lowerOfWhite(), value, 1.0);
        break;
    default:
        break;
    }
    update();
    emit changed();
}

double MultiSlider::positionToValue(const QPoint &position) const
{
    const QRect area = rect();
    return qBound(
        0.0, Range::scale(position.x(), Range(area.left(), area.right()), Range(0, 1)), 1.0);
}

int MultiSlider::itemByValue(double value) const
{
    const double black = std::fabs(value - m_black);
    const double middle = std::fabs(value - m_middle);
    const double white = std::fabs(value - m_white);
    const double nearest = qMin(black, qMin(middle, white));
    if (middle == nearest)
        return ItemMiddle;
    if (black == nearest)
        return ItemBlack;
    if (white == nearest)
        return ItemWhite;
    return ItemNone;
}

int MultiSlider::itemByPosition(const QPoint &position) const
{
    return itemByValue(positionToValue(position));
}
