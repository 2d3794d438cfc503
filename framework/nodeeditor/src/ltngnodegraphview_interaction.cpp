// What the node-graph view does with the mouse and the keyboard: selecting and moving nodes,
// dragging connections from terminal to terminal, picking an existing connection up at its input,
// the switches of the node pictures, deleting nodes, the context menu and its actions, and the
// question whether a node released over a sub-graph node moves into it.
//
// The view changes no connection, node or graph itself: every request goes out through a signal
// whose receiver (the application) runs its undoable command and rebuilds the view before emit
// returns. So after such an emit no connection item taken from the list before is used again, and
// node items are held through guarded pointers.
#include "ltngnodegraphview.h"

#include "ltcmdnodeinsertion_p.h"
#include "ltngnode.h"
#include "ltngnodeconnection.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "lton_visibilityflags.h"
#include "ltu_params_base.h"
#include "ltui_userprompts.h"

#include <QAction>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVariant>

bool LTNGNodeGraphView::isLocked() const
{
    if (!m_graph)
        return false;
    const VAZevir::IParameterContainer *container = m_graph->paramContainer();
    const int flags = container ? container->getIntParam(QStringLiteral("visibilityFlags"), 0) : 0;
    return (static_cast<unsigned>(flags) & LTOVNodes::VisibilityUnlocked) == 0;
}

LTNGNode *LTNGNodeGraphView::nodeItemAt(const QPoint &position) const
{
    const QList<QGraphicsItem *> found = items(position);
    for (QGraphicsItem *item : found) {
        if (LTNGNode *nodeItem = LTNGNode::fromSceneItem(item))
            return nodeItem;
    }
    return nullptr;
}

bool LTNGNodeGraphView::showsTerminal(LTNGNode *item, LTNodes::Terminal *terminal)
{
    LTNodes::Node *node = item ? item->node() : nullptr;
    if (!node || !terminal)
        return false;
    for (int j = 0; LTNodes::Terminal *own = node->terminal(j); ++j) {
        if (own == terminal)
            return true;
    }
    return false;
}

void LTNGNodeGraphView::discardDragConnection()
{
    if (!m_dragConnection)
        return;
    if (LTNGNode *source = m_dragConnection->sourceNode()) {
        source->setTempTerminal(nullptr);
        source->updatePixmap(&m_scene);
    }
    m_dragConnection.reset();
}

// --- Mouse
// ----------------------------------------------------------------------------------------

void LTNGNodeGraphView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        std::unique_ptr<QMenu> menu(contextMenuAt(event->pos()));
        OVUserPrompts::execMenu(menu.get(), event->globalPos());
        menu.reset();
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }

    // A line left over from a drag whose release never came goes first.
    discardDragConnection();
    m_connecting = false;
    m_targetNode = nullptr;
    m_targetTerminal = nullptr;
    m_mouseDown = true;

    QPointer<LTNGNode> pressed = nodeItemAt(event->pos());
    if (!pressed) {
        m_moveNode = false;
        QGraphicsView::mousePressEvent(event);
        return;
    }

    if (pressed != m_selectedNode) {
        setSelectedNode(pressed, true);
        if (pressed)
            emit userSelectedNodeChanged(pressed);
    }
    if (!pressed) {
        // A receiver of the selection took the node away.
        m_moveNode = false;
        QGraphicsView::mousePressEvent(event);
        return;
    }

    if (QGraphicsPixmapItem *picture = pressed->pixmapItem(&m_scene)) {
        const QPointF offset = QPointF(event->pos()) - picture->pos();
        m_dragOffset = QPoint(int(offset.x()), int(offset.y()));
    }
    m_pressPos = event->pos();

    // The terminal under the mouse as the last move found it; it must still be one the node
    // shows (a receiver may have changed the graph since).
    const bool onTerminal
        = m_terminalNode && m_hoverTerminal && showsTerminal(m_terminalNode, m_hoverTerminal);
    if (!onTerminal || isLocked()) {
        m_moveNode = true;
        QGraphicsView::mousePressEvent(event);
        return;
    }

    m_moveNode = false;
    if (isValidSourceTerminal(m_hoverTerminal)) {
        // A new connection from this terminal.
        m_connecting = true;
        m_dragConnection = std::make_unique<LTNGNodeConnection>(
            &m_scene, m_terminalNode.data(), m_hoverTerminal);
        m_terminalNode->updatePixmap(&m_scene);
        QGraphicsView::mousePressEvent(event);
        return;
    }

    // An input that has a connection: pick the connection up to re-route it.
    LTNGNodeConnection *existing = nullptr;
    for (LTNGNodeConnection *connection : qAsConst(m_connections)) {
        if (connection->destNode() == m_terminalNode
            && connection->destTerminal() == m_hoverTerminal) {
            existing = connection;
            break;
        }
    }
    // A connection from a node outside the shown graph has no line here: nothing to drag.
    if (existing && existing->sourceNode() && existing->sourceNode()->node()) {
        LTNodes::Terminal *source = existing->sourceTerminal();
        LTNodes::Terminal *destination = existing->destTerminal();
        LTNodes::Node *sourceHost = existing->sourceNode()->node();
        m_connecting = true;

        // The receiver breaks the connection and rebuilds the view: existing is gone after this.
        emit nodeConnectionChangedInGraphView(this, source, destination, false);
        existing = nullptr;

        LTNGNode *start = LTNGNode::ofOrNew(sourceHost);
        // The item that shows the input here (a sub-graph node shows inner terminals as its
        // own); the input's host's item when no node of the graph shows it any more.
        LTNGNode *end = nodeOfTerminal(destination);
        if (!end)
            end = LTNGNode::ofOrNew(destination->hostNode());

        m_dragConnection = std::make_unique<LTNGNodeConnection>(&m_scene, start, source);
        m_dragConnection->setDestination(end, destination);
        m_dragConnection->update();
        m_terminalNode = start;
        m_hoverTerminal = source;
        start->setTempTerminal(source);
        start->updatePixmap(&m_scene);
        m_dragConnection->previewTo(mapToScene(event->pos()));
    }
    QGraphicsView::mousePressEvent(event);
}

void LTNGNodeGraphView::mouseMoveEvent(QMouseEvent *event)
{
    if (isLocked()) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPoint position = event->pos();
    const QPointF scenePosition = mapToScene(position);

    // Hover: a line under the mouse keeps the node that was under it.
    if (QGraphicsItem *item = itemAt(position)) {
        if (LTNGNode *nodeItem = LTNGNode::fromSceneItem(item))
            m_hoverNode = nodeItem;
    } else {
        m_hoverNode = nullptr;
    }

    if (!m_connecting) {
        m_terminalNode = nodeItemAt(position);
        if (m_terminalNode) {
            m_hoverTerminal = m_terminalNode->terminalAtPos(&m_scene, scenePosition, false);
            if (!m_hoverTerminal)
                m_hoverTerminal = m_terminalNode->terminalAtPos(&m_scene, scenePosition, true);
        }
    }

    if (event->buttons() != Qt::NoButton) {
        if (m_connecting && m_dragConnection) {
            m_targetNode = nodeItemAt(position);
            if (m_targetNode == m_terminalNode)
                m_targetNode = nullptr;
            m_targetTerminal = nullptr;
            if (m_targetNode) {
                m_targetNode->setTempTerminal(nullptr);
                m_targetTerminal = m_targetNode->terminalAtPos(&m_scene, scenePosition, false);
                if (!m_targetTerminal)
                    m_targetTerminal = m_targetNode->terminalAtPos(&m_scene, scenePosition, true);
            }
            m_dragConnection->setDestination(m_targetNode, m_targetTerminal);
            m_dragConnection->previewTo(scenePosition);
            if (m_targetNode)
                m_targetNode->updatePixmap(&m_scene);
        } else if (m_selectedNode && m_moveNode && m_mouseDown) {
            // The node follows the mouse, never above or left of the scene origin.
            QPoint target = position - m_dragOffset;
            target.setX(qMax(0, target.x()));
            target.setY(qMax(0, target.y()));
            if (QGraphicsPixmapItem *picture = m_selectedNode->pixmapItem(&m_scene)) {
                picture->setPos(target);
                updateConnectionsFor(m_selectedNode);
            }
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void LTNGNodeGraphView::mouseReleaseEvent(QMouseEvent *event)
{
    if (isLocked()) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    const QPoint position = event->pos();
    // Only a node that was moved is offered to the sub-graph it was released over; the end of a
    // connection dragged from a terminal is none.
    const bool nodeWasMoved = m_moveNode && !m_connecting;

    if (m_connecting) {
        if (m_dragConnection && m_targetNode && m_targetTerminal
            && m_dragConnection->canConnect(m_targetTerminal)) {
            LTNodes::Terminal *source = m_dragConnection->sourceTerminal();
            LTNodes::Terminal *destination = m_dragConnection->destTerminal();
            if (!destination)
                destination = m_targetTerminal;
            m_terminalNode = nullptr;
            // The receiver connects and rebuilds; the rebuild draws the new line, so the dragged
            // one is simply dropped (its line went with the scene's items).
            emit nodeConnectionChangedInGraphView(this, source, destination, true);
            m_dragConnection.reset();
        } else {
            // Dropped nowhere: a connection picked up stays broken.
            discardDragConnection();
            graphHasChanged();
        }
    } else if (m_hoverNode && position == m_pressPos) {
        // A click without movement: the picture's switches.
        if (m_hoverNode->checkForUIActionAtPos(&m_scene, mapToScene(position)))
            updateConnectionsFor(m_hoverNode);
    }

    if (nodeWasMoved && m_terminalNode && m_mouseDown) {
        const QList<QGraphicsItem *> found = items(position);
        for (QGraphicsItem *item : found) {
            LTNGNode *nodeItem = LTNGNode::fromSceneItem(item);
            if (!nodeItem || nodeItem == m_terminalNode)
                continue;
            LTNodes::Node *over = nodeItem->node();
            if (over && over->toNodeGraph() && m_terminalNode->node()) {
                m_moveCandidate = m_terminalNode->node();
                m_moveTargetGraph = over->toNodeGraph();
                // Asked once the release is through.
                QTimer::singleShot(0, this, &LTNGNodeGraphView::askUserForNodeDragAndDrop);
            }
            break;
        }
    }

    m_mouseDown = false;
    m_connecting = false;
    computeLayout();
    QGraphicsView::mouseReleaseEvent(event);
}

void LTNGNodeGraphView::askUserForNodeDragAndDrop()
{
    LTNodes::Node *candidate = m_moveCandidate;
    LTNodes::NodeGraph *target = m_moveTargetGraph;
    m_moveCandidate = nullptr;
    m_moveTargetGraph = nullptr;
    if (!m_graph || !candidate || !target)
        return;
    // Both must still be nodes of the graph shown: the question comes after the release, and the
    // graph may have changed in between. Compared by address only.
    const QList<LTNodes::Node *> nodes = m_graph->nodeList();
    LTNodes::Node *targetNode = target;
    if (candidate == targetNode || !nodes.contains(candidate) || !nodes.contains(targetNode))
        return;

    const QMessageBox::StandardButton answer
        = OVUserPrompts::message(this, QMessageBox::Warning, tr("Ovaldra 3D"),
            tr("Do you want to move the node \"%1\" into the node graph \"%2\" ?")
                .arg(candidate->name(), targetNode->name()),
            QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit nodeDragAndDrop(this, candidate, targetNode);
}

// --- Keys
// -----------------------------------------------------------------------------------------

void LTNGNodeGraphView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && !isLocked() && m_selectedNode
        && m_selectedNode->node() && !m_selectedNode->node()->isStatic()) {
        deleteSelectedNode();
    }
    // No key goes on to the scene or the parent.
    event->accept();
}

void LTNGNodeGraphView::deleteSelectedNode()
{
    if (!m_selectedNode)
        return;
    if (LTNodes::Node *node = m_selectedNode->node())
        emit deleteNodeFromGraphView(this, node);
    m_selectedNode = nullptr;
    emit selectedNodeChanged(nullptr);
    m_hoverNode = nullptr;
}

// --- Context menu
// ---------------------------------------------------------------------------------

void LTNGNodeGraphView::applyPasteRule(QAction *paste) const
{
    const bool graphIntoMaterial = m_type == MaterialGraph
        && (g_copyNodePath == QLatin1String(LTCmdNodeInsertion::subGraphPath)
            || g_copyNodePath == QLatin1String("material.material"));
    if (g_copyNodePath.isEmpty() || graphIntoMaterial) {
        paste->setText(tr("Paste Node"));
        paste->setEnabled(false);
    } else {
        paste->setText(tr("Paste Node: %1").arg(g_copyNodeName));
        paste->setEnabled(true);
    }
}

QMenu *LTNGNodeGraphView::contextMenuAt(const QPoint &position)
{
    auto *menu = new QMenu(this);
    QAction *collapse = m_actions.value(QStringLiteral("collapse"));
    QAction *expand = m_actions.value(QStringLiteral("expand"));
    QAction *remove = m_actions.value(QStringLiteral("delete"));
    QAction *reorder = m_actions.value(QStringLiteral("reorder"));
    QAction *breakConnections = m_actions.value(QStringLiteral("breakConnections"));
    QAction *copy = m_actions.value(QStringLiteral("copyNode"));
    QAction *copyToCustom = m_actions.value(QStringLiteral("copyNodeToCustom"));
    QAction *paste = m_actions.value(QStringLiteral("pasteNode"));

    QPointer<LTNGNode> pressed = nodeItemAt(position);
    if (pressed) {
        if (m_terminalNode && m_hoverTerminal && showsTerminal(m_terminalNode, m_hoverTerminal)
            && m_hoverTerminal->numConnections() > 0) {
            // Only the terminal's own entry; the selection stays.
            m_breakTerminal = m_hoverTerminal;
            breakConnections->setEnabled(true);
            menu->addAction(breakConnections);
        } else {
            setSelectedNode(pressed, true);
            LTNodes::Node *node = pressed ? pressed->node() : nullptr;
            const bool isStatic = node && node->isStatic();
            const bool isSubGraph = node && node->toNodeGraph();

            copyToCustom->setEnabled(!isStatic);
            menu->addAction(copyToCustom);
            copy->setEnabled(!isStatic);
            menu->addAction(copy);
            applyPasteRule(paste);
            menu->addAction(paste);
            menu->addSeparator();
            if (m_type != MaterialGraph && !isStatic) {
                collapse->setEnabled(!isSubGraph);
                menu->addAction(collapse);
                expand->setEnabled(isSubGraph);
                menu->addAction(expand);
            }
            menu->addSeparator();
            reorder->setEnabled(true);
            menu->addAction(reorder);
            menu->addSeparator();
            remove->setEnabled(!isStatic);
            menu->addAction(remove);
        }
    } else {
        applyPasteRule(paste);
        menu->addAction(paste);
        menu->addSeparator();
        if (m_type == TopLevelGraph || m_graph) {
            menu->addSeparator();
            reorder->setEnabled(true);
            menu->addAction(reorder);
        }
    }

    // A locked graph can still be copied from, and nothing else. The copy entries are told by
    // the action, not by their text: a paste entry reads "Copy" whenever the copied node's name
    // does ("Copy of ...").
    if (isLocked()) {
        const QList<QAction *> entries = menu->actions();
        for (QAction *entry : entries) {
            if (!entry->isSeparator() && entry != copy && entry != copyToCustom)
                entry->setEnabled(false);
        }
    }
    return menu;
}

// --- Actions
// --------------------------------------------------------------------------------------

void LTNGNodeGraphView::collapseAction_triggered()
{
    if (m_selectedNode && m_selectedNode->node())
        emit collapseNodeInGraph(this, m_selectedNode->node());
}

void LTNGNodeGraphView::expandAction_triggered()
{
    if (m_selectedNode && m_selectedNode->node())
        emit expandNodeInGraph(this, m_selectedNode->node());
}

void LTNGNodeGraphView::deleteAction_triggered()
{
    deleteSelectedNode();
}

void LTNGNodeGraphView::breakConnectionsAction_triggered()
{
    LTNodes::Terminal *terminal = m_breakTerminal;
    m_breakTerminal = nullptr;
    // Only a terminal that a node of the graph shown still shows (compared by address).
    if (!terminal || !nodeOfTerminal(terminal))
        return;
    // Each request should take one connection away before emit returns. A receiver that does
    // not must not keep the view asking forever: stop when the count did not go down, and never
    // ask more often than there were connections.
    const int start = terminal->numConnections();
    int remaining = start;
    for (int asked = 0; asked < start && remaining > 0; ++asked) {
        LTNodes::Terminal *other = terminal->connectedTo(0);
        if (!other)
            break;
        emit nodeConnectionChangedInGraphView(this, terminal, other, false);
        m_hoverTerminal = nullptr;
        const int now = terminal->numConnections();
        if (now >= remaining)
            break;
        remaining = now;
    }
}

// --- Links
// ----------------------------------------------------------------------------------------

void LTNGNodeGraphView::linkActivated(const QString &link)
{
    if (!m_graph)
        return;
    bool isNumber = false;
    const int uid = link.toInt(&isNumber);
    if (!isNumber)
        return;
    LTNodes::NodeGraph *top = m_graph->topLevelGraph();
    if (!top)
        top = m_graph;
    LTNodes::Node *node = top->findNode(uid, true);
    LTNodes::NodeGraph *subGraph = node ? node->toNodeGraph() : nullptr;
    if (!subGraph)
        return;
    emit objectSelected(static_cast<LTNGObject *>(subGraph->ngObjectPtr()));
}
