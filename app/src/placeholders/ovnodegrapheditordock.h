#pragma once

// NOT THERE YET: the panel of the node list and the custom library beside the node-graph editor.
// This stand-in keeps the calls the main window makes on it, so that the window can be built and
// checked before the panel exists; it shows no node list.

#include <QStringList>
#include <QWidget>

class LTNGNode;
class LTNGObject;
class OVCore;
class OVNodeGraphEditor;

namespace LTNodes {
class Node;
} // namespace LTNodes

// The panel of one window, bound to a core it borrows. The editor, objects and nodes it is handed
// are borrowed and only remembered by address. Interface thread only.
class OVNodeGraphEditorDock : public QWidget
{
    Q_OBJECT

public:
    OVNodeGraphEditorDock(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }
    // Would build the node tabs for the editor; the stand-in remembers it.
    void setNodeGraphEditor(OVNodeGraphEditor *editor);
    OVNodeGraphEditor *nodeGraphEditor() const { return m_editor; }
    // Would show the object's parameters in the node tab (null: none); the stand-in remembers it.
    void setSelectedObject(LTNGObject *object);
    LTNGObject *selectedObject() const { return m_selectedObject; }
    // Would remove the object-parameter widgets of the node tab.
    void deleteCrucialWidgets();
    void nodeAboutToBeDeleted(LTNodes::Node *node);
    // Would show the node's parameters in the node tab; the stand-in remembers the node.
    void selectedNodeChanged(LTNGNode *node);
    LTNGNode *selectedNode() const { return m_selectedNode; }

    // Every call above, in order, by name.
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    OVCore *m_core;
    LTNGNode *m_selectedNode = nullptr;
    OVNodeGraphEditor *m_editor = nullptr;
    LTNGObject *m_selectedObject = nullptr;
    QStringList m_calls;
};
