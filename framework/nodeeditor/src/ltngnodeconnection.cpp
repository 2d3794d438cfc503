/*
 * Draws one link between two terminals as a line item and passes the making or breaking of that
 * link to the terminals. The end points come from two cached rectangles, which update() takes anew
 * from the node items before previewTo() turns them into a line. Moved or resized node pictures
 * therefore need an update() call, since previewTo() alone uses the old rectangles. The node items
 * and the scene are held by guarded pointers that turn null when their object dies, so most steps
 * test them first.
 */
#include "ltngnodeconnection.h"

#include "ltngnode.h"

#include "ltn_terminal.h"
#include "ltui_connectingline.h"
#include "ltui_styleconfig.h"

#include <QGraphicsScene>
#include <QPen>

#include <utility>

namespace {

// Gaps between a terminal's rectangle and the line's end: on the right side of a terminal and on
// its left side.
constexpr double RightGap = 4.0;
constexpr double LeftGap = 6.0;
constexpr double ArrowLength = 8.0;

} // namespace

// The line item, which tells its connection when something else deletes it: the scene deletes
// its items when it is cleared or destroyed.
class LTNGNodeConnection::LineItem : public ConnectingLineItem
{
public:
    // holder is the address of the connection's own line pointer. Only the address is kept here,
    // so it may be passed while that pointer is still being initialised.
    explicit LineItem(ConnectingLineItem **holder)
        : ConnectingLineItem(nullptr)
        , m_holder(holder)
    { }
    ~LineItem() override
    {
        if (m_holder)
            *m_holder = nullptr;
    }
    // The connection deletes the item itself.
    void release() { m_holder = nullptr; }

private:
    ConnectingLineItem **m_holder;
};

LTNGNodeConnection::LTNGNodeConnection(
    QGraphicsScene *scene, LTNGNode *source, LTNodes::Terminal *terminal)
    : m_lineScene(scene)
    , m_lineItem(new LineItem(&m_lineItem))
    , m_sourceNode(source)
    , m_sourceTerminal(terminal)
{
    m_lineItem->setZValue(1);
    if (scene)
        scene->addItem(m_lineItem);
    if (source) {
        source->setTempTerminal(terminal);
        m_sourceRect = source->rectForTerminal(scene, terminal);
    }
}

LTNGNodeConnection::~LTNGNodeConnection()
{
    if (m_lineItem) {
        // Released before the delete, so that the item's destructor doesn't write into the
        // connection that is being destroyed.
        auto *item = static_cast<LineItem *>(m_lineItem);
        item->release();
        delete item;
    }
}

QGraphicsScene *LTNGNodeConnection::scene() const
{
    return m_lineScene.data();
}

bool LTNGNodeConnection::canConnect(LTNodes::Terminal *t) const
{
    if (!t || !m_sourceNode || !m_sourceTerminal)
        return false;
    const unsigned shared = t->inConnectFlags() & m_sourceTerminal->outConnectFlags();
    const unsigned sharedBack = t->outConnectFlags() & m_sourceTerminal->inConnectFlags();
    // Bit 0 doesn't count as a match: masks 3 and 1 share 1, which is refused, while 3 and 2 share
    // 2, which is accepted.
    return shared > 1u || sharedBack > 1u;
}

void LTNGNodeConnection::setDestination(LTNGNode *node, LTNodes::Terminal *t)
{
    if (!node && m_destNode) {
        m_destNode->setTempTerminal(nullptr);
        m_destNode->updatePixmap(scene());
    }
    m_destNode = node;
    m_destTerminal = t;
    if (!node || !t)
        return;
    if (canConnect(t)) {
        node->setTempTerminal(t);
        m_destRect = node->rectForTerminal(scene(), t);
    } else {
        // The node stays as the end item while the terminal is dropped: hasEnd() is then false,
        // and a later call with a null node still finds the item to clear and redraw.
        m_destTerminal = nullptr;
    }
}

void LTNGNodeConnection::setConnectedDestination(LTNGNode *node, LTNodes::Terminal *t)
{
    m_destNode = node;
    m_destTerminal = t;
    if (node && t)
        m_destRect = node->rectForTerminal(scene(), t);
}

void LTNGNodeConnection::connect()
{
    if (!hasEnd() || !m_sourceNode || !m_sourceTerminal)
        return;
    // Decided before the link is made, because the model's connect is called on the output
    // terminal with the input as its argument.
    const bool swapped = m_sourceTerminal->outConnectFlags() == 0;
    if (swapped) {
        std::swap(m_sourceNode, m_destNode);
        std::swap(m_sourceTerminal, m_destTerminal);
    }
    m_sourceTerminal->connect(m_destTerminal);
    for (LTNGNode *node : {m_sourceNode, m_destNode}) {
        node->setTempTerminal(nullptr);
        // The geometry is recomputed before the redraw, as the picture is drawn from it.
        node->calculateUI();
        node->updatePixmap(scene());
    }
    // The swap exchanged nodes and terminals but not the cached rectangles, so both are read
    // again.
    if (swapped)
        update();
}

void LTNGNodeConnection::disconnect()
{
    if (m_sourceTerminal && m_destTerminal)
        m_sourceTerminal->disconnect(m_destTerminal, false);
    for (LTNGNode *node : {m_sourceNode, m_destNode}) {
        if (!node)
            continue;
        node->setTempTerminal(nullptr);
        node->updatePixmap(scene());
    }
}

void LTNGNodeConnection::update()
{
    if (m_sourceNode)
        m_sourceRect = m_sourceNode->rectForTerminal(scene(), m_sourceTerminal);
    if (m_destNode)
        m_destRect = m_destNode->rectForTerminal(scene(), m_destTerminal);
    // The origin is used only when there is no end; otherwise previewTo() replaces it.
    previewTo(QPointF(0, 0));
}

void LTNGNodeConnection::previewTo(QPointF point)
{
    if (!m_lineItem)
        return;
    // The item is tested first, so the terminal of a node that is gone is never read.
    const bool startIsInput
        = m_sourceNode && m_sourceTerminal && m_sourceTerminal->inConnectFlags() != 0;
    QPointF start;
    QPointF end = point;
    if (!startIsInput) {
        // With a source rectangle ending at x 150 and a destination starting at x 300, the line
        // runs from x 154 to x 294, at the rectangles' middle heights.
        start = QPointF(m_sourceRect.right() + RightGap, m_sourceRect.center().y());
        if (hasEnd())
            end = QPointF(m_destRect.left() - LeftGap, m_destRect.center().y());
    } else {
        start = QPointF(m_sourceRect.left() - LeftGap, m_sourceRect.center().y());
        if (hasEnd())
            end = QPointF(m_destRect.right() + RightGap, m_destRect.center().y());
    }

    // One straight segment without arrow head. The antialiasing switch is shared by every
    // connecting line of the program.
    ConnectingLine line(start, end, false, true);
    const QPen pen = LTStyleValue<QPen>(QStringLiteral("LTNodeConnection.connectionPen"));
    line.setTopBottom(false);
    line.setPenLine(pen);
    line.setPenArrow(pen);
    line.setArrowLength(ArrowLength);
    ConnectingLine::setAntialiasing(true);

    m_lineItem->setConnectingLine(line);
    m_lineItem->update();
}
