/*
 * Fills the timeline's place with one centred label, owned by the widget through its layout.
 */
#include "lttimeline.h"

#include <QLabel>
#include <QVBoxLayout>

LTTimeline::LTTimeline(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The animation timeline is not there yet."), this), 0, Qt::AlignCenter);
}
