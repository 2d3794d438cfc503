/*
 * Fills the panel with one centred notice, which is its child and is deleted with it.
 */
#include "ovuvpaintdock.h"

#include <QLabel>
#include <QVBoxLayout>

OVUVPaintDock::OVUVPaintDock(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The UV paint panel is not there yet."), this), 0, Qt::AlignCenter);
}
