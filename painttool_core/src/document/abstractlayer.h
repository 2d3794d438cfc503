#pragma once

// The layers of a paint document. A raster layer (NormalLayer, kind 0) stores only the bounding
// region of its painted pixels, with its name, opacity, visibility, lock, checked flag,
// composition mode, paintable-area mask, a 64-pixel preview, its own vector drawing and a text
// value that makes it a text layer. A material layer (MaterialLayer, kind 1) is a raster layer
// bound to a material template whose preview, tiled over the document, replaces whatever is
// painted into it, shaped by the painted alpha; it also keeps a coverage mask.
//
// Coordinates are document pixels; data coordinates are relative to the real rectangle's
// top-left corner. Every image a layer makes is ARGB32 premultiplied and starts transparent; a
// 1 x 1 real rectangle (top-left equal to bottom-right) marks a layer without data. A locked
// layer silently ignores changes (checking, locking, the vector slot, the preview cleaning and
// the material operations excepted). GUI thread only; the document listens to the signals.

#include "base/text.h"
#include "base/toolroles.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

class PixelTiles;
class VectorLayer;

// A material template: uuid, name and preview.
struct Material
{
    Material() = default;
    Material(const QString &uuid, const QString &name, const QImage &preview)
        : uuid(uuid)
        , name(name)
        , preview(preview)
    { }

    QString uuid;
    QString name;
    QImage preview;
};

// A material's coverage image.
struct MaterialMask
{
    MaterialMask() = default;
    MaterialMask(const QImage &mask, const QString &materialUuid)
        : materialUuid(materialUuid)
        , mask(mask)
    { }

    QString materialUuid;
    QImage mask;
};

class NormalLayer : public QObject, public TextSource
{
    Q_OBJECT

public:
    // The image's alpha bounds become the layer's data.
    NormalLayer(const QImage &image, const QString &name, QObject *parent = nullptr);
    // A layer of that document size without data.
    NormalLayer(const QSize &size, const QString &name, QObject *parent = nullptr);
    ~NormalLayer() override;

    bool isVisible() const override { return m_visible; }
    Text text() const override { return m_text; }
    // Draws the text over the layer's pixels (keeping those under it to restore) and makes the
    // layer a text layer when the string is not empty; the previous text is removed first.
    void setText(const Text &text) override;
    bool isTextLayer() const override { return m_textLayer; }
    bool hasRasterData() const override { return m_rasterData; }
    // 0 for a raster layer, 1 for a material layer.
    virtual int type() const { return 0; }

    QRect rect() const { return QRect(QPoint(0, 0), m_size); }
    QSize size() const { return m_size; }
    QString name() const { return m_name; }
    double opacity() const { return m_opacity; }
    bool isChecked() const { return m_checked; }
    bool isLocked() const override { return m_locked; }
    bool isVisibleVector() const { return m_visibleVector; }
    QPainter::CompositionMode compositionMode() const { return m_compositionMode; }
    QImage mask() const { return m_mask; }
    QImage preview() const { return m_preview; }
    VectorLayer *vectorLayer() const { return m_vectorLayer; }
    QRect realLayerRect() const { return m_realLayerRect; }
    QImage realLayerData() const { return m_realLayerData; }
    // The pixels that lay under the drawn text before it was drawn, and where the text lies; a
    // null image and rectangle while no text is drawn.
    QImage textBackground() const { return m_textBackground; }
    QRect textRect() const { return m_textRect; }
    bool isNull() const { return m_size.isNull(); }
    bool hasVector() const;
    QList<QRect> updatedRects() const { return m_updatedRects; }
    QList<QRect> updatedVectorRects() const { return {rect()}; }
    // The data drawn at its place on a document-size image.
    QImage toImage() const;
    // toImage()'s size and toImage().copy(r), without drawing the whole image: the tools that
    // read only the size or a rectangle of the layer spare a document-size picture.
    QSize imageSize() const;
    QImage imagePart(const QRect &r) const;
    // toImage() read in place where the data holds the whole document: the answer reads the
    // data (and holds it) as toImage() shows it, pixels, size, format and properties alike; else
    // toImage().
    QImage imageView() const;
    // The part of the data inside r, at its offset within r, on an image of r's size
    // (transparent where there is no data); a null image for an empty r.
    QImage dataForRect(const QRect &r) const;

    void setCompositionMode(QPainter::CompositionMode mode);
    void setVisibleVector(bool visible);
    // Restores the pixels under the drawn text.
    void clearText();
    // A text layer becomes a raster layer whose text is ordinary pixels.
    void rasterize();
    void shrinkToRect(const QRect &r);
    void cleanPreview();

public slots:
    void setName(const QString &name);
    // Ignored outside 0..1 (NaN included) and when unchanged; nothing is clamped.
    void setOpacity(double opacity);
    void setVisible(bool visible);
    void setChecked(bool checked);
    // Always stores and announces, also when unchanged.
    void setLocked(bool locked);
    void resize(int width, int height);
    // Ignored for a null image.
    void setMask(const QImage &mask);
    void cleanRects();
    // Paints image into the layer at document rectangle r (scaled when the sizes differ). A text
    // layer keeps its pixels: only the mask applies.
    virtual void update(const QImage &image, const QRect &r);
    // The same as update() for a plain layer that holds no pixels yet and a picture of r's size:
    // the layer keeps the picture itself instead of painting a copy of it. Every other case goes
    // through update().
    void fillEmpty(QImage image, const QRect &r);
    // Gives the data the real rectangle realRect (keeping the pixels it shares with the former
    // one, transparent elsewhere) and writes the tiles over it as they stand: no mask, material
    // or text applies, so an undo step gets back the very bits it kept. Announces the change as
    // update() does. False, changing nothing, on a locked layer.
    bool restorePixels(const QRect &realRect, const PixelTiles &tiles);
    // Keeps the top-left part of the data that fits; never grows or moves it.
    virtual void resize(const QSize &size);
    // Drops the data and the text.
    virtual void clear();

signals:
    void pathCleaned();
    void nameChanged(QString name);
    void opacityChanged(int percent);
    void visibilityChanged(bool visible);
    void updated(QImage image, QRect rect);
    void maskChanged(QImage mask);
    void updated();
    void checked(bool checked);
    void cleared();
    void sizeChanged(QSize size);
    void previewUpdated(QImage preview);
    void lockChange(bool locked);
    void vectorUpdate();

protected:
    void updatePreview(const QImage &image, const QRect &r);

private slots:
    void vectorLayerChanged(const QList<QRectF> &rects);

private:
    // Where a change of the layer's opacity, visibility or mode reaches: its content, or the
    // whole layer for a mode that acts on every pixel.
    QRect reachedRect() const;
    void init(const QString &name);
    void initPreview();
    void updateLayerRect(const QRect &r);

    QImage m_mask;
    QImage m_realLayerData;
    QRect m_realLayerRect;
    QSize m_size;
    QList<QRect> m_updatedRects;
    QString m_name;
    bool m_visible = true;
    double m_opacity = 1.0;
    bool m_checked = false;
    QTransform m_previewMatrix;
    QImage m_preview;
    VectorLayer *m_vectorLayer = nullptr;
    bool m_visibleVector = true;
    Text m_text;
    bool m_textApplied = true;
    QImage m_textBackground;
    QRect m_textRect;
    bool m_forceRaster = false;
    bool m_textLayer = false;
    QPainter::CompositionMode m_compositionMode = QPainter::CompositionMode_SourceOver;
    bool m_locked = false;
    bool m_rasterData = false;
};

class MaterialLayer : public NormalLayer
{
    Q_OBJECT

public:
    MaterialLayer(const QSize &size, const QString &name, QObject *parent = nullptr);
    MaterialLayer(const QImage &image, const QString &name, QObject *parent = nullptr);

    int type() const override { return 1; }
    QString materialUuid() const { return m_material.uuid; }
    Material material() const { return m_material; }
    MaterialMask materialMask() const { return m_materialMask; }
    QImage materialCanvas() const { return m_materialCanvas; }

public slots:
    // Binds the material (ignored for an empty or the bound uuid; the lock does not apply) and
    // recolours the existing paint with its tiled preview.
    void setMaterial(const Material &material);
    // Paints the material pattern shaped by image's alpha.
    void update(const QImage &image, const QRect &r) override;
    // The base clear, then the material is unbound even on a locked or empty layer.
    void clear() override;

signals:
    void materialChanged(Material material);

public:
    // The coverage mask over r: the layer's own data, less what coverage (the entries above,
    // over r, at r's size) hides. The document calls it after every change.
    void updateMaterialMask(const QImage &coverage, const QRect &r);

private:
    void initMaterialMask();

    QImage m_materialCanvas;
    Material m_material;
    MaterialMask m_materialMask;
};

Q_DECLARE_METATYPE(Material)
