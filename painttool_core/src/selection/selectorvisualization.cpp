/*
 * Feeds the selection into two display chains. On the raster side, pixels from chain(), clear() or
 * updateVisualization() end up in two parallel queues of rectangles and images, which
 * affectedArea() shows and output() empties one entry at a time; clipping goes through a mask
 * built on first use. On the vector side, incoming data is read into a layer that also holds the
 * outline, and the layer is serialised again on request. Queuing alone shows nothing new:
 * setSelection() and clear() leave the chain update to their caller.
 */
#include "selection/selectorvisualization.h"

#include "base/paintchain.h"
#include "selection/selectionmask.h"

#include <QPainter>

SelectorVisualization::SelectorVisualization(QObject *parent)
    : QObject(parent)
{ }

QImage SelectorVisualization::input()
{
    return previousInput();
}

QRect SelectorVisualization::inputRect() const
{
    PaintChain *chain = paintChain();
    PaintTarget *below = chain ? chain->previousTarget(this) : nullptr;
    return below ? below->inputRect() : QRect();
}

QImage SelectorVisualization::previousInput()
{
    PaintChain *chain = paintChain();
    PaintTarget *below = chain ? chain->previousTarget(this) : nullptr;
    return below ? below->input() : QImage();
}

void SelectorVisualization::updateChain()
{
    if (PaintChain *chain = paintChain())
        chain->updateChain();
}

void SelectorVisualization::chain(const QImage &image, const QRect &rect)
{
    if (!rect.isValid() || rect.isEmpty())
        return;
    switch (m_state) {
    case NoSelection:
        queue(rect, image);
        break;
    case SelectorActive:
    case SelectionHeld:
        drawFiltered(image, rect);
        break;
    }
}

QImage SelectorVisualization::output(const QRect &)
{
    if (m_outputs.isEmpty())
        return QImage();
    // Both queues must shrink together, or later images would be paired with the wrong rectangles.
    // With rectangles A, B and images a, b queued, this call answers a and leaves B with b.
    m_affectedRects.removeFirst();
    return m_outputs.takeFirst();
}

QList<QRect> SelectorVisualization::affectedArea()
{
    // A copy, so a caller can walk the list while output() shortens the queue.
    return m_affectedRects;
}

void SelectorVisualization::queue(const QRect &rect, const QImage &image)
{
    m_affectedRects.append(rect);
    m_outputs.append(image);
}

void SelectorVisualization::drawFiltered(const QImage &image, const QRect &rect)
{
    // The image below and the mask both cover the whole scene, so both are cut to rect first. The
    // image passed in must already be cut: its pixel (0, 0) belongs at the top left of rect. All
    // three pieces then share one position, which is why rect is passed three times.
    const QImage below = previousInput().copy(rect);
    const QImage maskPart = mask().copy(rect);
    queue(rect, SelectionMask::merged(below, rect, image, rect, maskPart, rect));
}

void SelectorVisualization::rebuildMask()
{
    m_mask = QImage();
    m_maskStale = true;
    // The size is fixed now and not at the later read, so an empty size stored in between does not
    // reach a mask still waiting to be made.
    m_maskSize = m_sceneSize;
}

QImage SelectorVisualization::mask() const
{
    if (m_maskStale) {
        m_maskStale = false;
        // The rectangle starts at (0, 0), so mask coordinates equal document coordinates and
        // drawFiltered() can cut the mask with a document rectangle.
        m_mask = SelectionMask::createMask(m_selection.fullPath(),
            QRect(QPoint(0, 0), m_maskSize), 0);
    }
    return m_mask;
}

void SelectorVisualization::setSceneSize(const QSize &size)
{
    m_sceneSize = size;
    if (size.isEmpty())
        return;
    // A selection set while the size was unknown got a null mask; it is made now.
    rebuildMask();
    clear();
    updateChain();
}

void SelectorVisualization::setSelection(const KHSelection &selection)
{
    // Must come before the new bounds are stored: it queues the repair for the rectangle the old
    // selection still occupies.
    clear();
    m_selection = selection;
    rebuildMask();
    // Rounded outwards so that partly covered pixels count: bounds from 1.2 to 3.7 become 1 to 4,
    // three pixels wide.
    m_selectionRect = selection.boundingRect(false).toAlignedRect();
}

void SelectorVisualization::updateVisualization()
{
    if (m_content.isNull())
        return;
    const QRect r = m_selectionRect;
    QImage img = previousInput().copy(r);
    if (img.isNull() || img.size().isEmpty())
        return;
    {
        QPainter painter(&img);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The picture is already cut to the selection rectangle, so the content goes to its corner
        // and not to the document position. Content reaching past the rectangle is cropped.
        painter.drawImage(QPoint(0, 0), m_content);
    }
    // Called directly and not through chain(), so the content is clipped to the selection whatever
    // the state is.
    drawFiltered(img, r);
    updateChain();
}

void SelectorVisualization::clear()
{
    m_affectedRects.clear();
    m_outputs.clear();
    // Needed before the copy below: Qt takes a null rectangle there as a request for the whole
    // image.
    if (m_selectionRect.isEmpty())
        return;
    queue(m_selectionRect, previousInput().copy(m_selectionRect));
}

void SelectorVisualization::clearAll()
{
    m_affectedRects.clear();
    m_outputs.clear();
    const QImage below = previousInput();
    queue(below.rect(), below);
    updateChain();
}

SelectorTopVisualization::SelectorTopVisualization()
{
    m_layer.addGenericItem(&m_outlineItem);
}

SelectorTopVisualization::~SelectorTopVisualization()
{
    m_layer.takeGenericItem(&m_outlineItem);
}

PaintTarget *SelectorTopVisualization::previousTarget() const
{
    PaintChain *chain = paintChain();
    return chain ? chain->previousTarget(this) : nullptr;
}

QImage SelectorTopVisualization::input()
{
    PaintTarget *below = previousTarget();
    return below ? below->input() : QImage();
}

QRect SelectorTopVisualization::inputRect() const
{
    PaintTarget *below = previousTarget();
    return below ? below->inputRect() : QRect();
}

void SelectorTopVisualization::chain(const QImage &image, const QRect &rect)
{
    if (PaintTarget *below = previousTarget())
        below->chain(image, rect);
}

QImage SelectorTopVisualization::output(const QRect &rect)
{
    PaintTarget *below = previousTarget();
    return below ? below->output(rect) : QImage();
}

QList<QRect> SelectorTopVisualization::affectedArea()
{
    PaintTarget *below = previousTarget();
    return below ? below->affectedArea() : QList<QRect>();
}

QByteArray SelectorTopVisualization::vectorInput()
{
    return m_layer.serealize();
}

void SelectorTopVisualization::vectorChain(const QByteArray &data, const QRect &rect)
{
    // The layer deletes the items it holds when it reads data; the outline is not its to delete.
    m_layer.takeGenericItem(&m_outlineItem);
    m_layer.deserealize(data);
    m_layer.addGenericItem(&m_outlineItem);
    m_affectedRects.append(rect);
    m_affectedRects.append(m_outlineItem.boundingRect().toAlignedRect());
}

QList<QRect> SelectorTopVisualization::vectorAffectedArea()
{
    return m_affectedRects;
}

QByteArray SelectorTopVisualization::vectorOutput()
{
    // The list is emptied here, so vectorAffectedArea() has to be read before this call;
    // vectorInput() gives the same data and leaves the list alone.
    m_affectedRects.clear();
    return m_layer.serealize();
}

void SelectorTopVisualization::setSceneRect(const QRect &rect)
{
    m_layer.setSceneRect(QRectF(rect));
}

void SelectorTopVisualization::setSelection(const KHSelection &selection)
{
    const QRect next = selection.boundingRect(true).toAlignedRect();
    // Read before the item takes the new selection, or the old outline would stay on screen. For
    // 20 by 20 bounds moving from (10, 10) to (40, 10), the affected area is 52 by 22 at (9, 9),
    // the gap between them included.
    const QRect previous = m_outlineItem.selection().boundingRect(true).toAlignedRect();
    m_affectedRects.append(next.united(previous).adjusted(-1, -1, 1, 1));
    m_outlineItem.setSelection(selection);
}
