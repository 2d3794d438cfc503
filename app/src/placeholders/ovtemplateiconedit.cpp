/*
 * Shows one centred notice and holds the last object given to adjustUI in a QPointer, so object()
 * returns null once that object is destroyed.
 */
#include "ovtemplateiconedit.h"

#include "ltf_ngobject.h"

#include <QLabel>
#include <QVBoxLayout>

OVTemplateIconEdit::OVTemplateIconEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The template icon editor is not there yet."), this), 0, Qt::AlignCenter);
}

void OVTemplateIconEdit::adjustUI(LTNGObject *object)
{
    m_object = object;
}

LTNGObject *OVTemplateIconEdit::object() const
{
    return m_object;
}
