/*
 * Centres a single label in the tab; as a child widget it is deleted with it.
 */
#include "ovscriptedit.h"

#include <QLabel>
#include <QVBoxLayout>

OVScriptEdit::OVScriptEdit(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The script editor is not there yet."), this), 0, Qt::AlignCenter);
}
