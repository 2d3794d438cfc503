#pragma once

// The paint editor's container of vector content: a graphics scene holding at most one main
// editable shape (the drawing the arrow and primitive tools edit), the UV-island shapes of the UV
// atlas editor and generic vector items (guides, the grid, tool frames), and the compressed blob
// in which that content travels down and up the vector paint chains and into drawing files.
// Items in the scene belong to the scene: destroying the layer destroys them; the take and remove
// operations hand an item back to the caller. GUI thread only.
//
// Reading a blob is guarded: it inflates to at most VAZevir::MaxUncompressedSize bytes (a blob
// that does not inflate leaves the layer untouched), every count is capped by the bytes left,
// and the first fault (a short record, an item class id the factory does not make) ends the read
// there: the main shape, UV-island shapes and items read before it are kept, the partial item is
// deleted. The streams are written and read with QDataStream::Qt_5_15.

#include <QByteArray>
#include <QGraphicsScene>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QRectF>

class GenericVectorItem;
class VectorCursor;
namespace kh_vector {
class Shape;
}
class QGraphicsSceneMouseEvent;
class QMouseEvent;

class VectorLayer : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit VectorLayer(QObject *parent = nullptr);
    ~VectorLayer() override;

    // The layer blob: qCompress at the zlib default level of the stream written by operator<<.
    // The layer keeps the blob it answered last and answers it again while the content writes
    // the stream it inflates to (a pass down a chain asks every target for its blob, changed or
    // not, and inflating costs a small part of compressing).
    QByteArray serealize() const;
    // Replaces the content with the blob's; an empty or refused blob changes nothing. Answers
    // whether the blob was read. A blob that serealize() of a layer made lately, read whole,
    // is kept as this layer's own: compressing the stream read again would give its bytes.
    bool deserealize(const QByteArray &blob);
    // Whether the last read kept blob (not empty) as the layer's own, as deserealize does for a
    // blob serealize() made lately that it read whole: serealize() answers it while the content
    // stays as read. Says nothing of changes made since the read.
    bool keptAsRead(const QByteArray &blob) const
    {
        return !blob.isEmpty() && m_keptBlob.isSharedWith(blob);
    }

    // The main shape. createShape makes it (connected to shapeUpdated) when there is none.
    void createShape();
    bool hasShape() const { return !m_shape.isNull(); }
    kh_vector::Shape *shape() const;
    // Makes the main shape if needed and appends the path's curves to it.
    void addNewPath(const QPainterPath &path);
    // The main shape as a path; empty without shape.
    QPainterPath currentShapePath() const;
    // The shape's bounding rectangle rounded; a null QRect without shape.
    QRect shapeBoundingRect() const;
    // Whether a curve of the main shape has a point inside the scene rectangle.
    bool hasItemInside(const QRectF &rect) const;
    // Forwarders to the main shape; without shape they do nothing (and repaint nothing). All but
    // the first two repaint the whole scene afterwards.
    void setShowBasePoints(bool on);
    void setVisualisationMode(bool on);
    void showPoints();
    void hidePoints();
    void removeSelectedPoints();
    void joinPoints();
    void removeSelectedCurve();
    // While on, the scene's mouse handlers feed the main shape; every stream read turns it off.
    void setVectorEditing(bool on) { m_vectorEditing = on; }
    bool vectorEditing() const { return m_vectorEditing; }

    VectorCursor *cursor() const { return m_cursor; }

    // Adds the item to the scene and the list.
    void addGenericItem(GenericVectorItem *item);
    // Both take the item out of the scene and the list without destroying it.
    void removeGenericItem(GenericVectorItem *item);
    void takeGenericItem(GenericVectorItem *item);
    QList<GenericVectorItem *> genericItems() const { return m_genericItems; }
    // Destroys every current generic item, then adds items in order (none may be in the layer).
    void setGenericItems(const QList<GenericVectorItem *> &items);

    // The UV-island shapes, as the generic items: add, take (not destroyed), and set (destroys
    // the current ones first; none of the given may be in the layer).
    void addUvAtlasShape(kh_vector::Shape *shape);
    void takeUvAtlasShape(kh_vector::Shape *shape);
    QList<kh_vector::Shape *> uvAtlasShapes() const { return m_uvAtlasShapes; }
    void setUvAtlasShapes(const QList<kh_vector::Shape *> &shapes);

    // Repaints rect (the whole scene for a default QRectF) and reports it.
    void update(const QRectF &rect = QRectF());

    // Widget mouse events (press, release, double click, move) reach the scene as scene mouse
    // events; every other event goes to the scene as it is.
    bool event(QEvent *event) override;
    // A new scene mouse event for the four mouse event types, else null; owned by the caller.
    static QGraphicsSceneMouseEvent *toGraphicsSceneMouseEvent(QMouseEvent *event);

    friend QDataStream &operator<<(QDataStream &stream, const VectorLayer &layer);
    // Reads the uncompressed stream; on a fault the status is failed and the layer holds what was
    // read before it.
    friend QDataStream &operator>>(QDataStream &stream, VectorLayer &layer);

public slots:
    // Select mode when true, edit mode when false; nothing without shape.
    void setSelectMode(bool value);

signals:
    void rectsUpdated(QList<QRectF> rects);
    void updated();
    // The main shape's changed().
    void shapeUpdated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // Deletes the main shape.
    void dropShape();

    QPointer<kh_vector::Shape> m_shape;
    bool m_vectorEditing;
    QList<kh_vector::Shape *> m_uvAtlasShapes;
    QList<GenericVectorItem *> m_genericItems;
    VectorCursor *m_cursor;
    // The blob serealize() answers while operator<< writes the stream it inflates to; null
    // before the first.
    mutable QByteArray m_keptBlob;
};
