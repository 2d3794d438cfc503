#include "panels/dragpreview.h"

#include <QMouseEvent>
#include <QPainter>

DragPreview::DragPreview(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DragPreview::setPixmap(const QPixmap &pixmap)
{
    setFixedSize(pixmap.size());
    m_pixmap = pixmap;
    update();
}

void DragPreview::setPosFromWindow(QPoint pos)
{
    move(pos);
}

void DragPreview::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    painter.setOpacity(0.9);
    painter.drawPixmap(0, 0, m_pixmap);
}

void DragPreview::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void DragPreview::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void DragPreview::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void DragPreview::enterEvent(QEvent *event)
{
    event->ignore();
    releaseMouse();
}

void DragPreview::leaveEvent(QEvent *event)
{
    event->ignore();
}
