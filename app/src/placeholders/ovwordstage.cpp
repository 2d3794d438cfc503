#include "ovwordstage.h"

#include <QLabel>
#include <QVBoxLayout>

OVWordstage::OVWordstage(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The Wordstage browser is not there yet."), this), 0, Qt::AlignCenter);
}
