#pragma once

// NOT THERE YET: the node-graph editor's view. This stand-in is hosted by the Node Graph pane
// until the editor exists: it remembers the graph it was given and says plainly that the editor
// is not there yet; it draws no graph and never emits (its signals are those the real view
// sends, so that receivers can be wired and tested).

#include <QWidget>

class LTNGNode;

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

// The view of one node graph, which it borrows. Interface thread only.
class LTNGNodeGraphView : public QWidget
{
    Q_OBJECT

public:
    // Which change signal the view emits: top-level graph, object graph, material graph.
    enum GraphType { TopLevelGraph = 0, ObjectGraph = 1, MaterialGraph = 2 };

    explicit LTNGNodeGraphView(QWidget *parent = nullptr);

    void setType(LTNGNodeGraphView::GraphType type) { m_graphType = type; }
    GraphType graphType() const { return m_graphType; }
    // The graph to show (null: the top-level graph of the current one).
    void setObject(LTNodes::NodeGraph *graph) { m_graph = graph; }
    LTNodes::NodeGraph *object() const { return m_graph; }
    // Would rebuild the pictures of the current graph; there are none yet.
    void updateGraph() { }

signals:
    void selectedNodeChanged(LTNGNode *node);
    void objectGraphChanged();
    // The user picked a node (selectedNodeChanged also follows programmatic changes).
    void userSelectedNodeChanged(LTNGNode *node);
    // A material template, a custom-library material or a default material adjective was dropped
    // on the view; the text names it.
    void addMaterialToGraphView(LTNGNodeGraphView *view, QString uuid);
    void addCustomLibraryMaterialToGraphView(LTNGNodeGraphView *view, QString data);
    void addMaterialDefaultAdjectiveToGraphView(LTNGNodeGraphView *view, QString name);
    // The user's edits of the graph; the view leaves the undo record to the receiver. connect
    // tells a new link from a cut one; for a drag, node moves into the graph target.
    void addNodeToGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    void deleteNodeFromGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    void nodeConnectionChangedInGraphView(
        LTNGNodeGraphView *view, LTNodes::Terminal *from, LTNodes::Terminal *to, bool connect);
    void nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node);
    void collapseNodeInGraph(LTNGNodeGraphView *view, LTNodes::Node *node);
    void expandNodeInGraph(LTNGNodeGraphView *view, LTNodes::Node *node);
    void nodeDragAndDrop(LTNGNodeGraphView *view, LTNodes::Node *node, LTNodes::Node *target);
    // The user stored nodes in the custom library; data is their node-graph XML.
    void addToCustomLibrary(
        QString name, QString path, int nodeCount, QByteArray data, bool isMaterial);

private:
    GraphType m_graphType = TopLevelGraph;
    LTNodes::NodeGraph *m_graph = nullptr;
};
