#include "options/toolwidget.h"

#include <QPaintEvent>
#include <QPainter>

ToolWidget::ToolWidget(QWidget *parent)
    : QWidget(parent)
{ }

void ToolWidget::paintEvent(QPaintEvent *event)
{
    if (m_viewMode != TransparentView)
        return;
    // Transparent over what the parent painted there, so that shows through unchanged.
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::transparent);
}
