#pragma once

// The layer manager's holder of the images of live compositing: the current layer, its mask,
// the layers below and above it composed, the material pattern, the two composition modes and
// the current layer's state. The visible-size compositing reads it; the layer manager fills it.
// As a paint target it keeps the base behaviour. Owned by the layer manager; GUI thread only.

#include "painttarget.h"

#include <QImage>
#include <QPainter>

class LayerManagerVisualization : public PaintTarget
{
public:
    // Mask, before and after start as 1 x 1 transparent ARGB32 images, layer and material null,
    // both modes SourceOver, visible, not text, not locked, opacity 1.0.
    LayerManagerVisualization();

    void setMask(const QImage &mask) { m_mask = mask; }
    // The layers below, composed, and the mode the current layer is drawn over them with.
    void setBefore(const QImage &before, QPainter::CompositionMode mode);
    // The current layer and the mode the layers above are drawn over it with.
    void setLayer(const QImage &layer, QPainter::CompositionMode mode);
    void setAfter(const QImage &after) { m_after = after; }
    void setMaterialPattern(const QImage &material) { m_material = material; }
    void setLayerVisible(bool visible) { m_layerVisible = visible; }
    void setLocked(bool locked) { m_locked = locked; }
    void setCurrentLayerOpacity(double opacity) { m_currentLayerOpacity = opacity; }
    void setIsTextLayer(bool text) { m_textLayer = text; }
    void setWorkWithText(bool working) { m_workWithText = working; }

    QImage mask() const { return m_mask; }
    QImage before() const { return m_before; }
    QImage layer() const { return m_layer; }
    QImage after() const { return m_after; }
    QImage material() const { return m_material; }
    QPainter::CompositionMode beforeCM() const { return m_beforeCM; }
    QPainter::CompositionMode layerCM() const { return m_layerCM; }
    bool isLayerVisible() const { return m_layerVisible; }
    bool isTextLayer() const { return m_textLayer; }
    bool isWorkWithText() const { return m_workWithText; }
    bool isLocked() const { return m_locked; }
    double currentLayerOpacity() const { return m_currentLayerOpacity; }

private:
    QImage m_mask;
    QImage m_before;
    QImage m_layer;
    QImage m_after;
    QImage m_material;
    QPainter::CompositionMode m_beforeCM = QPainter::CompositionMode_SourceOver;
    QPainter::CompositionMode m_layerCM = QPainter::CompositionMode_SourceOver;
    bool m_layerVisible = true;
    bool m_textLayer = false;
    bool m_workWithText = false;
    bool m_locked = false;
    double m_currentLayerOpacity = 1.0;
};
