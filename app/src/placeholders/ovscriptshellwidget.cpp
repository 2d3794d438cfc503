/*
 * Centres a single label in the pane; the core is set later and not needed here.
 */
#include "ovscriptshellwidget.h"

#include <QLabel>
#include <QVBoxLayout>

OVScriptShellWidget::OVScriptShellWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The script shell is not available yet."), this), 0,
        Qt::AlignCenter);
}
