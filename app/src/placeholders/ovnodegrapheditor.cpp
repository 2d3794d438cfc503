/*
 * Fills the widget with one node-graph view and remembers the selected object through a guarded
 * pointer, so selectedObject() turns null by itself once that object is deleted.
 */
#include "ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "ltngnodegraphview.h"

#include <QVBoxLayout>

OVNodeGraphEditor::OVNodeGraphEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_graphView = new LTNGNodeGraphView(this);
    layout->addWidget(m_graphView);
}

void OVNodeGraphEditor::setSelectedObject(LTNGObject *object)
{
    m_selectedObject = object;
}

LTNGObject *OVNodeGraphEditor::selectedObject() const
{
    return m_selectedObject;
}
