#pragma once

// NOT THERE YET: the node-graph editor's view. This stand-in is hosted by the Node Graph pane
// until the editor exists: it remembers the graph it was given and says plainly that the editor
// is not there yet; it draws no graph and never emits.

#include <QWidget>

class LTNGNode;

namespace LTNodes {
class NodeGraph;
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

private:
    GraphType m_graphType = TopLevelGraph;
    LTNodes::NodeGraph *m_graph = nullptr;
};
