/*
 * Shows a notice and follows one template object through a guarded pointer.
 */
#include "ovattributeswidget.h"

#include "ltf_ngobject.h"

#include <QLabel>
#include <QVBoxLayout>

OVAttributesWidget::OVAttributesWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The template adjectives editor is not there yet."), this), 0,
        Qt::AlignCenter);
}

void OVAttributesWidget::adjustUI(LTNGObject *object)
{
    m_object = object;
}

// Returns null once the followed object has been deleted, as QPointer clears itself; callers must
// check the result each time.
LTNGObject *OVAttributesWidget::object() const
{
    return m_object;
}
