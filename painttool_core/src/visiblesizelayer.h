#pragma once

// The visible-size layer of a drawing surface: a widget-sized, down-scaled copy of the surface's
// full-size image, which the surface paints in place of scaling the document itself while the
// zoom is below 100 per cent. The copy is dropped whenever the document or the widget size
// changes; isValid() tells whether one is held. Owned by its drawing surface (QObject child),
// which also owns the full-size image it points to. GUI thread only.

#include "painttarget.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

class VisibleSizeLayer : public QObject, public PaintTarget
{
    Q_OBJECT

public:
    explicit VisibleSizeLayer(QObject *parent = nullptr);

    // The full-size image the copy is made from; not owned.
    void setRealSizeLayer(QImage *image);
    QImage *realSizeLayer() const { return m_realSizeLayer; }

    // True while a down-scaled copy is held.
    bool isValid() const;
    // The down-scaled copy (a null image when none is held).
    QImage input() override;
    // A null image, a rectangle equal to the copy's, or no copy yet: the copy becomes image (a
    // null image drops it). Otherwise image is painted into the copy at rect's top-left, clipped
    // to rect, with composition mode Source. Emits realSizeDataUpdated(rect) every time.
    void chain(const QImage &image, const QRect &rect) override;

    // The widget size the copy is made for; drops the copy.
    void setCurrentVisibleSize(QSize size);
    QSize currentVisibleSize() const { return m_visibleSize; }

signals:
    // The copy changed under rect (canvas widget coordinates); a null rectangle when dropped.
    void realSizeDataUpdated(QRect rect);

private:
    QImage *m_realSizeLayer = nullptr;
    QImage m_image;
    QSize m_visibleSize;
};
