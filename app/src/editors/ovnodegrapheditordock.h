#pragma once

// The side panel that goes with the node-graph editor: the "Nodes" tab (the node dock tabs: the
// selected object's important parameters, the current node's panel and the available node types)
// and the "Custom" tab (the user's custom library). It passes the main window's and the editor's
// calls on to the node dock tabs.

#include "ui_ovnodegrapheditordock.h"

#include <QWidget>

class LTNGNode;
class LTNGObject;
class OVCore;
class OVCustomBrowser;
class OVNodeDockTabWidget;
class OVNodeGraphEditor;

namespace LTNodes {
class Node;
} // namespace LTNodes

// The dock of one main window, bound to a core it borrows. The form is the dock's (its widgets
// go with their Qt parents); the editor, objects and nodes are borrowed. Until setNodeGraphEditor
// has run, the node dock tabs have no pages. Interface thread only.
class OVNodeGraphEditorDock : public QWidget
{
    Q_OBJECT

public:
    // Builds the form and hands the core to the node dock tabs.
    OVNodeGraphEditorDock(QWidget *parent, OVCore *core);
    ~OVNodeGraphEditorDock() override;

    OVCore *core() const { return m_core; }
    // Hands the editor to the node dock tabs, which build their pages; called once, through
    // OVNodeGraphEditor::setDock.
    void setNodeGraphEditor(OVNodeGraphEditor *editor);
    // The object (null: none) whose important parameters the node dock tabs show.
    void setSelectedObject(LTNGObject *object);
    void selectedNodeChanged(LTNGNode *picture);
    void nodeAboutToBeDeleted(LTNodes::Node *node);
    void deleteCrucialWidgets();

    OVNodeDockTabWidget *nodeDockTabWidget() const { return ui->nodeDockTabWidget; }
    OVCustomBrowser *customBrowser() const { return ui->customTab; }
    const Ui_OVNodeGraphEditorDock &form() const { return *ui; }

private:
    Ui_OVNodeGraphEditorDock *ui;
    OVCore *m_core;
};
