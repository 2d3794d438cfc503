/*
 * Shows a centred notice and tracks the last adjusted object through a QPointer, which turns null
 * when the object is destroyed.
 */
#include "ovtextureview.h"

#include "ltf_ngobject.h"

#include <QLabel>
#include <QVBoxLayout>

OVTextureView::OVTextureView(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("UV painting is not there yet."), this), 0, Qt::AlignCenter);
}

void OVTextureView::adjustUI(LTNGObject *object)
{
    m_object = object;
    // Null and repeated objects count too.
    ++m_adjustCount;
}

LTNGObject *OVTextureView::adjustedObject() const
{
    return m_object;
}
