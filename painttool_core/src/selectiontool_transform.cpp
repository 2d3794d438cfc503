// The selection tool as transform receiver: the transform tools frame its working rectangle,
// preview their transform of the selection (and, with "Transform Content", of its pixels) in the
// visualisation chain and apply it as undo steps inside their own "Transforming" macro.
#include "selectiontool.h"

#include "paintchain.h"
#include "recthelpers.h"
#include "selectionmask.h"
#include "selectiontoolsettings.h"
#include "selector.h"
#include "selectorvisualization.h"

#include <QPainter>
#include <QPolygonF>
#include <QTransform>

namespace {

// A transparent premultiplied picture (on huge pages when large, see SelectionMask).
QImage transparentPicture(const QSize &size)
{
    QImage image = SelectionMask::premultipliedPicture(size);
    image.fill(qRgba(0, 0, 0, 0));
    return image;
}

// The four corners of rect, without the closing point.
QPolygonF corners(const QRectF &rect)
{
    return QPolygonF() << rect.topLeft() << rect.topRight() << rect.bottomRight()
                       << rect.bottomLeft();
}

} // namespace

bool SelectionTool::canBeTransformed() const
{
    return currentSelection().isValid();
}

void SelectionTool::visualize(const QTransform &transform, PaintChain *chain)
{
    // The chain holds the document at document scale, whatever the zoom: document coordinates
    // are the chain's coordinates.
    const KHSelection before = currentSelection();
    const KHSelection moved = before.transformed(transform);
    m_topVisualization.setSelection(moved);

    if (chain && m_settings && m_settings->transformContent() && before.isValid()) {
        const SelectorVisualization::State state = m_visualization->state();
        m_visualization->setState(SelectorVisualization::NoSelection);

        // A new preview starts from the chain's picture; later frames keep drawing from that
        // picture, since the chain by then shows the frame before.
        const QRect documentRect = chain->documentRect();
        if (!m_lastPreviewArea.isValid() || m_previewSource.isNull()
            || m_previewSource.size() != documentRect.size())
            m_previewSource = chain->topTarget();
        const QImage &source = m_previewSource;

        const QRectF oldBounds = before.boundingRect(false);
        const QRect area = oldBounds.united(moved.boundingRect(false)).toRect();
        QImage canvas = source.copy(area);
        QImage piece = source.copy(oldBounds.toRect());
        {
            // The selection's old place is emptied.
            QPainter painter(&canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillPath(before.fullPath().translated(-QPointF(area.topLeft())), Qt::transparent);
        }
        {
            // Only the selected pixels stay in the piece.
            QPainter painter(&piece);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            const QPointF corner = before.fullPath().boundingRect().topLeft();
            painter.fillPath(before.inverted(false).fullPath().translated(-corner), Qt::transparent);
        }
        const QPointF shift = -QPointF(area.topLeft());
        const QPolygonF targetQuad = transform.map(corners(oldBounds)).translated(shift);
        const QPolygonF sourceQuad = corners(oldBounds).translated(shift);
        QTransform toTarget;
        if (QTransform::quadToQuad(sourceQuad, targetQuad, toTarget)) {
            QPainter painter(&canvas);
            painter.setWorldTransform(toTarget);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(sourceQuad.first(), piece);
        }
        // What the previous frame covered outside this one is repaired from the picture.
        if (m_lastPreviewArea.isValid()) {
            for (const QRect &rect : diff(m_lastPreviewArea, area))
                chain->commit(source.copy(rect), rect);
        }
        m_lastPreviewArea = area.adjusted(-5, -5, 5, 5);
        chain->commit(canvas, area);
        chain->updateChain();
        m_visualization->setState(state);
    }
    m_visualization->updateVisualization();
}

void SelectionTool::save(const QTransform &transform, VectorPaintChain *chain)
{
    (void)chain;
    const KHSelection before = currentSelection();
    const KHSelection moved = before.transformed(transform).intersected(
        QRect(0, 0, m_documentSize.width(), m_documentSize.height()));
    Selector *selector = currentSelector();
    if (selector && m_settings) {
        if (!m_settings->transformContent()) {
            selector->changeSelection(moved, 1);
        } else {
            // Lifting the pixels leaves the system clipboard alone.
            m_clipboardFlag = false;
            if (m_settings->selectionContent().isNull()) {
                // Lifted with the mask the clearing uses, so every selected pixel moves: the
                // clipboard copy's softened ring would be cleared here and drawn nowhere.
                liftSelectedPixels();
            } else {
                clearSelectedRegion();
            }
            const QImage lifted = m_settings->selectionContent();
            const QRect target = moved.boundingRect(false).toAlignedRect();
            QImage content;
            if (!target.isEmpty()) {
                // The transformed pixels of the target rectangle of the document.
                content = transparentPicture(target.size());
                QPainter painter(&content);
                painter.setWorldTransform(
                    transform * QTransform::fromTranslate(-target.x(), -target.y()));
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.drawImage(before.boundingRect(false).toAlignedRect().topLeft(), lifted);
            }
            m_settings->setSelectionContent(content);
            m_settings->setCurrentSelection(moved);
            m_visualization->setContent(content);
            // The flush below may then write the content in place of a copy.
            content = QImage();
            // The change flushes the content into the document at the moved place.
            selector->changeSelection(moved, 1);
            m_visualization->setContent(QImage());
            m_clipboardFlag = true;
            m_settings->setSelectionContent(QImage());
        }
    }
    m_lastPreviewArea = QRect();
    m_previewSource = QImage();
}
