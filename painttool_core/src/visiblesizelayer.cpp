/*
 * Holds the scaled copy and patches it through chain(), which swaps the whole image or paints one
 * part; a new widget size empties it, so the next chain() call starts afresh.
 */
#include "visiblesizelayer.h"

#include <QPainter>

VisibleSizeLayer::VisibleSizeLayer(QObject *parent)
    : QObject(parent)
{ }

void VisibleSizeLayer::setRealSizeLayer(QImage *image)
{
    m_realSizeLayer = image;
}

bool VisibleSizeLayer::isValid() const
{
    return !m_image.isNull();
}

QImage VisibleSizeLayer::input()
{
    return m_image;
}

void VisibleSizeLayer::chain(const QImage &image, const QRect &rect)
{
    if (image.isNull() || m_image.isNull() || rect == m_image.rect()) {
        m_image = image;
    } else if (rect.isValid()) {
        QPainter painter(&m_image);
        // Source mode overwrites, so transparent pixels of the image also erase what the copy held
        // there.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), image);
    }
    emit realSizeDataUpdated(rect);
}

void VisibleSizeLayer::setCurrentVisibleSize(QSize size)
{
    m_visibleSize = size;
    m_image = QImage();
}
