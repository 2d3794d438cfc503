/*
 * Keeps the guide lines and the grid of a vector scene, snaps mouse events to them and turns their
 * settings into bytes and back. Both classes listen to the target's changed signal and answer it
 * by serialising and emitting serialized(), so a change in the scene leads to a new blob. Items
 * are owned here and only lent to the scene: they are in it while visible, and are taken out
 * before they are deleted. Deserialising reads the whole blob into locals first and then applies
 * it, so bad data leaves the current state alone.
 */
#include "canvas/guides.h"

#include "vector/griditem.h"
#include "vector/guideitem.h"
#include "khv_checkedstream.h"
#include "base/units.h"
#include "canvas/vectorpainttargetprivate.h"

#include <QBuffer>
#include <QDataStream>

#include <cmath>

const QColor Guides::COLOR = QColor(1, 210, 247, 255);

namespace {

// The least a guide record takes: a line (four doubles), the orientation and a colour.
const qint64 GuideRecordBytes = 32 + 4 + 11;

} // namespace

// The zoom as the ratio of real to local position: local (100, 40) with real (200, 80) gives 2. y
// is used only where local x is 0, to avoid dividing by it. The result is 0 when no ratio can be
// had, at local (0, 0) for instance, and the filters then leave the event unchanged.
double eventZoom(const PaintMouseEvent &event)
{
    const QPointF local = event.localPos();
    const QPointF real = event.realPos();
    double zoom = 0;
    if (local.x() != 0)
        zoom = std::fabs(real.x() / local.x());
    else if (local.y() != 0)
        zoom = std::fabs(real.y() / local.y());
    return std::isfinite(zoom) ? zoom : 0;
}

Guides::Guides(VectorPaintTargetPrivate *target)
{
    setSceneTarget(target);
}

Guides::~Guides()
{
    // Taking the guides out of the scene announces a change; nothing is to be written now.
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    for (GuideItem *guide : qAsConst(m_guides)) {
        if (m_target)
            m_target->removeGenericItem(guide);
        delete guide;
    }
}

void Guides::setSceneTarget(VectorPaintTargetPrivate *target)
{
    // A null target is ignored and the current one stays.
    if (!target)
        return;
    // Without this, changes in the previous scene would still trigger a serialisation.
    if (m_target)
        disconnect(m_target, &VectorPaintTargetPrivate::changed, this, &Guides::changed);
    m_target = target;
    connect(target, &VectorPaintTargetPrivate::changed, this, &Guides::changed);
}

void Guides::changed()
{
    serialize();
}

void Guides::addGuide(const QPoint &pos, Qt::Orientation orientation)
{
    const QRectF scene = m_target ? m_target->sceneRect() : QRectF();
    // A horizontal guide is measured by the scene's width, a vertical one by its height: in an
    // 800x600 scene a horizontal guide gets 800 plus MAX_SPREAD. With no target the side is 0.
    const int side = int(orientation == Qt::Horizontal ? scene.width() : scene.height());
    addGuide(new GuideItem(pos, side + GuideItem::MAX_SPREAD, orientation));
}

// Takes ownership of item. While the guides are hidden it only joins the list, and show() puts it
// into the scene later.
void Guides::addGuide(GuideItem *item)
{
    if (!item)
        return;
    m_guides.append(item);
    item->setColor(m_color);
    if (m_target && m_visible)
        m_target->addGenericItem(item);
}

void Guides::removeGuide(GuideItem *item)
{
    // The pointer is only compared, not followed, so one that has left the list already is
    // ignored.
    if (!item || !m_guides.contains(item))
        return;
    if (m_target)
        m_target->removeGenericItem(item);
    m_guides.removeAll(item);
    // A guide can be removed while it is still being dragged out; ending the creation here keeps
    // processCreating() from moving a deleted item.
    if (item == m_creatingItem) {
        m_creatingItem = nullptr;
        m_creating = false;
    }
    delete item;
}

void Guides::removeGuide(const QPoint &pos)
{
    if (!m_target)
        return;
    // Searches from the end, so of two guides at the same position the one added last goes, and
    // only that one.
    for (int i = m_guides.size() - 1; i >= 0; --i) {
        if (m_guides.at(i)->pos() == QPointF(pos)) {
            removeGuide(m_guides.at(i));
            return;
        }
    }
}

bool Guides::isPosOfGuide(QPointF pos) const
{
    for (GuideItem *guide : m_guides)
        if (guide->pos() == pos)
            return true;
    return false;
}

void Guides::clear()
{
    // Loops over a copy because removeGuide() changes m_guides.
    const QList<GuideItem *> all = m_guides;
    for (GuideItem *guide : all)
        removeGuide(guide);
}

void Guides::setVisible(bool state)
{
    if (state)
        show();
    else
        hide();
}

void Guides::show()
{
    // The check of m_visible keeps a second show() from adding the same items again. Without a
    // target only the flag is set, and addGuide() heeds it later.
    if (!m_visible && m_target)
        for (GuideItem *guide : qAsConst(m_guides))
            m_target->addGenericItem(guide);
    m_visible = true;
}

void Guides::hide()
{
    if (m_visible && m_target)
        for (GuideItem *guide : qAsConst(m_guides))
            m_target->removeGenericItem(guide);
    m_visible = false;
}

void Guides::setColor(QColor c)
{
    for (GuideItem *guide : qAsConst(m_guides))
        guide->setColor(c);
    m_color = c;
}

void Guides::setOffsetSnapping(int offset)
{
    m_offsetSnapping = offset;
}

PaintMouseEvent Guides::filteredEvent(const PaintMouseEvent &event)
{
    PaintMouseEvent result(event);
    if (m_guides.isEmpty())
        return result;
    const double zoom = eventZoom(event);
    if (zoom <= 0)
        return result;
    // The snapping offset shrinks as the zoom grows, so the reach on screen stays the same: offset
    // 10 at zoom 2 gives 5.
    const double distance = m_offsetSnapping / zoom;
    const QPointF local = event.localPos();
    // toPoint() below converts to int, which ends near 2.1e9; coordinates beyond 1e9 or not finite
    // skip snapping.
    if (!std::isfinite(local.x()) || !std::isfinite(local.y()) || std::fabs(local.x()) > 1e9
        || std::fabs(local.y()) > 1e9)
        return result;
    QPointF p = local;
    // Each guide gets the point as the one before left it, so a horizontal and a vertical guide
    // can both act on one event. The point goes in rounded to whole pixels: (10.4, 7.6) enters as
    // (10, 8).
    for (GuideItem *guide : qAsConst(m_guides))
        p = QPointF(GuideItem::snappedPointToGuide(guide, p.toPoint(), distance));
    result.setPosF(p);
    return result;
}

QByteArray Guides::serialize()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return bytes;
    {
        QDataStream out(&buffer);
        // deserialize() reads in this same order: count, guide records, offset, visibility,
        // snapping state, colour. A change here has to be made there too. The fixed-width count
        // keeps the format independent of the size type.
        out << qint32(m_guides.size());
        for (GuideItem *guide : qAsConst(m_guides))
            guide->serialize(out);
        out << m_offsetSnapping << m_visible << state() << m_color;
    }
    buffer.close();
    emit serialized(bytes);
    return bytes;
}

void Guides::deserialize(QByteArray arr)
{
    // A private copy: removing the old guides below re-serialises into the store this blob
    // usually comes from.
    const QByteArray copy(arr.constData(), arr.size());
    QBuffer buffer;
    buffer.setData(copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&buffer);
    kh_vector::CheckedStream in(stream);

    qint32 count = 0;
    if (!in.readCount(count, GuideRecordBytes))
        return;
    QList<GuideItem::Record> records;
    for (qint32 i = 0; i < count; ++i) {
        GuideItem::Record record;
        if (!GuideItem::readRecord(in, record))
            return;
        // A record with an unusable line is dropped alone and the others still load, so fewer
        // guides than count may result.
        if (GuideItem::isUsableLine(record.line))
            records.append(record);
    }
    double offset = 0;
    bool visibility = false;
    bool snapping = false;
    QColor color;
    if (!in.read(offset) || !in.read(visibility) || !in.read(snapping)
        || !GuideItem::readColor(in, color))
        return;
    // An infinite or NaN offset would carry over into the snapping distance of later events.
    if (!std::isfinite(offset))
        return;

    // From here on the state changes; the returns above leave the old guides in place.
    clear();
    for (const GuideItem::Record &record : qAsConst(records)) {
        // The position and length are placeholders that applyRecord() replaces.
        auto *item = new GuideItem(QPoint(), 0, Qt::Horizontal);
        item->applyRecord(record);
        addGuide(item);
    }
    m_offsetSnapping = offset;
    m_color = color;
    setState(snapping);
    // Comes after the guides are added, since addGuide() goes by the old visibility: if that was
    // hidden and the blob says visible, the new guides are only listed until show() puts them into
    // the scene here.
    setVisible(visibility);
}

// The first call creates the guide and later ones only move it, so orient counts only the first
// time. The state lasts until endCreating() or the guide's removal.
void Guides::processCreating(QPoint pos, Qt::Orientation orient)
{
    if (m_creating) {
        if (m_creatingItem)
            m_creatingItem->setPos(pos);
        return;
    }
    const QRectF scene = m_target ? m_target->sceneRect() : QRectF();
    const int side = int(orient == Qt::Horizontal ? scene.width() : scene.height());
    m_creatingItem = new GuideItem(pos, side, orient);
    addGuide(m_creatingItem);
    m_creating = true;
}

void Guides::endCreating(QPoint pos)
{
    Q_UNUSED(pos)
    if (!m_creating)
        return;
    // The creation state is cleared before the validity check; a guide dropped where it is not
    // valid is deleted, any other stays in the list.
    GuideItem *item = m_creatingItem;
    m_creatingItem = nullptr;
    m_creating = false;
    if (item && !item->isValid())
        removeGuide(item);
}

void Guides::removeGuidesOffScene()
{
    const QList<GuideItem *> all = m_guides;
    for (GuideItem *guide : all)
        if (!guide->isValid())
            removeGuide(guide);
}

Grid::Grid(VectorPaintTargetPrivate *target)
    : m_gridItem(new GridItem(nullptr))
    , m_units(UnitsOperation::defaultUnits())
{
    // These setters forward to m_gridItem, so the item has to exist by now.
    setCountSubdivisions(DEFAULT_SUBDIVISIONS);
    setDistanceBetweenDivisions(DEFAULT_DISTANCE);
    setSceneTarget(target);
}

Grid::~Grid()
{
    if (m_target) {
        // Disconnected first, so that taking the item out does not serialise a grid that is being
        // destroyed.
        disconnect(m_target, nullptr, this, nullptr);
        m_target->removeGenericItem(m_gridItem);
    }
    delete m_gridItem;
}

void Grid::setSceneTarget(VectorPaintTargetPrivate *target)
{
    if (!target)
        return;
    if (m_target)
        disconnect(m_target, &VectorPaintTargetPrivate::changed, this, &Grid::serialize);
    m_target = target;
    // Connected straight to serialize(): its return value is dropped and the bytes travel by the
    // serialized signal.
    connect(target, &VectorPaintTargetPrivate::changed, this, &Grid::serialize);
}

void Grid::setVisible(bool state)
{
    if (state)
        show();
    else
        hide();
}

void Grid::show()
{
    if (m_target && !m_visible)
        m_target->addGenericItem(m_gridItem);
    m_visible = true;
}

void Grid::hide()
{
    if (m_target && m_visible)
        m_target->removeGenericItem(m_gridItem);
    m_visible = false;
}

void Grid::resize(QSize size)
{
    m_gridItem->resize(size);
}

void Grid::setCountSubdivisions(int count)
{
    m_gridItem->setCountSubdivisions(count);
}

void Grid::setDistanceBetweenDivisions(int distance)
{
    m_gridItem->setDistanceBetween(distance);
}

void Grid::setOffsetSnapping(int offset)
{
    m_offsetSnapping = offset;
}

void Grid::setColor(QColor c)
{
    m_gridItem->setColor(c);
}

void Grid::setUnits(QString units)
{
    m_units = units;
}

PaintMouseEvent Grid::filteredEvent(const PaintMouseEvent &event)
{
    PaintMouseEvent result(event);
    const double zoom = eventZoom(event);
    if (zoom <= 0)
        return result;
    // As for the guides, offset 10 at zoom 0.5 reaches 20. The position is passed on without
    // rounding it first.
    const double distance = m_offsetSnapping / zoom;
    result.setPosF(m_gridItem->snappedPointToGrid(event.localPos(), distance));
    return result;
}

QByteArray Grid::serialize()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (buffer.open(QIODevice::WriteOnly)) {
        QDataStream out(&buffer);
        m_gridItem->serialize(out);
        out << m_offsetSnapping << m_visible << state();
    }
    // Emitted even if the buffer did not open, then with an empty array, whereas
    // Guides::serialize() emits nothing in that case.
    emit serialized(bytes);
    return bytes;
}

void Grid::deserialize(QByteArray arr)
{
    // A deep copy, so the bytes being read do not depend on the storage arr shares.
    const QByteArray copy(arr.constData(), arr.size());
    QBuffer buffer;
    buffer.setData(copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&buffer);
    kh_vector::CheckedStream in(stream);
    GridItem::Record record;
    double offset = 0;
    bool visibility = false;
    bool snapping = false;
    // The conditions run left to right and stop at the first failure, so their order is the order
    // of the fields in serialize().
    if (!GridItem::readRecord(in, record) || !in.read(offset) || !in.read(visibility)
        || !in.read(snapping))
        return;
    if (!std::isfinite(offset))
        return;
    m_gridItem->applyRecord(record);
    m_offsetSnapping = offset;
    setState(snapping);
    // The item joins or leaves the scene so that show() and hide() stay right.
    setVisible(visibility);
}
