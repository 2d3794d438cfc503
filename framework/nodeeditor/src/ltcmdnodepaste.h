#pragma once

#include <QBuffer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUndoCommand>

class LTNGNodeGraphView;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// Pasting the node or sub-graph of the node-graph editor's copy buffer into a graph, as an undo
// step. Every redo creates a new item named tr("Copy of ") + the copied name in the target graph
// (found by uid from the top-level graph): a node of the copied type with the copied state, or,
// for the type path "NodeGraph", a sub-graph placed at the position that gets its scene object
// first and then the copied graph document as content. Undo removes the item that the last redo
// created (found by its uid), a sub-graph after its scene objects and those of every nested
// sub-graph. Both end with the view's graph-changed signal, so that the owners rebuild.
//
// The command keeps uids, never nodes, and finds the graphs again at every undo and redo; a
// target or item that is gone makes it do nothing. A redo after an undo makes the item again under
// the uid the first redo gave it, and a sub-graph with its nodes as the undo removed them, under
// their uids: the steps recorded after this one find them by those uids.
//
// Ownership: the command owns a copy of the copied bytes (the caller's buffer is neither kept
// nor owned). The top-level graph and the view are borrowed; a view that is gone only takes the
// signal away. Interface thread only.
class LTCmdNodePaste : public QUndoCommand
{
public:
    // Text: tr("Paste Node") + ": " + name. Records the target graph's uid; changes nothing in
    // the graph (the push runs the first redo).
    LTCmdNodePaste(LTNGNodeGraphView *view, LTNodes::NodeGraph *graph,
        LTNodes::NodeGraph *targetGraph, const QString &name, const QString &typePath,
        QBuffer *data, QPoint position);
    ~LTCmdNodePaste() override;

    void undo() override;
    void redo() override;

private:
    QPointer<LTNGNodeGraphView> view;
    LTNodes::NodeGraph *graph;
    QString name;
    QString typePath;
    QBuffer data;
    int targetGraphUid;
    int createdUid = -1;
    // A created sub-graph's graph document as the last undo removed it, with its nodes' uids.
    QByteArray createdContent;
    QPoint position;
};
