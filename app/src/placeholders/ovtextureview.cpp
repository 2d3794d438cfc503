#include "ovtextureview.h"

#include <QLabel>
#include <QVBoxLayout>

OVTextureView::OVTextureView(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("UV painting is not there yet."), this), 0, Qt::AlignCenter);
}
