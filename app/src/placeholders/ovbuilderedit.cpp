/*
 * Shows one centred notice; the core and object setters in the class don't alter it.
 */
#include "ovbuilderedit.h"

#include <QLabel>
#include <QVBoxLayout>

OVBuilderEdit::OVBuilderEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The house builder is not there yet."), this), 0, Qt::AlignCenter);
}
