// The selection tool's clipboard and file operations: copy, cut and clear, paste into a floating
// selection, applying floating content, paste into a new layer, and saving and loading the
// outline as an Illustrator path file.
#include "selection/selectiontool.h"

#include "selection/aifile.h"
#include "document/layermgr.h"
#include "ltui_userprompts.h"
#include "base/paintchain.h"
#include "selection/selectionmask.h"
#include "selection/selectionmimedata.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorvisualization.h"
#include "document/undostack.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

// Asks the split for the content alone, so the layer is only read. The picture has the size of the
// selection's aligned bounding rectangle, not of the layer; whoever places it again must use that
// rectangle's top left corner.
QImage SelectionTool::selectedPixels()
{
    const KHSelection selection = currentSelection();
    if (!selection.isValid())
        return QImage();
    QImage content;
    {
        const QImage input = previousInput();
        splitSelected(input, input.rect(), selection, &content, nullptr);
    }
    return SelectionMask::hasVisiblePixel(content) ? content : QImage();
}

bool SelectionTool::liftSelectedPixels()
{
    const KHSelection selection = currentSelection();
    if (!selection.isValid())
        return false;
    // One mask serves both: every lifted pixel is cleared.
    QImage content;
    QImage rest;
    QRect rect;
    {
        // Released before the write: a layer picture still shared would be copied whole.
        const QImage input = previousInput();
        rect = splitSelected(input, input.rect(), selection, &content, &rest);
    }
    // Checked before anything is stored or written, so a false answer leaves both the settings and
    // the layer as they were.
    if (!SelectionMask::hasVisiblePixel(content))
        return false;
    if (m_settings)
        m_settings->setSelectionContent(content);
    content = QImage();
    writeCleared(rest, rect);
    return true;
}

// On false neither the clipboard nor the settings' content has changed; cutting and copying to a
// new layer rely on this to stop there.
bool SelectionTool::copySelection()
{
    if (!m_settings)
        return false;
    const KHSelection selection = currentSelection();
    // The pixels a cut clears, so that pasting them back in place restores the picture.
    const QImage content = selectedPixels();
    if (content.isNull())
        return false;
    // save turns this flag off while it transforms content. The settings receive the content
    // whatever the flag says.
    if (m_clipboardFlag) {
        auto *data = new SelectionMimeData;
        data->setImageData(QVariant(content));
        data->setPathData(selection.fullPath());
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }
    // The visualisation is not given this content, so it does not count as floating and
    // flushBuffer drops it without writing.
    m_settings->setSelectionContent(content);
    return true;
}

void SelectionTool::cutSelection()
{
    const UndoStack::StepName step(tr("Cut"));
    // Clearing waits for a successful copy: a selection over fully transparent pixels leaves the
    // document untouched.
    if (copySelection())
        clearSelectedRegion();
}

void SelectionTool::clearSelectedRegion()
{
    // The slot is off during the write, so the undo index moving does not reset the preview. An
    // early return in onClearRegionRequest still comes back here, so the slot is connected again
    // in every case.
    disconnect(UndoStack::instance(), &UndoStack::indexChanged, this, &SelectionTool::onUndoEvent);
    onClearRegionRequest();
    connect(UndoStack::instance(), &UndoStack::indexChanged, this, &SelectionTool::onUndoEvent);
}

void SelectionTool::writeCleared(const QImage &image, const QRect &rect)
{
    disconnect(UndoStack::instance(), &UndoStack::indexChanged, this, &SelectionTool::onUndoEvent);
    writeThrough(image, rect);
    connect(UndoStack::instance(), &UndoStack::indexChanged, this, &SelectionTool::onUndoEvent);
}

// Unlike liftSelectedPixels, this keeps no content and does not ask whether a selected pixel is
// visible: any valid selection is written.
void SelectionTool::onClearRegionRequest()
{
    const KHSelection selection = currentSelection();
    if (!selection.isValid())
        return;
    const UndoStack::StepName step(tr("Clear"));
    QImage rest;
    QRect rect;
    {
        const QImage input = previousInput();
        rect = splitSelected(input, input.rect(), selection, nullptr, &rest);
    }
    writeThrough(rest, rect);
}

// The rectangle grows outwards to whole pixels: bounds from (10.2, 5.7) to (20.4, 9.1) give x 10,
// y 5, width 11, height 5. Content and rest both belong at that place.
QRect SelectionTool::splitSelected(const QImage &input, const QRect &inputRect,
    const KHSelection &selection, QImage *content, QImage *rest)
{
    // Whole pixels, as painting is clipped: each pixel lies wholly inside or outside, so the
    // lifted pixels drawn back over the rest give the picture again.
    const QRect rect = selection.boundingRect(false).toAlignedRect();
    SelectionMask::split(input, inputRect, SelectionMask::createMask(selection.fullPath(), rect, 0),
        rect, content, rest);
    return rect;
}

void SelectionTool::flushBuffer()
{
    // Read before the visualisation is emptied, since it decides below whether the content is
    // written or merely dropped.
    const bool hadContent = m_visualization->hasContent();
    if (hadContent) {
        m_visualization->setContent(QImage());
        m_visualization->clear();
        m_visualization->updateVisualization();
    }
    if (!m_settings)
        return;
    // Taken out of the settings first: held nowhere else, the content becomes the written
    // picture in place.
    QImage part = m_settings->selectionContent();
    m_settings->setSelectionContent(QImage());
    // Pasted pixels are applied as the paste's step; moved or transformed content has the name
    // of the command that applies it.
    const bool pasted = m_pastedContent;
    // Reset even when nothing gets written, or a later flush of moved content would be named as a
    // paste.
    m_pastedContent = false;
    if (hadContent && !part.isNull()) {
        const UndoStack::StepName step(pasted ? tr("Paste") : QString());
        // The content carries no position of its own; it lands at the current selection's
        // rectangle. The selection must therefore already be the one the content was made for,
        // which is why save sets both before its flush.
        const QRect rect = currentSelection().boundingRect(false).toAlignedRect();
        if (!rect.isEmpty()) {
            {
                const QImage input = previousInput();
                SelectionMask::composeOver(part, rect, input, input.rect());
            }
            if (!part.isNull())
                writeThrough(part, rect);
        }
    }
}

void SelectionTool::pasteSelection()
{
    paste(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void SelectionTool::paste(const QMimeData *data)
{
    if (!data)
        return;
    QImage image;
    QPainterPath path;
    retrieveClipboardData(data, image, path);
    if (image.isNull() || path.isEmpty())
        return;
    // Everything that can fail is checked before the first change, so a refused paste leaves the
    // selection and its content alone.
    const KHSelection selection(path, m_indentation);
    if (!selection.isValid())
        return;
    Selector *selector = currentSelector();
    if (!selector || !m_settings)
        return;
    selector->setSelection(selection, 1);
    selector->activateInStack();
    clearVisualization();
    m_settings->setCurrentSelection(selection);
    m_settings->setSelectionContent(image);
    m_pastedContent = true;
    // With the content in both the settings and the visualisation, contentFloats holds. The layer
    // itself is not written until flushBuffer runs.
    m_visualization->setContent(image);
    m_visualization->updateVisualization();
}

bool SelectionTool::isMimeDataSupported(const QMimeData *data) const
{
    return data && (data->hasImage() || data->hasFormat(SelectionMimeData::FormatString));
}

void SelectionTool::retrieveClipboardData(
    const QMimeData *data, QImage &image, QPainterPath &path) const
{
    if (!data || !data->hasImage())
        return;
    image = qvariant_cast<QImage>(data->imageData());
    // An image beyond the bounds of the picture reader is not taken.
    if (image.width() > MaxPasteSide || image.height() > MaxPasteSide
        || qint64(image.width()) * image.height() > MaxPastePixels) {
        // The limits are inclusive: 16384 by 16384 is exactly 2^28 pixels and passes, a side of
        // 16385 does not. The path is left as passed in.
        image = QImage();
        return;
    }
    const QRect document(QPoint(0, 0), m_documentSize);
    QPainterPath stored;
    const bool hasOutline = data->hasFormat(SelectionMimeData::FormatString)
        && SelectionMimeData::decodePath(data->data(SelectionMimeData::FormatString), stored);
    if (hasOutline) {
        path = stored;
        const QRect bounds = path.boundingRect().toAlignedRect();
        // An outline inside the document keeps its place; otherwise it is centred. In a 100 by 80
        // document, an outline over x 90 to 120, y 10 to 30 has its centre at (105, 20) and the
        // document's is (49, 39), so it shifts by (-56, 19) to x 34 to 64, y 29 to 49.
        if (!document.contains(bounds.topLeft()) || !document.contains(bounds.bottomRight())) {
            const QPointF shift = QPointF(document.center()) - path.boundingRect().center();
            path.translate(shift);
        }
    } else {
        // No outline, or one that could not be read: the image's rectangle, centred.
        QRect rect(QPoint(0, 0), image.size());
        rect.moveCenter(QPoint(m_documentSize.width() / 2, m_documentSize.height() / 2));
        path = QPainterPath();
        path.addRect(QRectF(rect));
    }
    // This overrides either placement above: an outline too large in one direction goes to the
    // origin in both. A 300 by 50 image in a 100 by 80 document is first centred at (-99, 16),
    // then moved to (0, 0).
    const QRectF bounds = path.boundingRect();
    if (bounds.width() > m_documentSize.width() || bounds.height() > m_documentSize.height())
        path.translate(-bounds.topLeft());
}

void SelectionTool::pasteToNewLayer()
{
    if (!m_layerManager)
        return;
    m_layerManager->addLayer();
    pasteSelection();
}

void SelectionTool::copyPasteToNewLayer()
{
    // The copy comes before the new layer, so a failed copy adds none.
    if (!m_layerManager || !copySelection())
        return;
    m_layerManager->addLayer();
    pasteSelection();
    // Writes the pasted pixels at once, whereas pasteToNewLayer leaves them floating.
    flushBuffer();
}

void SelectionTool::saveSelection(QString filePath)
{
    const KHSelection selection = currentSelection();
    if (!selection.isValid()) {
        OVUserPrompts::message(QApplication::activeWindow(), QMessageBox::Critical,
            tr("Saving Selection"), tr("There is no selection to save"), QMessageBox::Ok);
        return;
    }
    AIFile file;
    // Only the outline is saved, along with the document's rectangle; the selected pixels are not.
    if (!file.savePath(filePath, QRectF(QPointF(0, 0), QSizeF(m_documentSize)),
            selection.fullPath())) {
        OVUserPrompts::message(QApplication::activeWindow(), QMessageBox::Critical,
            tr("Saving Selection"),
            tr("The selection could not be saved to \"%1\".").arg(filePath), QMessageBox::Ok);
    }
}

void SelectionTool::loadSelection(QString filePath)
{
    QPainterPath path;
    AIFile file;
    // The outcome is judged by the path alone: one that makes no valid selection leaves the
    // current selection in place, without a message.
    file.loadPath(filePath, path);
    const KHSelection selection(path, m_indentation);
    Selector *selector = currentSelector();
    if (selection.isValid() && selector)
        selector->changeSelection(selection, 1);
}
