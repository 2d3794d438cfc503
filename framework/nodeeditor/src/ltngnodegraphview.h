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

#include <memory>

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;
class QPixmap;
class QResizeEvent;
class QUndoCommand;

class LTNGNode;
class LTNGNodeConnection;
class LTNGObject;
class LTParam;
class LTParamAtom;

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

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
    // Lets go of what the view shows without drawing: an empty scene and no node selected,
    // without signal; graph (null: none) is shown from the next rebuild on. For a graph that
    // changes whole, such as a scene that is reset: nothing of what goes is drawn once more, and
    // the next rebuild, once the new content stands, selects and announces a node as usual.
    void emptyUntilRebuild(LTNodes::NodeGraph *graph);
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

    // --- Interaction (ltngnodegraphview_interaction.cpp) ----------------------------------------
    // Whether the user may not edit the graph shown: bit 0x1000 of its "visibilityFlags" is clear.
    // A view without graph is never locked. A locked view still selects nodes and shows the
    // context menu with only the copy entries enabled, but moves, connects and toggles nothing.
    bool isLocked() const;
    // With a selected node: asks for its deletion (deleteNodeFromGraphView), then clears the
    // selection (selectedNodeChanged(nullptr)) and the node under the mouse.
    void deleteSelectedNode();
    // The context menu of a right press at position (view coordinates), as the press shows it:
    // over a terminal with connections only "Break Connections" (the terminal is remembered for
    // it); over another place of a node the node is selected (with signal) and the node entries
    // follow; over empty space the paste and reorder entries. Entries are the view's own actions,
    // their texts and enabled states set anew. The caller owns the menu (its parent is the view).
    QMenu *contextMenuAt(const QPoint &position);

    // --- Copy, paste, drops and undo hooks (ltngnodegraphview_clipboard.cpp) --------------------
    // Adds a node of the type to graph (addNode(typeName, uid): a new uid for -1) with its item,
    // and stores its position in the node's aux data as createNode does for the shown graph:
    // point when both coordinates are non-zero, else (300, 300). Null, and nothing created, for
    // a null graph or when no node type matches.
    static LTNGNode *createNodeInGraph(
        LTNodes::NodeGraph *graph, const QString &typeName, QPoint point, int uid = -1);
    // A new parameter-state snapshot of the container (LTParamControls::storeParamState), owned
    // by the caller.
    static QBuffer *storeParamState(VAZevir::IParameterContainer *container);
    // Loads a snapshot into the container (LTParamControls::loadParamState); the buffer stays the
    // caller's. A snapshot that does not read leaves the container as it was.
    static void loadParamState(VAZevir::IParameterContainer *container, QBuffer *buffer);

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
    // --- Copy, paste, drops and undo hooks (ltngnodegraphview_clipboard.cpp) --------------------
    // The undo snapshot of an edit of a node's panel (a node item) or of a single-parameter
    // widget bound to a node: an LTCmdNodeEdit of the node, owning before, goes on the undo stack
    // of the node's top-level graph (run once and dropped when that graph has no stack). A panel
    // that is no node item, or no node, only frees the snapshot.
    void addNodeUndo(LTParam *panel, QBuffer *before);
    void addNodeUndo(LTParamAtom *widget, QBuffer *before);

    // The context-menu actions.
    // Ask to collapse the selected node into a sub-graph, or to expand the selected sub-graph
    // node into its parent graph.
    void collapseAction_triggered();
    void expandAction_triggered();
    // deleteSelectedNode().
    void deleteAction_triggered();
    // Asks, one connection at a time, to break every connection of the terminal the menu was
    // opened on. Stops as soon as a request leaves the count of connections where it was, and
    // never asks more often than the terminal had connections at the start.
    void breakConnectionsAction_triggered();
    // --- Copy, paste, drops and undo hooks (ltngnodegraphview_clipboard.cpp) --------------------
    // Copies the selected node (its type name and its state) or sub-graph ("NodeGraph" and its
    // whole graph document) into the copy buffer, replacing all it held; nothing without a
    // selected node.
    void copyNodeAction_triggered();
    // Hands the selected node or sub-graph to the custom library (addToCustomLibrary) in the form
    // of the copy buffer, which is left alone; nothing without a selected node.
    void copyNodeToCustomAction_triggered();
    // Pastes the copy buffer into the shown graph at the mouse cursor through an LTCmdNodePaste
    // on the top-level graph's undo stack; nothing while nothing was copied or no graph is shown.
    void pasteNodeAction_triggered();

    // --- Interaction (ltngnodegraphview_interaction.cpp) ----------------------------------------
    // The question whether the node released over a sub-graph node moves into that graph (a
    // warning with Yes and No); Yes emits nodeDragAndDrop. Runs once after the release that
    // scheduled it; nothing when either node has left the graph shown meanwhile.
    void askUserForNodeDragAndDrop();
    // link is the decimal uid of a node of the shown graph's tree; when that node is a sub-graph,
    // emits objectSelected with its scene object (null when it has none). Nothing otherwise.
    void linkActivated(const QString &link);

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
    // --- Interaction (ltngnodegraphview_interaction.cpp) ----------------------------------------
    // Left button: select, start a connection drag at a terminal, pick an existing connection up
    // at its input, or start moving the node. Right button: the context menu.
    void mousePressEvent(QMouseEvent *event) override;
    // Follows the node and terminal under the mouse; drags the connection or the node.
    void mouseMoveEvent(QMouseEvent *event) override;
    // Requests the dragged connection, toggles a picture's switch on a click without movement,
    // and offers to move a node released over a sub-graph node into it.
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Backspace and Delete delete the selected node (not a static one, not while locked). Every
    // key is consumed here.
    void keyPressEvent(QKeyEvent *event) override;

    // --- Copy, paste, drops and undo hooks (ltngnodegraphview_clipboard.cpp) --------------------
    // Drags from the application's browsers: item-model data whose items carry a marker, a value
    // and an extra text (roles 256, 257, 258). Node types, material templates, default material
    // adjectives and custom-library items are accepted (a material view refuses library items
    // that are no single plain node); a view that is locked, or of an object or material without
    // a graph, refuses every drag.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    // A node type is created at the drop position (addNodeToGraphView); the image-effect script
    // node type keeps the extra text under "ZEFScriptNodeUuid" in its aux data when the text is a
    // uuid (it names a script file). Materials, adjectives and library materials are handed on by
    // signal; other library items are inserted through an LTCmdInsertCustomLibraryItem. Without a
    // shown graph nothing is dropped.
    void dropEvent(QDropEvent *event) override;

    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    // The smallest of limit and the levels of the nodes that node's outputs feed.
    static int smallestNodeLevelForRightConnectedNode(LTNodes::Node *node, int limit);
    // The position (counted from 1 over all terminals) of the first input of a node of that
    // level fed by node; 0 when node feeds no node of that level.
    static int indexForConnectionToNodeOfLevel(LTNodes::Node *node, int level);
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
    // taken out by a rebuild), each until it goes; released when the view goes.
    QHash<LTNGNode *, QPointer<LTNGNode>> m_pixmapOwners;

    // --- Interaction (ltngnodegraphview_interaction.cpp) ----------------------------------------
    // The node item first in items() order (topmost) at position (view coordinates), or null.
    LTNGNode *nodeItemAt(const QPoint &position) const;
    // Whether terminal is one of the terminals that item's node shows (its own or, for a
    // sub-graph, the inner ones it exposes); compared by address only.
    static bool showsTerminal(LTNGNode *item, LTNodes::Terminal *terminal);
    // Puts the dragged line away: its start item loses its marker and is redrawn; the line is
    // deleted.
    void discardDragConnection();
    // The entry of the copy buffer's paste, set by the paste rule.
    void applyPasteRule(QAction *paste) const;

    // Node items are guarded: an item goes with its node, which a receiver may delete.
    QPointer<LTNGNode> m_hoverNode;
    QPointer<LTNGNode> m_terminalNode;
    QPointer<LTNGNode> m_targetNode;
    LTNodes::Terminal *m_hoverTerminal = nullptr;
    LTNodes::Terminal *m_targetTerminal = nullptr;
    // The line the user drags; owned.
    std::unique_ptr<LTNGNodeConnection> m_dragConnection;
    bool m_connecting = false;
    QPoint m_dragOffset;
    QPoint m_pressPos;
    bool m_moveNode = false;
    LTNodes::Terminal *m_breakTerminal = nullptr;
    bool m_mouseDown = false;
    LTNodes::Node *m_moveCandidate = nullptr;
    LTNodes::NodeGraph *m_moveTargetGraph = nullptr;

    // --- Copy, paste, drops and undo hooks (ltngnodegraphview_clipboard.cpp) --------------------
    // Pushes command on the undo stack of top (a QUndoStack), which runs its first redo; a graph
    // without stack runs the command once and deletes it.
    static void pushOnUndoStackOf(LTNodes::NodeGraph *top, QUndoCommand *command);
    // Whether a material view refuses the custom-library item of key: more than one node, or a
    // sub-graph, transform, geometry or auxiliary node.
    static bool materialViewRefusesLibraryItem(const QString &key);

    // What the current drag carries; cleared at every drag enter, kept after the drop.
    QString m_dropNodePath;
    QString m_dropScriptUuid;
    QString m_dropMaterialUuid;
    QString m_dropMaterialAdjective;
    QString m_dropCustomLibraryKey;
};
