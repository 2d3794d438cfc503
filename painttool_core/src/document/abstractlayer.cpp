#include "document/abstractlayer.h"

#include "document/autocrop.h"
#include "base/imagepart.h"
#include "document/layermanagervisualization.h"
#include "document/pixeltiles.h"
#include "vector/vectorlayer.h"

#include <QColorSpace>
#include <QLoggingCategory>

#include <utility>

// Debug traces of the layers; off in release builds.
#ifdef QT_NO_DEBUG
Q_LOGGING_CATEGORY(lcLayers, "ovaldra.paint.layers", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcLayers, "ovaldra.paint.layers", QtDebugMsg)
#endif

namespace {

QImage transparentImage(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

bool isNoData(const QRect &r)
{
    return r.topLeft() == r.bottomRight();
}

} // namespace

NormalLayer::NormalLayer(const QImage &image, const QString &name, QObject *parent)
    : QObject(parent)
    , m_size(image.size())
{
    m_realLayerRect = AutoCrop::calculateCropFromAlpha(image, 0);
    // A picture painted to its edges in the layer's format is taken as it is (shared until either
    // side changes it): a copy of a whole loaded texture cost a picture's pixels while the user
    // waited. A converted big picture lies on pages of its own, which go back to the system once
    // the first stroke past the picture's painted part replaces it (the heap would keep them).
    m_realLayerData = premultipliedImageCopy(image, m_realLayerRect);
    m_rasterData = true;
    m_updatedRects << image.rect() << rect();
    init(name);
}

NormalLayer::NormalLayer(const QSize &size, const QString &name, QObject *parent)
    : QObject(parent)
    , m_size(size)
{
    init(name);
}

NormalLayer::~NormalLayer() = default;

void NormalLayer::init(const QString &name)
{
    m_name = name;
    initPreview();
    m_vectorLayer = new VectorLayer(this);
    m_vectorLayer->setSceneRect(QRectF(rect()));
    connect(m_vectorLayer, &VectorLayer::rectsUpdated, this, &NormalLayer::vectorLayerChanged);
}

bool NormalLayer::hasVector() const
{
    return m_vectorLayer && m_vectorLayer->hasShape();
}

QImage NormalLayer::toImage() const
{
    // Data that covers the whole layer is the picture itself (drawn over transparent pixels it
    // would come out unchanged): it is shared, not copied.
    if (m_realLayerRect == rect() && m_realLayerData.size() == m_size
        && m_realLayerData.format() == QImage::Format_ARGB32_Premultiplied)
        return m_realLayerData;
    QImage image = transparentImage(m_size);
    if (!image.isNull() && !m_realLayerData.isNull()) {
        QPainter painter(&image);
        painter.drawImage(m_realLayerRect.topLeft(), m_realLayerData);
    }
    return image;
}

QSize NormalLayer::imageSize() const
{
    // toImage() answers the data itself when it covers the layer, else a picture of the layer's
    // size; a null image for an empty one.
    return m_size.isEmpty() ? QSize(0, 0) : m_size;
}

QImage NormalLayer::imagePart(const QRect &r) const
{
    const bool whole = m_realLayerRect == rect() && m_realLayerData.size() == m_size
        && m_realLayerData.format() == QImage::Format_ARGB32_Premultiplied;
    // A null rectangle asks for all of it, as QImage::copy() takes it.
    if (whole || r.isNull())
        return toImage().copy(r);
    if (m_size.isEmpty())
        return QImage();
    // QImage::copy() gives a picture of r's size, transparent where r leaves the image, with a
    // fresh picture's properties (the drawn image has them); the data is drawn as toImage()
    // draws it, cut to the layer.
    QImage part = transparentImage(r.size());
    if (!part.isNull() && !m_realLayerData.isNull() && rect().intersects(r)) {
        QPainter painter(&part);
        painter.setClipRect(rect().translated(-r.topLeft()));
        painter.drawImage(m_realLayerRect.topLeft() - r.topLeft(), m_realLayerData);
    }
    return part;
}

QImage NormalLayer::imageView() const
{
    // Only data larger than the layer is read in place: data that is the layer is toImage()
    // itself. The part has a fresh picture's properties, as the picture toImage() draws.
    const bool holds = m_realLayerRect != rect() && m_realLayerRect.contains(rect())
        && !m_size.isEmpty() && m_realLayerData.size() == m_realLayerRect.size()
        && m_realLayerData.format() == QImage::Format_ARGB32_Premultiplied;
    if (!holds)
        return toImage();
    return sharedImagePart(m_realLayerData, rect().translated(-m_realLayerRect.topLeft()));
}

QImage NormalLayer::dataForRect(const QRect &r) const
{
    if (r.isEmpty())
        return QImage();
    // Inside the data the part is its plain copy (drawn over transparent pixels in Source mode it
    // would come out the same).
    if (!m_realLayerData.isNull() && m_realLayerRect.contains(r)
        && m_realLayerData.format() == QImage::Format_ARGB32_Premultiplied
        && m_realLayerData.size() == m_realLayerRect.size())
        return m_realLayerData.copy(r.translated(-m_realLayerRect.topLeft()));
    QImage image = transparentImage(r.size());
    if (!m_realLayerData.isNull() && m_realLayerRect.intersects(r)) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_realLayerRect.topLeft() - r.topLeft(), m_realLayerData);
    }
    return image;
}

void NormalLayer::setName(const QString &name)
{
    if (m_locked || name == m_name)
        return;
    m_name = name;
    emit nameChanged(m_name);
    emit updated();
}

void NormalLayer::setOpacity(double opacity)
{
    // Written so that NaN fails too.
    if (m_locked || !(opacity >= 0.0 && opacity <= 1.0) || opacity == m_opacity)
        return;
    m_opacity = opacity;
    m_updatedRects << reachedRect();
    emit updated(m_realLayerData, reachedRect());
    emit updated();
    emit opacityChanged(int(m_opacity * 100));
}

void NormalLayer::setVisible(bool visible)
{
    if (m_locked || visible == m_visible)
        return;
    m_visible = visible;
    m_updatedRects << reachedRect();
    emit updated(m_realLayerData, reachedRect());
    emit updated();
    emit visibilityChanged(visible);
}

void NormalLayer::setChecked(bool isChecked)
{
    if (isChecked == m_checked)
        return;
    m_checked = isChecked;
    emit checked(isChecked);
}

void NormalLayer::setLocked(bool locked)
{
    m_locked = locked;
    emit lockChange(locked);
}

void NormalLayer::setCompositionMode(QPainter::CompositionMode mode)
{
    if (m_locked)
        return;
    // Both the mode left and the mode taken count.
    m_updatedRects << reachedRect();
    m_compositionMode = mode;
    m_updatedRects << reachedRect();
}

QRect NormalLayer::reachedRect() const
{
    return LayerManagerVisualization::transparentKeepsDestination(m_compositionMode)
        ? m_realLayerRect
        : rect();
}

void NormalLayer::setMask(const QImage &mask)
{
    if (m_locked || mask.isNull())
        return;
    m_mask = mask;
    if (m_realLayerRect.width() <= 1)
        updatePreview(dataForRect(m_mask.rect()), m_mask.rect());
    else
        updatePreview(m_realLayerData, m_realLayerRect);
    emit maskChanged(m_mask);
    emit updated();
}

void NormalLayer::setVisibleVector(bool visible)
{
    if (m_locked)
        return;
    m_visibleVector = visible;
    emit updated(QImage(), rect());
    emit visibilityChanged(visible);
}

void NormalLayer::updateLayerRect(const QRect &r)
{
    if (m_realLayerRect.contains(r))
        return;
    if (!m_realLayerRect.isNull() && isNoData(m_realLayerRect)) {
        m_realLayerRect = r;
        m_realLayerData = transparentImage(r.size());
        return;
    }
    // The grown data lies on zeroed pages of its own (a big one): once a later growth or the
    // layer's end drops it, they go back to the system instead of staying free in the heap.
    const QRect united = m_realLayerRect.united(r);
    QImage data = zeroedTransparentImage(united.size());
    if (!m_realLayerData.isNull()) {
        QPainter painter(&data);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_realLayerRect.topLeft() - united.topLeft(), m_realLayerData);
    }
    m_realLayerRect = united;
    m_realLayerData = data;
}

void NormalLayer::update(const QImage &image, const QRect &r)
{
    if (m_locked)
        return;
    if (r.isEmpty()) {
        qCDebug(lcLayers) << "AbstractLayer"
                          << "Updating failed!"
                          << "Img is Null:" << image.isNull() << "Rect is Empty:" << r.isEmpty();
        return;
    }
    m_rasterData = true;
    const bool rasterActing = !m_textLayer || m_forceRaster;
    if (rasterActing)
        updateLayerRect(r);
    const QRect local = r.translated(-m_realLayerRect.topLeft());
    if (!m_realLayerData.isNull()) {
        QPainter painter(&m_realLayerData);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (rasterActing)
            painter.drawImage(local, image);
        if (!m_textApplied) {
            const QImage textImage = m_text.toImage();
            if (!textImage.isNull()) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.drawImage(local.topLeft(), textImage);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
            }
        }
        if (!m_mask.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(local.topLeft(), m_mask.copy(r));
        }
    }
    m_updatedRects << r;
    if (rasterActing)
        updatePreview(image, r);
    // The changed pixels as they are now, read in place: a listener that keeps them makes the
    // next change copy the data first.
    emit updated(sharedImagePart(m_realLayerData, local), r);
    emit updated();
}

void NormalLayer::fillEmpty(QImage image, const QRect &r)
{
    // What update() would paint is a copy of the picture, metadata included, only when the
    // picture's format and metadata are those of the layer's own new data.
    static const QImage fresh(1, 1, QImage::Format_ARGB32_Premultiplied);
    const bool plain = type() == 0 && !m_locked && !m_textLayer && m_textApplied && m_mask.isNull()
        && m_realLayerData.isNull() && m_realLayerRect.isNull() && !r.isEmpty()
        && image.size() == r.size() && image.format() == QImage::Format_ARGB32_Premultiplied
        && image.bytesPerLine() == image.width() * 4 && image.textKeys().isEmpty()
        && image.dotsPerMeterX() == fresh.dotsPerMeterX()
        && image.dotsPerMeterY() == fresh.dotsPerMeterY() && image.offset() == fresh.offset()
        && image.devicePixelRatio() == fresh.devicePixelRatio()
        && image.colorSpace() == fresh.colorSpace();
    if (!plain) {
        update(image, r);
        return;
    }
    m_rasterData = true;
    m_realLayerRect = r;
    m_realLayerData = std::move(image);
    m_updatedRects << r;
    updatePreview(m_realLayerData, r);
    emit updated(m_realLayerData, r);
    emit updated();
}

bool NormalLayer::restorePixels(const QRect &realRect, const PixelTiles &tiles)
{
    if (m_locked)
        return false;
    const QRect former = m_realLayerRect;
    QRect changed = tiles.bounds();
    if (realRect != former) {
        QImage data = transparentImage(realRect.size());
        const QRect kept = former.intersected(realRect);
        if (!data.isNull() && !m_realLayerData.isNull() && !kept.isEmpty()
            && m_realLayerData.format() == QImage::Format_ARGB32_Premultiplied)
            copyImageRows(m_realLayerData, kept.translated(-former.topLeft()), data,
                kept.topLeft() - realRect.topLeft());
        m_realLayerData = data;
        m_realLayerRect = realRect;
        changed |= former.isEmpty() ? realRect : former | realRect;
    }
    if (!m_realLayerData.isNull()) {
        if (m_realLayerData.format() != QImage::Format_ARGB32_Premultiplied)
            m_realLayerData = m_realLayerData.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        tiles.paste(m_realLayerData, m_realLayerRect);
        m_rasterData = true;
    }
    changed = changed.intersected(rect());
    if (changed.isEmpty())
        return true;
    m_updatedRects << changed;
    updatePreview(dataForRect(changed), changed);
    emit updated(sharedImagePart(m_realLayerData, changed.translated(-m_realLayerRect.topLeft())),
        changed);
    emit updated();
    return true;
}

void NormalLayer::initPreview()
{
    if (m_size.isEmpty()) {
        m_previewMatrix = QTransform();
        m_preview = QImage();
        return;
    }
    const double s
        = m_size.height() < m_size.width() ? 64.0 / m_size.width() : 64.0 / m_size.height();
    m_previewMatrix = QTransform::fromScale(s, s);
    m_preview = transparentImage(m_previewMatrix.mapRect(rect()).size());
    if (m_realLayerData.isNull() || m_realLayerRect.isNull())
        return;
    QPainter painter(&m_preview);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_previewMatrix.mapRect(m_realLayerRect),
        m_realLayerData.transformed(m_previewMatrix, Qt::SmoothTransformation));
}

void NormalLayer::updatePreview(const QImage &image, const QRect &r)
{
    if (m_preview.isNull())
        return;
    const QRect target = m_previewMatrix.mapRect(r);
    QPainter painter(&m_preview);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_mask.isNull()) {
        painter.drawImage(target, image);
    } else {
        const QImage mask
            = m_mask.copy(r).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.drawImage(target.topLeft(), mask);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(target, image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(target.topLeft(), mask);
    }
    painter.end();
    emit previewUpdated(m_preview);
}

void NormalLayer::cleanPreview()
{
    m_preview.fill(0);
    emit previewUpdated(m_preview);
}

void NormalLayer::resize(int width, int height)
{
    resize(QSize(width, height));
}

void NormalLayer::resize(const QSize &size)
{
    if (m_locked)
        return;
    if (!m_realLayerRect.isNull()
        && (size.width() < m_realLayerRect.right() || size.height() < m_realLayerRect.bottom())) {
        // Against the edge coordinate: one column and row beyond the new size may stay. The
        // data is cropped only, never grown.
        QRect cropped = m_realLayerRect;
        cropped.setBottomRight(QPoint(qMin(size.width(), m_realLayerRect.right()),
            qMin(size.height(), m_realLayerRect.bottom())));
        QImage data = transparentImage(cropped.size());
        if (!data.isNull() && !m_realLayerData.isNull()) {
            QPainter painter(&data);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, m_realLayerData);
        }
        m_realLayerRect = cropped;
        m_realLayerData = data;
    }
    m_size = size;
    m_vectorLayer->setSceneRect(QRectF(rect()));
    initPreview();
    emit sizeChanged(size);
}

void NormalLayer::clear()
{
    if (m_locked || m_realLayerData.isNull())
        return;
    m_realLayerData = QImage();
    m_realLayerRect = QRect();
    m_text = Text();
    cleanRects();
    cleanPreview();
    emit cleared();
    emit updated();
}

void NormalLayer::cleanRects()
{
    if (m_locked || m_updatedRects.isEmpty())
        return;
    m_updatedRects.clear();
    emit pathCleaned();
}

void NormalLayer::shrinkToRect(const QRect &r)
{
    if (m_locked)
        return;
    const QRect old = m_realLayerRect;
    QImage image = transparentImage(m_realLayerData.size());
    m_updatedRects << old;
    const QImage data = m_realLayerData.copy(r.translated(-old.topLeft()));
    m_realLayerRect = r;
    m_realLayerData = data;
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(r.topLeft() - old.topLeft(), data);
    }
    updatePreview(image, old);
    emit updated(image, old);
    emit updated();
}

void NormalLayer::setText(const Text &text)
{
    if (m_locked)
        return;
    if (!text.text().isEmpty())
        m_textLayer = true;
    clearText();
    m_textApplied = false;
    const QRect textRect = text.rect();
    m_textBackground = m_realLayerData.copy(textRect.translated(-m_realLayerRect.topLeft()));
    if (m_textBackground.isNull())
        m_textBackground = transparentImage(textRect.size());
    m_textRect = textRect;
    m_text = text;
    updateLayerRect(m_textRect);
    update(m_realLayerData.copy(m_textRect.translated(-m_realLayerRect.topLeft())), m_textRect);
    m_rasterData = false;
    m_textApplied = true;
    m_updatedRects << m_textRect;
}

void NormalLayer::clearText()
{
    if (m_locked)
        return;
    m_forceRaster = true;
    if (!m_textRect.isNull())
        update(m_textBackground, m_textRect);
    m_forceRaster = false;
}

void NormalLayer::rasterize()
{
    if (!m_textLayer || m_locked)
        return;
    const Text kept = m_text;
    // The text as it shows over its background: drawn back in Source mode, it must not wipe
    // the pixels around the glyphs.
    const QRect keptRect = m_textRect;
    const QImage shown = keptRect.isNull()
        ? QImage()
        : m_realLayerData.copy(keptRect.translated(-m_realLayerRect.topLeft()));
    Text empty = kept;
    empty.setText(QString());
    setText(empty);
    m_textLayer = false;
    if (!kept.text().isEmpty())
        m_rasterData = true;
    if (!shown.isNull())
        update(shown, keptRect);
    m_textRect = QRect();
    m_textBackground = QImage();
}

void NormalLayer::vectorLayerChanged(const QList<QRectF> &rects)
{
    for (const QRectF &r : rects) {
        emit updated(QImage(), r.toRect());
        emit vectorUpdate();
    }
}

MaterialLayer::MaterialLayer(const QSize &size, const QString &name, QObject *parent)
    : NormalLayer(size, name, parent)
    , m_materialCanvas(transparentImage(size))
{
    initMaterialMask();
}

MaterialLayer::MaterialLayer(const QImage &image, const QString &name, QObject *parent)
    : NormalLayer(image, name, parent)
    , m_materialCanvas(transparentImage(image.size()))
{
    initMaterialMask();
}

void MaterialLayer::initMaterialMask()
{
    m_materialMask.mask = transparentImage(size());
}

void MaterialLayer::setMaterial(const Material &material)
{
    if (material.uuid.isEmpty() || material.uuid == m_material.uuid)
        return;
    m_material = material;
    if (!m_materialCanvas.isNull()) {
        QPainter painter(&m_materialCanvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), QBrush(material.preview));
    }
    const QRect real = realLayerRect();
    QImage recoloured = transparentImage(real.size());
    if (!recoloured.isNull()) {
        QPainter painter(&recoloured);
        painter.drawImage(0, 0, m_materialCanvas.copy(real));
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, realLayerData());
    }
    m_materialMask.materialUuid = material.uuid;
    updateMaterialMask(recoloured, real);
    NormalLayer::update(recoloured, real);
    emit materialChanged(m_material);
}

void MaterialLayer::update(const QImage &image, const QRect &r)
{
    if (isLocked() || r.isEmpty()) {
        NormalLayer::update(image, r);
        return;
    }
    // The pattern covers r: an image of another size is scaled into it, as the base does.
    QImage pattern = transparentImage(r.size());
    if (!pattern.isNull()) {
        QPainter painter(&pattern);
        painter.drawImage(0, 0, m_materialCanvas.copy(r));
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(pattern.rect(), image);
    }
    if (!m_materialMask.mask.isNull()) {
        QPainter painter(&m_materialMask.mask);
        painter.drawImage(r.topLeft(), pattern);
    }
    updateMaterialMask(pattern, r);
    NormalLayer::update(pattern, r);
}

void MaterialLayer::updateMaterialMask(const QImage &image, const QRect &r)
{
    if (m_materialMask.mask.isNull() || r.isEmpty())
        return;
    QPainter painter(&m_materialMask.mask);
    painter.drawImage(r.topLeft(), dataForRect(r));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawImage(r.topLeft(), image);
}

void MaterialLayer::clear()
{
    NormalLayer::clear();
    m_materialCanvas.fill(0);
    m_material = Material();
}
