#include "vector/selectionitem.h"

#include "khv_checkedstream.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>
#include <QVector>

#include <cmath>

QPointer<Flicker> SelectionItem::m_pGlobalFliker;
int SelectionItem::m_currentOffset = 0;
int SelectionItem::m_penWidth = 1;

namespace {

// The bound the path reader puts on coordinates; an indentation beyond it is no selection's.
constexpr double MaxIndentation = 1e7;

} // namespace

SelectionItem::SelectionItem(QGraphicsItem *parent)
    : GenericVectorItem(parent)
{
    // A timer is only made under an application object, which owns it; without one (or after it
    // went) the item simply does not animate.
    if (m_pGlobalFliker.isNull() && QCoreApplication::instance()) {
        m_pGlobalFliker = new Flicker(QCoreApplication::instance());
        m_pGlobalFliker->initialize();
    }
    if (!m_pGlobalFliker.isNull())
        m_pGlobalFliker->addItem(this);
}

SelectionItem::~SelectionItem()
{
    if (!m_pGlobalFliker.isNull())
        m_pGlobalFliker->removeItem(this);
}

void SelectionItem::setSelection(const KHSelection &selection)
{
    prepareGeometryChange();
    m_selection = selection;
}

QRectF SelectionItem::boundingRect() const
{
    return m_selection.boundingRect(true);
}

void SelectionItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPainterPath mapped = painter->transform().map(m_selection.fullPath());
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    renderPath(painter, mapped);
    painter->restore();
    if (!m_pGlobalFliker.isNull() && !m_pGlobalFliker->isActive())
        m_pGlobalFliker->start();
}

void SelectionItem::renderPath(QPainter *painter, const QPainterPath &path)
{
    QPen dashPen(QBrush(Qt::black, Qt::SolidPattern), m_penWidth, Qt::SolidLine, Qt::SquareCap,
        Qt::BevelJoin);
    const qreal dash = qreal(m_penWidth * DashLength);
    dashPen.setDashPattern(QVector<qreal> {dash, dash});
    dashPen.setDashOffset(m_currentOffset);

    // The background is the dash pen unbroken. A dash pattern with a zero gap would say the
    // same, but Qt's raster dasher still leaves holes in such a pattern, so the line is solid.
    QPen backgroundPen(dashPen);
    backgroundPen.setDashOffset(0);
    backgroundPen.setStyle(Qt::SolidLine);
    const QColor dashColor = dashPen.color();
    backgroundPen.setColor(
        QColor(qRgb(255 - dashColor.red(), 255 - dashColor.green(), 255 - dashColor.blue())));

    painter->setPen(backgroundPen);
    painter->drawPath(path);
    painter->setPen(dashPen);
    painter->drawPath(path);
}

void SelectionItem::onTimerTick()
{
    const int period = 2 * DashLength * m_penWidth;
    if (period - 1 > m_currentOffset)
        ++m_currentOffset;
    else
        m_currentOffset = 0;
    if (m_selection.isValid())
        update(boundingRect());
}

void SelectionItem::serialize(QDataStream &stream)
{
    stream << m_selection.fullPath() << m_selection.indentation();
}

void SelectionItem::deserialize(QDataStream &stream)
{
    QPainterPath path;
    if (!kh_vector::readPainterPath(stream, path))
        return;
    kh_vector::CheckedStream in(stream);
    double indentation = 0.0;
    if (!in.read(indentation))
        return;
    if (!std::isfinite(indentation) || std::abs(indentation) > MaxIndentation) {
        in.fail();
        return;
    }
    KHSelection selection = m_selection;
    selection.update(path, KHSelection::Replacement);
    selection.setIndentation(indentation);
    setSelection(selection);
}

Flicker::Flicker(QObject *parent)
    : QTimer(parent)
{ }

void Flicker::initialize()
{
    setInterval(SelectionItem::FlickingInterval);
    connect(this, &QTimer::timeout, this, &Flicker::onTimeout);
}

void Flicker::addItem(SelectionItem *item)
{
    m_items.append(item);
}

void Flicker::removeItem(SelectionItem *item)
{
    m_items.removeOne(item);
    if (m_items.isEmpty())
        stop();
}

void Flicker::onTimeout()
{
    if (m_items.isEmpty()) {
        stop();
        return;
    }
    // A tick may repaint, never register or unregister: the list is walked as it stands.
    const QList<SelectionItem *> items = m_items;
    bool anyOutline = false;
    for (SelectionItem *item : items) {
        item->onTimerTick();
        anyOutline = anyOutline || item->selection().isValid();
    }
    // No outline to move: the timer rests until an outline is painted again (which starts it).
    if (!anyOutline)
        stop();
}
