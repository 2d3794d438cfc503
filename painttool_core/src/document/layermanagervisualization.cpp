#include "document/layermanagervisualization.h"

#include "base/imagepart.h"

#include <QRegion>

namespace {

QImage onePixel(QRgb colour)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Draws the part of source under rect (document coordinates) at the painter's origin: source
// itself when its rectangle is rect, straight from it when it holds rect, otherwise its copy cut
// to rect, transparent wherever rect reaches beyond it (which matters for the mask).
void drawPart(QPainter &painter, const QImage &source, const QRect &rect)
{
    if (source.rect() == rect)
        painter.drawImage(QPoint(0, 0), source);
    else if (source.rect().contains(rect))
        painter.drawImage(QPoint(0, 0), source, rect);
    else
        painter.drawImage(QPoint(0, 0), source.copy(rect));
}

// The material pattern under rect kept only where image is painted, with the painted alpha, on
// an image of image's size.
QImage shapedMaterial(const QImage &material, const QImage &image, const QRect &rect)
{
    QImage shaped;
    if (image.size() == rect.size()) {
        // Drawn over transparent pixels, the part of the pattern is its copy of rect.
        shaped = material.copy(rect);
        if (shaped.format() != QImage::Format_ARGB32_Premultiplied)
            shaped = shaped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        shaped = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
        if (shaped.isNull())
            return shaped;
        shaped.fill(0);
        QPainter painter(&shaped);
        drawPart(painter, material, rect);
    }
    if (shaped.isNull())
        return shaped;
    QPainter painter(&shaped);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPoint(0, 0), image);
    return shaped;
}

} // namespace

bool LayerManagerVisualization::transparentKeepsDestination(QPainter::CompositionMode mode)
{
    switch (mode) {
    case QPainter::CompositionMode_SourceOver:
    case QPainter::CompositionMode_DestinationOver:
    case QPainter::CompositionMode_Destination:
    case QPainter::CompositionMode_DestinationOut:
    case QPainter::CompositionMode_SourceAtop:
    case QPainter::CompositionMode_Xor:
    case QPainter::CompositionMode_Plus:
    // The blend modes keep what lies below under transparent pixels (in exact arithmetic; the
    // painter's rounding would only move it by a level here and there).
    case QPainter::CompositionMode_Multiply:
    case QPainter::CompositionMode_Screen:
    case QPainter::CompositionMode_Overlay:
    case QPainter::CompositionMode_Darken:
    case QPainter::CompositionMode_Lighten:
    case QPainter::CompositionMode_ColorDodge:
    case QPainter::CompositionMode_ColorBurn:
    case QPainter::CompositionMode_HardLight:
    case QPainter::CompositionMode_SoftLight:
    case QPainter::CompositionMode_Difference:
    case QPainter::CompositionMode_Exclusion:
        return true;
    default:
        // Clear, Source and the in and out modes turn what lies below transparent.
        return false;
    }
}

void LayerManagerVisualization::drawAcross(
    QPainter &painter, const QRect &area, const QImage &image, const QPoint &at)
{
    const QRect placed = image.isNull() ? QRect() : QRect(at, image.size());
    const QRect covered = placed.intersected(area);
    if (!covered.isEmpty())
        painter.drawImage(covered, image, covered.translated(-at));
    if (transparentKeepsDestination(painter.compositionMode()))
        return;
    // Transparent pixels drawn as an image, so that the painter's opacity weighs them as it
    // weighs a layer's own (a filled rectangle would fold the opacity into its colour).
    const QRegion rest = QRegion(area).subtracted(QRegion(covered));
    for (const QRect &part : rest) {
        QImage clear(part.size(), QImage::Format_ARGB32_Premultiplied);
        if (clear.isNull())
            continue;
        clear.fill(0);
        painter.drawImage(part.topLeft(), clear);
    }
}

LayerManagerVisualization::LayerManagerVisualization()
    : m_mask(onePixel(qRgba(255, 255, 255, 255)))
    , m_before(onePixel(0))
    , m_after(onePixel(0))
{ }

void LayerManagerVisualization::reset()
{
    m_abovePainter = AbovePainter();
    m_layerReader = LayerReader();
    m_mask = onePixel(qRgba(255, 255, 255, 255));
    m_before = onePixel(0);
    m_layer = QImage();
    m_after = onePixel(0);
    m_material = QImage();
    m_beforeCM = QPainter::CompositionMode_SourceOver;
    m_layerCM = QPainter::CompositionMode_SourceOver;
    m_layerVisible = true;
    m_textLayer = false;
    m_locked = false;
    m_currentLayerOpacity = 1.0;
}

void LayerManagerVisualization::refresh() const
{
    if (!m_refresher || m_refreshing)
        return;
    m_refreshing = true;
    m_refresher();
    m_refreshing = false;
}

void LayerManagerVisualization::setBefore(const QImage &before, QPainter::CompositionMode mode)
{
    m_before = before;
    m_beforeCM = mode;
}

void LayerManagerVisualization::setLayer(const QImage &layer, QPainter::CompositionMode mode)
{
    m_layerReader = LayerReader();
    m_layer = layer;
    m_layerCM = mode;
}

void LayerManagerVisualization::setLayerReader(LayerReader reader, QPainter::CompositionMode mode)
{
    m_layerReader = std::move(reader);
    m_layer = QImage();
    m_layerCM = mode;
}

void LayerManagerVisualization::chain(const QImage &image, const QRect &rect)
{
    refresh();
    if (!m_layerVisible || (m_textLayer && !m_workWithText) || m_locked || !rect.isValid())
        return;
    m_shownArea |= rect;
    if (m_mask.isNull() && m_before.isNull() && m_after.isNull() && m_material.isNull()
        && !m_abovePainter) {
        PaintTarget::chain(image, rect);
        return;
    }

    // Drawn over transparent pixels, layers below that hold the rectangle are a plain copy,
    // which spares clearing the result first.
    const bool beforeHoldsRect = !m_before.isNull() && m_before.rect().contains(rect);
    // The whole layer passing (a document set up or shown afresh) is composed on zeroed pages
    // that go back to the system when the view has taken it, as a big picture's do: from the
    // heap its pixels would stay in the process as free memory. A stroke's pieces, passing at
    // every move, take the heap's memory again instead.
    const bool wholeLayer = !beforeHoldsRect && rect.contains(currentLayer().rect());
    // Drawn over it in Source Over, a layer that paints on every page of the picture (an opaque
    // one does) makes all of them resident anyway: they are brought in at once rather than one by
    // one as the drawing reaches them.
    const bool everyPage = wholeLayer && m_beforeCM == QPainter::CompositionMode_SourceOver
        && m_material.isNull() && paintsEveryPage(image, rect.size());
    QImage result = everyPage ? residentTransparentImage(rect.size())
        : wholeLayer          ? zeroedTransparentImage(rect.size())
                              : QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (result.isNull())
        return;
    if (!beforeHoldsRect && !wholeLayer)
        result.fill(0);
    {
        QPainter painter(&result);
        if (beforeHoldsRect) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            drawPart(painter, m_before, rect);
        } else if (!m_before.isNull()) {
            drawPart(painter, m_before, rect);
        }
        painter.setCompositionMode(m_beforeCM);
        painter.setOpacity(m_currentLayerOpacity);
        if (m_material.isNull())
            painter.drawImage(QPoint(0, 0), image);
        else
            painter.drawImage(QPoint(0, 0), shapedMaterial(m_material, image, rect));
        // The layer's opacity ends with the layer: the layers above and the mask's cut apply at
        // full strength (a mask drawn at the layer's opacity would only half cut a top layer).
        painter.setOpacity(1.0);
        if (m_abovePainter) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_abovePainter(painter, rect);
            painter.setOpacity(1.0);
        } else if (!m_after.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawPart(painter, m_after, rect);
        }
        if (!m_mask.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            drawPart(painter, m_mask, rect);
        }
    }
    PaintTarget::chain(result, rect);
}

QImage LayerManagerVisualization::output(const QRect &rect)
{
    // The queues move in step: without a rectangle there is no image either.
    if (PaintTarget::affectedArea().isEmpty())
        return onePixel(0);
    return PaintTarget::output(rect);
}
