#pragma once

// The live compositing target: every piece of the current layer that passes it (an image and the
// document rectangle it covers) is queued composed as the document will show it: over the
// flattened layers below with the current layer's opacity and composition mode, shaped by the
// material pattern of a material layer, under the layers above (each laid on with its own
// opacity and mode by the owner's above painter, as the document composites them; without one
// the flattened picture of them, laid on normally), and cut by the document's mask. Pieces of a hidden or locked layer, or of a text layer the text tool is not
// working on, are dropped; with no surrounding image at all a piece passes uncopied. The images
// are canvas-sized (their parts are cut by the piece's rectangle in document coordinates); the
// document's set-up replaces them whenever the composition can change. The visible-size
// compositing reads the same images and flags through the getters. Owned by the layer manager;
// GUI thread only.
//
// The owner may hand over a refresher: it runs before the images or the flags are read (and
// before a piece is composed), so that the owner can set them up only when someone looks at them
// instead of after every change.

#include "base/painttarget.h"

#include <QImage>
#include <QPainter>

#include <functional>

class LayerManagerVisualization : public PaintTarget
{
public:
    // Draws the layers above the current one over rect (document coordinates) onto a painter
    // whose origin is rect's top-left corner.
    using AbovePainter = std::function<void(QPainter &painter, const QRect &rect)>;

    // Whether drawing transparent pixels in mode leaves what lies below as it is (Source Over,
    // Destination Over, Destination Out, Source Atop, Xor, Plus, Destination, the blend modes);
    // in the others (Clear, Source, Source In, Source Out, Destination In, Destination Atop) a
    // layer acts on every pixel, painted or not.
    static bool transparentKeepsDestination(QPainter::CompositionMode mode);
    // Draws, in the painter's mode and opacity, the picture of area that holds image (placed at
    // at) and is transparent elsewhere, as drawing such a picture would: image's part in area,
    // and transparent pixels over the rest of area where the mode acts on them. A null image is
    // all transparent.
    static void drawAcross(QPainter &painter, const QRect &area, const QImage &image, const QPoint &at);

    // The mask starts as a 1 x 1 opaque white ARGB32 image, before and after as 1 x 1
    // transparent ones; layer and material null, both modes SourceOver, visible, not text, not
    // locked, opacity 1.0.
    LayerManagerVisualization();

    // The current layer's image and its rectangle.
    QImage input() override
    {
        refresh();
        return currentLayer();
    }
    QRect inputRect() const override
    {
        refresh();
        return currentLayer().rect();
    }
    // Composes the piece (image covers rect) and queues it with rect; see the class comment.
    void chain(const QImage &image, const QRect &rect) override;
    // The oldest composed piece, removed with its rectangle; a 1 x 1 transparent ARGB32 image
    // when nothing is queued. The rectangle argument is not used.
    QImage output(const QRect &rect) override;
    // The bounds of the pieces queued since the last call, which then starts afresh: where the
    // views may show something the document does not hold. Once the layer is hidden or locked
    // no piece passes, the one that would take a preview back included; the owner then shows
    // the document there itself.
    QRect takeShownArea()
    {
        const QRect shown = m_shownArea;
        m_shownArea = QRect();
        return shown;
    }

    void setMask(const QImage &mask) { m_mask = mask; }
    // The layers below, composed, and the mode the current layer is drawn over them with.
    void setBefore(const QImage &before, QPainter::CompositionMode mode);
    // The current layer and its mode; a layer reader set before is dropped.
    void setLayer(const QImage &layer, QPainter::CompositionMode mode);
    // The current layer read on request instead of held: reader answers the image setLayer would
    // be given, made anew at each read (an image over the layer's own pixels, say, which a held
    // image would make the layer copy before its next change). The held image is dropped; mode
    // as in setLayer.
    using LayerReader = std::function<QImage()>;
    void setLayerReader(LayerReader reader, QPainter::CompositionMode mode);
    // Whether the current layer comes from a reader, without a refresh.
    bool readsLayer() const { return bool(m_layerReader); }
    // The layers above, flattened: read by the visible-size compositing below full size, and
    // laid on normally where there is no above painter.
    void setAfter(const QImage &after) { m_after = after; }
    // The layers above, each in its own mode; an empty function for none.
    void setAbovePainter(AbovePainter painter) { m_abovePainter = std::move(painter); }
    AbovePainter abovePainter() const
    {
        refresh();
        return m_abovePainter;
    }
    void setMaterialPattern(const QImage &material) { m_material = material; }
    void setLayerVisible(bool visible) { m_layerVisible = visible; }
    void setLocked(bool locked) { m_locked = locked; }
    void setCurrentLayerOpacity(double opacity) { m_currentLayerOpacity = opacity; }
    void setIsTextLayer(bool text) { m_textLayer = text; }
    void setWorkWithText(bool working) { m_workWithText = working; }
    // Back to the images, modes and the document's flags it starts with, without the above
    // painter; the refresher, the queued pieces and whether the text tool works stay (that flag
    // follows the current tool, which a document switch may already have activated). For an owner
    // whose shown document goes.
    void reset();
    // Runs before every read of the images or flags; an empty function for none. It may call
    // the setters (not the getters' refresh again: a nested read sees the images as they are).
    void setRefresher(std::function<void()> refresher) { m_refresher = std::move(refresher); }
    // Hands the layers below, the current layer and the layers above over without a refresh and
    // keeps null ones (the modes and a layer reader stay): for an owner that draws into them in
    // place and sets them again.
    void takeImages(QImage &before, QImage &layer, QImage &after)
    {
        before = std::move(m_before);
        layer = std::move(m_layer);
        after = std::move(m_after);
        m_before = QImage();
        m_layer = QImage();
        m_after = QImage();
    }
    // The images' identities as they are, without a refresh.
    qint64 beforeKey() const { return m_before.cacheKey(); }
    qint64 layerKey() const { return m_layer.cacheKey(); }
    qint64 afterKey() const { return m_after.cacheKey(); }

    QImage mask() const
    {
        refresh();
        return m_mask;
    }
    QImage before() const
    {
        refresh();
        return m_before;
    }
    QImage layer() const
    {
        refresh();
        return currentLayer();
    }
    QImage after() const
    {
        refresh();
        return m_after;
    }
    QImage material() const
    {
        refresh();
        return m_material;
    }
    QPainter::CompositionMode beforeCM() const
    {
        refresh();
        return m_beforeCM;
    }
    QPainter::CompositionMode layerCM() const
    {
        refresh();
        return m_layerCM;
    }
    bool isLayerVisible() const
    {
        refresh();
        return m_layerVisible;
    }
    bool isTextLayer() const { return m_textLayer; }
    bool isWorkWithText() const { return m_workWithText; }
    bool isLocked() const
    {
        refresh();
        return m_locked;
    }
    double currentLayerOpacity() const
    {
        refresh();
        return m_currentLayerOpacity;
    }

private:
    // Runs the refresher once, never from inside itself.
    void refresh() const;
    // The reader's image, else the held one; no refresh.
    QImage currentLayer() const { return m_layerReader ? m_layerReader() : m_layer; }

    std::function<void()> m_refresher;
    AbovePainter m_abovePainter;
    LayerReader m_layerReader;
    mutable bool m_refreshing = false;
    QRect m_shownArea;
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
