#include "ltngnodegraphview.h"

#include "ltngnode.h"
#include "ltngnodeconnection.h"
#include "ltparam.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"
#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"

#include <QAction>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QHash>
#include <QMultiMap>
#include <QPainter>
#include <QPen>
#include <QVariant>

#include <algorithm>
#include <cmath>

QString LTNGNodeGraphView::g_copyNodePath;
QString LTNGNodeGraphView::g_copyNodeName;
QBuffer LTNGNodeGraphView::g_copyNodeParameter;

namespace {

// Grid spacing of the background, in scene pixels.
constexpr int gridStep = 46;

} // namespace

LTNGNodeGraphView::LTNGNodeGraphView(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(&m_scene);

    struct ActionEntry
    {
        const char *text;
        const char *key;
        void (LTNGNodeGraphView::*slot)();
    };
    const ActionEntry entries[] = {
        {QT_TR_NOOP("Collapse"), "collapse", &LTNGNodeGraphView::collapseAction_triggered},
        {QT_TR_NOOP("Expand"), "expand", &LTNGNodeGraphView::expandAction_triggered},
        {QT_TR_NOOP("Delete"), "delete", &LTNGNodeGraphView::deleteAction_triggered},
        {QT_TR_NOOP("Reorder Nodes"), "reorder", &LTNGNodeGraphView::reorderNodes},
        {QT_TR_NOOP("Break Connections"), "breakConnections",
            &LTNGNodeGraphView::breakConnectionsAction_triggered},
        {QT_TR_NOOP("Copy Node"), "copyNode", &LTNGNodeGraphView::copyNodeAction_triggered},
        {QT_TR_NOOP("Copy Node To Custom Library"), "copyNodeToCustom",
            &LTNGNodeGraphView::copyNodeToCustomAction_triggered},
        {QT_TR_NOOP("Paste Node"), "pasteNode", &LTNGNodeGraphView::pasteNodeAction_triggered},
    };
    for (const ActionEntry &entry : entries) {
        auto *action = new QAction(tr(entry.text), this);
        connect(action, &QAction::triggered, this, entry.slot);
        m_actions.insert(QString::fromLatin1(entry.key), action);
    }

    setFrameStyle(QFrame::NoFrame);
    setMouseTracking(true);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

LTNGNodeGraphView::~LTNGNodeGraphView()
{
    deleteConnections();
    releasePixmapItems();
}

void LTNGNodeGraphView::releasePixmapItems()
{
    // Every node item that still lives holds its item for this scene; it stores its settings in
    // its node and deletes the item, so that it never reaches into the scene once it is gone.
    for (const QPointer<LTNGNode> &owner : qAsConst(m_pixmapOwners)) {
        if (owner)
            owner->deallocatePixmapItem(&m_scene);
    }
    m_pixmapOwners.clear();
}

void LTNGNodeGraphView::setObject(LTNodes::NodeGraph *graph)
{
    if (!graph)
        graph = m_graph ? m_graph->topLevelGraph() : nullptr;
    m_graph = graph;
    if (m_graph)
        setSelectedNode(nullptr, false);
    updateGraph();
}

void LTNGNodeGraphView::emptyUntilRebuild(LTNodes::NodeGraph *graph)
{
    m_graph = nullptr;
    updateGraph();
    m_graph = graph;
}

void LTNGNodeGraphView::updateGraph()
{
    const auto addNodeUndoSlot
        = QOverload<LTParam *, QBuffer *>::of(&LTNGNodeGraphView::addNodeUndo);

    // Take the node pictures out of the scene; the items stay with their node items, which keep
    // the positions in their nodes. The picture of an item taken out and not shown again is let
    // go at the rebuild's end: the items of every graph the view has shown (those of every object
    // selected, in the window's hidden editor too) would otherwise hold a picture each, about
    // 37 KB, until their nodes go.
    const QList<QGraphicsItem *> items = m_scene.items();
    QList<QGraphicsPixmapItem *> takenOut;
    for (QGraphicsItem *item : items) {
        LTNGNode *nodeItem = LTNGNode::fromSceneItem(item);
        if (!nodeItem)
            continue;
        auto *pixmapItem = qgraphicsitem_cast<QGraphicsPixmapItem *>(item);
        nodeItem->storePixmapSettingsInNode(pixmapItem);
        disconnect(nodeItem, &LTParam::addParamUndo, this, addNodeUndoSlot);
        m_scene.removeItem(item);
        if (pixmapItem)
            takenOut.append(pixmapItem);
    }
    const auto letGoOfPicturesNotShown = [this, &takenOut] {
        for (QGraphicsPixmapItem *item : qAsConst(takenOut)) {
            if (item->scene() != &m_scene)
                item->setPixmap(QPixmap());
        }
    };
    deleteConnections();
    m_scene.clear();

    // Forget the owners that died unannounced since the last rebuild (with their signals blocked;
    // their items went with them).
    for (auto it = m_pixmapOwners.begin(); it != m_pixmapOwners.end();) {
        if (it.value())
            ++it;
        else
            it = m_pixmapOwners.erase(it);
    }

    if (!m_graph) {
        letGoOfPicturesNotShown();
        m_selectedNode = nullptr;
        return;
    }

    bool allValid = true;
    LTNGNode *remembered = nullptr;
    const QList<LTNodes::Node *> nodes = m_graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNGNode *nodeItem = LTNGNode::ofOrNew(node);
        nodeItem->setTempTerminal(nullptr);
        connect(nodeItem, &LTParam::addParamUndo, this, addNodeUndoSlot, Qt::UniqueConnection);

        nodeItem->calculateUI();
        auto *pixmapItem = nodeItem->pixmapItem(&m_scene);
        if (!pixmapItem) {
            nodeItem->allocatePixmapItem(&m_scene);
            pixmapItem = nodeItem->pixmapItem(&m_scene);
        }
        if (!m_pixmapOwners.contains(nodeItem)) {
            m_pixmapOwners.insert(nodeItem, nodeItem);
            // Forgotten as it goes: the items of a scene let go die in its slices, long before
            // the next rebuild.
            connect(nodeItem, &QObject::destroyed, this,
                [this, nodeItem] { m_pixmapOwners.remove(nodeItem); });
        }

        if (!nodeItem->pixmapPositionIsValid())
            allValid = false;
        if (nodeItem->graphShouldBeReordered()) {
            allValid = false;
            nodeItem->setGraphShouldBeReordered(false);
        }
        if (nodeItem->isSelected())
            remembered = nodeItem;

        nodeItem->updatePixmap(pixmapItem);
        if (pixmapItem->scene() != &m_scene)
            m_scene.addItem(pixmapItem);
    }
    letGoOfPicturesNotShown();

    if (!allValid)
        reorderNodes();

    // One line per connection from an output of a shown node to another shown node. The item
    // that shows each terminal is looked up once for the whole rebuild (as nodeOfTerminal finds
    // it: the first shown node whose terminal list holds it) instead of a walk per connection.
    QHash<const LTNodes::Terminal *, LTNGNode *> shownTerminals;
    for (int i = 0; LTNodes::Node *node = m_graph->node(i); ++i) {
        for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
            if (!shownTerminals.contains(terminal))
                shownTerminals.insert(terminal, LTNGNode::of(node));
        }
    }
    for (int i = 0; LTNodes::Node *node = m_graph->node(i); ++i) {
        LTNGNode *source = LTNGNode::of(node);
        for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
            if (terminal->outConnectFlags() == 0)
                continue;
            for (int k = 0; LTNodes::Terminal *other = terminal->connectedTo(k); ++k) {
                LTNGNode *destination = shownTerminals.value(other, nullptr);
                if (!destination || destination == source)
                    continue;
                auto *connection = new LTNGNodeConnection(&m_scene, source, terminal);
                connection->setConnectedDestination(destination, other);
                connection->update();
                m_connections.append(connection);
            }
        }
    }

    if (!remembered) {
        if (LTNodes::Node *last = m_graph->lastNode())
            remembered = LTNGNode::of(last);
    }
    if (remembered)
        setSelectedNode(remembered, remembered != m_selectedNode);

    computeLayout();
}

void LTNGNodeGraphView::reorderNodes()
{
    if (!m_graph)
        return;

    // Sorting by level changes the graph's own order, so that its last node is one of the
    // highest level.
    m_graph->sortNodes();
    const QList<LTNodes::Node *> nodes = m_graph->nodeList();

    const int maxLevel = nodes.isEmpty() ? -1 : nodes.last()->getLevel(true);
    int level = nodes.isEmpty() ? 0 : nodes.first()->getLevel(true);
    // Coordinates are integers; kept in doubles so that no sum of item sizes can overflow.
    double x = 20;
    QList<LTNodes::Node *> previous;

    while (level <= maxLevel) {
        double y = 20;
        const double columnX = x;
        bool firstInColumn = true;

        QList<LTNodes::Node *> column;
        for (LTNodes::Node *node : nodes) {
            if (node->getLevel(true) == level)
                column.append(node);
        }

        if (!previous.isEmpty()) {
            // Nodes connected from the previous column first, in that column's order.
            QList<LTNodes::Node *> ordered;
            for (LTNodes::Node *p : qAsConst(previous)) {
                for (LTNodes::Node *n : qAsConst(column)) {
                    if (p->isConnectedTo(n) && !ordered.contains(n))
                        ordered.append(n);
                }
            }
            for (LTNodes::Node *n : qAsConst(column)) {
                if (!ordered.contains(n))
                    ordered.append(n);
            }
            column = ordered;
        } else {
            // The first column by the level of the nodes it feeds, then by the terminal it feeds
            // on them.
            QMultiMap<int, LTNodes::Node *> byLevel;
            for (LTNodes::Node *n : qAsConst(column))
                byLevel.insert(smallestNodeLevelForRightConnectedNode(n, maxLevel), n);
            column.clear();
            for (int key = 0; key <= maxLevel; ++key) {
                // QMultiMap gives the values of a key most recently inserted first.
                QList<LTNodes::Node *> values = byLevel.values(key);
                if (values.size() > 1) {
                    QMultiMap<int, LTNodes::Node *> byIndex;
                    int smallest = 1000;
                    int largest = 0;
                    for (LTNodes::Node *n : qAsConst(values)) {
                        const int index = indexForConnectionToNodeOfLevel(n, key);
                        byIndex.insert(index, n);
                        smallest = std::min(smallest, index);
                        largest = std::max(largest, index);
                    }
                    values.clear();
                    for (int index = smallest; index <= largest; ++index)
                        values.append(byIndex.values(index));
                }
                column.append(values);
            }
        }

        for (LTNodes::Node *n : qAsConst(column)) {
            LTNGNode *nodeItem = LTNGNode::of(n);
            QGraphicsPixmapItem *pixmapItem = nodeItem ? nodeItem->pixmapItem(&m_scene) : nullptr;
            // A node created since the last rebuild has no picture here yet; the rebuild that
            // shows it places it.
            if (!pixmapItem)
                continue;
            pixmapItem->setPos(columnX, y);
            const QRectF bounds = pixmapItem->boundingRect();
            if (firstInColumn)
                x = std::trunc(x + (bounds.width() + 40));
            firstInColumn = false;
            y = std::trunc(y + (bounds.height() + 20));
            updateConnectionsFor(nodeItem);
        }

        previous = column;
        ++level;
    }
}

int LTNGNodeGraphView::smallestNodeLevelForRightConnectedNode(LTNodes::Node *node, int limit)
{
    int smallest = limit;
    for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
        if (terminal->outConnectFlags() == 0)
            continue;
        for (int k = 0; LTNodes::Node *host = terminal->connectedToHost(k); ++k)
            smallest = std::min(smallest, host->getLevel(true));
    }
    return smallest;
}

int LTNGNodeGraphView::indexForConnectionToNodeOfLevel(LTNodes::Node *node, int level)
{
    for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
        if (terminal->outConnectFlags() == 0)
            continue;
        for (int k = 0; LTNodes::Node *host = terminal->connectedToHost(k); ++k) {
            if (host->getLevel(true) != level)
                continue;
            for (int m = 0; LTNodes::Terminal *input = host->terminal(m); ++m) {
                if (input->inConnectFlags() == 0)
                    continue;
                for (int c = 0; LTNodes::Node *feeder = input->connectedToHost(c); ++c) {
                    if (feeder == node)
                        return m + 1;
                }
            }
        }
    }
    return 0;
}

void LTNGNodeGraphView::computeLayout()
{
    double width = viewport()->width();
    double height = viewport()->height();
    const QRectF bounds = m_scene.itemsBoundingRect();
    const double right = std::trunc(bounds.left() + bounds.width());
    const double bottom = std::trunc(bounds.top() + bounds.height());
    if (right > width)
        width = right + 40;
    // A viewport of 45 pixels or less is one being laid out; it keeps its own height.
    if (bottom > height && height > 45)
        height = bottom + 40;
    const QRectF sceneRectangle(0, 0, width, height);
    m_scene.setSceneRect(sceneRectangle);
    setSceneRect(sceneRectangle);
}

void LTNGNodeGraphView::resizeEvent(QResizeEvent *)
{
    computeLayout();
}

void LTNGNodeGraphView::drawBackground(QPainter *painter, const QRectF &rect)
{
    painter->fillRect(
        rect, LTStyleValue<QColor>(QStringLiteral("LTNodeGraphView.backgroundColor")));

    const QPen pen = LTStyleValue<QPen>(QStringLiteral("LTNodeGraphView.gridPen"));
    painter->setPen(pen);
    const QRectF sceneRectangle = sceneRect();
    const double width = sceneRectangle.width();
    const double height = sceneRectangle.height();
    const double lineRight = std::trunc(width);
    const double lineBottom = std::trunc(height);
    // Only the lines that can touch the exposed rectangle are drawn (a wide pen reaches past its
    // line); the others would be clipped away.
    const double reach = pen.widthF() + 1;
    const double firstX = std::max(1.0, std::ceil((rect.left() - reach) / gridStep)) * gridStep;
    const double lastX = std::min(width, rect.right() + reach);
    for (double x = firstX; x < width && x <= lastX; x += gridStep)
        painter->drawLine(QPointF(x, 0), QPointF(x, lineBottom));
    const double firstY = std::max(1.0, std::ceil((rect.top() - reach) / gridStep)) * gridStep;
    const double lastY = std::min(height, rect.bottom() + reach);
    for (double y = firstY; y < height && y <= lastY; y += gridStep)
        painter->drawLine(QPointF(0, y), QPointF(lineRight, y));
}

void LTNGNodeGraphView::redrawNodes()
{
    if (!m_graph)
        return;
    const QList<LTNodes::Node *> nodes = m_graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (LTNGNode *nodeItem = LTNGNode::of(node))
            nodeItem->updatePixmap(&m_scene);
    }
}

void LTNGNodeGraphView::setSelectedNode(LTNGNode *node, bool emitSignal)
{
    if (m_graph) {
        const QList<LTNodes::Node *> nodes = m_graph->nodeList();
        for (LTNodes::Node *shown : nodes) {
            LTNGNode *nodeItem = LTNGNode::of(shown);
            if (nodeItem && nodeItem != node && nodeItem->isSelected())
                nodeItem->setSelected(false);
        }
    }
    if (node)
        node->setSelected(true);
    m_selectedNode = node;
    if (emitSignal)
        emit selectedNodeChanged(node);
}

LTNGNode *LTNGNodeGraphView::createNode(QString typeName, QPoint point, bool emitSignalToAddNode)
{
    if (!m_graph)
        return nullptr;
    LTNGNode *nodeItem = createNodeInGraph(m_graph, typeName, point);
    if (nodeItem && emitSignalToAddNode)
        emit addNodeToGraphView(this, nodeItem->node());
    return nodeItem;
}

void LTNGNodeGraphView::graphHasChanged()
{
    switch (m_type) {
    case TopLevelGraph:
        emit topLevelGraphChanged();
        break;
    case ObjectGraph:
        emit objectGraphChanged();
        break;
    case MaterialGraph:
        emit materialGraphChanged();
        break;
    }
}

bool LTNGNodeGraphView::isMaterial(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return false;
    const LTNodes::Node *last = graph->lastNode();
    if (!last || !last->descriptor())
        return false;
    return last->descriptor()->path == QLatin1String("material.material");
}

void LTNGNodeGraphView::materialRendered(const QPixmap &) { }

LTNGNode *LTNGNodeGraphView::nodeOfTerminal(LTNodes::Terminal *terminal) const
{
    if (!m_graph || !terminal)
        return nullptr;
    // A sub-graph node shows inner terminals as its own, so the host of a terminal is not
    // always the node that shows it: the terminal lists are searched.
    for (int i = 0; LTNodes::Node *node = m_graph->node(i); ++i) {
        for (int j = 0; LTNodes::Terminal *own = node->terminal(j); ++j) {
            if (own == terminal)
                return LTNGNode::of(node);
        }
    }
    return nullptr;
}

void LTNGNodeGraphView::updateConnectionsFor(LTNGNode *node)
{
    for (LTNGNodeConnection *connection : qAsConst(m_connections)) {
        if (connection->sourceNode() == node || connection->destNode() == node)
            connection->update();
    }
}

void LTNGNodeGraphView::deleteConnections()
{
    const QList<LTNGNodeConnection *> connections = m_connections;
    m_connections.clear();
    qDeleteAll(connections);
}

LTNGNodeConnection *LTNGNodeGraphView::connectionOfTerminal(LTNodes::Terminal *terminal) const
{
    for (LTNGNodeConnection *connection : m_connections) {
        if (connection->sourceTerminal() == terminal || connection->destTerminal() == terminal)
            return connection;
    }
    return nullptr;
}

bool LTNGNodeGraphView::isValidSourceTerminal(LTNodes::Terminal *terminal)
{
    return terminal && (terminal->outConnectFlags() != 0 || terminal->numConnections() == 0);
}

void LTNGNodeGraphView::addConnection(LTNGNodeConnection *c)
{
    if (!c)
        return;
    if (!m_connections.contains(c))
        m_connections.append(c);
    if (QGraphicsItem *line = c->lineItem()) {
        if (line->scene() != &m_scene) {
            if (line->scene())
                line->scene()->removeItem(line);
            m_scene.addItem(line);
        }
    }
    c->connect();
}

void LTNGNodeGraphView::removeConnection(LTNGNodeConnection *c)
{
    if (!c)
        return;
    m_connections.removeAll(c);
    if (QGraphicsItem *line = c->lineItem()) {
        if (line->scene() == &m_scene)
            m_scene.removeItem(line);
    }
    c->disconnect();
}

int LTNGNodeGraphView::numberOfConnectedOutputTerminals(LTNodes::Node *node)
{
    if (!node)
        return 0;
    int count = 0;
    for (int j = 0; LTNodes::Terminal *terminal = node->terminal(j); ++j) {
        if (terminal->outConnectFlags() != 0)
            count += terminal->numConnections();
    }
    return count;
}

void LTNGNodeGraphView::emitNodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node)
{
    emit nodeParameterChanged(view, node);
}
