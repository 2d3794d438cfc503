#include "canvas/vectorpainttargetprivate.h"

#include "vector/genericvectoritem.h"
#include "base/paintchain.h"

namespace {

// An item read from a stored state may reach near the int limits: its rectangle is cut to a
// billion pixels around the origin before it is rounded to ints.
QRect toIntRect(const QRectF &rect)
{
    const double limit = 1e9;
    const QRectF bounds(-limit, -limit, 2 * limit, 2 * limit);
    const QRectF normal = rect.normalized();
    if (bounds.contains(normal))
        return rect.toRect();
    return (normal & bounds).toRect();
}

} // namespace

VectorPaintTargetPrivate::VectorPaintTargetPrivate(QObject *parent)
    : QObject(parent)
{
    connect(&m_layer, &QGraphicsScene::changed, this, &VectorPaintTargetPrivate::onSceneChanged);
}

VectorPaintTargetPrivate::~VectorPaintTargetPrivate()
{
    // The shown items belong to their owners, not to the scene.
    for (GenericVectorItem *item : qAsConst(m_genericItems))
        m_layer.takeGenericItem(item);
    m_genericItems.clear();
}

void VectorPaintTargetPrivate::addGenericItem(GenericVectorItem *item)
{
    if (!item || m_genericItems.contains(item))
        return;
    m_genericItems.append(item);
    m_layer.addGenericItem(item);
}

void VectorPaintTargetPrivate::removeGenericItem(GenericVectorItem *item)
{
    if (!item)
        return;
    const QRectF area = item->sceneBoundingRect();
    m_layer.removeGenericItem(item);
    m_genericItems.removeAll(item);
    updateChain({area});
}

QGraphicsItem *VectorPaintTargetPrivate::itemAt(QPointF pos, const QTransform &deviceTransform) const
{
    return m_layer.itemAt(pos, deviceTransform);
}

bool VectorPaintTargetPrivate::event(QEvent *event)
{
    return m_layer.event(event);
}

void VectorPaintTargetPrivate::updateChain(QList<QRectF> region)
{
    m_affectedArea.clear();
    for (const QRectF &r : region)
        m_affectedArea.append(toIntRect(r));
    if (PaintChain *chain = paintChain())
        chain->updateChain();
    emit changed();
}

void VectorPaintTargetPrivate::onSceneChanged(const QList<QRectF> &region)
{
    // Reading content from above (vectorChain) changes the scene, which the scene reports after
    // the pass that handed the content on: the same blob again would only be read once more by
    // every target below.
    PaintChain *chain = paintChain();
    if (chain && !m_handedDown.isNull() && chain->targets() == m_handedDownTargets
        && m_layer.serealize() == m_handedDown) {
        updateChain({});
        return;
    }
    updateChain(region);
}

void VectorPaintTargetPrivate::setSceneRect(QRectF rect)
{
    m_layer.setSceneRect(rect);
    updateChain({rect});
}

QImage VectorPaintTargetPrivate::input()
{
    PaintChain *chain = paintChain();
    PaintTarget *below = chain ? chain->previousTarget(this) : nullptr;
    return below ? below->input() : QImage();
}

QRect VectorPaintTargetPrivate::inputRect() const
{
    PaintChain *chain = paintChain();
    PaintTarget *below = chain ? chain->previousTarget(this) : nullptr;
    return below ? below->inputRect() : QRect();
}

QByteArray VectorPaintTargetPrivate::vectorInput()
{
    return m_layer.serealize();
}

void VectorPaintTargetPrivate::vectorChain(const QByteArray &data, const QRect &rect)
{
    for (GenericVectorItem *item : qAsConst(m_genericItems))
        m_layer.takeGenericItem(item);
    const bool whole = m_layer.deserealize(data);
    for (GenericVectorItem *item : qAsConst(m_genericItems))
        m_layer.addGenericItem(item);
    // The shown items join the content read: with any, the layer no longer writes data's stream.
    m_passOn = whole && m_genericItems.isEmpty() && m_layer.keptAsRead(data) ? data : QByteArray();
    m_affectedArea.append(rect);
}

QList<QRect> VectorPaintTargetPrivate::vectorAffectedArea()
{
    return m_affectedArea;
}

QByteArray VectorPaintTargetPrivate::vectorOutput()
{
    return handOn(m_layer.serealize());
}

QByteArray VectorPaintTargetPrivate::vectorPassOn(const QByteArray &received)
{
    // Right after the read, with no shown item beside it, the layer holds received's content and
    // serialises to its bytes: it goes on as it came, not serialised and compared again.
    if (m_passOn.isEmpty() || !m_passOn.isSharedWith(received))
        return vectorOutput();
    m_passOn = QByteArray();
    return handOn(received);
}

QByteArray VectorPaintTargetPrivate::handOn(const QByteArray &blob)
{
    // With noted areas the chain hands the blob on to the targets below.
    if (!m_affectedArea.isEmpty()) {
        m_handedDown = blob;
        m_handedDownTargets = paintChain() ? paintChain()->targets() : QList<PaintTarget *>();
    }
    m_affectedArea.clear();
    return blob;
}
