/*
 * Stacks a notice above an empty tree that exists from construction on, so callers may use the
 * tree at once.
 */
#include "ovcustombrowser.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

OVCustomBrowser::OVCustomBrowser(QWidget *parent)
    : QWidget(parent)
    , m_materialTree(new QTreeWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new QLabel(tr("The custom library is not there yet."), this), 0, Qt::AlignCenter);
    layout->addWidget(m_materialTree);
}

// One-way: no call switches the browser back.
void OVCustomBrowser::setMaterialMode()
{
    m_materialMode = true;
}
