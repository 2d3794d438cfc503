#pragma once

// An overlay on which tools draw what is not part of the document (selection outlines, transform
// handles, crop frames): a raster image in document pixels and a vector scene. It is a root of the
// on-top visualisation chain, and every change comes out as one updated(rect) so that only that
// part of the view is repainted. Each drawing surface owns one, painted over the document at its
// zoom; each scroll canvas owns one whose scene its scroll area renders over the viewport. Owned
// by that widget (QObject child); the layer owns its scene. GUI thread only.

#include "base/painttarget.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QSize>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

class VectorLayer;

class CanvasVisualisationLayer : public QObject, public VectorPaintTarget
{
    Q_OBJECT

public:
    explicit CanvasVisualisationLayer(QObject *parent = nullptr);

    // The overlay image (a shared copy) and its rectangle.
    QImage input() override;
    QRect inputRect() const override;
    // Paints image into the overlay at rect's top-left, clipped to rect, with composition mode
    // Source; emits updated(rect) (also before the first resize, when nothing is painted); queues
    // the entry like any target.
    void chain(const QImage &image, const QRect &rect) override;

    // The scene serialised.
    QByteArray vectorInput() override;
    // Notes rect among the areas kept few (noteArea), loads data into the scene and emits
    // updated(rect).
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    // As vectorChain for each rectangle in order, with data read into the scene once (at the
    // first): the same content comes for each.
    void vectorChainAreas(const QByteArray &data, const QList<QRect> &rects) override;
    // The rectangles noted since the last vectorOutput(); the list stays as it is.
    QList<QRect> vectorAffectedArea() override;
    // Forgets the noted rectangles and answers the scene serialised.
    QByteArray vectorOutput() override;
    // received itself (the noted rectangles forgotten) when the last vectorChainAreas read it
    // whole and the scene kept it as its own blob (VectorLayer::keptAsRead); else vectorOutput().
    QByteArray vectorPassOn(const QByteArray &received) override;

    // A new ARGB32 premultiplied overlay of size, cleared.
    void resize(QSize size);
    // Fills the overlay with transparent black; its size stays.
    void clear();

    // Draws the overlay into rect from rect / scale (no smoothing), then the scene's rect / scale
    // into rect keeping its aspect ratio.
    void render(QPainter *painter, const QRectF &rect, double scale);
    // Draws the overlay's source into target, then the scene's source into target keeping its
    // aspect ratio.
    void render(QPainter *painter, const QRectF &target, const QRectF &source);

    void setSceneRect(const QRectF &rect);
    VectorLayer *scene() const { return m_scene; }

signals:
    void updated(QRect rect);

private slots:
    // One updated() with the integer bounding rectangle of every changed region.
    void onSceneChanged(QList<QRectF> region);

private:
    QImage m_image;
    VectorLayer *m_scene;
    QList<QRect> m_vectorRects;
    // The blob the last vectorChainAreas read whole and the scene kept as its own; empty
    // otherwise and once handed on.
    QByteArray m_passOn;
    // Whether the overlay holds only the transparent pixels of its last resize or clear (no
    // chain has painted on it since).
    bool m_blank = true;
};
