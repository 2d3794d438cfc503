#pragma once

#include <QString>
#include <QUndoCommand>

class OVCore;
class OVNodeGraphEditor;

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The undoable rename of a node from the node-graph editor's panel ("Rename Node"; no id, never
// merges). It keeps the node's uid and looks the node up in its top-level graph each time it
// runs; a node or picture that cannot be found makes the step do nothing. Renaming a graph node
// (an object's graph, whose name is the object's) lets the core rebuild the project browser's
// entry of the object's root object.
//
// Ownership: the core, the graph and the editor are borrowed and must outlive the command's
// stack entry (the graph's stack goes with the graph). Interface thread only.
class NGCmdRenameNode : public QUndoCommand
{
public:
    NGCmdRenameNode(OVCore *core, LTNodes::NodeGraph *graph, OVNodeGraphEditor *editor,
        LTNodes::Node *node, const QString &newName, const QString &oldName);

    void redo() override;
    void undo() override;

    int nodeUid() const { return m_nodeUid; }

private:
    void applyName(const QString &name);

    OVCore *m_core;
    LTNodes::NodeGraph *m_graph;
    OVNodeGraphEditor *m_editor;
    int m_nodeUid;
    QString m_oldName;
    QString m_newName;
};
