/*
 * Holds a hidden tree for others to fill and logs the calls made on it by name. The log grows
 * until clearCalls, so a check of one step should clear it first.
 */
#include "ovmaterialbrowser.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

OVMaterialBrowser::OVMaterialBrowser(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
{
    // The tree is in no layout; left visible, it would lie over the notice at the widget's top
    // left corner.
    m_tree->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("The material template browser is not there yet."), this), 0,
        Qt::AlignCenter);
}

void OVMaterialBrowser::setCore(OVCore *core)
{
    m_calls.append(QStringLiteral("setCore"));
    m_core = core;
}

void OVMaterialBrowser::addDefaultAdjectives()
{
    m_calls.append(QStringLiteral("addDefaultAdjectives"));
}

// Only the call is logged; the template itself is neither read nor kept.
void OVMaterialBrowser::templateHasBeenAddedOrUpdated(LTTemplate *templ)
{
    (void)templ;
    m_calls.append(QStringLiteral("templateHasBeenAddedOrUpdated"));
}
