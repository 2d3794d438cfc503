#include "ovtemplateiconedit.h"

#include <QLabel>
#include <QVBoxLayout>

OVTemplateIconEdit::OVTemplateIconEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The template icon editor is not there yet."), this), 0, Qt::AlignCenter);
}
