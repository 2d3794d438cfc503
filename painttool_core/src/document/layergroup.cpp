#include "document/layergroup.h"

#include "document/layermanagervisualization.h"

namespace {

QImage transparentImage(const QSize &size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    return image;
}

// Hands the relay every pair of a layer's signal and the group's signal that repeats it: connect
// or disconnect, in the same order.
template<class Relay>
void relaySignals(NormalLayer *layer, LayerGroup *group, Relay relay)
{
    relay(layer, &NormalLayer::pathCleaned, group, &LayerGroup::pathCleaned);
    relay(layer, &NormalLayer::nameChanged, group, &LayerGroup::nameChanged);
    relay(layer, &NormalLayer::opacityChanged, group, &LayerGroup::opacityChanged);
    relay(layer, &NormalLayer::visibilityChanged, group, &LayerGroup::visibilityChanged);
    relay(layer, QOverload<QImage, QRect>::of(&NormalLayer::updated), group,
        QOverload<QImage, QRect>::of(&LayerGroup::updated));
    relay(layer, &NormalLayer::maskChanged, group, &LayerGroup::maskChanged);
    relay(layer, QOverload<>::of(&NormalLayer::updated), group,
        QOverload<>::of(&LayerGroup::updated));
    relay(layer, &NormalLayer::checked, group, &LayerGroup::checked);
    relay(layer, &NormalLayer::cleared, group, &LayerGroup::cleared);
    relay(layer, &NormalLayer::sizeChanged, group, &LayerGroup::sizeChanged);
    relay(layer, &NormalLayer::previewUpdated, group, &LayerGroup::previewUpdated);
    relay(layer, &NormalLayer::vectorUpdate, group, &LayerGroup::vectorUpdate);
    relay(layer, &NormalLayer::lockChange, group, &LayerGroup::lockChanged);
}

} // namespace

LayerGroup::LayerGroup(NormalLayer *layer, QObject *parent)
    : QObject(parent)
{
    // As group() takes it, without its two updates: nobody can be connected to a group being
    // made, and the first one drew the whole group's picture (a whole document for a loaded
    // texture) for nobody.
    if (!layer)
        return;
    m_layers.append(layer);
    connectSignals(layer);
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
    // A mode that acts on every pixel carries the change over the whole document.
    const QRect reached = LayerManagerVisualization::transparentKeepsDestination(compositionMode())
        ? realGroupRect()
        : rect();
    m_cleanRect = reached;
    emit updated(realGroupImage(true), reached);
    emit updated();
    emit opacityChanged(int(opacity * 100));
}

void LayerGroup::setVisible(bool visible)
{
    toLayer()->setVisible(visible);
    m_visible = visible;
    const QRect reached = LayerManagerVisualization::transparentKeepsDestination(compositionMode())
        ? realGroupRect()
        : rect();
    m_cleanRect = reached;
    emit updated(realGroupImage(true), reached);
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
    relaySignals(layer, this, [](auto *sender, auto signal, auto *receiver, auto slot) {
        QObject::connect(sender, signal, receiver, slot);
    });
}

void LayerGroup::disconnectSignals(NormalLayer *layer)
{
    relaySignals(layer, this, [](auto *sender, auto signal, auto *receiver, auto slot) {
        QObject::disconnect(sender, signal, receiver, slot);
    });
}
