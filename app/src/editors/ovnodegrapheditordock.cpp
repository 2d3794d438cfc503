/*
 * Builds the form and passes later calls on unchanged to the node dock tabs, which do the work.
 */
#include "ovnodegrapheditordock.h"

#include "ovcustombrowser.h"
#include "ovnodedocktabwidget.h"

OVNodeGraphEditorDock::OVNodeGraphEditorDock(QWidget *parent, OVCore *core)
    : QWidget(parent)
    , ui(new Ui_OVNodeGraphEditorDock)
    , m_core(core)
{
    // Creates the widgets, so it must precede every use of them, including handing over the core.
    ui->setupUi(this);
    ui->nodeDockTabWidget->setCore(core);
}

OVNodeGraphEditorDock::~OVNodeGraphEditorDock()
{
    // Frees only the form's struct of pointers; the widgets are deleted afterwards by the QWidget
    // destructor.
    delete ui;
}

void OVNodeGraphEditorDock::setNodeGraphEditor(OVNodeGraphEditor *editor)
{
    ui->nodeDockTabWidget->setNodeGraphEditor(editor);
}

void OVNodeGraphEditorDock::setSelectedObject(LTNGObject *object)
{
    ui->nodeDockTabWidget->adjustUI(object);
}

void OVNodeGraphEditorDock::selectedNodeChanged(LTNGNode *picture)
{
    ui->nodeDockTabWidget->selectedNodeChanged(picture);
}

void OVNodeGraphEditorDock::nodeAboutToBeDeleted(LTNodes::Node *node)
{
    ui->nodeDockTabWidget->nodeAboutToBeDeleted(node);
}

void OVNodeGraphEditorDock::deleteCrucialWidgets()
{
    ui->nodeDockTabWidget->deleteCrucialWidgets();
}
