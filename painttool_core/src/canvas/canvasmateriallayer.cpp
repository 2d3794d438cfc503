#include "canvas/canvasmateriallayer.h"

#include "base/imagepart.h"

#include <QPainter>

CanvasMaterialLayer::CanvasMaterialLayer(QObject *parent)
    : QObject(parent)
{ }

QImage CanvasMaterialLayer::input()
{
    return m_image;
}

QRect CanvasMaterialLayer::inputRect() const
{
    return m_image.rect();
}

void CanvasMaterialLayer::chain(const QImage &image, const QRect &rect)
{
    if (!m_image.isNull() && !image.isNull() && rect == m_image.rect()
        && image.size() == rect.size() && image.format() == m_image.format()
        && image.devicePixelRatio() == m_image.devicePixelRatio()) {
        // The whole preview replaces every pixel as it is: shared rather than drawn, so that
        // the layer holds no second picture of it (a later part drawn in detaches the layer's).
        m_image = image;
    } else if (!m_image.isNull() && !image.isNull() && rect.isValid()) {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(rect), image);
    }
    emit updated(rect);
    PaintTarget::chain(image, rect);
}

void CanvasMaterialLayer::resize(QSize size)
{
    // Transparent until a material layer shows: pages nothing draws on stay out of memory.
    m_image = zeroedTransparentImage(size);
}
