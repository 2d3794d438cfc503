#pragma once

// The paint editor's container of vector content: a graphics scene holding generic vector items
// (guides, the grid, tool frames), and the compressed blob in which that content travels down and
// up the vector paint chains and into drawing files. Items in the scene belong to the scene:
// destroying the layer destroys them; removeGenericItem and takeGenericItem hand an item back to
// the caller. GUI thread only.
//
// The editable shapes are not kept yet: a blob is written with "no shape" and no UV-island
// shapes, and the shape bytes of a blob that holds some are read past and dropped.
//
// Reading a blob is guarded: it inflates to at most VAZevir::MaxUncompressedSize bytes, every
// count is capped by the bytes left, and a blob that does not read whole (damaged, short, an item
// class id no class joined under) is refused and leaves the layer as it was.

#include <QByteArray>
#include <QGraphicsScene>
#include <QList>
#include <QRectF>

class GenericVectorItem;
class QGraphicsSceneMouseEvent;
class QMouseEvent;

class VectorLayer : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit VectorLayer(QObject *parent = nullptr);

    // The layer blob: qCompress at the zlib default level of the stream written by operator<<.
    QByteArray serealize() const;
    // Replaces the content with the blob's; an empty or refused blob changes nothing. Answers
    // whether the blob was read.
    bool deserealize(const QByteArray &blob);

    // Adds the item to the scene and the list.
    void addGenericItem(GenericVectorItem *item);
    // Both take the item out of the scene and the list without destroying it.
    void removeGenericItem(GenericVectorItem *item);
    void takeGenericItem(GenericVectorItem *item);
    QList<GenericVectorItem *> genericItems() const { return m_genericItems; }
    // Destroys every current generic item, then adds items in order (none may be in the layer).
    void setGenericItems(const QList<GenericVectorItem *> &items);

    // Repaints rect (the whole scene for a default QRectF) and reports it.
    void update(const QRectF &rect = QRectF());

    // Widget mouse events (press, release, double click, move) reach the scene as scene mouse
    // events; every other event goes to the scene as it is.
    bool event(QEvent *event) override;
    // A new scene mouse event for the four mouse event types, else null; owned by the caller.
    static QGraphicsSceneMouseEvent *toGraphicsSceneMouseEvent(QMouseEvent *event);

    friend QDataStream &operator<<(QDataStream &stream, const VectorLayer &layer);
    // Reads the uncompressed stream; on a fault the status is failed and nothing changed.
    friend QDataStream &operator>>(QDataStream &stream, VectorLayer &layer);

signals:
    void rectsUpdated(QList<QRectF> rects);
    void updated();

private:
    QList<GenericVectorItem *> m_genericItems;
};
