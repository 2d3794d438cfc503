#pragma once

#include <QBuffer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>

class QAction;
class QPainter;
class QPixmap;
class QResizeEvent;

class LTNGNode;
class LTNGNodeConnection;
class LTNGObject;
class LTParam;

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

// The widget in which the user sees one node graph: every node of the graph as its node picture,
// every connection between two shown nodes as a straight line, on a background grid. It lays the
// graph out in columns by node level when stored positions are missing, keeps its scene large
// enough for the content and one node selected, and tells the application through signals what
// the user asked for; the application answers with its own undoable commands and rebuilds the
// view before the signal returns.
//
// Ownership: the view owns its scene (a member) and the connection items of its list. It borrows
// the graph, the nodes and the node items; the node items' pixmap items live in the scene but
// belong to the node items, and the view hands them back (deallocatePixmapItem) before its scene
// goes, so that no node item keeps an item of a dead scene. The copy buffer (g_copy...) is shared
// by every view of the process.
//
// Interface thread only. A receiver of a signal may rebuild the view before emit returns: code
// that emits must not use connection items it held before the emit.
class LTNGNodeGraphView : public QGraphicsView
{
    Q_OBJECT

public:
    // The kind of graph shown; it decides which change signal graphHasChanged emits.
    enum GraphType { TopLevelGraph = 0, ObjectGraph = 1, MaterialGraph = 2 };

    // An empty view of kind TopLevelGraph with its eight context-menu actions; it shows nothing
    // until setObject.
    explicit LTNGNodeGraphView(QWidget *parent = nullptr);
    // Deletes the connection items and hands every pixmap item of its scene back to its node item.
    ~LTNGNodeGraphView() override;

    // The copy buffer: name and kind ("NodeGraph" or the node's type name, empty while nothing was
    // copied) of the copied node, and its XML text.
    static QString g_copyNodePath;
    static QString g_copyNodeName;
    static QBuffer g_copyNodeParameter;

    void setType(GraphType type) { m_type = type; }
    GraphType graphType() const { return m_type; }
    // The graph shown, null for none.
    LTNodes::NodeGraph *nodeGraph() const { return m_graph; }

    // Shows graph; null shows the top-level graph of the graph shown (nothing when none is shown).
    // A view that then shows a graph clears its selection without signal before it rebuilds.
    void setObject(LTNodes::NodeGraph *graph);
    // Rebuilds the scene from the model: node pictures (node items are created for nodes that
    // have none), the layout when a node has no stored position or asked for one, the connection
    // lines and the selection (the last node when none of the shown nodes is selected;
    // selectedNodeChanged only when the selection changes). Without a graph: an empty scene.
    void updateGraph();
    // Marks node selected and every other selected node item of the graph unselected; null
    // selects nothing. With emitSignal, emits selectedNodeChanged(node).
    void setSelectedNode(LTNGNode *node, bool emitSignal);
    // Fits the scene rectangle to the items and the viewport: the viewport's size, grown to the
    // items' right and bottom edges plus 40 (the height only while the viewport is more than 45
    // pixels high).
    void computeLayout();
    // Emits the change signal of the view's kind.
    void graphHasChanged();
    // Whether the graph's last node is a material node ("material.material"); false for null.
    static bool isMaterial(const LTNodes::NodeGraph *graph);

    // The node item of the first node of the shown graph that has terminal among its terminals.
    LTNGNode *nodeOfTerminal(LTNodes::Terminal *terminal) const;
    // Redraws every connection line that starts or ends at node.
    void updateConnectionsFor(LTNGNode *node);
    // Deletes every connection item (each takes its line along) and empties the list.
    void deleteConnections();
    // The first connection item whose start or end terminal is terminal, or null.
    LTNGNodeConnection *connectionOfTerminal(LTNodes::Terminal *terminal) const;
    // Whether a drag may start at terminal: an output, or a terminal without connections.
    static bool isValidSourceTerminal(LTNodes::Terminal *terminal);
    // Takes c into the list and its line into the scene (each unless there already), then makes
    // the model connection. Null is ignored.
    void addConnection(LTNGNodeConnection *c);
    // Takes c out of the list and its line out of the scene, then breaks the model connection. c
    // stays the caller's. Null is ignored.
    void removeConnection(LTNGNodeConnection *c);
    // The number of connections of the node's output terminals.
    static int numberOfConnectedOutputTerminals(LTNodes::Node *node);

    // Emits nodeParameterChanged(view, node); for the node edit command.
    void emitNodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node);

public slots:
    // Redraws the picture of every node of the graph in this scene; nodes without item are
    // skipped.
    void redrawNodes();
    // Adds a node of the type to the shown graph with its item, and stores its position in the
    // node: point when both coordinates are non-zero, else (300, 300). Neither draws nor places
    // the item (the next rebuild does). With emitSignalToAddNode, emits addNodeToGraphView. Null,
    // and nothing created, without a graph or when no node type matches.
    LTNGNode *createNode(
        QString typeName, QPoint point = QPoint(0, 0), bool emitSignalToAddNode = false);
    // Lays the shown graph out again in columns by node level, left to right (the positions are
    // stored in the nodes by the next rebuild, not here).
    void reorderNodes();
    // A rendered material preview; not used by the view.
    void materialRendered(const QPixmap &pixmap);
    // The undo snapshot of a node panel's edit. Node edits are not undoable in the view yet: the
    // snapshot is freed.
    void addNodeUndo(LTParam *panel, QBuffer *before);

    // The context-menu actions; they do nothing yet.
    void collapseAction_triggered();
    void expandAction_triggered();
    void deleteAction_triggered();
    void breakConnectionsAction_triggered();
    void copyNodeAction_triggered();
    void copyNodeToCustomAction_triggered();
    void pasteNodeAction_triggered();

signals:
    // The selection changed (also to null).
    void selectedNodeChanged(LTNGNode *node);
    // The user picked another node (selectedNodeChanged also follows programmatic changes).
    void userSelectedNodeChanged(LTNGNode *node);
    // The view added node; the receiver records the addition as an undoable step.
    void addNodeToGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    // Delete node (the receiver's undoable command).
    void deleteNodeFromGraphView(LTNGNodeGraphView *view, LTNodes::Node *node);
    // Apply the material template, the default material adjective or the custom-library material
    // named by the text to the selected object.
    void addMaterialToGraphView(LTNGNodeGraphView *view, QString uuid);
    void addMaterialDefaultAdjectiveToGraphView(LTNGNodeGraphView *view, QString name);
    void addCustomLibraryMaterialToGraphView(LTNGNodeGraphView *view, QString data);
    // Collapse node into a sub-graph; expand the sub-graph node into its parent graph.
    void collapseNodeInGraph(LTNGNodeGraphView *view, LTNodes::Node *node);
    void expandNodeInGraph(LTNGNodeGraphView *view, LTNodes::Node *node);
    // Connect from to to (connect true) or break their connection (false) through the
    // receiver's undoable command, which rebuilds the views.
    void nodeConnectionChangedInGraphView(
        LTNGNodeGraphView *view, LTNodes::Terminal *from, LTNodes::Terminal *to, bool connect);
    // Move node into the graph target (a sub-graph node).
    void nodeDragAndDrop(LTNGNodeGraphView *view, LTNodes::Node *node, LTNodes::Node *target);
    // The graph of that kind changed through the view.
    void topLevelGraphChanged();
    void objectGraphChanged();
    void materialGraphChanged();
    // Store a copied node or sub-graph in the custom library; data is its XML text.
    void addToCustomLibrary(
        QString name, QString path, int nodeCount, QByteArray data, bool isMaterial);
    // A node's parameters changed through undo or redo.
    void nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node);
    // Select this scene object.
    void objectSelected(LTNGObject *object);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    // The smallest of limit and the levels of the nodes that node's outputs feed.
    static int smallestNodeLevelForRightConnectedNode(LTNodes::Node *node, int limit);
    // The position (counted from 1 over all terminals) of the first input of a node of that
    // level fed by node; 0 when node feeds no node of that level.
    static int indexForConnectionToNodeOfLevel(LTNodes::Node *node, int level);
    // node's item as the node holds it, null when none.
    static LTNGNode *nodeItemOf(LTNodes::Node *node);
    // Hands the pixmap items of this scene back to their node items, which delete them.
    void releasePixmapItems();

    GraphType m_type = TopLevelGraph;
    LTNodes::NodeGraph *m_graph = nullptr;
    QGraphicsScene m_scene;
    QList<LTNGNodeConnection *> m_connections;
    // Guarded: a node item dies with its node, which may happen between two rebuilds.
    QPointer<LTNGNode> m_selectedNode;
    QMap<QString, QAction *> m_actions;
    // The node items that hold a pixmap item for this scene (whether it is in the scene or was
    // taken out by a rebuild); released when the view goes.
    QHash<LTNGNode *, QPointer<LTNGNode>> m_pixmapOwners;
};
