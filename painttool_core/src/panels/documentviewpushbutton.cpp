#include "panels/documentviewpushbutton.h"

#include <QMouseEvent>

DocumentViewPushButton::DocumentViewPushButton(QWidget *parent)
    : QPushButton(parent)
{ }

void DocumentViewPushButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    click();
}
