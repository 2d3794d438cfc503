#pragma once

// The overlay scene of the positioning aids: a vector paint target placed on top of the document
// whose scene shows guides and the grid on behalf of their owners, so that they are drawn over
// the image without ever being painted into it. The items it shows survive every replacement of
// the vector content beneath them. It owns its scene by value and none of the generic items it
// shows: before the scene goes it hands them back, so their owners destroy them. GUI thread only.

#include "base/painttarget.h"
#include "vector/vectorlayer.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QTransform>

class GenericVectorItem;
class QGraphicsItem;

class VectorPaintTargetPrivate : public QObject, public VectorPaintTarget
{
    Q_OBJECT

public:
    explicit VectorPaintTargetPrivate(QObject *parent = nullptr);
    ~VectorPaintTargetPrivate() override;

    // Shows the item (the scene's own change notification follows).
    void addGenericItem(GenericVectorItem *item);
    // Takes the item out of the scene, not destroying it, and reports its scene rectangle.
    void removeGenericItem(GenericVectorItem *item);
    QList<GenericVectorItem *> genericItems() const { return m_genericItems; }
    QRectF sceneRect() const { return m_layer.sceneRect(); }
    QGraphicsItem *itemAt(QPointF pos, const QTransform &deviceTransform) const;
    VectorLayer *layer() { return &m_layer; }

    bool event(QEvent *event) override;

    QImage input() override;
    QRect inputRect() const override;
    QByteArray vectorInput() override;
    // Replaces the vector content beneath the shown items and notes rect.
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    QList<QRect> vectorAffectedArea() override;
    // Forgets the noted rectangles and answers the layer blob.
    QByteArray vectorOutput() override;
    // received itself, as vectorOutput() would answer it, when the last vectorChain read it whole,
    // the layer kept it as its own blob and no shown item joined it; else vectorOutput().
    QByteArray vectorPassOn(const QByteArray &received) override;

signals:
    void changed();
    void removeNotice(GenericVectorItem *item);

public slots:
    void setSceneRect(QRectF rect);
    void updateChain(QList<QRectF> region);

private slots:
    // The scene's own report of its changes, a while after them (the reading of new content
    // included): updateChain over region, or over nothing when the content is what was last
    // handed down to the chain's targets as they still are (the targets below hold it).
    void onSceneChanged(const QList<QRectF> &region);

private:
    // Notes blob as handed down when areas are noted (see m_handedDown), forgets the areas and
    // answers blob.
    QByteArray handOn(const QByteArray &blob);

    VectorLayer m_layer;
    QList<GenericVectorItem *> m_genericItems;
    QList<QRect> m_affectedArea;
    // The layer blob last handed on with noted areas (the chain gives it to the targets below),
    // null before the first, and the chain's targets then (a target added since has not had it).
    QByteArray m_handedDown;
    QList<PaintTarget *> m_handedDownTargets;
    // The blob the last vectorChain read whole, kept by the layer as its own, with no shown item
    // beside it; empty otherwise and once handed on.
    QByteArray m_passOn;
};
