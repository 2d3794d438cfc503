/*
 * Holds a graphics scene made of one editable shape, a list of atlas shapes and a list of generic
 * items, and turns it into a compressed blob and back. The two stream operators define the content
 * and must agree on its order; serealize and deserealize wrap them with compression and keep the
 * last blob, so unchanged content gives the same bytes again. Mouse events are converted to scene
 * events first, then go to the shape while vector editing is on and to the ordinary scene handling
 * otherwise. Content changes that need a repaint end in update, which also emits the signals.
 */
#include "vector/vectorlayer.h"

#include "vector/genericvectoritem.h"
#include "khv_checkedstream.h"
#include "ltu_params_xml.h"
#include "vector/khv_shape.h"
#include "vector/vectorcursor.h"

#include <QBuffer>
#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QMutex>
#include <QMutexLocker>

namespace {

// The no-shape flag, then a stream length the smallest shape byte form needs.
constexpr qint64 ShapeRecordBytes = 4;
// The length of an item's class id.
constexpr qint64 ItemRecordBytes = 4;

// A shape that exists but is null or empty counts as absent: it is written as the flag alone and
// reads back as no shape.
bool hasCurves(const kh_vector::Shape *shape)
{
    return shape && !shape->isNull() && !shape->isEmpty();
}

// The last blobs that serealize() compressed, of every layer: a layer that reads one of them
// whole holds the stream it was made of, so it may answer that blob as its own. The blobs are
// shared with the layers and the chains that hand them on; the few kept after them are small
// beside the content they stand for. Layers may serialise on any thread: the list has its lock.
class WrittenBlobs
{
public:
    void add(const QByteArray &blob)
    {
        // Newest first: when a ninth blob comes in, the oldest falls off the end.
        const QMutexLocker lock(&m_mutex);
        m_blobs.prepend(blob);
        if (m_blobs.size() > Kept)
            m_blobs.removeLast();
    }
    bool contains(const QByteArray &blob)
    {
        const QMutexLocker lock(&m_mutex);
        // Compared by bytes, not by address, so a blob that was copied on its way still matches.
        return m_blobs.contains(blob);
    }

private:
    // Enough for every target of the longest chain (the on-top one of a few views).
    static constexpr int Kept = 8;
    QMutex m_mutex;
    QList<QByteArray> m_blobs;
};

WrittenBlobs &writtenBlobs()
{
    static WrittenBlobs blobs;
    return blobs;
}

// Whether the blob made by qCompress inflates to stream: its first four bytes give the length
// it inflates to, which tells most changes without inflating.
bool holdsStreamOf(const QByteArray &blob, const QByteArray &stream)
{
    // Also the answer for a layer with no kept blob yet, which makes serealize compress.
    if (blob.size() < 4)
        return false;
    const auto *length = reinterpret_cast<const uchar *>(blob.constData());
    // Big-endian: the bytes 00 00 01 2C give 300. Each byte is widened before its shift, because a
    // uchar would be promoted to a signed int and the shift by 24 could reach the sign bit.
    const quint32 inflated = (quint32(length[0]) << 24) | (quint32(length[1]) << 16)
        | (quint32(length[2]) << 8) | quint32(length[3]);
    // Equal lengths do not prove equal content, so only then is the blob inflated and compared.
    return inflated == quint32(stream.size()) && qUncompress(blob) == stream;
}

} // namespace

VectorLayer::VectorLayer(QObject *parent)
    : QGraphicsScene(parent)
    , m_vectorEditing(false)
    , m_cursor(new VectorCursor(this))
{ }

VectorLayer::~VectorLayer()
{
    // The scene deletes its items; the lists must not outlive them.
    m_uvAtlasShapes.clear();
    m_genericItems.clear();
}

// Writes the no-shape flag, the shape, then each list behind a qint32 count. A layer without any
// content takes 9 bytes: 1 for the flag and 4 for each count.
QDataStream &operator<<(QDataStream &stream, const VectorLayer &layer)
{
    const bool noShape = !hasCurves(layer.m_shape.data());
    stream << noShape;
    if (!noShape)
        stream << layer.m_shape->serialize();
    stream << qint32(layer.m_uvAtlasShapes.size());
    for (kh_vector::Shape *shape : layer.m_uvAtlasShapes)
        stream << shape->serialize();
    stream << qint32(layer.m_genericItems.size());
    for (GenericVectorItem *item : layer.m_genericItems) {
        // The id goes first because the reader needs it to create the right type. No length is
        // written, so each item's deserialize has to consume exactly what its serialize wrote.
        stream << item->classId();
        item->serialize(stream);
    }
    return stream;
}

// The shape is read straight into the layer, while both lists are gathered locally and swapped in
// by finish. A stream that ends before the flag therefore leaves the shape alone but still empties
// both lists.
QDataStream &operator>>(QDataStream &stream, VectorLayer &layer)
{
    kh_vector::CheckedStream in(stream);
    layer.m_vectorEditing = false;
    QList<kh_vector::Shape *> uvShapes;
    QList<GenericVectorItem *> items;
    // Whatever ends the read, the layer keeps what was read before it.
    const auto finish = [&]() -> QDataStream & {
        layer.setUvAtlasShapes(uvShapes);
        layer.setGenericItems(items);
        return stream;
    };

    bool noShape = true;
    if (!in.read(noShape))
        return finish();
    if (noShape) {
        layer.dropShape();
    } else {
        QByteArray shapeBytes;
        if (!in.read(shapeBytes))
            return finish();
        // An existing shape is reused, so pointers to it and its connection to the layer outlast
        // the read.
        layer.createShape();
        // A damaged shape form keeps what of it was whole; the layer's stream goes on.
        layer.m_shape->deserialize(shapeBytes);
    }

    qint32 uvCount = 0;
    if (!in.readCount(uvCount, ShapeRecordBytes))
        return finish();
    for (qint32 i = 0; i < uvCount; ++i) {
        QByteArray shapeBytes;
        if (!in.read(shapeBytes))
            return finish();
        auto *shape = new kh_vector::Shape();
        shape->deserialize(shapeBytes);
        uvShapes.append(shape);
    }

    qint32 itemCount = 0;
    if (!in.readCount(itemCount, ItemRecordBytes))
        return finish();
    for (qint32 i = 0; i < itemCount; ++i) {
        QString classId;
        if (!in.read(classId))
            break;
        GenericVectorItem *item = GenericVectorItemFactory::createObject(classId);
        if (!item) {
            // The record's length is unknown: nothing after it can be read.
            in.fail();
            break;
        }
        // The item reads from the stream that the checked reader wraps, so its failure shows in
        // the check below. The failed item has no owner yet and is deleted here; the items before
        // it are kept.
        item->deserialize(stream);
        if (!in.ok()) {
            delete item;
            break;
        }
        items.append(item);
    }
    return finish();
}

// Streams the whole content on every call; only the compression is spared when nothing changed.
QByteArray VectorLayer::serealize() const
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        // The byte form of Qt types depends on the stream version, so it is fixed here and must
        // equal the one set in deserealize.
        out.setVersion(QDataStream::Qt_5_15);
        out << *this;
    }
    // The content itself is compared, since nothing in this code marks the kept blob as stale when
    // a shape or an item changes.
    if (!holdsStreamOf(m_keptBlob, bytes)) {
        m_keptBlob = qCompress(bytes, -1);
        // qCompress allocates for the worst case, about the stream's size: the blob kept holds
        // only its own bytes.
        m_keptBlob.squeeze();
        writtenBlobs().add(m_keptBlob);
    }
    return m_keptBlob;
}

// Returns false in two different situations: when nothing could be inflated, the layer is
// untouched; when the stream turns out damaged, the layer already holds the part that was read.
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
    in.setVersion(QDataStream::Qt_5_15);
    in >> *this;
    buffer.close();
    const bool whole = in.status() == QDataStream::Ok;
    // A partial read or a blob not on the list clears the kept one, so the next serealize
    // compresses anew.
    m_keptBlob = whole && writtenBlobs().contains(blob) ? blob : QByteArray();
    update(sceneRect());
    return whole;
}

void VectorLayer::createShape()
{
    // Makes repeated calls harmless and keeps the changed signal from being connected twice.
    if (m_shape)
        return;
    m_shape = new kh_vector::Shape();
    addItem(m_shape);
    connect(m_shape.data(), &kh_vector::Shape::changed, this, &VectorLayer::shapeUpdated);
}

kh_vector::Shape *VectorLayer::shape() const
{
    return m_shape.data();
}

void VectorLayer::dropShape()
{
    if (!m_shape)
        return;
    kh_vector::Shape *shape = m_shape.data();
    if (shape->scene() == this)
        removeItem(shape);
    // Nothing assigns m_shape here: createShape relies on it reading as null once the shape is
    // deleted.
    delete shape;
}

void VectorLayer::addNewPath(const QPainterPath &path)
{
    createShape();
    m_shape->addPath(path);
}

QPainterPath VectorLayer::currentShapePath() const
{
    return m_shape ? m_shape->toPath() : QPainterPath();
}

QRect VectorLayer::shapeBoundingRect() const
{
    // toRect rounds to the nearest integer, not outwards: a left edge at 10.6 becomes 11.
    return m_shape ? m_shape->boundingRect().toRect() : QRect();
}

bool VectorLayer::hasItemInside(const QRectF &rect) const
{
    return m_shape && m_shape->hasItemInside(rect);
}

// Without a shape the value is not remembered, so it has to be set again after one is created. The
// same holds for setVisualisationMode and setSelectMode.
void VectorLayer::setShowBasePoints(bool on)
{
    if (m_shape)
        m_shape->setShowBasePoints(on);
}

void VectorLayer::setVisualisationMode(bool on)
{
    if (m_shape)
        m_shape->setVisualisationMode(on);
}

void VectorLayer::showPoints()
{
    if (!m_shape)
        return;
    m_shape->showCtrlPoints();
    update(QRectF());
}

void VectorLayer::hidePoints()
{
    if (!m_shape)
        return;
    m_shape->hideCtrlPoints();
    update(QRectF());
}

void VectorLayer::removeSelectedPoints()
{
    if (!m_shape)
        return;
    m_shape->removeSelectedPoints();
    update(QRectF());
}

void VectorLayer::joinPoints()
{
    if (!m_shape)
        return;
    m_shape->joinPoints();
    update(QRectF());
}

void VectorLayer::removeSelectedCurve()
{
    if (!m_shape)
        return;
    m_shape->removeSelectedCurve();
    update(QRectF());
}

void VectorLayer::setSelectMode(bool value)
{
    if (!m_shape)
        return;
    m_shape->setModeType(value ? kh_vector::SelectModeType : kh_vector::EditModeType);
    update(QRectF());
}

void VectorLayer::addUvAtlasShape(kh_vector::Shape *shape)
{
    // The main shape is refused because it would then be deleted twice, by dropShape and by
    // setUvAtlasShapes.
    if (!shape || m_uvAtlasShapes.contains(shape) || shape == m_shape.data())
        return;
    addItem(shape);
    m_uvAtlasShapes.append(shape);
}

// The shape is not deleted: removeItem hands its ownership to the caller.
void VectorLayer::takeUvAtlasShape(kh_vector::Shape *shape)
{
    if (!shape || !m_uvAtlasShapes.contains(shape))
        return;
    if (shape->scene() == this)
        removeItem(shape);
    m_uvAtlasShapes.removeAll(shape);
}

// Deletes the old shapes before adding the new ones, so the new list must not contain a shape the
// layer still holds. Null and repeated entries are skipped by addUvAtlasShape.
void VectorLayer::setUvAtlasShapes(const QList<kh_vector::Shape *> &shapes)
{
    const QList<kh_vector::Shape *> old = m_uvAtlasShapes;
    m_uvAtlasShapes.clear();
    for (kh_vector::Shape *shape : old) {
        if (shape->scene() == this)
            removeItem(shape);
        delete shape;
    }
    for (kh_vector::Shape *shape : shapes)
        addUvAtlasShape(shape);
}

void VectorLayer::keyPressEvent(QKeyEvent *event)
{
    QGraphicsScene::keyPressEvent(event);
}

void VectorLayer::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsScene::keyReleaseEvent(event);
}

void VectorLayer::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // While editing, the shape takes the event alone: the scene's own handling is skipped, so no
    // other item sees the press. Move and release use the same test.
    if (m_shape && m_vectorEditing) {
        m_shape->mousePress(event);
        update(QRectF());
        return;
    }
    QGraphicsScene::mousePressEvent(event);
}

void VectorLayer::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_shape && m_vectorEditing) {
        m_shape->mouseMove(event);
        update(QRectF());
        return;
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void VectorLayer::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_shape && m_vectorEditing) {
        m_shape->mouseRelease(event);
        update(QRectF());
        return;
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void VectorLayer::addGenericItem(GenericVectorItem *item)
{
    if (!item || m_genericItems.contains(item))
        return;
    addItem(item);
    m_genericItems.append(item);
}

// Despite the name nothing is deleted; the caller owns the item afterwards.
void VectorLayer::removeGenericItem(GenericVectorItem *item)
{
    takeGenericItem(item);
}

void VectorLayer::takeGenericItem(GenericVectorItem *item)
{
    if (!item)
        return;
    // Tested apart from the list, so an item that is in this scene but was never listed is taken
    // out too.
    if (item->scene() == this)
        removeItem(item);
    m_genericItems.removeAll(item);
}

void VectorLayer::setGenericItems(const QList<GenericVectorItem *> &items)
{
    const QList<GenericVectorItem *> old = m_genericItems;
    // Emptied before the deletions, so the member never holds a deleted item. As with the atlas
    // shapes, an item still held must not be passed in again.
    m_genericItems.clear();
    for (GenericVectorItem *item : old) {
        if (item->scene() == this)
            removeItem(item);
        delete item;
    }
    for (GenericVectorItem *item : items)
        addGenericItem(item);
}

// The base function is not virtual: a call through a QGraphicsScene pointer repaints but emits
// neither signal.
void VectorLayer::update(const QRectF &rect)
{
    QGraphicsScene::update(rect);
    // To the base class a null rectangle means the whole scene; listeners get the actual scene
    // rectangle instead.
    const QRectF reported = rect == QRectF() ? sceneRect() : rect;
    emit rectsUpdated({reported});
    emit updated();
}

// QGraphicsScene dispatches only scene mouse events to its mouse handlers, so plain QMouseEvents
// sent to the layer are converted first. Scene events pass through unchanged.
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
        // Copied back so that the sender can tell from its own event whether the scene used it.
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
    // The event's local position is taken as the scene position without any mapping, so the sender
    // must supply scene coordinates: (120, 80) arrives as scene position (120, 80).
    const QPointF p = event->localPos();
    const QPoint q = event->pos();
    converted->setButton(event->button());
    converted->setButtons(event->buttons());
    converted->setModifiers(event->modifiers());
    converted->setButtonDownPos(event->button(), p);
    converted->setButtonDownScenePos(event->button(), p);
    converted->setButtonDownScreenPos(event->button(), q);
    converted->setPos(QPointF(0, 0));
    converted->setScenePos(p);
    converted->setScreenPos(q);
    converted->setLastPos(QPointF(0, 0));
    // No earlier position is stored between events, so last equals current and scenePos minus
    // lastScenePos is zero even on a move.
    converted->setLastScenePos(p);
    converted->setLastScreenPos(q);
    // Starts out ignored, so it comes back accepted only if something accepted it during dispatch.
    converted->setAccepted(false);
    return converted;
}
