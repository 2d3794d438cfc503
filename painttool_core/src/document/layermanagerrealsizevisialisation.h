#pragma once

// Live compositing at the size shown on screen: a change of the current layer is composed with
// the layers below and above it, its material and its mask, all taken from the layer manager's
// visualisation and prepared once for the current view scale (scaled down below 100 per cent,
// as they are from 100 per cent on). Only the changed rectangle is composed per change. The
// layer manager owns it and registers it as its visible-size target and viewport listener; the
// visualisation is only pointed to. GUI thread only.

#include "base/painttarget.h"
#include "base/toolroles.h"

#include <QImage>
#include <QSize>

class LayerManagerVisualization;

class LayerManagerRealSizeVisialisation : public PaintTarget, public ViewportGeometryListener
{
public:
    explicit LayerManagerRealSizeVisialisation(LayerManagerVisualization *visualization);

    // The current layer at the view scale.
    QImage input() override;
    // The prepared layer's rectangle; without one the visualisation's own rectangle, scaled
    // below 100 per cent.
    QRect inputRect() const override;
    // A null image or rectangle drops the prepared images. A change of a hidden or locked layer,
    // or of a text layer while no text is worked on, is dropped. Otherwise the change is composed
    // with the prepared images under rect and queued; without any of them it is queued unchanged.
    void chain(const QImage &image, const QRect &rect) override;

    // The view scale in per cent; drops the prepared images.
    void scaleChanged(int percent) override;
    // The document size; drops the prepared images.
    void sizeChanged(const QSize &size) override;

    double scale() const { return m_scale; }
    QSize documentSize() const { return m_documentSize; }
    QImage maskCache() const { return m_maskCache; }
    QImage beforeCache() const { return m_beforeCache; }
    QImage layerCache() const { return m_layerCache; }
    QImage afterCache() const { return m_afterCache; }
    QImage materialCache() const { return m_materialCache; }

    // Drops the five prepared images.
    void clean();
    // Prepares, when not prepared yet, the mask, before, after, layer and material images.
    void prepareLayers();
    // Sets cache from source when cache is null and source is not: source itself from 100 per
    // cent on, below it source scaled to the document size times the scale (each side rounded).
    // Without a valid document size the source keeps its own size.
    void prepareLayer(QImage &cache, const QImage &source) const;

private:
    LayerManagerVisualization *m_visualization;
    QSize m_documentSize;
    // Before the first zoom report the view is taken to be at 100 per cent.
    double m_scale = 1.0;
    QImage m_maskCache;
    QImage m_beforeCache;
    QImage m_layerCache;
    QImage m_afterCache;
    QImage m_materialCache;
};
