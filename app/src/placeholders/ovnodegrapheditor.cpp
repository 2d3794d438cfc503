#include "ovnodegrapheditor.h"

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
