#pragma once

// The material preview layer of a drawing surface: the texture-painting tools chain the preview
// of the material under the brush into it, and the surface paints it under the document. Owned by
// its drawing surface (QObject child). GUI thread only.

#include "base/painttarget.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

class CanvasMaterialLayer : public QObject, public PaintTarget
{
    Q_OBJECT

public:
    explicit CanvasMaterialLayer(QObject *parent = nullptr);

    // The preview image (a shared copy).
    QImage input() override;
    // The preview's own rectangle.
    QRect inputRect() const override;
    // Draws the whole image into rect (stretched to it) with composition mode Source, so pixels
    // and alpha replace those under rect; an image of the whole preview's size and format is
    // taken as it is (shared, not drawn). Emits updated(rect) and queues the entry like any
    // target.
    void chain(const QImage &image, const QRect &rect) override;

    // A new ARGB32 premultiplied preview of size, all 0 (a size that cannot be allocated leaves a
    // null preview).
    void resize(QSize size);

signals:
    void updated(QRect rect);

private:
    QImage m_image;
};
