/*
 * Pairs a visible label with a hidden tree whose current row decides the selected template. Rows
 * come from outside; selectedObject() reads the uuid in the current row and looks it up in the
 * core's container on every call, so no object pointer is cached here.
 */
#include "ovobjectbrowser.h"

#include "ltf_template.h"
#include "ltf_templatecontainer.h"
#include "ovcore.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

OVObjectBrowser::OVObjectBrowser(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
    , m_tree(new QTreeWidget(this))
{
    // The tree is a child outside the layout; left visible, it would be drawn over the label.
    m_tree->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The object template browser is not there yet."), this), 0, Qt::AlignCenter);
}

void OVObjectBrowser::applyFilter()
{
    m_calls.append(QStringLiteral("applyFilter"));
}

void OVObjectBrowser::clear()
{
    m_calls.append(QStringLiteral("clear"));
    m_tree->clear();
}

void OVObjectBrowser::templateHasBeenAddedOrUpdated(LTTemplate *templ)
{
    (void)templ;
    m_calls.append(QStringLiteral("templateHasBeenAddedOrUpdated"));
}

void OVObjectBrowser::setTemplateMode(bool on)
{
    m_calls.append(
        on ? QStringLiteral("setTemplateMode(true)") : QStringLiteral("setTemplateMode(false)"));
    m_templateMode = on;
}

LTNGObject *OVObjectBrowser::selectedObject() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item || !m_core || !m_core->baseTemplateContainer())
        return nullptr;
    // Qt::UserRole is 256, so this reads role 257 of column 0.
    const QString uuid = item->data(0, Qt::UserRole + 1).toString();
    LTTemplate *templ = m_core->baseTemplateContainer()->getObjectTemplateFromUuid(uuid);
    return templ ? templ->objectInstance() : nullptr;
}
