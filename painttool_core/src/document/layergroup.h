#pragma once

// One entry of a paint document's layer list: the wrapper of a single layer, or a group of
// several that the layers panel shows and handles as one row. The members are kept bottom first;
// the last one is the base layer, the layer the entry was made with, and layers grouped in later
// go just below it. The entry relays every member's signals, so listeners hear a member's change
// from the entry too. It owns no layer: layers and entries are Qt children of their document.
// GUI thread only.

#include "document/abstractlayer.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

class VectorLayer;

class LayerGroup : public QObject, public TextSource
{
    Q_OBJECT

public:
    LayerGroup(NormalLayer *layer, QObject *parent = nullptr);

    // The base layer (the last member).
    NormalLayer *toLayer() const { return m_layers.last(); }
    QList<NormalLayer *> members() const { return m_layers; }
    bool isGroup() const { return m_layers.size() > 1; }
    int groupItemsCount() const { return m_layers.size(); }

    // A group answers its own name and opacity; a single layer its base layer's.
    QString name() const;
    double opacity() const;
    // The base layer is visible and the entry's own flag is set.
    bool isVisible() const override;
    QImage preview() const;
    QImage dataForRect(const QRect &rect) const;
    // Every member's updated rectangles, then the entry's own changed area when valid.
    QList<QRect> updatedRects() const;
    // The union of the members' content rectangles.
    QRect realGroupRect() const;
    // The visible members drawn over realGroupRect(); with applyOpacity each member of a group
    // at its own opacity. A null image for the one-pixel no-data rectangle or an invalid one.
    QImage realGroupImage(bool applyOpacity) const;
    // The visible members, each at its opacity, over a document-size image.
    QImage toMergedImage() const;

    // Passed to the base layer.
    bool isLocked() const override { return toLayer()->isLocked(); }
    bool isChecked() const { return toLayer()->isChecked(); }
    bool isNull() const { return toLayer()->isNull(); }
    QSize size() const { return toLayer()->size(); }
    QRect rect() const { return toLayer()->rect(); }
    QImage toImage() const { return toLayer()->toImage(); }
    QImage mask() const { return toLayer()->mask(); }
    int type() const { return toLayer()->type(); }
    VectorLayer *vectorLayer() const { return toLayer()->vectorLayer(); }
    bool isVisibleVector() const { return toLayer()->isVisibleVector(); }
    QList<QRect> updatedVectorRects() const { return toLayer()->updatedVectorRects(); }
    QPainter::CompositionMode compositionMode() const { return toLayer()->compositionMode(); }
    bool hasVector() const { return toLayer()->hasVector(); }
    void setLocked(bool locked) { toLayer()->setLocked(locked); }
    void setVisibleVector(bool visible) { toLayer()->setVisibleVector(visible); }
    void setCompositionMode(QPainter::CompositionMode mode) { toLayer()->setCompositionMode(mode); }
    void rasterize() { toLayer()->rasterize(); }

    Text text() const override { return toLayer()->text(); }
    void setText(const Text &text) override { toLayer()->setText(text); }
    bool isTextLayer() const override { return toLayer()->isTextLayer(); }
    bool hasRasterData() const override { return toLayer()->hasRasterData(); }

    // Adds the layer just below the base layer, relays it and announces the entry's content.
    void group(NormalLayer *layer);
    // Releases every member but the base layer, in member order; the entry is then the wrapper
    // of its base layer alone. The released layers belong to no entry.
    QList<NormalLayer *> ungroup();

public slots:
    // On a group: the group's name only, without a signal.
    void setName(QString name);
    // On a group: ignored while the base is locked, outside 0..1 or unchanged.
    void setOpacity(double opacity);
    void setVisible(bool visible);
    void setChecked(bool checked) { toLayer()->setChecked(checked); }
    void resize(int width, int height) { toLayer()->resize(width, height); }
    void setMask(QImage mask) { toLayer()->setMask(mask); }
    void cleanRects();
    void update(QImage image, QRect rect) { toLayer()->update(image, rect); }
    void resize(QSize size) { toLayer()->resize(size); }
    void clear() { toLayer()->clear(); }

signals:
    void pathCleaned();
    void nameChanged(QString Name);
    void opacityChanged(int Opacity);
    void visibilityChanged(bool Visibility);
    void updated(QImage Img, QRect Rect);
    void maskChanged(QImage m);
    void updated();
    void checked(bool b);
    void cleared();
    void sizeChanged(QSize size);
    void previewUpdated(QImage Img);
    void lockChanged(bool b);
    void vectorUpdate();

private:
    void connectSignals(NormalLayer *layer);
    void disconnectSignals(NormalLayer *layer);

    QString m_groupName = QStringLiteral("Group");
    QList<NormalLayer *> m_layers;
    QRect m_cleanRect;
    bool m_visible = true;
    double m_opacity = 1.0;
};
