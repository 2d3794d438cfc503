/*
 * Merges the pieces arriving through chain() into m_image, then hands each piece unchanged to the
 * PaintTarget base.
 */
#include "canvas/visiblesizelayer.h"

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

QRect VisibleSizeLayer::inputRect() const
{
    return QRect(QPoint(0, 0), m_currentVisibleSize);
}

void VisibleSizeLayer::chain(const QImage &image, const QRect &rect)
{
    // A null picture has a 0 x 0 rectangle, so after a size change even a piece covering the full
    // visible size takes the branch below.
    if (image.isNull() || rect == m_image.rect()) {
        m_image = image;
    } else if (m_currentVisibleSize.isValid() && !m_currentVisibleSize.isEmpty()) {
        if (m_image.isNull()) {
            if (m_realSizeLayer && !m_realSizeLayer->isNull())
                m_image = m_realSizeLayer->scaled(
                    m_currentVisibleSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (m_image.isNull()) {
                m_image = QImage(m_currentVisibleSize, QImage::Format_ARGB32_Premultiplied);
                // A new QImage holds uninitialised pixels.
                if (!m_image.isNull())
                    m_image.fill(0);
            }
        }
        // A picture that could not be allocated stays null: nothing is painted on it.
        if (!m_image.isNull()) {
            QPainter painter(&m_image);
            // Source copies alpha as well, so transparent pixels in the piece erase what was there
            // instead of blending over it.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.setClipRect(rect);
            painter.drawImage(rect.topLeft(), image);
        }
    }
    // Emitted after the update, so a receiver calling input() gets the new pixels.
    emit realSizeDataUpdated(rect);
    PaintTarget::chain(image, rect);
}

void VisibleSizeLayer::setCurrentVisibleSize(const QSize &size)
{
    m_currentVisibleSize = size;
    m_image = QImage();
}
