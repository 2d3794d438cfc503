#pragma once

// A handle of one entry of a paint document's layer list: (position, document id), copied
// freely. Every call finds the entry anew through the one registered layer manager, so a handle
// never dangles: it names whatever entry stands at its position then, and nothing when the
// manager, the document or the position is missing; then setters do nothing and getters answer
// neutral values (false, 0, empty, null, the invalid size, -1 for groupItemsCount). The layer
// manager registers itself on construction and withdraws on destruction. GUI thread only.

#include "document/abstractlayer.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

class LayerGroup;
class LayerMgr;
class VectorLayer;

class LayerAdapter final : public TextSource
{
public:
    LayerAdapter(int index = -1, int documentId = -1)
        : m_index(index)
        , m_documentId(documentId)
    { }
    LayerAdapter(const LayerAdapter &) = default;
    LayerAdapter &operator=(const LayerAdapter &) = default;
    ~LayerAdapter() = default;

    // The manager every handle resolves through; null withdraws it.
    static void setLayerManager(LayerMgr *manager);
    static LayerMgr *layerManager() { return g_layerMgr; }

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    int documentId() const { return m_documentId; }

    // A manager is registered, the document exists and 0 <= index < its entry count.
    bool isValid() const { return item() != nullptr; }
    // The entry at the position; null when there is none.
    LayerGroup *item() const;

    QString name() const;
    void setName(const QString &name);
    double opacity() const;
    void setOpacity(double opacity);
    bool isVisible() const override;
    void setVisible(bool visible);
    bool isChecked() const;
    void setChecked(bool checked);
    bool isLocked() const override;
    void setLocked(bool locked);
    bool isNull() const;
    QSize size() const;
    QRect rect() const;
    QImage toImage() const;
    QImage mask() const;
    QImage preview() const;
    void update(const QImage &image, const QRect &rect);
    void clear();
    void rasterize();
    int type() const;
    bool isGroup() const;
    int groupItemsCount() const;
    QList<QRect> updatedRects() const;
    QImage dataForRect(const QRect &rect) const;
    QPainter::CompositionMode compositionMode() const;
    void setCompositionMode(QPainter::CompositionMode mode);
    VectorLayer *vectorLayer() const;
    bool isVisibleVector() const;
    // Also refreshes the layer manager's paint chain.
    void setVisibleVector(bool visible);
    bool hasVector() const;
    Text text() const override;
    void setText(const Text &text) override;
    bool isTextLayer() const override;
    bool hasRasterData() const override;
    // The entry's content rectangle and pixels (visible members, each group member at its
    // opacity); a null rectangle and image without an entry.
    QRect realRect() const;
    QImage realData() const;
    void shrinkToRect(const QRect &rect);
    // Only for a material layer as base layer.
    void setMaterial(const Material &material);
    QString materialUuid() const;
    MaterialMask materialMask() const;

private:
    static LayerMgr *g_layerMgr;

    int m_index;
    int m_documentId;
};
