#include "ovattributeswidget.h"

#include <QLabel>
#include <QVBoxLayout>

OVAttributesWidget::OVAttributesWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The template adjectives editor is not there yet."), this), 0,
        Qt::AlignCenter);
}
