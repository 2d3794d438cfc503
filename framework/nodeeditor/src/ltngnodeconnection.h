#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class ConnectingLineItem;
class LTNGNode;
class QGraphicsScene;

namespace LTNodes {
class Terminal;
} // namespace LTNodes

// One connection line of a node-graph view: an existing link from an output terminal of a shown
// node to an input terminal of another, or the line the user drags from a terminal. It knows its
// two ends (node item and terminal), places the line between the terminals' rectangles on the
// node pictures, tells whether a terminal may be the other end and makes or breaks the link in
// the model.
//
// Without an end (no end item or no end terminal) the line runs to a free point, the mouse.
// A start terminal whose input mask is 0 is drawn as an output (line leaves its right side);
// any other is drawn as an input.
//
// Ownership: the view that made the connection owns and deletes it. The connection owns its line
// item, which it adds to the scene above the node pictures; the scene and the node items are
// borrowed. Whoever deletes the line item first (the connection, or the scene when it is cleared
// or destroyed), the other learns of it: the connection then has no line item (lineItem() is
// null) and draws nothing, and it passes no dead scene to the node items. Interface thread only.
class LTNGNodeConnection : public QObject
{
    Q_OBJECT

public:
    // Starts a line at terminal of source, without end: adds an empty line item to scene at z 1,
    // marks terminal as source's temporary terminal (drawn at its next redraw) and takes the
    // terminal's rectangle. The line stays empty until update or previewTo.
    LTNGNodeConnection(QGraphicsScene *scene, LTNGNode *source, LTNodes::Terminal *terminal);
    // Deletes the line item (which leaves its scene) unless the scene deleted it already.
    ~LTNGNodeConnection() override;

    LTNodes::Terminal *sourceTerminal() const { return m_sourceTerminal; }
    LTNodes::Terminal *destTerminal() const { return m_destTerminal; }
    LTNGNode *sourceNode() const { return m_sourceNode; }
    LTNGNode *destNode() const { return m_destNode; }
    ConnectingLineItem *lineItem() const { return m_lineItem; }

    // Whether t may be the other end, by the rule the model applies when it links: t is not null,
    // the start's item is still there, and t's input mask shares with the start's output mask, or
    // t's output mask with the start's input mask, more than bit 0 (bit 0 alone marks a terminal
    // that keeps several links).
    bool canConnect(LTNodes::Terminal *t) const;

    // The end while the user drags. A null node lets go of the previous end item (its temporary
    // terminal cleared, redrawn). A compatible t becomes the end and node's temporary terminal;
    // an incompatible one leaves no end, so the line keeps following the mouse.
    void setDestination(LTNGNode *node, LTNodes::Terminal *t);
    // The end of an existing link, without compatibility test; either argument null leaves no
    // end.
    void setConnectedDestination(LTNGNode *node, LTNodes::Terminal *t);

    // Links the two terminals in the model, always from the output: a start terminal without
    // output mask swaps the ends first (and the line is redrawn from the new start). The model's
    // answer is not passed on: a refused link simply does not appear. Clears both temporary
    // terminals and redraws both node items. Without an end nothing happens.
    void connect();
    // Unlinks the two terminals in the model (not silently), clears both temporary terminals and
    // redraws both node items.
    void disconnect();

    // Takes both terminal rectangles anew from the node items and redraws the line; without an
    // end the line runs to the scene origin.
    void update();
    // Redraws the line towards the end, or towards point when there is none; nothing once the
    // line item is gone.
    void previewTo(QPointF point);

private:
    class LineItem;

    // The scene, null once it is gone.
    QGraphicsScene *scene() const;
    bool hasEnd() const { return m_destNode && m_destTerminal; }

    QPointer<QGraphicsScene> m_lineScene;
    // Null once the item is gone.
    ConnectingLineItem *m_lineItem = nullptr;
    // Null once the item is gone: a node may be deleted (by a key or an undo) while the user
    // drags a line from it. A line without its start item connects nothing and reads none of
    // its terminals, which went with the node.
    QPointer<LTNGNode> m_sourceNode;
    QPointer<LTNGNode> m_destNode;
    LTNodes::Terminal *m_sourceTerminal = nullptr;
    LTNodes::Terminal *m_destTerminal = nullptr;
    QRectF m_sourceRect;
    QRectF m_destRect;
};
