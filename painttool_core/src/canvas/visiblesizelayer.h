#pragma once

// The visible-size layer of a drawing surface: the bottom of the visible-size chain, keeping the
// picture composed at the size shown on screen, which the surface paints in place of scaling the
// document itself while the zoom is below 100 per cent. The picture is dropped whenever the
// visible size changes and rebuilt from the document-size image on the next partial change;
// isValid() tells whether one is held. Owned by its drawing surface (QObject child), which also
// owns the document-size image it points to. GUI thread only.

#include "base/painttarget.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>

class VisibleSizeLayer : public QObject, public PaintTarget
{
    Q_OBJECT

public:
    explicit VisibleSizeLayer(QObject *parent = nullptr);

    // The document-size image the picture is rebuilt from; not owned.
    void setRealSizeLayer(QImage *image);
    QImage *realSizeLayer() const { return m_realSizeLayer; }

    // True while a picture is held.
    bool isValid() const;
    // A copy of the picture (a null image when none is held).
    QImage input() override;
    // The rectangle at (0, 0) of the visible size.
    QRect inputRect() const override;
    // A null image, or a rectangle equal to the picture's: the picture becomes image. Otherwise
    // image replaces the pixels under rect (composition mode Source) of the picture, which is
    // first rebuilt when none is held: the document-size image scaled to the visible size, or a
    // transparent one; without a usable visible size nothing is composed. In every case emits
    // realSizeDataUpdated(rect) and queues the pair.
    void chain(const QImage &image, const QRect &rect) override;

    // The widget size the picture is made for; drops the picture.
    void setCurrentVisibleSize(const QSize &size);
    QSize currentVisibleSize() const { return m_currentVisibleSize; }

signals:
    // The picture changed under rect (canvas widget coordinates).
    void realSizeDataUpdated(QRect rect);

private:
    QImage m_image;
    QImage *m_realSizeLayer = nullptr;
    QSize m_currentVisibleSize;
};
