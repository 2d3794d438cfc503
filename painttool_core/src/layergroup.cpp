#include "layergroup.h"

namespace {

QImage transparentImage(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

} // namespace

LayerGroup::LayerGroup(NormalLayer *layer, QObject *parent)
    : QObject(parent)
{
    group(layer);
}

QString LayerGroup::name() const
{
    return isGroup() ? m_groupName : toLayer()->name();
}

double LayerGroup::opacity() const
{
    return isGroup() ? m_opacity : toLayer()->opacity();
}

bool LayerGroup::isVisible() const
{
    return toLayer()->isVisible() && m_visible;
}

QImage LayerGroup::preview() const
{
    if (!isGroup())
        return toLayer()->preview();
    QImage image = transparentImage(toLayer()->preview().size());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    for (NormalLayer *layer : m_layers)
        painter.drawImage(0, 0, layer->preview());
    return image;
}

QImage LayerGroup::dataForRect(const QRect &rect) const
{
    if (!isGroup())
        return toLayer()->dataForRect(rect);
    QImage image = transparentImage(rect.size());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    for (NormalLayer *layer : m_layers) {
        if (!layer->isVisible())
            continue;
        painter.setOpacity(layer->opacity());
        painter.drawImage(0, 0, layer->dataForRect(rect));
    }
    return image;
}

QList<QRect> LayerGroup::updatedRects() const
{
    QList<QRect> rects;
    for (NormalLayer *layer : m_layers)
        rects << layer->updatedRects();
    if (m_cleanRect.isValid())
        rects << m_cleanRect;
    return rects;
}

QRect LayerGroup::realGroupRect() const
{
    QRect united = toLayer()->realLayerRect();
    for (NormalLayer *layer : m_layers)
        united = united.united(layer->realLayerRect());
    return united;
}

QImage LayerGroup::realGroupImage(bool applyOpacity) const
{
    const QRect area = realGroupRect();
    if (!area.isValid() || area.topLeft() == area.bottomRight())
        return QImage();
    QImage image = transparentImage(area.size());
    QPainter painter(&image);
    const bool withOpacity = applyOpacity && isGroup();
    for (NormalLayer *layer : m_layers) {
        if (!layer->isVisible() || layer->realLayerData().isNull())
            continue;
        painter.setOpacity(withOpacity ? layer->opacity() : 1.0);
        painter.drawImage(
            layer->realLayerRect().topLeft() - area.topLeft(), layer->realLayerData());
    }
    return image;
}

QImage LayerGroup::toMergedImage() const
{
    QImage image = transparentImage(size());
    if (image.isNull())
        return image;
    QPainter painter(&image);
    for (NormalLayer *layer : m_layers) {
        if (!layer->isVisible())
            continue;
        painter.setOpacity(layer->opacity());
        painter.drawImage(0, 0, layer->toImage());
    }
    return image;
}

void LayerGroup::group(NormalLayer *layer)
{
    if (!layer)
        return;
    if (m_layers.isEmpty())
        m_layers.append(layer);
    else
        m_layers.insert(m_layers.size() - 1, layer);
    emit updated(realGroupImage(true), realGroupRect());
    emit updated();
    connectSignals(layer);
}

QList<NormalLayer *> LayerGroup::ungroup()
{
    for (NormalLayer *layer : qAsConst(m_layers))
        disconnectSignals(layer);
    NormalLayer *base = m_layers.takeLast();
    const QList<NormalLayer *> released = m_layers;
    m_layers.clear();
    group(base);
    return released;
}

void LayerGroup::setName(QString name)
{
    if (isGroup())
        m_groupName = name;
    else
        toLayer()->setName(name);
}

void LayerGroup::setOpacity(double opacity)
{
    if (!isGroup()) {
        toLayer()->setOpacity(opacity);
        return;
    }
    if (toLayer()->isLocked())
        return;
    if (opacity == m_opacity || !(opacity >= 0.0 && opacity <= 1.0))
        return;
    m_opacity = opacity;
    m_cleanRect = realGroupRect();
    emit updated(realGroupImage(true), realGroupRect());
    emit updated();
    emit opacityChanged(int(opacity * 100));
}

void LayerGroup::setVisible(bool visible)
{
    toLayer()->setVisible(visible);
    m_visible = visible;
    m_cleanRect = realGroupRect();
    emit updated(realGroupImage(true), realGroupRect());
    emit updated();
    emit visibilityChanged(visible);
}

void LayerGroup::cleanRects()
{
    toLayer()->cleanRects();
    m_cleanRect = QRect();
}

void LayerGroup::connectSignals(NormalLayer *layer)
{
    connect(layer, &NormalLayer::pathCleaned, this, &LayerGroup::pathCleaned);
    connect(layer, &NormalLayer::nameChanged, this, &LayerGroup::nameChanged);
    connect(layer, &NormalLayer::opacityChanged, this, &LayerGroup::opacityChanged);
    connect(layer, &NormalLayer::visibilityChanged, this, &LayerGroup::visibilityChanged);
    connect(layer, QOverload<QImage, QRect>::of(&NormalLayer::updated), this,
        QOverload<QImage, QRect>::of(&LayerGroup::updated));
    connect(layer, &NormalLayer::maskChanged, this, &LayerGroup::maskChanged);
    connect(
        layer, QOverload<>::of(&NormalLayer::updated), this, QOverload<>::of(&LayerGroup::updated));
    connect(layer, &NormalLayer::checked, this, &LayerGroup::checked);
    connect(layer, &NormalLayer::cleared, this, &LayerGroup::cleared);
    connect(layer, &NormalLayer::sizeChanged, this, &LayerGroup::sizeChanged);
    connect(layer, &NormalLayer::previewUpdated, this, &LayerGroup::previewUpdated);
    connect(layer, &NormalLayer::vectorUpdate, this, &LayerGroup::vectorUpdate);
    connect(layer, &NormalLayer::lockChange, this, &LayerGroup::lockChanged);
}

void LayerGroup::disconnectSignals(NormalLayer *layer)
{
    disconnect(layer, &NormalLayer::pathCleaned, this, &LayerGroup::pathCleaned);
    disconnect(layer, &NormalLayer::nameChanged, this, &LayerGroup::nameChanged);
    disconnect(layer, &NormalLayer::opacityChanged, this, &LayerGroup::opacityChanged);
    disconnect(layer, &NormalLayer::visibilityChanged, this, &LayerGroup::visibilityChanged);
    disconnect(layer, QOverload<QImage, QRect>::of(&NormalLayer::updated), this,
        QOverload<QImage, QRect>::of(&LayerGroup::updated));
    disconnect(layer, &NormalLayer::maskChanged, this, &LayerGroup::maskChanged);
    disconnect(
        layer, QOverload<>::of(&NormalLayer::updated), this, QOverload<>::of(&LayerGroup::updated));
    disconnect(layer, &NormalLayer::checked, this, &LayerGroup::checked);
    disconnect(layer, &NormalLayer::cleared, this, &LayerGroup::cleared);
    disconnect(layer, &NormalLayer::sizeChanged, this, &LayerGroup::sizeChanged);
    disconnect(layer, &NormalLayer::previewUpdated, this, &LayerGroup::previewUpdated);
    disconnect(layer, &NormalLayer::vectorUpdate, this, &LayerGroup::vectorUpdate);
    disconnect(layer, &NormalLayer::lockChange, this, &LayerGroup::lockChanged);
}
