#include "document/layermanagerrealsizevisialisation.h"

#include "document/layermanagervisualization.h"

#include <QPainter>

#include <cmath>

namespace {

// Draws the part of cache under rect at the painter's origin. Inside the cache it is drawn
// straight from it; a rectangle reaching past the cache is cut out first, so that what lies
// outside counts as transparent (which matters for a mask).
void drawPart(QPainter &painter, const QImage &cache, const QRect &rect)
{
    if (rect == cache.rect())
        painter.drawImage(QPoint(0, 0), cache);
    else if (cache.rect().contains(rect))
        painter.drawImage(QPointF(0, 0), cache, QRectF(rect));
    else
        painter.drawImage(QPoint(0, 0), cache.copy(rect));
}

} // namespace

LayerManagerRealSizeVisialisation::LayerManagerRealSizeVisialisation(
    LayerManagerVisualization *visualization)
    : m_visualization(visualization)
{ }

QImage LayerManagerRealSizeVisialisation::input()
{
    prepareLayer(m_layerCache, m_visualization->layer());
    return m_layerCache;
}

QRect LayerManagerRealSizeVisialisation::inputRect() const
{
    if (!m_layerCache.isNull())
        return m_layerCache.rect();
    const QRect own = m_visualization->inputRect();
    if (m_scale >= 1.0)
        return own;
    return QRect(0, 0, int(std::lround(own.width() * m_scale)),
        int(std::lround(own.height() * m_scale)));
}

void LayerManagerRealSizeVisialisation::scaleChanged(int percent)
{
    m_scale = percent / 100.0;
    clean();
}

void LayerManagerRealSizeVisialisation::sizeChanged(const QSize &size)
{
    m_documentSize = size;
    clean();
}

void LayerManagerRealSizeVisialisation::clean()
{
    m_maskCache = QImage();
    m_beforeCache = QImage();
    m_layerCache = QImage();
    m_afterCache = QImage();
    m_materialCache = QImage();
}

void LayerManagerRealSizeVisialisation::prepareLayer(QImage &cache, const QImage &source) const
{
    if (!cache.isNull() || source.isNull())
        return;
    if (m_scale >= 1.0 || !m_documentSize.isValid()) {
        cache = source;
        return;
    }
    const QSize size(int(std::lround(m_documentSize.width() * m_scale)),
        int(std::lround(m_documentSize.height() * m_scale)));
    cache = source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void LayerManagerRealSizeVisialisation::prepareLayers()
{
    prepareLayer(m_maskCache, m_visualization->mask());
    prepareLayer(m_beforeCache, m_visualization->before());
    prepareLayer(m_afterCache, m_visualization->after());
    prepareLayer(m_layerCache, m_visualization->layer());
    prepareLayer(m_materialCache, m_visualization->material());
}

void LayerManagerRealSizeVisialisation::chain(const QImage &image, const QRect &rect)
{
    if (image.isNull() || rect.isNull()) {
        clean();
        return;
    }
    const LayerManagerVisualization &v = *m_visualization;
    if (!v.isLayerVisible() || (v.isTextLayer() && !v.isWorkWithText()) || v.isLocked()
        || !rect.isValid())
        return;
    prepareLayers();
    if (m_maskCache.isNull() && m_beforeCache.isNull() && m_afterCache.isNull()
        && m_materialCache.isNull() && !(v.abovePainter() && m_scale >= 1.0)) {
        PaintTarget::chain(image, rect);
        return;
    }

    // Drawn over transparent pixels, the layers below are a plain copy: when they cover the
    // rectangle the copy replaces the clearing and the first blend.
    const bool beforeCovers = !m_beforeCache.isNull() && m_beforeCache.rect().contains(rect);
    QImage composed(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (composed.isNull())
        return;
    if (!beforeCovers)
        composed.fill(0);
    {
        QPainter painter(&composed);
        if (beforeCovers) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            drawPart(painter, m_beforeCache, rect);
        } else if (!m_beforeCache.isNull()) {
            drawPart(painter, m_beforeCache, rect);
        }
        painter.setCompositionMode(v.beforeCM());
        painter.setOpacity(v.currentLayerOpacity());
        if (m_materialCache.isNull()) {
            painter.drawImage(QPoint(0, 0), image);
        } else {
            // The material pattern kept only where the new paint is. Its part under rect, drawn
            // over transparent pixels, is its copy of rect.
            QImage painted;
            if (image.size() == rect.size()) {
                painted = m_materialCache.copy(rect);
                if (painted.format() != QImage::Format_ARGB32_Premultiplied)
                    painted = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            } else {
                painted = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
                painted.fill(0);
                QPainter material(&painted);
                material.drawImage(QPoint(0, 0), m_materialCache.copy(rect));
            }
            QPainter material(&painted);
            material.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            material.drawImage(QPoint(0, 0), image);
            material.end();
            painter.drawImage(QPoint(0, 0), painted);
        }
        // The layers above: at full size each in its own mode as the document composites
        // them, scaled down their flattened picture laid on normally.
        const LayerManagerVisualization::AbovePainter above = v.abovePainter();
        if (above && m_scale >= 1.0) {
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            above(painter, rect);
        } else if (!m_afterCache.isNull()) {
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawPart(painter, m_afterCache, rect);
        }
        if (!m_maskCache.isNull()) {
            // The layer's opacity ends with the layer: the mask always cuts at full strength.
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            drawPart(painter, m_maskCache, rect);
        }
    }
    PaintTarget::chain(composed, rect);
}
