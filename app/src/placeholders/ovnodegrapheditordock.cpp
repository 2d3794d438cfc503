/*
 * Shows a label in place of the panel and logs calls by name in the order they arrive, before
 * their pointer arguments are stored.
 */
#include "ovnodegrapheditordock.h"

#include <QLabel>
#include <QVBoxLayout>

OVNodeGraphEditorDock::OVNodeGraphEditorDock(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , m_core(core)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("The node browser is not there yet."), this), 0, Qt::AlignCenter);
}

void OVNodeGraphEditorDock::deleteCrucialWidgets()
{
    m_calls.append(QStringLiteral("deleteCrucialWidgets"));
}

// The node comes in as a different type from the remembered one and is not compared, so any
// deletion clears the selection.
void OVNodeGraphEditorDock::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    m_calls.append(QStringLiteral("nodeAboutToBeDeleted"));
    (void)node;
    // The node may be the remembered one; it is about to go.
    m_selectedNode = nullptr;
}

void OVNodeGraphEditorDock::selectedNodeChanged(LTNGNode *node)
{
    m_calls.append(QStringLiteral("selectedNodeChanged"));
    m_selectedNode = node;
}

void OVNodeGraphEditorDock::setNodeGraphEditor(OVNodeGraphEditor *editor)
{
    m_calls.append(QStringLiteral("setNodeGraphEditor"));
    m_editor = editor;
}

void OVNodeGraphEditorDock::setSelectedObject(LTNGObject *object)
{
    m_calls.append(QStringLiteral("setSelectedObject"));
    // A plain address: it does not turn null when the object is deleted, and changes only through
    // this call.
    m_selectedObject = object;
}
