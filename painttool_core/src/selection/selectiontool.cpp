/*
 * Keeps one current selection for the document and clips painting to it. The settings object holds
 * that selection; the selectors report edits by signal, and the slots here store them and pass
 * them on to the two visualisations. The state of m_visualization doubles as the clipping switch:
 * chain() passes pixels on untouched in NoSelection and otherwise merges them with the old ones
 * through the outline. A new outline therefore has to reach the settings first, since the state is
 * then derived from what currentSelection() reads back. The settings may be destroyed before the
 * tool, which leaves the selection empty.
 */
#include "selection/selectiontool.h"

#include "base/paintchain.h"
#include "selection/selectionmask.h"
#include "selection/selectiontoolsettings.h"
#include "selection/selector.h"
#include "selection/selectorkinds.h"
#include "selection/selectorvisualization.h"
#include "base/toolhandler.h"
#include "base/transformcursorbuilder.h"
#include "document/undostack.h"

#include <QAction>
#include <QEvent>
#include <QTransform>
#include <QUndoStack>

const QString SelectionTool::UUID = QStringLiteral("{8a5bac00-a838-4d52-811d-11e4e3282a07}");

// The settings object is made without a parent, so the destructor has to delete it.
SelectionTool::SelectionTool(QObject *parent)
    : Tool(parent)
    , m_settings(new SelectionToolSettings(nullptr))
    , m_visualization(new SelectorVisualization(this))
    , m_cursorBuilder(new TransformCursorBuilder(this))
{
    // Needs m_settings to exist already: addSelector() seeds each selector from
    // currentSelection(), which reads the settings.
    addSelector(new RectSelector(this, m_settings));
    addSelector(new EllipticSelector(this, m_settings));
    addSelector(new FreeSelector(this, m_settings));

    // The freehand selector is both the starting choice and the one currentSelector() falls back
    // to.
    m_currentSelectorId = FreeSelector::UUID;
    // Set before the next line, which builds the first empty selection with it.
    m_indentation = 1.0;
    m_settings->setCurrentSelection(KHSelection(QPainterPath(), m_indentation));
    m_clipboardFlag = true;
    m_visualization->setState(SelectorVisualization::NoSelection);

    connect(m_settings, &QObject::destroyed, this, &SelectionTool::onSettingsWidgetDestroyed);
    connect(m_settings, &SelectionToolSettings::loadAction, this, &SelectionTool::loadSelection);
    connect(m_settings, &SelectionToolSettings::saveAction, this, &SelectionTool::saveSelection);
    connect(
        m_settings, &SelectionToolSettings::createLayer, this, &SelectionTool::copyPasteToNewLayer);
    connect(m_settings, &SelectionToolSettings::deserialized, this,
        &SelectionTool::onSelectionDeserialized);
    connect(m_settings, &SelectionToolSettings::positionChanged, this,
        &SelectionTool::onPositionChanged);
    connect(UndoStack::instance(), &UndoStack::indexChanged, this, &SelectionTool::onUndoEvent);

    m_cropAction = new QAction(tr("Crop to Selection"), this);
    m_cropAction->setStatusTip(tr("Crops image to selected area"));
    connect(m_cropAction, &QAction::triggered, this, &SelectionTool::cropToSelection);
    m_toolActions.append(qMakePair(64u, m_cropAction));
}

SelectionTool::~SelectionTool()
{
    // The pointer is null here if the settings were destroyed earlier, as
    // onSettingsWidgetDestroyed() resets it; that prevents a second delete. Disconnecting first
    // keeps signals sent during the deletion, destroyed among them, away from this half torn down
    // tool.
    if (m_settings) {
        disconnect(m_settings, nullptr, this, nullptr);
        delete m_settings;
    }
}

QString SelectionTool::toolName() const
{
    return tr("Selection");
}

QPixmap SelectionTool::toolIcon() const
{
    return QPixmap();
}

// Returns null: the settings are handed over as an option in setup() instead.
QWidget *SelectionTool::toolSettings()
{
    return nullptr;
}

QString SelectionTool::uuid() const
{
    return UUID;
}

QString SelectionTool::description() const
{
    return tr("Selection Tool");
}

void SelectionTool::setup(ToolHandler *handler)
{
    const QString id = uuid();
    handler->registerTool(id, this, true);
    handler->registerOption(m_settings);
    handler->notAutoDeactivate(id);
    handler->registerEventLink(id, this);
    handler->registerPaintTarget(id, this, true);
    handler->registerVisualisationTarget(id, m_visualization, true);
    // The address of a member is registered, so it is valid only as long as this tool lives.
    handler->registerTopVisualisationTarget(&m_topVisualization);
    handler->registerPathReceiver(id, this);
    // Three kinds of paste lead here: the tool's own outline type, a pattern for the image types,
    // and Qt's own name for image data. checkMime() gives the answer on the actual data.
    handler->registerPasteReceiver(id, QStringLiteral("application/khorvane-selection"), this);
    handler->registerPasteReceiver(id, QStringLiteral("image/.*"), this);
    handler->registerPasteReceiver(id, QStringLiteral("application/x-qt-image"), this);
    handler->registerCanvasModifier(id, this);
    handler->registerCanvasModificationListener(id, this);
    handler->registerViewportListener(this);
    // QMap iterates in ascending order of uuid. The transform receiver, layer, on-top and cursor
    // roles follow each selector.
    for (auto it = m_selectors.constBegin(); it != m_selectors.constEnd(); ++it) {
        it.value()->setup(handler);
        handler->registerTransformReceiver(it.key(), this, 1);
        handler->registerLayerGenerator(it.key(), this);
        handler->wantVisualizeOnTop(it.key(), this);
        handler->registerCursor(it.key(), m_cursorBuilder);
    }
}

ActionList SelectionTool::toolActions()
{
    return m_toolActions;
}

void SelectionTool::setTopVisualisationCanvas(VectorPaintChain *chain)
{
    m_topVisualisationCanvas = chain;
}

void SelectionTool::setLayerManager(LayerMgr *manager)
{
    m_layerManager = manager;
}

void SelectionTool::setMutableCanvas(MutableCanvas *canvas)
{
    m_mutableCanvas = canvas;
}

// Turns percent into a factor: 250 becomes 2.5. The division by 100.0 keeps the fraction that
// integer division would drop.
void SelectionTool::scaleChanged(int percent)
{
    m_viewScale = percent / 100.0;
}

void SelectionTool::sizeChanged(const QSize &size)
{
    (void)size;
}

bool SelectionTool::checkMime(const QMimeData *data) const
{
    return isMimeDataSupported(data);
}

void SelectionTool::onSettingsWidgetDestroyed(QObject *object)
{
    (void)object;
    m_settings = nullptr;
}

// The index does not matter: whichever way the stack moved, the document's pixels may have
// changed, so preview pictures cut from them can no longer be used.
void SelectionTool::onUndoEvent(int index)
{
    (void)index;
    forgetPreviewPictures();
    clearVisualization();
}

void SelectionTool::clearVisualization()
{
    m_visualization->clear();
}

void SelectionTool::addSelector(Selector *selector)
{
    if (!selector)
        return;
    // Done before the connects, so a signal sent by this call cannot reach the tool's slots yet.
    selector->setSelection(currentSelection(), 1);
    connect(selector, &Selector::ready, this, &SelectionTool::onSelectorActivated);
    connect(selector, &Tool::deactivated, this, &SelectionTool::onSelectorDeactivated);
    connect(selector, &Selector::selectionChanged, this, &SelectionTool::onSelectionChanged);
    connect(selector, &Selector::applyRequest, this, &SelectionTool::flushBuffer);
    connect(selector, &Selector::cancelRequest, this, &SelectionTool::onSelectionCanceled);
    connect(selector, &Selector::copyRequest, this, &SelectionTool::copySelection);
    connect(selector, &Selector::pasteRequest, this, &SelectionTool::pasteSelection);
    connect(selector, &Selector::pasteToNewLayerRequest, this, &SelectionTool::pasteToNewLayer);
    connect(selector, &Selector::cutRequest, this, &SelectionTool::cutSelection);
    connect(selector, &Selector::selectAllRequest, this, &SelectionTool::selectAll);
    connect(selector, &Selector::invertRequest, this, &SelectionTool::invertSelection);
    connect(selector, &Selector::reselectRequest, this, &SelectionTool::reselectSelection);
    connect(selector, &Selector::clearRegionRequest, this, &SelectionTool::onClearRegionRequest);
    connect(selector, &Selector::modeChanged, this, &SelectionTool::onModeChanged);
    // The uuid is the key, so it must differ between selectors: inserting an equal one replaces
    // the earlier entry.
    m_selectors.insert(selector->uuid(), selector);
}

// An id without a registered selector is replaced by the freehand one, and the correction is kept
// in m_currentSelectorId. The result is null only if the freehand selector is not registered
// either, which is why callers check it.
Selector *SelectionTool::currentSelector()
{
    if (!m_selectors.contains(m_currentSelectorId))
        m_currentSelectorId = FreeSelector::UUID;
    return m_selectors.value(m_currentSelectorId, nullptr);
}

KHSelection SelectionTool::currentSelection() const
{
    return m_settings ? m_settings->currentSelection() : KHSelection();
}

QImage SelectionTool::previousInput()
{
    return PaintTarget::input();
}

PaintTarget *SelectionTool::targetBelow()
{
    PaintChain *chain = paintChain();
    return chain ? chain->previousTarget(this) : nullptr;
}

// This and the two readers below ask the target underneath directly, so reading is not limited by
// the selection; only chain() clips. Without a target underneath the size is 0 by 0 and the images
// are null.
QSize SelectionTool::inputSize()
{
    PaintTarget *below = targetBelow();
    return below ? below->inputSize() : QSize(0, 0);
}

QImage SelectionTool::inputPart(const QRect &rect)
{
    PaintTarget *below = targetBelow();
    return below ? below->inputPart(rect) : QImage();
}

QImage SelectionTool::inputView()
{
    PaintTarget *below = targetBelow();
    return below ? below->inputView() : QImage();
}

bool SelectionTool::isRegisteredSelector(const QString &uuid) const
{
    return m_selectors.contains(uuid);
}

QRect SelectionTool::workingRect() const
{
    return currentSelection().boundingRect(false).toAlignedRect();
}

// Clipping.

void SelectionTool::chain(const QImage &image, const QRect &rect)
{
    // The state decides, not whether the outline is empty. writeThrough() relies on this to switch
    // clipping off for one write.
    if (m_visualization->state() == SelectorVisualization::NoSelection) {
        PaintTarget::chain(image, rect);
        return;
    }
    const KHSelection inside = currentSelection().intersected(rect);
    // Nothing of rect is selected, so the write is dropped and the targets below are not called.
    if (inside.isEmpty())
        return;
    // The old pixels are cut to rect because merged() draws both parts at the result's origin. The
    // whole rectangle is then sent on, with the unselected pixels carrying their old values.
    const QImage old = previousInput().copy(rect);
    PaintTarget::chain(
        SelectionMask::merged(old, rect, image, rect, inside.fullPath(), rect), rect);
}

// Writes without clipping by putting the visualisation into NoSelection for the duration. The
// former state returns only after updateChain(), so a chain() call on this tool during the update
// is unclipped as well. An early return in between would leave clipping off.
void SelectionTool::writeThrough(const QImage &image, const QRect &rect)
{
    const SelectorVisualization::State state = m_visualization->state();
    m_visualization->setState(SelectorVisualization::NoSelection);
    chain(image, rect);
    if (PaintChain *owner = paintChain())
        owner->updateChain();
    m_visualization->setState(state);
}

// Selection changes.

void SelectionTool::sendSelectionEvent()
{
    // The event carries only its type, so listeners have to fetch the selection themselves. Both
    // callers send it after updating the settings.
    QEvent event{QEvent::Type(SelectionChangedEvent)};
    AbstractMouseEventLink::generatedEvent(event);
}

void SelectionTool::onSelectionChanged(KHSelection selection, int flags)
{
    // The flush comes before this slot stores the new outline or changes the visualisation's
    // state.
    if (flags == 1)
        flushBuffer();
    const QRectF bounds = selection.boundingRect(false);
    // Bounds of less than 4 square pixels count as no selection, such as the trace of a click: 1.5
    // by 2 gives 3 and is dropped, 2 by 2 gives 4 and is kept.
    if (bounds.width() * bounds.height() < 4.0)
        selection = KHSelection(QPainterPath(), m_indentation);
    if (m_settings)
        m_settings->setCurrentSelection(selection);
    m_visualization->setSelection(selection);
    m_visualization->updateVisualization();
    m_topVisualization.setSelection(selection);
    if (m_topVisualisationCanvas)
        m_topVisualisationCanvas->updateChain();
    sendSelectionEvent();
    // Derived from the settings, not from the argument, and so only after they were stored. With
    // the settings gone this yields NoSelection and painting is unclipped.
    m_visualization->setState(currentSelection().isEmpty() ? SelectorVisualization::NoSelection
                                                           : SelectorVisualization::SelectionHeld);
}

void SelectionTool::onSelectionCanceled()
{
    if (m_settings) {
        const KHSelection current = m_settings->currentSelection();
        // Only a valid selection is remembered for reselectSelection(); cancelling without one
        // leaves the outline stored earlier in place.
        if (current.isValid())
            m_settings->setStoredSelection(current);
        m_settings->setCurrentSelection(KHSelection(QPainterPath(), m_indentation));
    }
    m_visualization->setSelection(KHSelection());
    m_visualization->setState(SelectorVisualization::NoSelection);
    m_visualization->updateVisualization();
    m_visualization->clearAll();
    m_topVisualization.setSelection(KHSelection(QPainterPath(), m_indentation));
    if (m_topVisualisationCanvas)
        m_topVisualisationCanvas->updateChain();
    sendSelectionEvent();
}

void SelectionTool::onSelectorActivated(QString uuid)
{
    // Must precede the next call, which hands the selection to currentSelector().
    m_currentSelectorId = uuid;
    onSelectionDeserialized();
    // Set after onSelectionDeserialized(), which would overwrite it with SelectionHeld or
    // NoSelection. In this state chain() takes its clipping branch whatever the outline.
    m_visualization->setState(SelectorVisualization::SelectorActive);
    if (m_settings) {
        m_settings->setOptimizationOptionEnabled(uuid == FreeSelector::UUID);
        m_settings->setSquareOptionEnabled(uuid == RectSelector::UUID);
        m_settings->setCircleOptionEnabled(uuid == EllipticSelector::UUID);
    }
}

void SelectionTool::onSelectorDeactivated(QString uuid)
{
    (void)uuid;
    // Flushes while the state is still that of the active selector; the state for the idle tool is
    // worked out afterwards.
    flushBuffer();
    m_visualization->setState(currentSelection().isValid() ? SelectorVisualization::SelectionHeld
                                                           : SelectorVisualization::NoSelection);
}

void SelectionTool::onSelectionDeserialized()
{
    m_visualization->setState(currentSelection().isEmpty() ? SelectorVisualization::NoSelection
                                                           : SelectorVisualization::SelectionHeld);
    m_visualization->clear();
    if (Selector *selector = currentSelector())
        selector->setSelection(currentSelection(), 0);
    // While passes are held only a flag is set, so several requests during one hold end in a
    // single clearAll() at the release.
    if (m_passHolds > 0) {
        m_passPending = true;
        return;
    }
    m_visualization->clearAll();
}

void SelectionTool::holdSelectionPasses()
{
    ++m_passHolds;
}

void SelectionTool::releaseSelectionPasses()
{
    // Runs the delayed pass only when the last hold ends. With two holds the first release goes
    // from 2 to 1 and returns, the second reaches 0 and goes on. A release without a hold stops at
    // the first test, so the count never drops below 0.
    if (m_passHolds <= 0 || --m_passHolds > 0 || !m_passPending)
        return;
    m_passPending = false;
    m_visualization->clearAll();
}

void SelectionTool::onModeChanged(KHSelection::Mode mode)
{
    if (!m_cursorBuilder)
        return;
    switch (mode) {
    case KHSelection::Replacement:
        m_cursorBuilder->setCursorById(TransformCursorBuilder::Selection);
        break;
    case KHSelection::Union:
        m_cursorBuilder->setCursorById(TransformCursorBuilder::SelectionAdd);
        break;
    case KHSelection::Subtraction:
        m_cursorBuilder->setCursorById(TransformCursorBuilder::SelectionRemove);
        break;
    case KHSelection::Intersection:
        m_cursorBuilder->setCursorById(TransformCursorBuilder::SelectionIntersect);
        break;
    default:
        m_cursorBuilder->reset();
        break;
    }
}

// Moves the outline so that the rounded top-left corner of its bounds lands on (x, y). The shift
// is whole pixels and fractions survive: a left edge at 10.4 rounds to 10, and x = 15 moves it by
// 5 to 15.4.
void SelectionTool::onPositionChanged(int x, int y)
{
    Selector *selector = currentSelector();
    if (!selector || !m_settings)
        return;
    QPainterPath path = currentSelection().fullPath();
    const QPoint corner = path.boundingRect().topLeft().toPoint();
    // A position that already holds changes nothing, which also ends the round if the settings
    // report their position again after the update below.
    if (corner == QPoint(x, y))
        return;
    path.translate(x - corner.x(), y - corner.y());
    m_settings->setCurrentSelection(KHSelection(path, m_indentation));
    selector->setSelection(currentSelection(), 1);
}

void SelectionTool::selectAll()
{
    Selector *selector = currentSelector();
    if (!selector || !m_settings)
        return;
    QPainterPath path;
    path.addRect(QRectF(0, 0, m_documentSize.width(), m_documentSize.height()));
    m_visualization->clearAll();
    m_settings->setCurrentSelection(KHSelection(path, m_indentation));
    selector->changeSelection(currentSelection(), 1);
}

void SelectionTool::invertSelection()
{
    Selector *selector = currentSelector();
    if (!selector || !m_settings)
        return;
    const QRect document = previousInput().rect();
    // Takes the selection away from the document's rectangle, so parts of the outline beyond the
    // document do not appear in the result.
    const KHSelection inverted = currentSelection().subtractFrom(QRectF(document));
    m_visualization->clearAll();
    m_settings->setCurrentSelection(inverted);
    selector->changeSelection(inverted, 1);
}

void SelectionTool::reselectSelection()
{
    Selector *selector = currentSelector();
    if (!selector || !m_settings)
        return;
    const KHSelection stored = m_settings->storedSelection();
    if (!stored.isValid())
        return;
    m_visualization->clearAll();
    m_settings->setCurrentSelection(stored);
    // The stored outline is used up by this, so a second reselect does nothing until another
    // selection is cancelled. The local copy keeps it for the call below.
    m_settings->setStoredSelection(KHSelection(QPainterPath(), m_indentation));
    selector->changeSelection(stored, 1);
}

void SelectionTool::removeSelection()
{
    if (Selector *selector = currentSelector())
        selector->cancelSelection();
}

void SelectionTool::receviePath(const QPainterPath &path, PaintChain *chain)
{
    (void)chain;
    Selector *selector = currentSelector();
    if (!selector)
        return;
    QPainterPath closed = path;
    // Closes only the last subpath; earlier ones stay as they were received.
    closed.closeSubpath();
    selector->changeSelection(KHSelection(closed, m_indentation), 1);
}

void SelectionTool::resize(QSize size)
{
    // Another document, or the same one loaded anew: a preview's pictures were cut from the old
    // pixels, whatever the size.
    forgetPreviewPictures();
    // Kept for selectAll(), which builds its rectangle from this size.
    m_documentSize = size;
    m_visualization->setSceneSize(size);
    m_topVisualization.setSceneRect(QRect(QPoint(0, 0), size));
    if (m_topVisualisationCanvas)
        m_topVisualisationCanvas->updateChain();
    // Passes the whole picture down the visualisation chain once, to every canvas: a pass of its
    // own before it composed and drew the whole document once more for nothing.
    onSelectionDeserialized();
}

void SelectionTool::onCanvasModified(MutableCanvas *canvas)
{
    (void)canvas;
    Selector *selector = currentSelector();
    // The outline was made for the canvas before the change, so it is dropped; an empty one needs
    // no call.
    if (selector && !currentSelection().isEmpty())
        selector->changeSelection(KHSelection(), 1);
}

// Crops to the part of the selection that lies on the canvas. The activation at the start is
// paired with deactivate() at the end, so the checks in between are nested and do not return
// early.
void SelectionTool::cropToSelection()
{
    activateInStack();
    if (m_mutableCanvas) {
        const QRectF selection = QRectF(workingRect());
        const QRectF canvas = QRectF(m_mutableCanvas->workingRect());
        const QRect overlap = canvas.intersected(selection).toRect();
        // Skips three cases: the selection covers the whole canvas, there is no selection, or the
        // two do not meet. With a 100 by 100 canvas, a selection from (80, 80) to (120, 120)
        // leaves a 20 by 20 overlap at (80, 80).
        if (!selection.contains(canvas) && !selection.isNull() && !overlap.isNull()) {
            // The transform is the identity: the canvas gets a new rectangle but the picture is
            // not scaled.
            m_mutableCanvas->modifyCanvas(overlap, QTransform::fromScale(1.0, 1.0));
            if (Selector *selector = currentSelector()) {
                QPainterPath path;
                // workingRect() is read again because the canvas has changed. Selecting it after
                // modifyCanvas() also means that a clearing by onCanvasModified() during that call
                // does not undo it.
                path.addRect(QRectF(m_mutableCanvas->workingRect()));
                selector->setSelection(KHSelection(path, 0.0), 1);
            }
        }
    }
    deactivate();
}
