#include "document/document.h"

#include "document/drawingpayload.h"
#include "base/imagepart.h"
#include "document/layergroup.h"
#include "document/layermanagervisualization.h"
#include "document/materialhandler.h"
#include "document/undostack.h"
#include "vector/vectorlayer.h"

#include "ltu_processors.h"
#include "ltui_userprompts.h"

#include <QAtomicInteger>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QUndoStack>

#include <algorithm>
#include <cstring>
#include <functional>

#ifdef QT_NO_DEBUG
Q_LOGGING_CATEGORY(lcDocument, "ovaldra.paint.document", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcDocument, "ovaldra.paint.document", QtDebugMsg)
#endif

namespace {

// Composites of an area of at least this many pixels are painted in bands on the thread pool.
constexpr qint64 BandedCompositePixels = 512 * 512;

// Runs paint(rows, top, band) for horizontal bands of area, each rows an image over the target's
// own rows from document row top on: side by side on the thread pool for a large area, in one
// band otherwise. The pixels are those of painting the whole area at once.
void paintInBands(QImage &target, const QRect &area,
    const std::function<void(QImage &rows, int top, const QRect &band)> &paint)
{
    const int bands = qint64(area.width()) * area.height() < BandedCompositePixels
        ? 1
        : qBound(1, area.height() / 64, qBound(1, VAZevir::usableProcessorCount(), 16));
    if (bands == 1) {
        paint(target, 0, area);
        return;
    }
    uchar *bits = target.bits();
    const int bytesPerLine = target.bytesPerLine();
    const int width = target.width();
    const QImage::Format format = target.format();
    DrawingPayload::runInParallel(bands, [&](int band) {
        const int top = area.top() + int(qint64(area.height()) * band / bands);
        const int bottom = area.top() + int(qint64(area.height()) * (band + 1) / bands);
        QImage rows(bits + qint64(top) * bytesPerLine, width, bottom - top, bytesPerLine, format);
        paint(rows, top, QRect(area.left(), top, area.width(), bottom - top));
    });
}

QImage transparentImage(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

// The image at the new size, its content anchored at the top left; null for an empty size.
QImage resizedImage(const QImage &image, const QSize &size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    const QImage::Format format
        = image.isNull() ? QImage::Format_ARGB32_Premultiplied : image.format();
    // Zeroed memory is transparent already: the pages nothing draws on stay out of memory (a
    // composite composed anew, or replaced by the other one, is not filled for nothing).
    QImage resized;
    if (format == QImage::Format_ARGB32_Premultiplied)
        resized = zeroedTransparentImage(size);
    if (resized.isNull()) {
        resized = QImage(size, format);
        resized.fill(0);
    }
    if (!image.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, image);
    }
    return resized;
}

quint64 nextSerial()
{
    static QAtomicInteger<quint64> serial(0);
    return ++serial;
}

} // namespace

KHDocument::KHDocument(int id, const QSize &size, MaterialHandler *materialHandler,
    const QImage &mask, QObject *parent)
    : QObject(parent)
    , m_size(size.isValid() ? size : QSize(1, 1))
    , m_mask(mask)
    , m_id(id)
    , m_compositeWithMaskAndMaterial(transparentImage(size.isValid() ? size : QSize()))
    , m_compositeWithoutMaskAndMaterial(transparentImage(size.isValid() ? size : QSize()))
    , m_materialHandler(materialHandler)
    , m_serial(nextSerial())
{
    if (m_materialHandler) {
        connect(m_materialHandler, &MaterialHandler::materialRemoved, this,
            &KHDocument::materialRemoved);
    }
}

KHDocument::~KHDocument()
{
    clear();
    // The history keeps this document's commands until it is cleared; they can never run again.
    UndoSettings::releaseDocument(m_serial);
}

QString KHDocument::name() const
{
    return m_changed ? m_name + QStringLiteral("*") : m_name;
}

QList<LayerAdapter> KHDocument::layers() const
{
    QList<LayerAdapter> handles;
    for (int i = 0; i < m_layerGroups.size(); ++i)
        handles << LayerAdapter(i, m_id);
    return handles;
}

LayerGroup *KHDocument::selectedGroup() const
{
    if (m_pinnedGroup)
        return m_pinnedGroup;
    return m_checkedGroups.isEmpty() ? nullptr : m_checkedGroups.first();
}

LayerAdapter KHDocument::selectedLayer() const
{
    LayerGroup *entry = selectedGroup();
    if (!entry)
        return LayerAdapter(-1, m_id);
    return LayerAdapter(layerPos(entry->toLayer()), m_id);
}

LayerGroup *KHDocument::layerGroup(int index) const
{
    if (index < 0 || index >= m_layerGroups.size())
        return nullptr;
    return m_layerGroups.at(index);
}

int KHDocument::layerPos(QObject *object) const
{
    auto *layer = qobject_cast<NormalLayer *>(object);
    if (!layer)
        return -1;
    for (int i = 0; i < m_layerGroups.size(); ++i) {
        if (m_layerGroups.at(i)->toLayer() == layer)
            return i;
    }
    return -1;
}

QList<QImage> KHDocument::images() const
{
    QList<QImage> result;
    for (LayerGroup *entry : m_layerGroups)
        result << entry->toLayer()->toImage();
    return result;
}

QImage KHDocument::input() const
{
    if (m_checkedGroups.isEmpty())
        return QImage();
    return m_checkedGroups.first()->toLayer()->toImage();
}

QSize KHDocument::inputSize() const
{
    return m_checkedGroups.isEmpty() ? QSize(0, 0)
                                     : m_checkedGroups.first()->toLayer()->imageSize();
}

QImage KHDocument::inputPart(const QRect &r) const
{
    return m_checkedGroups.isEmpty() ? QImage()
                                     : m_checkedGroups.first()->toLayer()->imagePart(r);
}

QImage KHDocument::inputView() const
{
    return m_checkedGroups.isEmpty() ? QImage() : m_checkedGroups.first()->toLayer()->imageView();
}

QByteArray KHDocument::vectorInput() const
{
    if (!m_checkedGroups.isEmpty()) {
        LayerGroup *entry = m_checkedGroups.first();
        if (entry->isVisibleVector() && entry->vectorLayer())
            return entry->vectorLayer()->serealize();
    }
    VectorLayer empty;
    return empty.serealize();
}

QList<QRect> KHDocument::vectorRects() const
{
    if (m_checkedGroups.isEmpty())
        return {};
    return m_checkedGroups.first()->updatedVectorRects();
}

QList<QRect> KHDocument::currentRects() const
{
    QList<QRect> rects;
    if (m_currentRect.isValid())
        rects << m_currentRect;
    for (LayerGroup *entry : m_layerGroups)
        rects << entry->updatedRects();
    return rects;
}

QImage KHDocument::merge(const QRect &r, bool withMaskAndMaterial) const
{
    if (!r.isValid())
        return QImage();
    flushComposite(withMaskAndMaterial);
    if (m_compositesAreLayer) {
        // Read in place, shared as the composite is below: the layer's next change copies its
        // data first, and the caller's stays as it was.
        const QImage shown = layerComposite();
        return r == shown.rect() ? shown : shown.copy(r);
    }
    const QImage &composite
        = withMaskAndMaterial ? m_compositeWithMaskAndMaterial : m_compositeWithoutMaskAndMaterial;
    if (composite.isNull())
        return QImage();
    // The whole document is the composite itself, shared: a copy would hold a second picture of
    // the same pixels for as long as the caller keeps it (the image node keeps it for the
    // render). The composite's next update detaches it from the caller's, which stays as it was.
    if (r == composite.rect())
        return composite;
    return composite.copy(r);
}

QImage KHDocument::mergedPart(const QRect &r) const
{
    if (!r.isValid())
        return QImage();
    flushComposite(true);
    const QImage composite
        = m_compositesAreLayer ? layerComposite() : m_compositeWithMaskAndMaterial;
    if (composite.isNull())
        return QImage();
    // Out of the composite the part is transparent, as a copy would give it.
    if (!composite.rect().contains(r))
        return composite.copy(r);
    return sharedImagePart(composite, r);
}

QList<MaterialMask> KHDocument::materialMasks() const
{
    QList<MaterialMask> masks;
    for (LayerGroup *entry : m_layerGroups) {
        if (auto *layer = qobject_cast<MaterialLayer *>(entry->toLayer()))
            masks << layer->materialMask();
    }
    return masks;
}

void KHDocument::setChanged(bool changed)
{
    if (changed == m_changed)
        return;
    m_changed = changed;
    if (m_changed)
        emit this->changed();
}

void KHDocument::setDpi(int dpi)
{
    m_dpi = dpi;
    emit dpiChanged(dpi);
}

void KHDocument::setSize(const QSize &size)
{
    setChanged(true);
    flushComposites();
    if (m_compositesAreLayer) {
        // Pictures of their own again, of what the layer showed, resized as kept ones are.
        const QImage shown = layerComposite();
        m_compositeWithMaskAndMaterial = shown;
        m_compositeWithoutMaskAndMaterial = shown;
        m_compositesAreLayer = false;
    }
    m_size = size;
    m_compositeWithMaskAndMaterial = resizedImage(m_compositeWithMaskAndMaterial, size);
    m_compositeWithoutMaskAndMaterial = resizedImage(m_compositeWithoutMaskAndMaterial, size);
    if (!m_mask.isNull())
        m_mask = resizedImage(m_mask, size);
    emit sizeChanged(m_size);
}

void KHDocument::setMask(const QImage &mask)
{
    setChanged(true);
    m_mask = mask;
    for (LayerGroup *entry : qAsConst(m_layerGroups))
        entry->setMask(mask);
    const QRect area = mask.isNull() ? rect() : mask.rect();
    layerUpdated(QImage(), area);
    m_currentRect = area;
}

void KHDocument::connectEntry(LayerGroup *entry)
{
    connect(entry, QOverload<>::of(&LayerGroup::updated), this, &KHDocument::updatedLayer);
    connect(
        entry, QOverload<QImage, QRect>::of(&LayerGroup::updated), this, &KHDocument::layerUpdated);
    connect(entry, &LayerGroup::visibilityChanged, this, &KHDocument::layerVisibilityChanged);
    connect(entry, &LayerGroup::vectorUpdate, this, &KHDocument::vectorUpdated);
}

void KHDocument::insertLayer(int position, const QString &name, double opacity, bool visible,
    const QImage &image, const QString &materialUuid)
{
    setChanged(true);
    const int count = m_layerGroups.size();
    if (position == -1 || position > count)
        position = count;
    if (position < 0)
        position = 0;

    NormalLayer *layer = nullptr;
    if (materialUuid.isEmpty()) {
        layer = image.isNull() ? new NormalLayer(m_size, QStringLiteral("New Layer"))
                               : new NormalLayer(image, QStringLiteral("New Layer"));
    } else {
        layer = image.isNull() ? new MaterialLayer(m_size, QStringLiteral("New Material Layer"))
                               : new MaterialLayer(image, QStringLiteral("New Material Layer"));
    }
    if (layer->size() != m_size) {
        qCDebug(lcDocument) << "Document"
                            << "Try adding list of Layers. Layer size & document size are differnt!"
                            << "Layer size = " << layer->size() << "Document size = " << m_size;
        // Refused: the layer belongs to no one, so it goes now.
        delete layer;
        emit addedLayer();
        return;
    }

    layer->setParent(this);
    connect(
        this, &KHDocument::sizeChanged, layer, QOverload<const QSize &>::of(&NormalLayer::resize));
    connect(layer, &NormalLayer::checked, this, &KHDocument::checkLayer);
    connect(layer, QOverload<>::of(&NormalLayer::updated), this, &KHDocument::updatedLayer);
    connect(layer, QOverload<QImage, QRect>::of(&NormalLayer::updated), this,
        &KHDocument::layerUpdated);
    connect(layer, &NormalLayer::visibilityChanged, this, &KHDocument::layerVisibilityChanged);
    connect(layer, &NormalLayer::lockChange, this, &KHDocument::lockChanged);

    layer->setName(name);
    layer->setOpacity(opacity);
    layer->setVisible(visible);

    for (LayerGroup *entry : qAsConst(m_layerGroups))
        entry->setChecked(false);

    auto *entry = new LayerGroup(layer, this);
    m_layerGroups.insert(position, entry);
    layer->setChecked(true);
    connectEntry(entry);

    if (layer->type() == 1) {
        auto *materialLayer = static_cast<MaterialLayer *>(layer);
        connect(materialLayer, &MaterialLayer::materialChanged, this, &KHDocument::materialChanged);
        materialLayer->setMaterial(
            m_materialHandler ? m_materialHandler->material(materialUuid) : Material());
    }
    if (layer->rect().isValid())
        layerUpdated(layer->realLayerData(), layer->realLayerRect());
    if (!m_mask.isNull())
        layer->setMask(m_mask);
    if (m_background != 0) {
        QImage fill(m_size, QImage::Format_ARGB32_Premultiplied);
        fill.fill(m_background == 1 ? Qt::white : Qt::black);
        layer->update(fill, layer->rect());
        m_background = 0;
    }
    emit addedLayer();
}

void KHDocument::addNormalLayer()
{
    setChanged(true);
    insertLayer(-1, newLayerName(), 1.0, true, QImage(), QString());
}

QString KHDocument::newLayerName() const
{
    QSet<QString> taken;
    for (const LayerGroup *entry : qAsConst(m_layerGroups)) {
        taken.insert(entry->name());
        for (const NormalLayer *layer : entry->members())
            taken.insert(layer->name());
    }
    int number = 1;
    for (const LayerGroup *entry : qAsConst(m_layerGroups))
        number += qMax(1, int(entry->members().size()));
    QString name = QStringLiteral("Layer %1").arg(number);
    while (taken.contains(name))
        name = QStringLiteral("Layer %1").arg(++number);
    return name;
}

void KHDocument::removeLayer(int index)
{
    setChanged(true);
    if (index < 0 || index >= m_layerGroups.size())
        return;
    LayerGroup *entry = m_layerGroups.at(index);
    if (m_pinnedGroup == entry)
        m_pinnedGroup = nullptr;
    const bool wasSelected = selectedLayer().index() == index;
    entry->toLayer()->setChecked(false);
    m_checkedGroups.removeAll(entry);
    m_layerGroups.removeAt(index);
    emit removedLayer();
    if (wasSelected && !m_layerGroups.isEmpty())
        m_layerGroups.last()->toLayer()->setChecked(true);
    m_currentRect = rect();
    layerUpdated(QImage(), rect());
    // Nothing of the document may hear it any more.
    disconnect(entry, nullptr, this, nullptr);
    entry->deleteLater();
}

void KHDocument::clear()
{
    setChanged(true);
    while (!m_layerGroups.isEmpty())
        removeLayer(0);
}

void KHDocument::swapLayers(int first, int second)
{
    const int count = m_layerGroups.size();
    if (first < 0 || first >= count || second < 0 || second >= count)
        return;
    setChanged(true);
    LayerGroup *moved = m_layerGroups.at(second);
    // Neighbours change order only where they overlap; a longer move changes the order of the
    // moved entry against every entry it passes, anywhere under its content.
    const bool neighbours = qAbs(first - second) <= 1;
    const QRect area = neighbours
        ? m_layerGroups.at(first)->realGroupRect().intersected(moved->realGroupRect())
        : moved->realGroupRect();
    if (first < second) {
        m_layerGroups.insert(first, moved);
        m_layerGroups.removeAt(second + 1);
    } else {
        m_layerGroups.insert(first + 1, moved);
        m_layerGroups.removeAt(second);
    }
    if (area.isValid()) {
        updateWithMaskAndMaterial(area);
        updateWithoutMaskAndMaterial(area);
        updateMaterialMasks(area);
    }
    m_currentRect = area;
    emit updateLayer(first);
}

void KHDocument::mergeLayers(const QList<int> &indices)
{
    if (indices.isEmpty())
        return;
    QList<int> unlocked;
    for (int index : indices) {
        LayerGroup *entry = layerGroup(index);
        if (entry && !entry->isLocked())
            unlocked << index;
    }
    if (unlocked.isEmpty())
        return;
    const int target = unlocked.first();
    QRect area;
    for (int index : unlocked)
        area = area.united(m_layerGroups.at(index)->realGroupRect());
    if (area.isEmpty())
        return;

    QImage merged = transparentImage(area.size());
    {
        QPainter painter(&merged);
        for (int index : unlocked) {
            LayerGroup *entry = m_layerGroups.at(index);
            if (!entry->isVisible() || entry->type() != 0)
                continue;
            painter.setOpacity(entry->opacity());
            painter.setCompositionMode(entry->compositionMode());
            painter.drawImage(0, 0, entry->dataForRect(area));
        }
        if (!m_mask.isNull()) {
            // The mask clips; it is not itself a layer and carries no opacity.
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, m_mask.copy(area));
        }
    }

    UndoStack *undo = UndoStack::instance();
    QUndoStack *stack = undo->stack();
    stack->beginMacro(tr("Merge"));
    for (int i = unlocked.size() - 1; i >= 0; --i) {
        if (unlocked.at(i) != target)
            undo->removeLayer(layer(unlocked.at(i)));
    }
    VectorLayer empty;
    undo->drawLayerVector(layer(target), empty.serealize(), QRectF(layer(target).rect()));
    undo->rasterizeLayer(m_id, target);
    undo->drawLayer(layer(target), merged, area);
    // The merged pixels carry every entry's opacity, the target's own among them: the target
    // keeping its opacity would show them through it once more.
    if (layer(target).opacity() != 1.0)
        undo->changeLayerOpacity(layer(target), 1.0);
    stack->endMacro();
}

void KHDocument::groupLayers(const QList<int> &indices)
{
    if (indices.size() < 2)
        return;
    LayerGroup *target = layerGroup(indices.last());
    if (!target)
        return;
    QList<LayerGroup *> others;
    for (int i = 0; i < indices.size() - 1; ++i) {
        LayerGroup *entry = layerGroup(indices.at(i));
        if (entry && entry != target && !others.contains(entry))
            others << entry;
    }
    // The layers keep their order: those of the entries below the target's, then the target's
    // own members, then its base. A listed group gives every member, so none is left in no entry.
    const QList<NormalLayer *> own = target->ungroup();
    for (LayerGroup *entry : qAsConst(others)) {
        const QList<NormalLayer *> members = entry->ungroup();
        for (NormalLayer *member : members)
            target->group(member);
        target->group(entry->toLayer());
    }
    for (NormalLayer *member : own)
        target->group(member);
    for (int i = others.size() - 1; i >= 0; --i)
        removeLayer(m_layerGroups.indexOf(others.at(i)));
}

QList<int> KHDocument::ungroupLayers(int index)
{
    setChanged(true);
    LayerGroup *entry = layerGroup(index);
    if (!entry)
        return {};
    m_currentRect = m_currentRect.united(entry->realGroupRect());
    const QList<NormalLayer *> released = entry->ungroup();
    QList<int> positions;
    for (int i = 0; i < released.size(); ++i) {
        auto *group = new LayerGroup(released.at(i), this);
        m_layerGroups.insert(index + i, group);
        connectEntry(group);
        positions << index + i;
        emit addedLayer();
    }
    positions << index + released.size();
    updateWithMaskAndMaterial(m_currentRect);
    updateWithoutMaskAndMaterial(m_currentRect);
    return positions;
}

void KHDocument::cloneLayer(int index, int to)
{
    if (index < 0 || index >= m_layerGroups.size())
        return;
    if (to == -1)
        to = index + 1;
    if (m_layerGroups.at(index)->isGroup()) {
        refuse(tr("Clone action for grouped layers is not applicable."));
        return;
    }
    UndoStack::instance()->cloneLayer(m_id, index, to);
}

void KHDocument::refuse(const QString &text)
{
    OVUserPrompts::message(nullptr, QMessageBox::Information, tr("Information"), text);
}

void KHDocument::update(const QImage &image, const QRect &r)
{
    setChanged(true);
    if (m_checkedGroups.isEmpty() || image.isNull() || r.isEmpty())
        return;
    const LayerAdapter selected = selectedLayer();
    if (!selected.isVisible()) {
        refuse(tr("You are trying to draw on invisible layer."));
        return;
    }
    if (selected.isTextLayer()) {
        refuse(tr("You are trying to draw on text layer. You can only edit text here."));
        return;
    }
    if (selected.isLocked()) {
        refuse(tr("The layer is locked, to unlock use the unlock button."));
        return;
    }
    UndoStack::instance()->drawLayer(selected, image, r);
}

void KHDocument::updateVector(const QByteArray &blob, const QRectF &rect)
{
    setChanged(true);
    if (m_checkedGroups.isEmpty() || blob.isNull() || rect.isEmpty())
        return;
    const LayerAdapter selected = selectedLayer();
    if (!selected.isVisibleVector()) {
        refuse(tr("The vector drawing is hidden on current layer. Please show vector and try "
                  "again."));
        return;
    }
    if (selected.isTextLayer()) {
        refuse(tr("You are trying to draw on text layer. You can only edit text here."));
        return;
    }
    if (selected.isLocked()) {
        refuse(tr("The layer is locked, to unlock use the unlock button."));
        return;
    }
    UndoStack::instance()->drawLayerVector(selected, blob, rect);
}

void KHDocument::setCompositionModeToLayer(int mode)
{
    LayerGroup *entry = selectedGroup();
    if (entry)
        entry->setCompositionMode(QPainter::CompositionMode(mode));
    const QRect area = entry ? entry->rect() : rect();
    updateWithMaskAndMaterial(area);
    updateWithoutMaskAndMaterial(area);
    emit layerCompositionModeChanged();
}

void KHDocument::lockLayer()
{
    if (!m_checkedGroups.isEmpty())
        m_pinnedGroup = m_checkedGroups.first();
}

void KHDocument::unlockLayer()
{
    m_pinnedGroup = nullptr;
}

void KHDocument::cleanRects()
{
    for (LayerGroup *entry : qAsConst(m_layerGroups))
        entry->cleanRects();
    m_currentRect = QRect();
}

void KHDocument::updateMerge(const QRect &r)
{
    layerUpdated(QImage(), r);
}

void KHDocument::layerUpdated(const QImage &image, const QRect &r)
{
    (void)image;
    noteVisualChange(r);
    if (m_importMode)
        return;
    updateWithMaskAndMaterial(r);
    updateWithoutMaskAndMaterial(r);
    updateMaterialMasks(r);
    emit imageChanged(m_id);
}

void KHDocument::updatedLayer()
{
    setChanged(true);
    emit updateLayer(layerPos(sender()));
}

void KHDocument::checkLayer(bool checked)
{
    auto *layer = qobject_cast<NormalLayer *>(sender());
    const int index = layerPos(layer);
    if (index < 0)
        return;
    LayerGroup *entry = m_layerGroups.at(index);
    if (m_pinnedGroup) {
        NormalLayer *pinned = m_pinnedGroup->toLayer();
        const bool layerBlocked = layer->blockSignals(true);
        const bool pinnedBlocked = pinned->blockSignals(true);
        layer->setChecked(false);
        pinned->setChecked(true);
        pinned->blockSignals(pinnedBlocked);
        layer->blockSignals(layerBlocked);
        return;
    }
    if (checked) {
        if (!m_checkedGroups.contains(entry))
            m_checkedGroups.append(entry);
        emit layerChecked(true);
    } else {
        emit layerChecked(false);
        m_checkedGroups.removeAll(entry);
    }
}

void KHDocument::vectorUpdated()
{
    if (auto *entry = qobject_cast<LayerGroup *>(sender()))
        emit vectorUpdate(layerPos(entry->toLayer()));
}

void KHDocument::materialChanged(const Material &material)
{
    (void)material;
    emit layerMaterialChanged(layerPos(sender()));
}

void KHDocument::materialRemoved(const QString &uuid)
{
    QList<LayerGroup *> bound;
    for (LayerGroup *entry : qAsConst(m_layerGroups)) {
        auto *layer = qobject_cast<MaterialLayer *>(entry->toLayer());
        if (layer && layer->materialUuid() == uuid)
            bound << entry;
    }
    for (LayerGroup *entry : qAsConst(bound))
        removeLayer(m_layerGroups.indexOf(entry));
    m_currentRect = rect();
    layerUpdated(QImage(), rect());
}

bool KHDocument::compositesAreOne() const
{
    if (!m_mask.isNull() || m_size.isEmpty())
        return false;
    const QImage &from = m_compositeWithMaskAndMaterial;
    const QImage &to = m_compositeWithoutMaskAndMaterial;
    if (from.isNull() || to.isNull() || from.size() != to.size() || from.format() != to.format())
        return false;
    for (const LayerGroup *entry : qAsConst(m_layerGroups)) {
        if (entry->isVisible() && entry->type() != 0)
            return false;
    }
    return true;
}

void KHDocument::copyCompositeArea(const QRect &r) const
{
    const QImage &from = m_compositeWithMaskAndMaterial;
    QImage &to = m_compositeWithoutMaskAndMaterial;
    const QRect area = r.isValid() ? r.intersected(to.rect()) : to.rect();
    if (area.isEmpty())
        return;
    if (area == to.rect()) {
        // Shared until one of them is painted again.
        to = from;
        return;
    }
    copyImageRows(from, area, to, area.topLeft());
}

void KHDocument::composite(QImage &target, const QRect &r, bool withMaskAndMaterial) const
{
    if (m_size.isEmpty() || target.isNull())
        return;
    const QRect area = r.isValid() ? r.intersected(target.rect()) : target.rect();
    if (area.isEmpty())
        return;
    paintInBands(
        target, area, [this, withMaskAndMaterial](QImage &rows, int top, const QRect &band) {
            compositeBand(rows, top, band, withMaskAndMaterial);
        });
}

void KHDocument::compositeBand(
    QImage &rows, int top, const QRect &area, bool withMaskAndMaterial) const
{
    // rows holds the document's rows from top on; area is in document coordinates.
    const QPoint shift(0, -top);
    const QRect local = area.translated(shift);
    QPainter painter(&rows);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(local, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (withMaskAndMaterial && !m_mask.isNull())
        painter.drawImage(local.topLeft(), m_mask.copy(area));
    painter.setClipRect(local);
    drawEntries(painter, QPoint(0, top), area, 0, m_layerGroups.size(), withMaskAndMaterial);
    if (!m_mask.isNull()) {
        // The mask clips at full strength, whatever the last entry's opacity was.
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(local.topLeft(), m_mask.copy(area));
    }
}

void KHDocument::drawEntries(QPainter &painter, const QPoint &origin, const QRect &area, int from,
    int to, bool withMaskAndMaterial) const
{
    const QRect local = area.translated(-origin);
    for (int i = std::max(0, from); i < std::min(to, int(m_layerGroups.size())); ++i) {
        const LayerGroup *entry = m_layerGroups.at(i);
        if (!entry->isVisible() || (!withMaskAndMaterial && entry->type() != 0))
            continue;
        painter.setOpacity(entry->opacity());
        painter.setCompositionMode(entry->compositionMode());
        if (entry->isGroup()) {
            painter.drawImage(local.topLeft(), entry->dataForRect(area));
            continue;
        }
        // A single layer is drawn from its own data, clipped to the area: no copy of it. Its
        // mode acts on the whole area, beyond its content too.
        const NormalLayer *layer = entry->toLayer();
        LayerManagerVisualization::drawAcross(painter, local, layer->realLayerData(),
            layer->realLayerRect().topLeft() - origin);
    }
}

void KHDocument::notePending(QRegion &pending, const QImage &target, const QRect &r)
{
    if (m_size.isEmpty() || target.isNull())
        return;
    const QRect area = r.isValid() ? r.intersected(target.rect()) : target.rect();
    if (!area.isEmpty())
        pending += area;
}

void KHDocument::flushComposites() const
{
    flushComposite(true);
    flushComposite(false);
}

void KHDocument::flushComposite(bool withMaskAndMaterial) const
{
    // Compositing is pixel by pixel: the union drawn once gives what every change drawn in turn
    // gave. Many scattered pieces are drawn as their bounds.
    QImage &target
        = withMaskAndMaterial ? m_compositeWithMaskAndMaterial : m_compositeWithoutMaskAndMaterial;
    QRegion &pending
        = withMaskAndMaterial ? m_pendingWithMaskAndMaterial : m_pendingWithoutMaskAndMaterial;
    settleComposites();
    if (pending.isEmpty())
        return;
    if (!withMaskAndMaterial && compositesAreOne()) {
        // Without a mask and without material layers the two composites are one: this one
        // takes the other one's pixels.
        flushComposite(true);
        const QRegion area = pending;
        pending = QRegion();
        for (const QRect &rect : area)
            copyCompositeArea(rect);
        return;
    }
    const QRegion area = pending;
    pending = QRegion();
    if (area.rectCount() > 16) {
        composite(target, area.boundingRect(), withMaskAndMaterial);
        return;
    }
    for (const QRect &rect : area)
        composite(target, rect, withMaskAndMaterial);
}

void KHDocument::updateWithMaskAndMaterial(const QRect &r)
{
    notePending(m_pendingWithMaskAndMaterial, m_compositeWithMaskAndMaterial, r);
}

void KHDocument::updateWithoutMaskAndMaterial(const QRect &r)
{
    notePending(m_pendingWithoutMaskAndMaterial, m_compositeWithoutMaskAndMaterial, r);
}

void KHDocument::updateMaterialMasks(const QRect &r)
{
    if (r.isNull() || r.isEmpty())
        return;
    // Only material layers take the coverage, and only that of the entries above them.
    int lowest = -1;
    for (int i = 0; i < m_layerGroups.size() && lowest < 0; ++i) {
        if (qobject_cast<MaterialLayer *>(m_layerGroups.at(i)->toLayer()))
            lowest = i;
    }
    if (lowest < 0)
        return;
    QImage coverage = transparentImage(r.size());
    for (int i = m_layerGroups.size() - 1; i >= lowest; --i) {
        LayerGroup *entry = m_layerGroups.at(i);
        if (auto *layer = qobject_cast<MaterialLayer *>(entry->toLayer()))
            layer->updateMaterialMask(coverage, r);
        if (i == lowest)
            break;
        QPainter painter(&coverage);
        painter.drawImage(0, 0, entry->dataForRect(r));
    }
}

namespace {

// The part of the entry's content (as realGroupImage() draws it) inside area, and where it lies;
// a null image where realGroupImage() gives none or area misses it.
QImage groupPart(const LayerGroup *entry, bool applyOpacity, const QRect &area, QPoint &at)
{
    const QRect bounds = entry->realGroupRect();
    if (!bounds.isValid() || bounds.topLeft() == bounds.bottomRight())
        return QImage();
    const QRect part = bounds.intersected(area);
    if (part.isEmpty())
        return QImage();
    if (!entry->isGroup()) {
        // A single layer's content is its own data: drawn over transparent pixels it stays
        // itself, so its part is drawn straight from it.
        at = entry->toLayer()->realLayerRect().topLeft();
        if (!entry->toLayer()->isVisible() || entry->toLayer()->realLayerData().isNull())
            return QImage();
        return entry->toLayer()->realLayerData();
    }
    QImage image = transparentImage(part.size());
    QPainter painter(&image);
    for (NormalLayer *layer : entry->members()) {
        if (!layer->isVisible() || layer->realLayerData().isNull())
            continue;
        painter.setOpacity(applyOpacity ? layer->opacity() : 1.0);
        painter.drawImage(layer->realLayerRect().topLeft() - part.topLeft(), layer->realLayerData());
    }
    at = part.topLeft();
    return image;
}

quint64 bitsOf(double value)
{
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(value), "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// One picture of the live view's stacks, drawn at a document position.
struct StackPiece
{
    QImage image;
    QPoint at;
    double opacity = 1.0;
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
};

// The entry's picture as the live view draws it: a single visible layer's own data (the same
// pixels as the entry's group image, without copying them), or the group image.
bool entryPiece(const LayerGroup *entry, bool applyOpacity, StackPiece &piece)
{
    const NormalLayer *layer = entry->toLayer();
    const QRect real = layer->realLayerRect();
    if (!entry->isGroup() && layer->isVisible() && !layer->realLayerData().isNull()
        && real.isValid() && real.topLeft() != real.bottomRight()) {
        piece.image = layer->realLayerData();
        piece.at = real.topLeft();
        return true;
    }
    piece.image = entry->realGroupImage(applyOpacity);
    piece.at = entry->realGroupRect().topLeft();
    return !piece.image.isNull();
}

// A transparent image of the size with the pieces drawn over it in order.
QImage stackedImage(const QSize &size, const QList<StackPiece> &pieces)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    paintInBands(image, image.rect(), [&pieces](QImage &rows, int top, const QRect &band) {
        for (int y = 0; y < rows.height(); ++y)
            std::memset(rows.scanLine(y), 0, size_t(rows.bytesPerLine()));
        if (pieces.isEmpty())
            return;
        QPainter painter(&rows);
        const QPoint shift(0, -top);
        for (const StackPiece &piece : pieces) {
            painter.setOpacity(piece.opacity);
            painter.setCompositionMode(piece.mode);
            LayerManagerVisualization::drawAcross(
                painter, band.translated(shift), piece.image, piece.at + shift);
        }
    });
    return image;
}

// Whether the layer's data holds all of area as its plain pixels (ARGB32 premultiplied, one pixel
// of data per pixel of the layer): its picture over area is then the data's part read as it is.
bool dataHolds(const NormalLayer &layer, const QRect &area)
{
    const QImage data = layer.realLayerData();
    return !area.isEmpty() && !data.isNull()
        && data.format() == QImage::Format_ARGB32_Premultiplied
        && data.size() == layer.realLayerRect().size() && layer.realLayerRect().contains(area);
}

// Whether the live view reads the current entry's picture from its layer's data in place rather
// than holding a drawing of it: a single visible layer drawn in Source Over, whose data holds the
// whole document. Drawn over transparent pixels in Source Over, such data comes out as it is, so
// the part read gives the very pixels the drawing would.
bool readsInPlace(const LayerGroup *entry, const QRect &document)
{
    return !entry->isGroup() && entry->compositionMode() == QPainter::CompositionMode_SourceOver
        && entry->toLayer()->isVisible() && dataHolds(*entry->toLayer(), document);
}

// The layer's picture over area (document coordinates) as the live view's set-up draws it: its
// data at its place over transparent pixels in Source Over, on an image with a fresh picture's
// properties. Read in place where the data holds area (the answer holds the data, so a change of
// the layer while it is kept copies the data first); drawn where it no longer does.
QImage layerPicture(const NormalLayer &layer, const QRect &area)
{
    const QImage data = layer.realLayerData();
    const QRect real = layer.realLayerRect();
    if (dataHolds(layer, area)) {
        const QImage view = heldImageView(data, area.translated(-real.topLeft()));
        if (!view.isNull())
            return view;
    }
    QList<StackPiece> pieces;
    if (!data.isNull() && real.isValid() && real.topLeft() != real.bottomRight()) {
        StackPiece piece;
        piece.image = data;
        piece.at = real.topLeft() - area.topLeft();
        pieces << piece;
    }
    return stackedImage(area.size(), pieces);
}

} // namespace

bool KHDocument::compositesAreLayer() const
{
    // A document made without a valid size keeps null composites until it is given one.
    const bool composited = m_compositesAreLayer || !m_compositeWithMaskAndMaterial.isNull();
    if (!composited || !m_mask.isNull() || m_size.isEmpty() || m_layerGroups.size() != 1)
        return false;
    const LayerGroup *entry = m_layerGroups.first();
    return !entry->isGroup() && entry->type() == 0 && entry->isVisible() && entry->opacity() == 1.0
        && entry->compositionMode() == QPainter::CompositionMode_SourceOver
        && dataHolds(*entry->toLayer(), rect());
}

void KHDocument::settleComposites() const
{
    const bool areLayer = compositesAreLayer();
    if (areLayer == m_compositesAreLayer)
        return;
    m_compositesAreLayer = areLayer;
    m_pendingWithMaskAndMaterial = QRegion();
    m_pendingWithoutMaskAndMaterial = QRegion();
    if (areLayer) {
        m_compositeWithMaskAndMaterial = QImage();
        m_compositeWithoutMaskAndMaterial = QImage();
        return;
    }
    // What they would show had they been kept all along: the whole stack drawn anew. Zeroed
    // pages, which the drawing makes resident only where it writes.
    m_compositeWithMaskAndMaterial = resizedImage(QImage(), m_size);
    m_compositeWithoutMaskAndMaterial = resizedImage(QImage(), m_size);
    m_pendingWithMaskAndMaterial = QRegion(rect());
    m_pendingWithoutMaskAndMaterial = QRegion(rect());
}

QImage KHDocument::layerComposite() const
{
    const NormalLayer *layer = m_layerGroups.first()->toLayer();
    return heldImageView(
        layer->realLayerData(), rect().translated(-layer->realLayerRect().topLeft()));
}

void KHDocument::noteVisualChange(const QRect &r)
{
    const auto note = [this](const QRect &area) {
        if (area.isEmpty())
            return;
        for (VisualRecord &record : m_visualRecords)
            record.dirty += area;
    };
    if (r.isValid())
        note(r.intersected(rect()));
    for (LayerGroup *entry : qAsConst(m_layerGroups)) {
        for (NormalLayer *layer : entry->members()) {
            const QRect now = layer->realLayerRect();
            auto known = m_knownRects.find(layer);
            if (known == m_knownRects.end()) {
                // A layer not seen before changes the stack: the next set-up is a whole one.
                m_knownRects.insert(layer, now);
                // Its address may be given to a layer made later, which must not inherit it.
                connect(layer, &QObject::destroyed, this,
                    [this, layer]() { m_knownRects.remove(layer); });
                continue;
            }
            if (now != *known && now != known->united(r))
                note(known->united(now).intersected(rect()));
            *known = now;
        }
    }
}

QVector<quint64> KHDocument::visualisationKey() const
{
    QVector<quint64> key;
    const LayerGroup *current = m_checkedGroups.isEmpty() ? nullptr : m_checkedGroups.first();
    key << quint64(m_size.width()) << quint64(m_size.height()) << quint64(m_mask.cacheKey())
        << quint64(quintptr(current));
    if (current) {
        key << quint64(current->compositionMode()) << quint64(current->isVisible())
            << quint64(current->isLocked()) << bitsOf(current->opacity());
    }
    for (const LayerGroup *entry : m_layerGroups) {
        key << quint64(quintptr(entry)) << quint64(entry->isVisible()) << bitsOf(entry->opacity())
            << quint64(entry->compositionMode()) << quint64(entry->type())
            << quint64(entry->groupItemsCount());
        for (const NormalLayer *layer : entry->members()) {
            key << quint64(quintptr(layer)) << quint64(layer->isVisible())
                << bitsOf(layer->opacity());
        }
    }
    return key;
}

void KHDocument::setupVisualisation(LayerManagerVisualization *visualization)
{
    if (m_importMode)
        return;
    refreshVisualisation(visualization);
}

void KHDocument::refreshVisualisation(LayerManagerVisualization *visualization)
{
    if (m_size.isEmpty() || !visualization)
        return;
    noteVisualChange(QRect());
    LayerGroup *current = m_checkedGroups.isEmpty() ? nullptr : m_checkedGroups.first();
    const QVector<quint64> key = visualisationKey();
    VisualRecord record;
    for (int i = 0; i < m_visualRecords.size(); ++i) {
        if (m_visualRecords.at(i).target == visualization) {
            record = m_visualRecords.takeAt(i);
            break;
        }
    }
    // Only images that are still the ones handed over are drawn into again.
    const bool same = current && record.target == visualization && key == record.key
        && visualization->readsLayer() == readsInPlace(current, rect())
        && visualization->beforeKey() == record.imageKeys[0]
        && visualization->layerKey() == record.imageKeys[1]
        && visualization->afterKey() == record.imageKeys[2];
    if (!same) {
        buildVisualisation(visualization);
    } else if (!record.dirty.isEmpty()) {
        QImage before;
        QImage layer;
        QImage after;
        visualization->takeImages(before, layer, after);
        const QRegion dirty = record.dirty;
        if (dirty.rectCount() > 16) {
            redrawVisualisation(before, layer, after, dirty.boundingRect());
        } else {
            for (const QRect &area : dirty)
                redrawVisualisation(before, layer, after, area);
        }
        // The whole set-up gives both the current entry's mode. A layer read in place is read
        // as it is now.
        visualization->setBefore(before, current->compositionMode());
        if (!visualization->readsLayer())
            visualization->setLayer(layer, current->compositionMode());
        visualization->setAfter(after);
        auto *material = qobject_cast<MaterialLayer *>(current->toLayer());
        visualization->setMaterialPattern(material ? material->materialCanvas() : QImage());
        setAbovePainter(visualization);
    }
    record.target = visualization;
    record.key = key;
    record.dirty = QRegion();
    record.imageKeys[0] = visualization->beforeKey();
    record.imageKeys[1] = visualization->layerKey();
    record.imageKeys[2] = visualization->afterKey();
    m_visualRecords.append(record);
    while (m_visualRecords.size() > 2)
        m_visualRecords.removeFirst();
}

void KHDocument::redrawVisualisation(
    QImage &before, QImage &layer, QImage &after, const QRect &area) const
{
    // As the whole set-up draws them, restricted to area: every drawing is pixel by pixel.
    LayerGroup *current = m_checkedGroups.first();
    const auto clearArea = [&area](QPainter &painter) {
        painter.setClipRect(area);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    if (!layer.isNull()) {
        QPainter painter(&layer);
        clearArea(painter);
        painter.setCompositionMode(current->compositionMode());
        QPoint at;
        const QImage part = groupPart(current, false, area, at);
        if (!part.isNull())
            painter.drawImage(at, part);
    }
    const int currentIndex = m_layerGroups.indexOf(current);
    const auto drawEntries = [&](QImage &target, int from, int to, bool withMask) {
        if (target.isNull())
            return;
        QPainter painter(&target);
        clearArea(painter);
        if (withMask && !m_mask.isNull())
            painter.drawImage(0, 0, m_mask);
        for (int i = from; i < to; ++i) {
            const LayerGroup *entry = m_layerGroups.at(i);
            if (!entry->isVisible())
                continue;
            QPoint at;
            const QImage part = groupPart(entry, true, area, at);
            painter.setOpacity(entry->opacity());
            painter.setCompositionMode(entry->compositionMode());
            LayerManagerVisualization::drawAcross(painter, area, part, at);
        }
    };
    drawEntries(before, 0, currentIndex, true);
    drawEntries(after, currentIndex + 1, m_layerGroups.size(), false);
}

void KHDocument::buildVisualisation(LayerManagerVisualization *visualization)
{
    LayerGroup *current = m_checkedGroups.isEmpty() ? nullptr : m_checkedGroups.first();
    if (current && readsInPlace(current, rect())) {
        // Read from the layer at each look: a drawing held here would be a second picture of
        // the layer's pixels, and a share of them held here would make the layer copy them all
        // at its next change.
        const QPointer<const NormalLayer> layer(current->toLayer());
        const QRect area = rect();
        visualization->setLayerReader(
            [layer, area]() { return layer ? layerPicture(*layer, area) : QImage(); },
            current->compositionMode());
    } else if (current) {
        QList<StackPiece> pieces;
        StackPiece piece;
        piece.mode = current->compositionMode();
        if (entryPiece(current, false, piece))
            pieces << piece;
        visualization->setLayer(stackedImage(m_size, pieces), current->compositionMode());
    }
    if (current) {
        visualization->setLayerVisible(current->isVisible());
        visualization->setLocked(current->isLocked());
        visualization->setCurrentLayerOpacity(current->opacity());
        auto *material = qobject_cast<MaterialLayer *>(current->toLayer());
        visualization->setMaterialPattern(material ? material->materialCanvas() : QImage());
    }
    visualization->setMask(m_mask);
    // The walk below sets the picture after the current entry, and the one before it where it
    // meets the entry; without it the picture before stays transparent.
    if (!current || !m_layerGroups.contains(current))
        visualization->setBefore(stackedImage(m_size, {}), QPainter::CompositionMode_SourceOver);

    // The entries below the current one make the picture before it, those above the one after.
    QList<StackPiece> pieces;
    if (!m_mask.isNull()) {
        StackPiece mask;
        mask.image = m_mask;
        pieces << mask;
    }
    bool drawn = false;
    for (LayerGroup *entry : qAsConst(m_layerGroups)) {
        if (entry == current) {
            visualization->setBefore(
                drawn ? stackedImage(m_size, pieces) : QImage(), current->compositionMode());
            pieces.clear();
            drawn = false;
            continue;
        }
        if (!entry->isVisible())
            continue;
        StackPiece piece;
        piece.opacity = entry->opacity();
        piece.mode = entry->compositionMode();
        if (entryPiece(entry, true, piece))
            pieces << piece;
        drawn = true;
    }
    visualization->setAfter(drawn ? stackedImage(m_size, pieces) : QImage());
    setAbovePainter(visualization);
}

void KHDocument::setAbovePainter(LayerManagerVisualization *visualization)
{
    if (m_checkedGroups.isEmpty()) {
        visualization->setAbovePainter({});
        return;
    }
    // The entries above the current one are read when a piece is composed, so that the picture
    // shown is the one the composite will hold, each entry in its own mode over everything
    // below it. The document may go before the compositing does.
    const QPointer<const KHDocument> document(this);
    visualization->setAbovePainter([document](QPainter &painter, const QRect &rect) {
        if (!document || document->m_checkedGroups.isEmpty())
            return;
        const int current = document->m_layerGroups.indexOf(document->m_checkedGroups.first());
        if (current < 0)
            return;
        painter.save();
        painter.setClipRect(QRect(QPoint(0, 0), rect.size()));
        document->drawEntries(painter, rect.topLeft(), rect, current + 1,
            document->m_layerGroups.size(), true);
        painter.restore();
    });
}
