#include "document/layeradapter.h"

#include "document/document.h"
#include "document/layergroup.h"
#include "document/layermgr.h"

LayerMgr *LayerAdapter::g_layerMgr = nullptr;

void LayerAdapter::setLayerManager(LayerMgr *manager)
{
    g_layerMgr = manager;
}

LayerGroup *LayerAdapter::item() const
{
    if (!g_layerMgr)
        return nullptr;
    KHDocument *document = g_layerMgr->document(m_documentId);
    if (!document)
        return nullptr;
    return document->layerGroup(m_index);
}

QString LayerAdapter::name() const
{
    LayerGroup *entry = item();
    return entry ? entry->name() : QString();
}

void LayerAdapter::setName(const QString &name)
{
    if (LayerGroup *entry = item())
        entry->setName(name);
}

double LayerAdapter::opacity() const
{
    LayerGroup *entry = item();
    return entry ? entry->opacity() : 0.0;
}

void LayerAdapter::setOpacity(double opacity)
{
    if (LayerGroup *entry = item())
        entry->setOpacity(opacity);
}

bool LayerAdapter::isVisible() const
{
    LayerGroup *entry = item();
    return entry && entry->isVisible();
}

void LayerAdapter::setVisible(bool visible)
{
    if (LayerGroup *entry = item())
        entry->setVisible(visible);
}

bool LayerAdapter::isChecked() const
{
    LayerGroup *entry = item();
    return entry && entry->isChecked();
}

void LayerAdapter::setChecked(bool checked)
{
    if (LayerGroup *entry = item())
        entry->setChecked(checked);
}

bool LayerAdapter::isLocked() const
{
    LayerGroup *entry = item();
    return entry && entry->isLocked();
}

void LayerAdapter::setLocked(bool locked)
{
    if (LayerGroup *entry = item())
        entry->setLocked(locked);
}

bool LayerAdapter::isNull() const
{
    LayerGroup *entry = item();
    return !entry || entry->isNull();
}

QSize LayerAdapter::size() const
{
    LayerGroup *entry = item();
    return entry ? entry->size() : QSize();
}

QRect LayerAdapter::rect() const
{
    LayerGroup *entry = item();
    return entry ? entry->rect() : QRect();
}

QImage LayerAdapter::toImage() const
{
    LayerGroup *entry = item();
    return entry ? entry->toImage() : QImage();
}

QImage LayerAdapter::mask() const
{
    LayerGroup *entry = item();
    return entry ? entry->mask() : QImage();
}

QImage LayerAdapter::preview() const
{
    LayerGroup *entry = item();
    return entry ? entry->preview() : QImage();
}

void LayerAdapter::update(const QImage &image, const QRect &rect)
{
    if (LayerGroup *entry = item())
        entry->update(image, rect);
}

void LayerAdapter::clear()
{
    if (LayerGroup *entry = item())
        entry->clear();
}

void LayerAdapter::rasterize()
{
    if (LayerGroup *entry = item())
        entry->rasterize();
}

int LayerAdapter::type() const
{
    LayerGroup *entry = item();
    return entry ? entry->type() : 0;
}

bool LayerAdapter::isGroup() const
{
    LayerGroup *entry = item();
    return entry && entry->isGroup();
}

int LayerAdapter::groupItemsCount() const
{
    LayerGroup *entry = item();
    return entry ? entry->groupItemsCount() : -1;
}

QList<QRect> LayerAdapter::updatedRects() const
{
    LayerGroup *entry = item();
    return entry ? entry->updatedRects() : QList<QRect>();
}

QImage LayerAdapter::dataForRect(const QRect &rect) const
{
    LayerGroup *entry = item();
    return entry ? entry->dataForRect(rect) : QImage();
}

QPainter::CompositionMode LayerAdapter::compositionMode() const
{
    LayerGroup *entry = item();
    return entry ? entry->compositionMode() : QPainter::CompositionMode(0);
}

void LayerAdapter::setCompositionMode(QPainter::CompositionMode mode)
{
    if (LayerGroup *entry = item())
        entry->setCompositionMode(mode);
}

VectorLayer *LayerAdapter::vectorLayer() const
{
    LayerGroup *entry = item();
    return entry ? entry->vectorLayer() : nullptr;
}

bool LayerAdapter::isVisibleVector() const
{
    LayerGroup *entry = item();
    return entry && entry->isVisibleVector();
}

void LayerAdapter::setVisibleVector(bool visible)
{
    LayerGroup *entry = item();
    if (!entry)
        return;
    entry->setVisibleVector(visible);
    g_layerMgr->updateChain();
}

bool LayerAdapter::hasVector() const
{
    LayerGroup *entry = item();
    return entry && entry->hasVector();
}

Text LayerAdapter::text() const
{
    LayerGroup *entry = item();
    return entry ? entry->text() : Text();
}

void LayerAdapter::setText(const Text &text)
{
    if (LayerGroup *entry = item())
        entry->setText(text);
}

bool LayerAdapter::isTextLayer() const
{
    LayerGroup *entry = item();
    return entry && entry->isTextLayer();
}

bool LayerAdapter::hasRasterData() const
{
    LayerGroup *entry = item();
    return entry && entry->hasRasterData();
}

QRect LayerAdapter::realRect() const
{
    LayerGroup *entry = item();
    return entry ? entry->realGroupRect() : QRect();
}

QImage LayerAdapter::realData() const
{
    LayerGroup *entry = item();
    return entry ? entry->realGroupImage(true) : QImage();
}

void LayerAdapter::shrinkToRect(const QRect &rect)
{
    if (LayerGroup *entry = item())
        entry->toLayer()->shrinkToRect(rect);
}

void LayerAdapter::setMaterial(const Material &material)
{
    LayerGroup *entry = item();
    if (auto *layer = entry ? qobject_cast<MaterialLayer *>(entry->toLayer()) : nullptr)
        layer->setMaterial(material);
}

QString LayerAdapter::materialUuid() const
{
    LayerGroup *entry = item();
    auto *layer = entry ? qobject_cast<MaterialLayer *>(entry->toLayer()) : nullptr;
    return layer ? layer->materialUuid() : QString();
}

MaterialMask LayerAdapter::materialMask() const
{
    LayerGroup *entry = item();
    auto *layer = entry ? qobject_cast<MaterialLayer *>(entry->toLayer()) : nullptr;
    return layer ? layer->materialMask() : MaterialMask(QImage(), QString());
}
