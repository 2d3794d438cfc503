#pragma once

// The two display links of the selection tool.
//
// SelectorVisualization is a permanent link of the preview (raster visualisation) chain: while a
// selection is shown it lets a preview through only inside the selection, the image below it
// staying everywhere else (the clip real painting gets), and it draws the selection's floating
// content over the image at the selection's place. It neither tints nor dims. The selection tool
// owns it (QObject parent) and drives its state.
//
// SelectorTopVisualization is the link of the on-top vector chain that carries the marching
// ants: it keeps one outline item in a vector layer of its own and hands that layer on,
// serialised. The item belongs to the link, not to the layer: it is taken out of the layer
// whenever the layer deletes its items (before reading new data and when it is destroyed). Not a
// QObject; the selection tool owns it.
//
// Both are interface-thread only and called by the chains.

#include "base/khselection.h"
#include "base/painttarget.h"
#include "vector/selectionitem.h"
#include "vector/vectorlayer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class SelectorVisualization : public QObject, public PaintTarget
{
    Q_OBJECT

public:
    enum State { NoSelection = 0, SelectorActive = 1, SelectionHeld = 2 };

    explicit SelectorVisualization(QObject *parent = nullptr);

    // The image below this link (previousInput()).
    QImage input() override;
    // The input rectangle of the target below; a null rectangle outside a chain or at its root.
    QRect inputRect() const override;
    // Queues the rectangle's pixels: unchanged without a selection, clipped to the selection in
    // states 1 and 2; an invalid or empty rectangle (or an unknown state) queues nothing.
    void chain(const QImage &image, const QRect &rect) override;
    // The oldest queued image (its rectangle dropped with it); a null image when nothing is
    // queued. The argument is not used.
    QImage output(const QRect &rect) override;
    QList<QRect> affectedArea() override;

    // The input() of the target below; a null image outside a chain or at its root.
    QImage previousInput();
    // Updates the chain the link is in, if any.
    void updateChain();

    void setState(State state) { m_state = state; }
    State state() const { return m_state; }
    void setContent(const QImage &content) { m_content = content; }
    bool hasContent() const { return !m_content.isNull(); }
    // Stores the document size; a non-empty one rebuilds the mask of the held selection (so a
    // selection set before the size clips correctly), queues the repair of clear() and updates
    // the chain.
    void setSceneSize(const QSize &size);
    QSize sceneSize() const { return m_sceneSize; }
    // Queues the repair of the old selection's rectangle, then takes the new selection with its
    // scene-wide aliased mask and aligned bounds. Does not update the chain.
    void setSelection(const KHSelection &selection);
    QRect selectionRect() const { return m_selectionRect; }
    // Made when first read after a change of the selection or the size.
    QImage mask() const;
    // Draws the content over the image below at the selection rectangle, clipped to the
    // selection, and updates the chain; nothing without content or without an image below.
    void updateVisualization();
    // Queues below-pixels inside the selection, the new ones outside it.
    void drawFiltered(const QImage &image, const QRect &rect);

public slots:
    // Empties the queues and queues the untouched pixels of the selection rectangle (nothing for
    // an empty rectangle). Does not update the chain.
    void clear();
    // Empties the queues, queues the whole image below and updates the chain.
    void clearAll();

private:
    void queue(const QRect &rect, const QImage &image);
    // The mask is made again at the next read: a scene-wide picture, which a change of the
    // selection should not pay for when nothing draws through it.
    void rebuildMask();

    State m_state = NoSelection;
    QList<QRect> m_affectedRects;
    QList<QImage> m_outputs;
    mutable QImage m_mask;
    mutable bool m_maskStale = false;
    // The size the mask is to be made at.
    QSize m_maskSize;
    QSize m_sceneSize;
    QRect m_selectionRect;
    QImage m_content;
    KHSelection m_selection;
};

class SelectorTopVisualization : public VectorPaintTarget
{
public:
    // An empty outline item in an empty layer.
    SelectorTopVisualization();
    // Takes the outline item out of the layer before the layer deletes what it holds.
    ~SelectorTopVisualization();
    SelectorTopVisualization(const SelectorTopVisualization &) = delete;
    SelectorTopVisualization &operator=(const SelectorTopVisualization &) = delete;

    // Forwarded to the target below; outside a chain or at its root a null image, a null
    // rectangle, nothing, a null image and an empty list.
    QImage input() override;
    QRect inputRect() const override;
    void chain(const QImage &image, const QRect &rect) override;
    QImage output(const QRect &rect) override;
    QList<QRect> affectedArea() override;

    // The layer serialised.
    QByteArray vectorInput() override;
    // The layer takes the data's shapes and items, the outline item on top of them; the
    // rectangle and the outline's aligned bounds become affected.
    void vectorChain(const QByteArray &data, const QRect &rect) override;
    QList<QRect> vectorAffectedArea() override;
    // Empties the affected rectangles and answers the layer serialised, the outline included.
    QByteArray vectorOutput() override;

    void setSceneRect(const QRect &rect);
    // The outline takes the selection; where it was and where it will be, widened by a pixel,
    // becomes affected.
    void setSelection(const KHSelection &selection);

    SelectionItem *outlineItem() { return &m_outlineItem; }
    VectorLayer *layer() { return &m_layer; }

private:
    PaintTarget *previousTarget() const;

    // Declared before the layer, so that it outlives it.
    SelectionItem m_outlineItem;
    VectorLayer m_layer;
    QList<QRect> m_affectedRects;
};
