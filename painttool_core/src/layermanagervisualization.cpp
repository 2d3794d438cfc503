#include "layermanagervisualization.h"

namespace {

QImage onePixel()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(0);
    return image;
}

} // namespace

LayerManagerVisualization::LayerManagerVisualization()
    : m_mask(onePixel())
    , m_before(onePixel())
    , m_after(onePixel())
{ }

void LayerManagerVisualization::setBefore(const QImage &before, QPainter::CompositionMode mode)
{
    m_before = before;
    m_beforeCM = mode;
}

void LayerManagerVisualization::setLayer(const QImage &layer, QPainter::CompositionMode mode)
{
    m_layer = layer;
    m_layerCM = mode;
}
