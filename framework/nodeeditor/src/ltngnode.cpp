#include "ltngnode.h"

#include "ltui_styleconfig.h"

#include "ltn_node.h"
#include "ltn_terminal.h"
#include "ltu_params_base.h"

#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QVariant>

#include <cmath>

namespace {

const QString PosXKey = QStringLiteral("posX");
const QString PosYKey = QStringLiteral("posY");
const QString HasCustomColorKey = QStringLiteral("hasCustomNodeColor");
const QString CustomColorKey = QStringLiteral("customNodeColor");
const QString PreviewExpandedKey = QStringLiteral("previewIsExpanded");
const QString TerminalsExpandedKey = QStringLiteral("terminalsAreExpanded");

// Picture geometry, in picture pixels.
const int PictureWidth = 154;
const int TitleHeight = 19;
const int BottomStripHeight = 19;
const int PreviewBlockHeight = 118;
const int TerminalRowsTop = 26;
const int TerminalPitch = 14;
const int TerminalSize = 10;
// The picture a node draws its preview into; it may hand back one of another size.
const int PreviewImageWidth = 136;
const int PreviewImageHeight = 104;
// Labels of terminals that are inputs and outputs at once share the row with their output label.
const int SharedLabelWidth = 59;
const int InputLabelWidth = 120;
const int LabelHeight = 12;

// A stored position further out than this is taken for damage: no view places a node there, and
// the scene rectangle and the integer conversions of the layout stay far from overflow.
const double MaxStoredCoordinate = 1e7;

// The stored coordinate under key, when it is a finite number within reach.
bool storedCoordinate(const QMap<QString, QVariant> &aux, const QString &key, double &value)
{
    const auto found = aux.constFind(key);
    if (found == aux.constEnd())
        return false;
    bool isNumber = false;
    value = found->toDouble(&isNumber);
    return isNumber && std::isfinite(value) && std::abs(value) <= MaxStoredCoordinate;
}

// Integer division rounding towards minus infinity (a preview wider than the picture gives a
// negative offset).
int floorDivide(int numerator, int denominator)
{
    int quotient = numerator / denominator;
    if (numerator % denominator != 0 && (numerator < 0) != (denominator < 0))
        --quotient;
    return quotient;
}

QPen terminalsPen(const char *name)
{
    return LTStyleValue<QPen>(QStringLiteral("LTNode.terminals") + QLatin1String(name));
}

QPen previewPen(const char *name)
{
    return LTStyleValue<QPen>(QStringLiteral("LTNode.preview") + QLatin1String(name));
}

void drawLine(QPainter &painter, const QPen &pen, int x1, int y1, int x2, int y2)
{
    painter.setPen(pen);
    painter.drawLine(x1, y1, x2, y2);
}

} // namespace

// A pixmap item that tells its node item when something else deletes it (its scene), so that the
// node item never keeps a pointer to a dead item.
class LTNGNode::PixmapItem : public QGraphicsPixmapItem
{
public:
    explicit PixmapItem(LTNGNode *owner)
        : owner(owner)
    { }
    ~PixmapItem() override
    {
        if (owner)
            owner->forgetItem(this);
    }

    // Cleared by the node item before it deletes the item itself.
    LTNGNode *owner;
};

LTNGNode::LTNGNode(LTNodes::Node *node)
    : LTParam(node->paramContainer(), 0, -1, false, ControlsAtFirstShow {})
    , shownNode(node)
    , hasPreview(node->getPreview(nullptr) >= 0)
    , selected(false)
    , pictureWidth(PictureWidth)
    , pictureHeight(TitleHeight + BottomStripHeight)
    , terminalsHeight(0)
    , previewHeight(0)
    , terminalsExpanded(true)
    , previewExpanded(false)
    , tempTerminal(nullptr)
    , useCustomColor(false)
    , positionValid(false)
    , reorderRequested(false)
{
    shownNode->setNGNodePtr(static_cast<QObject *>(this));
    subscribe(shownNode);
}

LTNGNode::~LTNGNode()
{
    // Taken out first, so that no item reports back into a map that is being emptied.
    const QMap<QGraphicsScene *, PixmapItem *> items = pixmapItems;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (shownNode)
            storePixmapSettingsInNode(it.value());
        it.value()->owner = nullptr;
        delete it.value();
    }
    pixmapItems.clear();
    if (shownNode && shownNode->ngNodePtr() == static_cast<QObject *>(this))
        shownNode->setNGNodePtr(nullptr);
}

QString LTNGNode::name() const
{
    return shownNode ? shownNode->name() : QString();
}

void LTNGNode::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    // The events of the nodes inside a graph reach the graph's item too; only the node's own end
    // counts.
    if (event != LTNodes::NodeSubscriber::NodeDestroyed || !shownNode || node != shownNode)
        return;
    if (shownNode->ngNodePtr() == static_cast<QObject *>(this))
        shownNode->setNGNodePtr(nullptr);
    shownNode = nullptr;
    // The node's container is gone with the node: the panel must leave it alone.
    setIsReference(true);
    setInDestruction(true);
    delete this;
}

LTNGNode *LTNGNode::of(const LTNodes::Node *node)
{
    return node ? qobject_cast<LTNGNode *>(static_cast<QObject *>(node->ngNodePtr())) : nullptr;
}

LTNGNode *LTNGNode::ofOrNew(LTNodes::Node *node)
{
    if (!node)
        return nullptr;
    if (LTNGNode *item = of(node))
        return item;
    return new LTNGNode(node);
}

LTNGNode *LTNGNode::fromSceneItem(const QGraphicsItem *item)
{
    return item ? static_cast<LTNGNode *>(item->data(0).value<void *>()) : nullptr;
}

// --- Pixmap items -------------------------------------------------------------------------------

LTNGNode::PixmapItem *LTNGNode::itemOf(QGraphicsScene *scene) const
{
    return pixmapItems.value(scene, nullptr);
}

QGraphicsItem *LTNGNode::allocatePixmapItem(QGraphicsScene *scene)
{
    if (itemOf(scene))
        deallocatePixmapItem(scene);
    auto *item = new PixmapItem(this);
    // Colour and fold states are one state for every view of the node: the node's stored values
    // are read for its first picture only, so that opening another view does not bring back
    // values from before a toggle made in a view already open.
    if (pixmapItems.isEmpty())
        restoreSettingsFromNode();
    double x = 0.0;
    double y = 0.0;
    const QMap<QString, QVariant> *aux = shownNode && shownNode->paramContainer()
        ? &shownNode->paramContainer()->auxData()
        : nullptr;
    positionValid = aux && storedCoordinate(*aux, PosXKey, x) && storedCoordinate(*aux, PosYKey, y);
    if (positionValid)
        item->setPos(x, y);
    calculateUI();
    if (scene && !watchedScenes.contains(scene)) {
        // The items still in the scene when it goes are deleted by it and report back; the
        // others are deleted here. The scene's address is taken now: once it reports its end it
        // is only a QObject.
        watchedScenes.insert(scene);
        connect(scene, &QObject::destroyed, this, [this, scene]() { sceneDestroyed(scene); });
    }
    pixmapItems.insert(scene, item);
    item->setData(0, QVariant::fromValue(static_cast<void *>(this)));
    return item;
}

QGraphicsPixmapItem *LTNGNode::pixmapItem(QGraphicsScene *scene) const
{
    return itemOf(scene);
}

void LTNGNode::deallocatePixmapItem(QGraphicsScene *scene)
{
    PixmapItem *item = itemOf(scene);
    if (!item)
        return;
    storePixmapSettingsInNode(item);
    pixmapItems.remove(scene);
    if (QGraphicsScene *holder = item->scene())
        holder->removeItem(item);
    item->owner = nullptr;
    delete item;
}

void LTNGNode::forgetItem(PixmapItem *item)
{
    for (auto it = pixmapItems.begin(); it != pixmapItems.end(); ++it) {
        if (it.value() == item) {
            pixmapItems.erase(it);
            return;
        }
    }
}

void LTNGNode::sceneDestroyed(QGraphicsScene *scene)
{
    // Only the address is used: the scene is gone.
    watchedScenes.remove(scene);
    PixmapItem *item = pixmapItems.take(scene);
    if (!item)
        return;
    item->owner = nullptr;
    delete item;
}

void LTNGNode::storePixmapSettingsInNode(QGraphicsPixmapItem *item)
{
    if (!item || !shownNode || !shownNode->paramContainer())
        return;
    QMap<QString, QVariant> &aux = shownNode->paramContainer()->auxData();
    if (item->scene()) {
        aux.insert(PosXKey, item->pos().x());
        aux.insert(PosYKey, item->pos().y());
        positionValid = true;
    }
    aux.insert(HasCustomColorKey, useCustomColor);
    aux.insert(CustomColorKey, customColor.name());
    aux.insert(PreviewExpandedKey, previewExpanded);
    aux.insert(TerminalsExpandedKey, terminalsExpanded);
}

void LTNGNode::restoreSettingsFromNode()
{
    if (!shownNode || !shownNode->paramContainer())
        return;
    const QMap<QString, QVariant> &aux = shownNode->paramContainer()->auxData();
    if (aux.contains(HasCustomColorKey))
        useCustomColor = aux.value(HasCustomColorKey).toBool();
    if (aux.contains(CustomColorKey))
        customColor = QColor(aux.value(CustomColorKey).toString());
    if (aux.contains(PreviewExpandedKey))
        previewExpanded = aux.value(PreviewExpandedKey).toBool();
    if (aux.contains(TerminalsExpandedKey))
        terminalsExpanded = aux.value(TerminalsExpandedKey).toBool();
}

// --- Geometry -----------------------------------------------------------------------------------

void LTNGNode::calculateUI()
{
    const int inputs = numberOfTerminals(false);
    const int outputs = numberOfTerminals(true);
    const int rows = qMax(inputs, outputs);
    inputRects.clear();
    outputRects.clear();
    pictureWidth = PictureWidth;
    pictureHeight = TitleHeight;
    terminalsHeight = 0;
    if (terminalsExpanded) {
        terminalsHeight = 7 + TerminalSize * rows;
        if (rows > 1)
            terminalsHeight += 4 * (rows - 1);
        terminalsHeight += 14;
    }
    pictureHeight += terminalsHeight;
    previewHeight = previewExpanded ? PreviewBlockHeight : 0;
    pictureHeight += previewHeight;
    pictureHeight += BottomStripHeight;
    for (int k = 0; k < inputs; ++k)
        inputRects.append(
            QRectF(6, TerminalRowsTop + TerminalPitch * k, TerminalSize, TerminalSize));
    for (int k = 0; k < outputs; ++k) {
        outputRects.append(QRectF(
            pictureWidth - 16, TerminalRowsTop + TerminalPitch * k, TerminalSize, TerminalSize));
    }
    // The drawing stores the same rectangles; kept here too, so that connections of a collapsed
    // node find its indicators before the first drawing.
    const int stripTop = pictureHeight - BottomStripHeight;
    leftIndicatorRect = QRectF(5, stripTop + 3, 10, 10);
    rightIndicatorRect = QRectF(pictureWidth - 15, stripTop + 3, 10, 10);
}

int LTNGNode::numberOfTerminals(bool outputs) const
{
    if (!shownNode)
        return 0;
    int count = 0;
    for (int i = 0; LTNodes::Terminal *t = shownNode->terminal(i); ++i) {
        if ((outputs ? t->outConnectFlags() : t->inConnectFlags()) != 0)
            ++count;
    }
    return count;
}

LTNodes::Terminal *LTNGNode::terminalAt(int index, bool outputs) const
{
    if (!shownNode || index < 0)
        return nullptr;
    int k = 0;
    for (int i = 0; LTNodes::Terminal *t = shownNode->terminal(i); ++i) {
        if ((outputs ? t->outConnectFlags() : t->inConnectFlags()) == 0)
            continue;
        if (k == index)
            return t;
        ++k;
    }
    return nullptr;
}

bool LTNGNode::connected(bool outputs) const
{
    if (!shownNode)
        return false;
    for (int i = 0; LTNodes::Terminal *t = shownNode->terminal(i); ++i) {
        const unsigned mask = outputs ? t->outConnectFlags() : t->inConnectFlags();
        if (mask != 0 && t->numConnections() != 0)
            return true;
    }
    return false;
}

QRectF LTNGNode::rectForTerminal(QGraphicsScene *scene, LTNodes::Terminal *terminal) const
{
    PixmapItem *item = itemOf(scene);
    if (!item || !terminal)
        return QRectF();
    const int inputs = numberOfTerminals(false);
    for (int k = 0; k < inputs; ++k) {
        if (terminalAt(k, false) != terminal)
            continue;
        if (!terminalsExpanded)
            return item->mapRectToScene(leftIndicatorRect);
        return k < inputRects.size() ? item->mapRectToScene(inputRects.at(k)) : QRectF();
    }
    const int outputs = numberOfTerminals(true);
    for (int k = 0; k < outputs; ++k) {
        if (terminalAt(k, true) != terminal)
            continue;
        if (!terminalsExpanded)
            return item->mapRectToScene(rightIndicatorRect);
        return k < outputRects.size() ? item->mapRectToScene(outputRects.at(k)) : QRectF();
    }
    return QRectF(0, 0, 0, 0);
}

LTNodes::Terminal *LTNGNode::terminalAtPos(QGraphicsScene *scene, QPointF scenePos, bool outputs)
{
    PixmapItem *item = itemOf(scene);
    if (!item)
        return nullptr;
    const QPointF local = item->mapFromScene(scenePos);
    const QPointF point(int(local.x()), int(local.y()));
    const int count = numberOfTerminals(outputs);
    if (count != (outputs ? outputRects : inputRects).size())
        calculateUI();
    const QList<QRectF> &rects = outputs ? outputRects : inputRects;
    for (int k = 0; k < count; ++k) {
        if (rects.at(k).contains(point))
            return terminalAt(k, outputs);
    }
    return nullptr;
}

bool LTNGNode::checkForUIActionAtPos(QGraphicsScene *scene, QPointF scenePos)
{
    PixmapItem *item = itemOf(scene);
    if (!item)
        return false;
    const QPointF local = item->mapFromScene(scenePos);
    if (local.y() < TitleHeight && local.x() > 125) {
        terminalsExpanded = !terminalsExpanded;
    } else if (local.y() > pictureHeight - BottomStripHeight && local.x() > 16 && local.x() < 35
        && hasPreview) {
        previewExpanded = !previewExpanded;
    } else {
        return false;
    }
    calculateUI();
    updatePixmap(item);
    return true;
}

// --- Drawing ------------------------------------------------------------------------------------

void LTNGNode::setSelected(bool select)
{
    selected = select;
    updatePixmap();
}

void LTNGNode::setCustomNodeColor(QColor color)
{
    customColor = color;
    useCustomColor = true;
}

void LTNGNode::updatePixmap()
{
    for (PixmapItem *item : qAsConst(pixmapItems)) {
        if (item->scene())
            updatePixmap(item);
    }
}

void LTNGNode::updatePixmap(QGraphicsScene *scene)
{
    PixmapItem *item = itemOf(scene);
    if (item && item->scene())
        updatePixmap(item);
}

void LTNGNode::updatePixmap(QGraphicsPixmapItem *item)
{
    if (!item)
        return;
    if (numberOfTerminals(false) != inputRects.size()
        || numberOfTerminals(true) != outputRects.size())
        calculateUI();
    const QPixmap picture = drawPicture();
    item->setZValue(selected ? 1 : 0);
    item->setPixmap(picture);
}

QPixmap LTNGNode::drawPicture()
{
    const int w = pictureWidth;
    const int h = pictureHeight;
    QPixmap picture(w, h);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);

    QPen border = LTStyleValue<QPen>(QStringLiteral("LTNode.borderPen"));
    if (!selected)
        border.setColor(Qt::transparent);
    painter.setPen(border);
    painter.setBrush(useCustomColor
            ? customColor
            : LTStyleValue<QColor>(QStringLiteral("LTNode.backgroundColor")));
    if (selected)
        painter.drawRoundedRect(QRectF(1, 1, w - 3, h - 3), 5, 5, Qt::AbsoluteSize);
    else
        painter.drawRoundedRect(QRectF(2, 1, w - 4, h - 3), 5, 5, Qt::AbsoluteSize);

    const QFont nameFont = LTStyleValue<QFont>(QStringLiteral("LTNode.nameFont"));
    painter.setFont(nameFont);
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("LTNode.titleColor")));
    painter.drawText(QRect(20, 1, 100, 19), Qt::AlignLeft | Qt::AlignVCenter, name());

    drawLine(painter, LTStyleValue<QPen>(QStringLiteral("LTNode.borderPen2")), 2, 18, w - 3, 18);

    if (terminalsExpanded) {
        drawTerminalBlock(painter);
    } else {
        const QPixmap folded = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalsNotExpanded"));
        painter.drawPixmap(w - 12 - folded.width(), 4, folded);
    }
    if (previewExpanded)
        drawPreviewBlock(painter);
    drawBottomStrip(painter);
    painter.end();
    return picture;
}

void LTNGNode::drawTerminalBlock(QPainter &painter)
{
    const int w = pictureWidth;
    const int th = terminalsHeight;
    const QPixmap unfolded = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalsExpanded"));
    painter.drawPixmap(w - 12 - unfolded.width(), 6, unfolded);

    painter.fillRect(QRect(2, 19, w - 4, th),
        LTStyleValue<QColor>(QStringLiteral("LTNode.terminals.backgroundColor")));
    drawLine(painter, terminalsPen(".borderLeftPen"), 2, 19, 2, th + 17);
    drawLine(painter, terminalsPen(".borderLeftPen2"), 3, 19, 3, th + 17);
    drawLine(painter, terminalsPen(".borderTopPen"), 3, 19, w - 3, 19);
    drawLine(painter, terminalsPen(".borderTopPen2"), 4, 20, w - 3, 20);
    drawLine(painter, terminalsPen(".borderRightPen2"), w - 3, 21, w - 3, th + 17);
    drawLine(painter, terminalsPen(".borderBottomPen"), 4, th + 17, w - 4, th + 17);
    drawLine(painter, terminalsPen(".borderBottomPen2"), 2, th + 18, w - 3, th + 18);

    QFont labelFont = LTStyleValue<QFont>(QStringLiteral("LTNode.nameFont"));
    labelFont.setWeight(63);
    painter.setFont(labelFont);
    painter.setPen(LTStyleValue<QColor>(QStringLiteral("LTNode.terminals.textColor")));
    const QPixmap connectedMarker = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalConnected"));
    const QPixmap tempMarker = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalTempConnected"));
    const QPixmap freeMarker = LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalNotConnected"));

    for (int k = 0; k < inputRects.size(); ++k) {
        LTNodes::Terminal *t = terminalAt(k, false);
        if (!t)
            break;
        const QRectF &r = inputRects.at(k);
        const QPixmap &marker = t->connectedTo(0) ? connectedMarker
            : t == tempTerminal                   ? tempMarker
                                                  : freeMarker;
        painter.drawPixmap(int(r.left()), int(r.top()), marker);
        const int labelWidth = t->outConnectFlags() != 0 ? SharedLabelWidth : InputLabelWidth;
        painter.drawText(QRect(int(r.right() + 2), int(r.top() - 2), labelWidth, LabelHeight),
            Qt::AlignLeft | Qt::AlignVCenter, t->name());
    }
    for (int k = 0; k < outputRects.size(); ++k) {
        LTNodes::Terminal *t = terminalAt(k, true);
        if (!t)
            break;
        const QRectF &r = outputRects.at(k);
        const QPixmap &marker = t->numConnections() != 0 ? connectedMarker
            : t == tempTerminal                          ? tempMarker
                                                         : freeMarker;
        painter.drawPixmap(int(r.left()), int(r.top()), marker);
        painter.drawText(QRect(int(r.left() - 2 - SharedLabelWidth), int(r.top() - 2),
                             SharedLabelWidth, LabelHeight),
            Qt::AlignRight | Qt::AlignVCenter, t->name());
    }
}

void LTNGNode::drawPreviewBlock(QPainter &painter)
{
    const int w = pictureWidth;
    const int top = terminalsHeight + TitleHeight;
    const int ph = previewHeight;
    drawLine(painter, previewPen(".borderLeftPen"), 2, top, 2, top + ph - 1);
    drawLine(painter, previewPen(".borderRightPen"), w - 3, top, w - 3, top + ph - 1);
    drawLine(painter, previewPen(".borderBottomPen"), 2, top + ph - 1, w - 3, top + ph - 1);

    QLinearGradient gradient
        = LTStyleValue<QLinearGradient>(QStringLiteral("LTNode.preview.backgroundGradient"));
    gradient.setStart(0, 0);
    gradient.setFinalStop(0, (ph * 4) / 3);
    const QRect inside(3, top, w - 6, ph - 1);
    painter.fillRect(inside, gradient);

    QImage image(PreviewImageWidth, PreviewImageHeight, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    if (shownNode)
        shownNode->getPreview(&image);
    const int iw = image.width();
    const int ih = image.height();

    // A node may hand back a picture of another size; a larger one is cut to the block, so that
    // it never covers the title, the terminals or the bottom strip.
    painter.save();
    painter.setClipRect(inside);
    const int left = floorDivide(w - iw, 2) - 1;
    const int frameTop = top + floorDivide(ph - ih, 2) - 2;
    const int right = left + (iw + 2) - 1;
    const int bottom = frameTop + (ih + 2) - 1;
    const QPen inner = previewPen(".innerBorderPen");
    drawLine(painter, inner, left, frameTop, right, frameTop);
    drawLine(painter, inner, left, bottom, right, bottom);
    drawLine(painter, inner, left, frameTop, left, bottom);
    drawLine(painter, inner, right, frameTop, right, bottom);
    const QPen outer = previewPen(".innerBorderPen2");
    drawLine(painter, outer, left - 1, frameTop - 1, right + 1, frameTop - 1);
    drawLine(painter, outer, left - 1, bottom + 1, right + 1, bottom + 1);
    drawLine(painter, outer, left - 1, frameTop - 1, left - 1, bottom + 1);
    drawLine(painter, outer, right + 1, frameTop - 1, right + 1, bottom + 1);
    if (!image.isNull())
        painter.drawImage(left + 1, frameTop + 1, image);
    painter.restore();
}

void LTNGNode::drawBottomStrip(QPainter &painter)
{
    const int w = pictureWidth;
    const int y = pictureHeight - BottomStripHeight;
    const QPixmap lampOn = LTStyleValue<QPixmap>(QStringLiteral("nodeConnectionIndicatorOn"));
    const QPixmap lampOff = LTStyleValue<QPixmap>(QStringLiteral("nodeConnectionIndicatorOff"));
    painter.drawPixmap(5, y + 2, connected(false) ? lampOn : lampOff);
    painter.drawPixmap(w - 5 - lampOff.width(), y + 2, connected(true) ? lampOn : lampOff);
    if (hasPreview) {
        if (previewExpanded) {
            painter.drawPixmap(
                19, y + 4, LTStyleValue<QPixmap>(QStringLiteral("nodeTerminalsExpanded")));
        } else {
            painter.drawPixmap(
                21, y + 2, LTStyleValue<QPixmap>(QStringLiteral("nodePreviewNotExpanded")));
        }
    }
}
