/*
 * Moves a scene's list of generic items to and from a compressed byte stream, and turns widget
 * mouse events into scene ones. Saving runs from serealize() through operator<<. Loading runs from
 * deserealize() through operator>>, which builds the new items aside and swaps them in with
 * setGenericItems() once the stream has read whole. The two operators must keep the same field
 * order, because the stream carries no field names. Additions and removals have to go through the
 * methods here, so that m_genericItems and the scene stay in step.
 */
#include "vectorlayer.h"

#include "genericvectoritem.h"
#include "khv_checkedstream.h"
#include "ltu_params_xml.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>

VectorLayer::VectorLayer(QObject *parent)
    : QGraphicsScene(parent)
{ }

QDataStream &operator<<(QDataStream &stream, const VectorLayer &layer)
{
    // No shape and no UV-island shapes yet.
    stream << true;
    // The reader expects a UV-island count even when it is zero; an empty layer thus writes 1 + 4
    // + 4 = 9 bytes.
    stream << qint32(0);
    stream << qint32(layer.m_genericItems.size());
    for (GenericVectorItem *item : layer.m_genericItems) {
        stream << item->classId();
        item->serialize(stream);
    }
    return stream;
}

QDataStream &operator>>(QDataStream &stream, VectorLayer &layer)
{
    kh_vector::CheckedStream in(stream);
    bool noShape = true;
    if (!in.read(noShape))
        return stream;
    QByteArray shapeBytes;
    if (!noShape && !in.read(shapeBytes))
        return stream;
    qint32 uvCount = 0;
    // Each UV-island shape is at least its 4-byte length.
    if (!in.readCount(uvCount, 4))
        return stream;
    // The bytes are read only to move the stream on to the item count; each round overwrites the
    // last.
    for (qint32 i = 0; i < uvCount; ++i)
        if (!in.read(shapeBytes))
            return stream;

    qint32 itemCount = 0;
    // Each item is at least the 4-byte length of its class id.
    if (!in.readCount(itemCount, 4))
        return stream;
    QList<GenericVectorItem *> items;
    for (qint32 i = 0; i < itemCount && in.ok(); ++i) {
        QString classId;
        if (!in.read(classId))
            break;
        GenericVectorItem *item = GenericVectorItemFactory::createObject(classId);
        if (!item) {
            // The record's length is unknown: nothing after it can be read.
            in.fail();
            break;
        }
        // Listed before it is read, so that qDeleteAll below also frees an item whose own record
        // fails.
        items.append(item);
        item->deserialize(stream);
    }
    if (!in.ok()) {
        qDeleteAll(items);
        return stream;
    }
    // The old items are destroyed only here, after the last check, which is what leaves the layer
    // unchanged on a fault.
    layer.setGenericItems(items);
    return stream;
}

QByteArray VectorLayer::serealize() const
{
    QByteArray bytes;
    {
        // The inner scope ends the stream and the buffer before bytes is compressed.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << *this;
    }
    return qCompress(bytes, -1);
}

bool VectorLayer::deserealize(const QByteArray &blob)
{
    const QByteArray bytes = VAZevir::uncompressBounded(blob);
    if (bytes.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QDataStream in(&buffer);
    in >> *this;
    if (in.status() != QDataStream::Ok)
        return false;
    update(sceneRect());
    return true;
}

void VectorLayer::addGenericItem(GenericVectorItem *item)
{
    // A second entry for the same item would make setGenericItems() delete it twice.
    if (!item || m_genericItems.contains(item))
        return;
    addItem(item);
    m_genericItems.append(item);
}

void VectorLayer::removeGenericItem(GenericVectorItem *item)
{
    takeGenericItem(item);
}

void VectorLayer::takeGenericItem(GenericVectorItem *item)
{
    if (!item)
        return;
    if (item->scene() == this)
        removeItem(item);
    m_genericItems.removeAll(item);
}

void VectorLayer::setGenericItems(const QList<GenericVectorItem *> &items)
{
    // Works on a copy and empties the member first, so the list never holds a pointer to a deleted
    // item.
    const QList<GenericVectorItem *> old = m_genericItems;
    m_genericItems.clear();
    for (GenericVectorItem *item : old) {
        if (item->scene() == this)
            removeItem(item);
        delete item;
    }
    for (GenericVectorItem *item : items)
        addGenericItem(item);
}

void VectorLayer::update(const QRectF &rect)
{
    QGraphicsScene::update(rect);
    // Listeners get a real rectangle: a default QRectF means the whole scene to Qt but would tell
    // them nothing about where to repaint.
    const QRectF reported = rect == QRectF() ? sceneRect() : rect;
    emit rectsUpdated({reported});
    emit updated();
}

bool VectorLayer::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        QGraphicsSceneMouseEvent *converted
            = toGraphicsSceneMouseEvent(static_cast<QMouseEvent *>(event));
        if (!converted)
            break;
        const bool result = QGraphicsScene::event(converted);
        // The widget event takes over the verdict of the scene's handlers, since they only ever
        // see the converted event.
        event->setAccepted(converted->isAccepted());
        delete converted;
        return result;
    }
    default:
        break;
    }
    return QGraphicsScene::event(event);
}

QGraphicsSceneMouseEvent *VectorLayer::toGraphicsSceneMouseEvent(QMouseEvent *event)
{
    QEvent::Type type = QEvent::None;
    switch (event->type()) {
    case QEvent::MouseMove:
        type = QEvent::GraphicsSceneMouseMove;
        break;
    case QEvent::MouseButtonDblClick:
        type = QEvent::GraphicsSceneMouseDoubleClick;
        break;
    case QEvent::MouseButtonPress:
        type = QEvent::GraphicsSceneMousePress;
        break;
    case QEvent::MouseButtonRelease:
        type = QEvent::GraphicsSceneMouseRelease;
        break;
    default:
        return nullptr;
    }
    auto *converted = new QGraphicsSceneMouseEvent(type);
    const QPointF p = event->localPos();
    const QPoint q = event->pos();
    converted->setButton(event->button());
    converted->setButtons(event->buttons());
    converted->setModifiers(event->modifiers());
    // The press position is set to the current one for every type, moves included, so a handler
    // cannot measure a drag from it.
    converted->setButtonDownPos(event->button(), p);
    converted->setButtonDownScenePos(event->button(), p);
    converted->setButtonDownScreenPos(event->button(), q);
    converted->setPos(QPointF(0, 0));
    converted->setScenePos(p);
    converted->setScreenPos(q);
    converted->setLastPos(QPointF(0, 0));
    converted->setLastScenePos(p);
    converted->setLastScreenPos(q);
    converted->setAccepted(false);
    return converted;
}
