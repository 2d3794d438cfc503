// The selection tool as transform receiver: the transform tools frame its working rectangle,
// preview their transform of the selection (and, with "Transform Content", of its pixels) in the
// visualisation chain and apply it as undo steps inside their own "Transforming" macro.
#include "selection/selectiontool.h"

#include "base/paintchain.h"
#include "base/recthelpers.h"
#include "selection/selectionmask.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorvisualization.h"

#include <QPainter>
#include <QTransform>

namespace {

// A transparent premultiplied picture (on huge pages when large, see SelectionMask).
QImage transparentPicture(const QSize &size)
{
    QImage image = SelectionMask::premultipliedPicture(size);
    image.fill(qRgba(0, 0, 0, 0));
    return image;
}

// The lifted pixels (their place liftRect) under transform, drawn smoothly into the target
// rectangle of the document; transparent where nothing lands. The release and its preview place
// the piece through this one drawing, so that they agree pixel for pixel.
QImage placedPiece(
    const QImage &lifted, const QRect &liftRect, const QTransform &transform, const QRect &target)
{
    QImage content = transparentPicture(target.size());
    {
        QPainter painter(&content);
        painter.setWorldTransform(transform * QTransform::fromTranslate(-target.x(), -target.y()));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(liftRect.topLeft(), lifted);
    }
    return content;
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
        const bool fresh = !m_lastPreviewArea.isValid() || m_previewSource.isNull()
            || m_previewSource.size() != documentRect.size();
        if (fresh)
            m_previewSource = chain->topTarget();
        // The piece is cut once per drag; the frames after only place it anew.
        if (fresh || m_previewCutPath != before.fullPath()
            || m_previewCutContent != m_settings->selectionContent().cacheKey())
            cutPreviewPiece(before, documentRect);
        const QImage &source = m_previewSource;

        // The frame shows what the release writes: the rest of the piece's rectangle, and the
        // piece placed as save places it, drawn over that.
        const KHSelection placed = moved.intersected(documentArea());
        const QRect target = placed.boundingRect(false).toAlignedRect();
        const QRect area = m_previewPieceRect.united(target).intersected(documentRect);
        QImage canvas = source.copy(area);
        if (!m_previewRest.isNull()) {
            QPainter painter(&canvas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(m_previewPieceRect.topLeft() - area.topLeft(), m_previewRest);
        }
        if (!target.isEmpty() && !area.isEmpty()) {
            // Drawn over the canvas as the flush composes it over the layer.
            const QImage content = placedPiece(m_previewPiece, m_previewPieceRect, transform, target);
            QPainter painter(&canvas);
            painter.drawImage(target.topLeft() - area.topLeft(), content);
        }
        // What the previous frame covered outside this one is repaired from the picture.
        if (m_lastPreviewArea.isValid()) {
            for (const QRect &rect : diff(m_lastPreviewArea, area))
                chain->commit(source.copy(rect), rect);
        }
        m_lastPreviewArea = area.adjusted(-5, -5, 5, 5);
        if (!area.isEmpty())
            chain->commit(canvas, area);
        chain->updateChain();
        m_visualization->setState(state);
    } else {
        // Floating content stays at its place while only the outline moves; in the frame above
        // it is the piece, drawn at the moved place only.
        m_visualization->updateVisualization();
    }
}

void SelectionTool::cutPreviewPiece(const KHSelection &selection, const QRect &sourceRect)
{
    // As save lifts: through the one whole-pixel mask, or the floating content placed over the
    // cleared place; nothing cleared when no selected pixel is visible.
    const QImage floating = contentFloats() ? m_settings->selectionContent() : QImage();
    m_previewCutPath = selection.fullPath();
    m_previewCutContent = floating.cacheKey();
    m_previewPiece = QImage();
    m_previewRest = QImage();
    m_previewPieceRect = splitSelected(m_previewSource, sourceRect, selection,
        floating.isNull() ? &m_previewPiece : nullptr, &m_previewRest);
    if (!floating.isNull()) {
        m_previewPiece = floating;
    } else if (!SelectionMask::hasVisiblePixel(m_previewPiece)) {
        m_previewPiece = QImage();
        m_previewRest = QImage();
    }
}

void SelectionTool::forgetPreviewPictures()
{
    m_previewSource = QImage();
    m_previewPiece = QImage();
    m_previewRest = QImage();
    m_previewCutPath = QPainterPath();
    m_previewCutContent = 0;
}

bool SelectionTool::contentFloats() const
{
    return m_settings && m_visualization && m_visualization->hasContent()
        && !m_settings->selectionContent().isNull();
}

QRect SelectionTool::documentArea() const
{
    return QRect(QPoint(0, 0), m_documentSize);
}

void SelectionTool::save(const QTransform &transform, VectorPaintChain *chain)
{
    (void)chain;
    // The preview's pictures go first: a layer picture still shared with them would be copied
    // whole by the first write below.
    forgetPreviewPictures();
    const KHSelection before = currentSelection();
    const KHSelection moved = before.transformed(transform).intersected(documentArea());
    Selector *selector = currentSelector();
    if (selector && m_settings) {
        if (!m_settings->transformContent()) {
            selector->changeSelection(moved, 1);
        } else {
            // Lifting the pixels leaves the system clipboard alone.
            m_clipboardFlag = false;
            if (!contentFloats()) {
                // Lifted with the mask the clearing uses, so every selected pixel moves: the
                // clipboard copy's softened ring would be cleared here and drawn nowhere. What a
                // copy left is not what moves: the pixels may have changed since, or belong to
                // another layer.
                m_settings->setSelectionContent(QImage());
                liftSelectedPixels();
            } else {
                clearSelectedRegion();
            }
            const QImage lifted = m_settings->selectionContent();
            const QRect target = moved.boundingRect(false).toAlignedRect();
            QImage content;
            if (!target.isEmpty())
                content = placedPiece(
                    lifted, before.boundingRect(false).toAlignedRect(), transform, target);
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
}
