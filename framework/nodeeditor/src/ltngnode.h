#pragma once

#include "ltparam.h"

#include "ltn_nodepublisher.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>

QT_BEGIN_NAMESPACE
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
QT_END_NAMESPACE

namespace LTNodes {
class Node;
class Terminal;
} // namespace LTNodes

// The node-graph editor's object for one node: the node's parameter panel (an LTParam over the
// node's container, whose rows are made when the panel is first shown or asked for its controls,
// since a view makes an item for every node it shows) and its picture in every node-graph view.
// Each scene that shows the node gets its own pixmap item, all drawn from the one state kept here:
// a rounded box with the name, the terminal block with markers and labels, an optional preview
// block and a bottom strip with the connection lamps and the preview switch. Positions, custom
// colour and both expansion states travel in the node's aux data ("posX", "posY",
// "hasCustomNodeColor", "customNodeColor", "previewIsExpanded", "terminalsAreExpanded"), which the
// node-graph XML stores with the node.
//
// Ownership: the node is borrowed. The item registers itself in the node as
// static_cast<QObject *>(item) (Node::setNGNodePtr), which is how whoever takes the node away
// deletes it; when the node is destroyed first, the item deletes itself on the node's
// NodeDestroyed without touching the node's container again. The pixmap items are owned here.
// A view hands its scene's item back with deallocatePixmapItem before the scene goes; an item
// that its scene deletes all the same (clear(), the scene's destruction) is forgotten here as it
// goes, so the node item never touches an item of a dead scene. Every pixmap item carries the
// node item as a void * (static_cast<void *>(LTNGNode *)) under item data key 0.
//
// Interface thread only.
class LTNGNode : public LTParam, public LTNodes::NodeSubscriber
{
    Q_OBJECT

public:
    // The panel over the node's container; the item registers itself in the node and starts with
    // the terminals expanded, the preview collapsed, no custom colour, no temporary terminal, no
    // valid position and no reorder request.
    explicit LTNGNode(LTNodes::Node *node);
    // Stores the settings of every remaining pixmap item into the node (while it lives) and
    // deletes the items.
    ~LTNGNode() override;

    // The item that shows the node (the node holds it as a QObject), null when it has none.
    static LTNGNode *of(const LTNodes::Node *node);
    // The node's item, made when it has none yet (it then belongs to the node).
    static LTNGNode *ofOrNew(LTNodes::Node *node);
    // The node item a scene item carries under data key 0; null for other items (lines) and null.
    static LTNGNode *fromSceneItem(const QGraphicsItem *item);

    // The node; null once it was destroyed.
    LTNodes::Node *node() const { return shownNode; }
    // The node's name (its type's caption when it has none).
    QString name() const;

    // --- Pixmap items ---------------------------------------------------------------------------
    // A new pixmap item for scene, with the settings restored from the node and the geometry
    // computed; not added to the scene and not drawn. An item the scene had already is handed
    // back first.
    QGraphicsItem *allocatePixmapItem(QGraphicsScene *scene);
    // The item for scene, or null.
    QGraphicsPixmapItem *pixmapItem(QGraphicsScene *scene) const;
    // Stores the item's settings into the node, takes it out of its scene and deletes it; nothing
    // when scene has no item.
    void deallocatePixmapItem(QGraphicsScene *scene);
    // Writes the item's position (when it is in a scene), the custom colour and both expansion
    // states into the node's aux data; nothing for a null item.
    void storePixmapSettingsInNode(QGraphicsPixmapItem *item);
    bool pixmapPositionIsValid() const { return positionValid; }
    bool graphShouldBeReordered() const { return reorderRequested; }
    void setGraphShouldBeReordered(bool reorder) { reorderRequested = reorder; }

    // --- Drawing --------------------------------------------------------------------------------
    // Recomputes the picture's size, the terminal rectangles and the indicator rectangles.
    void calculateUI();
    // Draws the picture into a new pixmap and sets it on item (its z value too).
    void updatePixmap(QGraphicsPixmapItem *item);
    // Redraws the item of scene, if any, while it is in the scene: a view that took it out draws
    // it anew when it shows the node again.
    void updatePixmap(QGraphicsScene *scene);
    // Redraws the items of all scenes, those in their scene.
    void updatePixmap();
    // Drawn selected: visible outline, raised (z 1). Redraws every item in its scene.
    void setSelected(bool select);
    bool isSelected() const { return selected; }
    // The terminal drawn as about to be connected (null: none); no redraw.
    void setTempTerminal(LTNodes::Terminal *terminal) { tempTerminal = terminal; }
    // The custom fill colour. None of these redraws: the caller calls updatePixmap().
    bool hasCustomNodeColor() const { return useCustomColor; }
    void setHasCustomNodeColor(bool use) { useCustomColor = use; }
    // Sets the colour and switches it on.
    void setCustomNodeColor(QColor color);
    QColor customNodeColor() const { return customColor; }
    bool previewIsExpanded() const { return previewExpanded; }

    // --- Terminals and hit tests ----------------------------------------------------------------
    // Inputs are the terminals with an input mask, outputs those with an output mask; a terminal
    // with both counts on both sides. Order: the node's terminal list.
    int numberOfTerminals(bool outputs) const;
    // The index-th terminal of that side; null outside 0..numberOfTerminals(outputs)-1.
    LTNodes::Terminal *terminalAt(int index, bool outputs) const;
    // Whether some terminal of that side has a connection.
    bool connected(bool outputs) const;
    // The terminal's rectangle in the scene: its place in the terminal block while the terminals
    // are expanded, else its side's indicator in the bottom strip. Empty for a scene without item
    // or a terminal that is not the node's.
    QRectF rectForTerminal(QGraphicsScene *scene, LTNodes::Terminal *terminal) const;
    // The terminal of that side whose rectangle holds the scene point (expanded or not); null
    // for none or a scene without item.
    LTNodes::Terminal *terminalAtPos(QGraphicsScene *scene, QPointF scenePos, bool outputs);
    // A click at the scene point: toggles the terminal block (title bar right of x 125) or the
    // preview (bottom strip, 16 < x < 35, nodes with a preview only), then recomputes and redraws
    // the scene's item and returns true; false, and nothing changes, elsewhere.
    bool checkForUIActionAtPos(QGraphicsScene *scene, QPointF scenePos);

    // Follows the node's destruction: forgets it and deletes this item.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;

private:
    class PixmapItem;

    // The scene's item, or null.
    PixmapItem *itemOf(QGraphicsScene *scene) const;
    // Called by an item that is deleted by anyone else than this object (its scene).
    void forgetItem(PixmapItem *item);
    // Deletes the item that was not in its scene when the scene was destroyed; scene is only a
    // key by then.
    void sceneDestroyed(QGraphicsScene *scene);
    // Reads the settings of the node's aux data.
    void restoreSettingsFromNode();
    // Draws the picture of the current state.
    QPixmap drawPicture();
    void drawTerminalBlock(QPainter &painter);
    void drawPreviewBlock(QPainter &painter);
    void drawBottomStrip(QPainter &painter);

    LTNodes::Node *shownNode;
    bool hasPreview;
    bool selected;
    int pictureWidth;
    int pictureHeight;
    int terminalsHeight;
    int previewHeight;
    bool terminalsExpanded;
    bool previewExpanded;
    QRectF leftIndicatorRect;
    QRectF rightIndicatorRect;
    QList<QRectF> inputRects;
    QList<QRectF> outputRects;
    LTNodes::Terminal *tempTerminal;
    bool useCustomColor;
    QColor customColor;
    QMap<QGraphicsScene *, PixmapItem *> pixmapItems;
    // The scenes whose end is watched (each once).
    QSet<QGraphicsScene *> watchedScenes;
    bool positionValid;
    bool reorderRequested;
};
