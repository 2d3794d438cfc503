#include "document/layermgr.h"

#include "document/document.h"
#include "document/drawingimagestream.h"
#include "document/drawingpayload.h"
#include "document/layeradapter.h"
#include "document/layergroup.h"
#include "document/layerspanel.h"
#include "document/materialhandler.h"
#include "base/paintchain.h"
#include "base/recthelpers.h"
#include "base/text.h"
#include "base/toolhandler.h"
#include "document/undostack.h"
#include "vector/vectorlayer.h"

#include "ltui_styleconfig.h"
#include "ltu_processors.h"

#include <QAction>
#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainterPath>
#include <QSaveFile>
#include <QUndoStack>
#include <QVariant>
#include <QVector>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <atomic>
#include <cstdlib>
#include <vector>

// Any C library header defines __GLIBC__ when the library is glibc.
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The transform to hand QImage::transformed for a picture whose pixel (0, 0) stands at corner.
// An affine transform bends a picture the same wherever it stands (transformed drops the
// translation), so it is used as it is; a projective one depends on the place, so the picture is
// first moved there.
QTransform placedTransform(const QTransform &transform, const QPoint &corner)
{
    if (transform.isAffine())
        return transform;
    return QTransform::fromTranslate(corner.x(), corner.y()) * transform;
}

const int LayerLeavesSelection = QEvent::User + 100;
const int LayerJoinsSelection = QEvent::User + 101;
const int VectorReread = QEvent::User + 102;
const int UndoStep = QEvent::User + 103;
const int RedoStep = QEvent::User + 104;
const int ViewportShown = QEvent::User + 106;
const int LockChanged = QEvent::User + 107;
const int LayerVisibilityChanged = QEvent::User + 108;

} // namespace

LayerMgr::LayerMgr(QObject *parent)
    : Tool(parent)
    , m_materialHandler(new MaterialHandler(this))
    , m_tabBar(new TabLMWidget(nullptr))
    , m_realSizeVisualization(&m_visualization)
{
    m_layersPanel = new LayerMgrSettings(m_materialHandler, nullptr);
    // Set up when read: a run of changes (the steps of one macro, say) builds it once.
    m_visualization.setRefresher([this] { refreshVisualisation(); });
    m_layerActions = new LayerManagerViewContainer(this);
    UndoStack::setLayerManager(this);
    LayerAdapter::setLayerManager(this);
    connect(UndoStack::instance(), &UndoStack::redoSignal, this, &LayerMgr::redoActionSlot);
    connect(UndoStack::instance(), &UndoStack::undoSignal, this, &LayerMgr::undoActionSlot);
    m_sizeIndicator = new ImageSizeIndicator(nullptr);
    connect(this, &LayerMgr::sizeChanged, m_sizeIndicator.data(), &ImageSizeIndicator::showSize);
    keepWidget(m_layersPanel.data());
    keepWidget(m_tabBar.data());
    keepWidget(m_sizeIndicator.data());
}

LayerMgr::~LayerMgr()
{
    m_visualization.setRefresher({});
    m_visualisationPending = nullptr;
    disconnect(UndoStack::instance(), nullptr, this, nullptr);
    // Documents first, while the panel that shows them is still there.
    const QList<int> ids = m_documents.keys();
    for (int id : ids) {
        KHDocument *document = m_documents.take(id);
        if (m_layersPanel)
            m_layersPanel->removeDocument(document);
        disconnect(document, nullptr, this, nullptr);
        delete document;
    }
    m_currentDocument = nullptr;
    if (UndoSettings::layerManager() == this)
        UndoStack::setLayerManager(nullptr);
    if (LayerAdapter::layerManager() == this)
        LayerAdapter::setLayerManager(nullptr);
    delete m_sizeIndicator.data();
    // Panel and tab bar have no parent until the editor places them; those placed go with
    // their new parent.
    if (m_layersPanel && !m_layersPanel->parent())
        delete m_layersPanel.data();
    if (m_tabBar && !m_tabBar->parent())
        delete m_tabBar.data();
}

QString LayerMgr::toolName() const
{
    return tr("Layer Manager");
}

QPixmap LayerMgr::toolIcon() const
{
    return LTStyleConfig::instance()->value<QPixmap>(QStringLiteral("layer_mgr_icon"));
}

QList<QPair<unsigned int, QWidget *>> LayerMgr::toolWidgets(int places)
{
    (void)places;
    return {qMakePair(1u, static_cast<QWidget *>(m_layersPanel.data())),
        qMakePair(32u, static_cast<QWidget *>(m_tabBar.data())),
        qMakePair(256u, static_cast<QWidget *>(m_sizeIndicator.data()))};
}

void LayerMgr::setup(ToolHandler *handler)
{
    handler->registerTool(UUID, this, true);
    handler->notAutoDeactivate(UUID);
    handler->registerVectorTarget(UUID, this);
    handler->noActivation(UUID);
    handler->registerVisualisationTarget(UUID, &m_visualization, true);
    handler->registerTransformReceiver(UUID, this, 0);
    handler->registerTextSource(this);
    handler->registerEventLink(UUID, this);
    handler->registerVisibleSizeTarget(UUID, &m_realSizeVisualization);
    handler->registerViewportListener(&m_realSizeVisualization);
}

ActionList LayerMgr::toolActions()
{
    ActionList actions = m_layersPanel ? m_layersPanel->actionList() : ActionList();
    if (!m_toolAction) {
        m_toolAction = new QAction(this);
        m_toolAction->setText(tr("Layers"));
        m_toolAction->setToolTip(tr("Layers"));
        m_toolAction->setStatusTip(tr("Layers"));
        m_toolAction->setCheckable(true);
        m_toolAction->setChecked(true);
        m_toolAction->setIcon(QIcon(toolIcon()));
    }
    actions.append(qMakePair(4096u, m_toolAction));
    return actions;
}

// Documents.

KHDocument *LayerMgr::getExistingDocument(int id)
{
    if (m_currentDocument && m_currentDocument->id() == id)
        return m_currentDocument;
    KHDocument *found = m_documents.value(id, nullptr);
    if (!found) {
        found = new KHDocument(id, QSize(1, 1), m_materialHandler, QImage(), nullptr);
        if (id != 0) {
            found->setName(QStringLiteral("Untitled") + QString::number(id + 1));
            emit documentNameChanged(id, found->name());
        }
        m_documents.insert(id, found);
        if (m_layersPanel)
            m_layersPanel->addDocument(found);
        connect(found, &KHDocument::layerMaterialChanged, this, &LayerMgr::materialChanged);
        connect(found, &KHDocument::sizeChanged, this, &LayerMgr::sizeChanged);
        connect(found, &KHDocument::layerChecked, this, &LayerMgr::onLayerChecked);
        connect(found, &KHDocument::dpiChanged, this, &LayerMgr::dpiChanged);
        connect(found, &KHDocument::needDeleted, this, &LayerMgr::documentRemovRequest);
        connect(found, &KHDocument::changed, this, &LayerMgr::documentChanged);
        connect(found, &KHDocument::lockChanged, this, &LayerMgr::onLayerLockChanged);
        connect(found, &KHDocument::layerVisibilityChanged, this,
            &LayerMgr::onAnyLayerVisibilityChanged);
        connect(found, &KHDocument::layerCompositionModeChanged, this,
            &LayerMgr::onLayerCompositionModeChanged);
        connect(found, &KHDocument::imageChanged, this, &LayerMgr::imageChanged);
        found->setBackground(m_tabBar ? m_tabBar->background() : 0);
    }
    if (found->rect().isValid())
        m_updateRect = found->rect();
    emit documentActivated(id);
    emit dpiChanged(found->dpi());
    return found;
}

void LayerMgr::editImage(int id)
{
    if (id == -1) {
        m_currentDocument = nullptr;
        return;
    }
    if (!m_currentDocument || m_currentDocument->id() == id)
        return;
    m_currentDocument = getExistingDocument(id);
    // The pictures set up for the document left belong to it; the new one's are set up when read.
    m_visualization.reset();
    if (m_layersPanel)
        m_layersPanel->showDocument(m_currentDocument);
    m_updateRect = m_currentDocument->rect();
    emit sizeChanged(m_currentDocument->size());
    updateChain();
    paintVisualization();
    setDpi(m_currentDocument->dpi());
}

void LayerMgr::deleteDocument(int id)
{
    KHDocument *found = m_documents.value(id, nullptr);
    if (!found)
        return;
    if (m_layersPanel)
        m_layersPanel->removeDocument(found);
    found->setImportMode(true);
    // Its removal signals must not reach the editor as layer events.
    disconnect(found, nullptr, this, nullptr);
    m_documents.remove(id);
    if (found == m_currentDocument) {
        // Its canvas-sized pictures go with it; the next document's are set up when read.
        if (m_visualisationPending == found)
            m_visualisationPending = nullptr;
        m_visualization.reset();
        m_currentDocument = nullptr;
        if (!m_documents.isEmpty()) {
            // editImage switches only away from a current document: come from this one.
            m_currentDocument = found;
            editImage(m_documents.firstKey());
            if (m_currentDocument == found)
                m_currentDocument = nullptr;
        } else {
            emit sizeChanged(QSize());
        }
    }
    delete found;
    emit documentRemoved(id);
    releaseFreedMemory();
}

void LayerMgr::releaseFreedMemory()
{
#if defined(__GLIBC__)
    // The program's heap policy keeps freed memory for reuse; a closed document's layers, undo
    // tiles and caches are many small and large blocks that would stay resident: give the free
    // pages back to the system.
    malloc_trim(0);
#endif
}

int LayerMgr::nextDocumentId() const
{
    if (!m_currentDocument || !m_documents.contains(m_currentDocument->id()))
        return -1;
    auto it = m_documents.find(m_currentDocument->id());
    ++it;
    return it == m_documents.end() ? m_documents.firstKey() : it.key();
}

void LayerMgr::slotSetImageList(int id, const LayerList &lst)
{
    KHDocument *found = getExistingDocument(id);
    m_currentDocument = found;
    slotSetImageList(id, lst, found->mask());
}

void LayerMgr::slotSetImageList(int id, const LayerList &lst, const QImage &mask)
{
    KHDocument *found = getExistingDocument(id);
    m_currentDocument = found;
    if (!lst.layers.isEmpty()) {
        found->clear();
        const bool blocked = found->blockSignals(true);
        found->setSize(lst.layers.first().image.size());
        found->blockSignals(blocked);
        for (int i = 0; i < lst.layers.size(); ++i) {
            const LayerTemplate &layer = lst.layers.at(i);
            found->insertLayer(i, layer.name.isEmpty() ? QStringLiteral("New Layer") : layer.name,
                1.0, true, layer.image, layer.materialUuid);
        }
        found->setMask(mask);
        found->updateWithMaskAndMaterial(found->rect());
        found->updateWithoutMaskAndMaterial(found->rect());
    }
    if (m_layersPanel)
        m_layersPanel->showDocument(found);
    found->setChanged(false);
    emit documentAdded(id, found->name());
    setupVisualisationNow(found);
    emit sizeChanged(found->size());
    emit imageListChanged();
    disconnect(
        found, &KHDocument::layerVisibilityChanged, this, &LayerMgr::onLayerVisibilityChanged);
    connect(found, &KHDocument::layerVisibilityChanged, this, &LayerMgr::onLayerVisibilityChanged);
    emit imageChanged(id);
    m_updateRect = found->rect();
    updateChain();
}

int LayerMgr::generateDocumentId()
{
    return m_documentIdCounter++;
}

void LayerMgr::updateDocumentIdSequence(int id)
{
    if (id >= m_documentIdCounter)
        m_documentIdCounter = id + 1;
}

int LayerMgr::currentImageList() const
{
    return m_currentDocument ? m_currentDocument->id() : -1;
}

QString LayerMgr::documentName(int id) const
{
    KHDocument *found = document(id);
    return found ? found->name() : QString();
}

QSize LayerMgr::documentSize(int id) const
{
    KHDocument *found = document(id);
    return found ? found->size() : QSize();
}

void LayerMgr::setDocumentSize(int id, const QSize &size)
{
    if (KHDocument *found = document(id))
        found->setSize(size);
}

void LayerMgr::setDocumentDpi(int id, int dpi)
{
    if (KHDocument *found = document(id))
        found->setDpi(dpi);
}

bool LayerMgr::isDocumentChanged(int id) const
{
    KHDocument *found = document(id);
    return found && found->isChanged();
}

void LayerMgr::setDocumentChanged(int id, bool changed)
{
    if (KHDocument *found = document(id))
        found->setChanged(changed);
}

int LayerMgr::layersCount(int id) const
{
    KHDocument *found = document(id);
    return found ? found->layersCount() : 0;
}

void LayerMgr::setSelectedLayerChecked(int id, bool checked)
{
    if (KHDocument *found = document(id))
        found->selectedLayer().setChecked(checked);
}

void LayerMgr::setLayerChecked(int id, int index, bool checked)
{
    if (KHDocument *found = document(id))
        found->layer(index).setChecked(checked);
}

QList<QImage> LayerMgr::images(int id) const
{
    KHDocument *found = document(id);
    return found ? found->images() : QList<QImage>();
}

QImage LayerMgr::merged(int id) const
{
    KHDocument *found = document(id);
    return found ? found->merge(found->rect(), false) : QImage();
}

QImage LayerMgr::merged(int id, const QRect &rect) const
{
    KHDocument *found = document(id);
    return found ? found->merge(rect, false) : QImage();
}

QList<MaterialMask> LayerMgr::materialMasks() const
{
    return m_currentDocument ? m_currentDocument->materialMasks() : QList<MaterialMask>();
}

void LayerMgr::addMaterialTemplate(const QString &uuid, const QString &name, const QImage &preview)
{
    m_materialHandler->addMaterial(uuid, name, preview);
}

void LayerMgr::removeMaterialTemplate(const QString &uuid)
{
    m_materialHandler->removeMaterial(uuid);
}

QList<Material> LayerMgr::materials() const
{
    return m_materialHandler->materials();
}

void LayerMgr::addLayer()
{
    if (m_currentDocument) {
        UndoStack::instance()->addLayer(
            m_currentDocument->id(), m_currentDocument->layersCount(), QImage(), QString());
    }
}

void LayerMgr::cloneLayer(int from, int to)
{
    if (m_currentDocument)
        m_currentDocument->cloneLayer(from, to);
}

void LayerMgr::resize(const QSize &size, int id)
{
    if (KHDocument *found = id == -1 ? m_currentDocument : document(id))
        found->setSize(size);
}

void LayerMgr::setImportMode(bool on)
{
    if (!m_currentDocument)
        return;
    m_currentDocument->setImportMode(on);
    if (!on) {
        paintVisualization();
        m_currentDocument->updateMerge(m_currentDocument->rect());
        m_updateRect = m_currentDocument->rect();
        updateChain();
    }
}

// Text source.

Text LayerMgr::text() const
{
    return m_currentDocument ? m_currentDocument->selectedLayer().text() : Text();
}

void LayerMgr::setText(const Text &value)
{
    if (m_currentDocument) {
        UndoStack::instance()->setText(
            m_currentDocument->id(), m_currentDocument->selectedLayer().index(), value);
    }
}

bool LayerMgr::isTextLayer() const
{
    return m_currentDocument && m_currentDocument->selectedLayer().isTextLayer();
}

bool LayerMgr::hasRasterData() const
{
    return m_currentDocument && m_currentDocument->selectedLayer().hasRasterData();
}

bool LayerMgr::isVisible() const
{
    return m_currentDocument && m_currentDocument->selectedLayer().isVisible();
}

bool LayerMgr::isLocked() const
{
    return m_currentDocument && m_currentDocument->selectedLayer().isLocked();
}

int LayerMgr::dpi() const
{
    return m_currentDocument ? m_currentDocument->dpi() : KHDocument::DEFAULT_DPI;
}

void LayerMgr::setDpi(int dpi)
{
    if (m_currentDocument)
        m_currentDocument->setDpi(dpi);
}

// Transforms and canvas changes.

QRect LayerMgr::workingRect() const
{
    if (!m_currentDocument)
        return QRect();
    const LayerAdapter selected = m_currentDocument->selectedLayer();
    return selected.isValid() ? selected.realRect() : QRect();
}

QRect LayerMgr::documentRect() const
{
    return m_currentDocument ? m_currentDocument->rect() : QRect();
}

void LayerMgr::rasterizeSelected()
{
    const LayerAdapter selected = m_currentDocument->selectedLayer();
    if (!selected.isValid() || !(selected.isTextLayer() || selected.isGroup()))
        return;
    // Transformed as plain pixels from now on, in one undoable step.
    QUndoStack *stack = UndoStack::instance()->stack();
    stack->beginMacro(tr("Rasterize"));
    UndoStack::instance()->rasterizeLayer(m_currentDocument->id(), selected.index());
    stack->endMacro();
}

void LayerMgr::visualize(const QTransform &transform, PaintChain *chain)
{
    if (!m_currentDocument || !chain)
        return;
    const int id = m_currentDocument->id();
    LayerAdapter selected = m_currentDocument->selectedLayer();
    if (!selected.isValid())
        return;
    rasterizeSelected();
    selected = m_currentDocument->selectedLayer();
    if (!selected.isValid())
        return;
    const QRect documentRect = m_currentDocument->rect();
    const QRect chainRect = chain->documentRect();
    if (documentRect.isEmpty())
        return;
    const QTransform scale = QTransform::fromScale(double(chainRect.width()) / documentRect.width(),
        double(chainRect.height()) / documentRect.height());
    const QPair<int, int> key = qMakePair(id, selected.index());
    if (key != m_previewKey || scale != m_previewScale) {
        m_previewKey = key;
        m_previewScale = scale;
        const QImage content = selected.realData();
        m_previewImage
            = content.isNull() ? QImage() : content.transformed(scale, Qt::FastTransformation);
        m_previewRect = scale.mapRect(selected.realRect());
        m_previewClearanceRect = m_previewRect;
    }
    const QTransform unscale = scale.inverted();
    // Undo the scale, apply the transform, redo the scale.
    const QTransform preview = unscale * transform * scale;
    QPainterPath path;
    path.addRect(QRectF(m_previewRect));
    const QRect bounds = scale.map(transform.map(unscale.map(path))).boundingRect().toRect();
    const QImage shown = m_previewImage.isNull()
        ? QImage()
        : m_previewImage.transformed(
            placedTransform(preview, m_previewRect.topLeft()), Qt::FastTransformation);
    if (m_previewClearanceRect.isValid()) {
        for (const QRect &r : diff(m_previewClearanceRect, bounds)) {
            QImage blank(r.size(), QImage::Format_ARGB32_Premultiplied);
            blank.fill(0);
            chain->commit(blank, r);
        }
    }
    if (!shown.isNull())
        chain->commit(shown, bounds);
    chain->updateChain();
    m_previewClearanceRect = bounds.adjusted(-5, -5, 5, 5);
}

void LayerMgr::save(const QTransform &transform, VectorPaintChain *chain)
{
    if (!chain || !m_currentDocument)
        return;
    // A text layer or a group would refuse the drawing below after losing its pixels.
    rasterizeSelected();
    LayerAdapter selected = m_currentDocument->selectedLayer();
    const QRect working = workingRect();
    if (selected.isValid() && working.isValid()) {
        // The document refuses drawing on a hidden or locked layer (and says so): then the
        // layer keeps its pixels.
        const bool refused = !selected.isVisible() || selected.isLocked();
        QPainterPath path;
        path.addRect(QRectF(working));
        const QRect target = transform.map(path).boundingRect().toRect();
        const QImage content = selected.realData();
        const QImage transformed = content.isNull()
            ? QImage()
            : content.transformed(
                placedTransform(transform, working.topLeft()), Qt::SmoothTransformation);
        QImage blank(working.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(0);
        m_currentDocument->update(blank, working);
        chain->updateChain();
        paintVisualization();
        if (!refused) {
            selected.clear();
            m_currentDocument->update(transformed, target);
            chain->updateChain();
        }
    }
    m_previewClearanceRect = QRect();
    m_previewKey = qMakePair(-1, -1);
}

bool LayerMgr::canBeTransformed() const
{
    return true;
}

void LayerMgr::modifyCanvas(const QRect &rect, const QTransform &transform)
{
    if (m_currentDocument) {
        KHDocument *document = m_currentDocument;
        const int id = document->id();
        UndoStack *undo = UndoStack::instance();
        QUndoStack *stack = undo->stack();
        stack->beginMacro(tr("Modify canvas"));

        // Ungroup from the top entry down: an ungrouping moves only the entries above it, so
        // every group is reached where it stands, and the records already taken (of groups
        // above) move up by the layers the group adds. Prepending keeps the records in
        // increasing position.
        QList<QList<int>> groups;
        for (int p = document->layersCount() - 1; p >= 0; --p) {
            const LayerAdapter entry = document->layer(p);
            if (!entry.isGroup())
                continue;
            const int k = entry.groupItemsCount();
            for (QList<int> &record : groups) {
                for (int &position : record)
                    position += k - 1;
            }
            QList<int> record;
            for (int i = 0; i < k; ++i)
                record << p + i;
            groups.prepend(record);
            undo->ungroupLayer(id, p);
        }

        // A text layer takes no pixels while it is one: its text becomes plain pixels first, or
        // the clearing below would lose it.
        for (int i = 0; i < document->layersCount(); ++i) {
            if (document->layer(i).isTextLayer())
                undo->rasterizeLayer(id, i);
        }

        // The new canvas shows rect through the transform; content lands relative to the
        // transformed rect's corner, so that a scaled or rotated area starts at the origin.
        const QRect canvas = transform.mapRect(rect);
        QList<QImage> images;
        QList<QRect> targets;
        for (int i = 0; i < document->layersCount(); ++i) {
            const LayerAdapter entry = document->layer(i);
            const QRect r = rect & entry.realRect();
            const QImage part = r.isEmpty() ? QImage() : entry.dataForRect(r);
            images << (part.isNull() ? QImage()
                                     : part.transformed(transform, Qt::SmoothTransformation));
            targets << transform.mapRect(r).translated(-canvas.topLeft());
        }
        if (!images.isEmpty())
            undo->resize(document->rect(), canvas, id);
        for (int i = 0; i < images.size(); ++i) {
            undo->clearLayer(id, i);
            if (!images.at(i).isNull() && !targets.at(i).isEmpty())
                undo->drawLayer(LayerAdapter(i, id), images.at(i), targets.at(i));
        }
        for (int g = groups.size() - 1; g >= 0; --g)
            undo->groupLayers(id, groups.at(g));
        stack->endMacro();
        if (m_layersPanel)
            m_layersPanel->update();
    }
    updateChain();
}

// Painting.

void LayerMgr::beginPainting()
{
    if (m_currentDocument)
        m_currentDocument->lockLayer();
}

void LayerMgr::endPainting()
{
    if (m_currentDocument)
        m_currentDocument->unlockLayer();
}

void LayerMgr::setWorkWithText(bool on)
{
    if (!m_currentDocument)
        return;
    const LayerAdapter selected = m_currentDocument->selectedLayer();
    if (selected.isValid())
        m_visualization.setIsTextLayer(selected.isTextLayer());
    m_visualization.setWorkWithText(on);
}

void LayerMgr::updateChain()
{
    if (PaintChain *chain = paintChain())
        chain->updateChain();
}

void LayerMgr::paintVisualization()
{
    m_realSizeVisualization.clean();
    if (!m_currentDocument)
        return;
    const LayerAdapter selected = m_currentDocument->selectedLayer();
    if (selected.isValid())
        m_visualization.setIsTextLayer(selected.isTextLayer());
    // As the set-up itself, nothing in import mode or without a size; otherwise it waits for a
    // reader.
    if (m_currentDocument->importMode() || m_currentDocument->size().isEmpty())
        return;
    m_visualisationPending = m_currentDocument;
}

void LayerMgr::refreshVisualisation()
{
    KHDocument *document = m_visualisationPending;
    m_visualisationPending = nullptr;
    if (document)
        document->refreshVisualisation(&m_visualization);
}

void LayerMgr::setupVisualisationNow(KHDocument *document)
{
    // A set-up asked for before is overtaken.
    m_visualisationPending = nullptr;
    document->setupVisualisation(&m_visualization);
}

// Paint chain top target.

QImage LayerMgr::input()
{
    return m_currentDocument ? m_currentDocument->input() : QImage();
}

QRect LayerMgr::inputRect() const
{
    return m_currentDocument ? m_currentDocument->rect() : QRect();
}

QSize LayerMgr::inputSize()
{
    return m_currentDocument ? m_currentDocument->inputSize() : QSize(0, 0);
}

QImage LayerMgr::inputPart(const QRect &rect)
{
    return m_currentDocument ? m_currentDocument->inputPart(rect) : QImage();
}

QImage LayerMgr::inputView()
{
    return m_currentDocument ? m_currentDocument->inputView() : QImage();
}

void LayerMgr::chain(const QImage &image, const QRect &rect)
{
    m_previewKey = qMakePair(-1, -1);
    if (!m_currentDocument)
        return;
    m_currentDocument->update(image, rect);
    emit imageChanged(m_currentDocument->id());
}

QImage LayerMgr::output(const QRect &rect)
{
    if (!m_currentDocument)
        return QImage();
    m_currentDocument->cleanRects();
    m_updateRect = QRect();
    // Handed down the chain at once: read in place rather than copied.
    return m_currentDocument->mergedPart(rect);
}

QList<QRect> LayerMgr::affectedArea()
{
    QList<QRect> rects;
    if (m_updateRect.isValid())
        rects << m_updateRect;
    if (m_currentDocument)
        rects << m_currentDocument->currentRects();
    return rects;
}

QByteArray LayerMgr::vectorInput()
{
    return m_currentDocument ? m_currentDocument->vectorInput() : QByteArray();
}

QByteArray LayerMgr::vectorOutput()
{
    return vectorInput();
}

QList<QRect> LayerMgr::vectorAffectedArea()
{
    return m_currentDocument ? m_currentDocument->vectorRects() : QList<QRect>();
}

void LayerMgr::vectorChain(const QByteArray &data, const QRect &rect)
{
    if (!m_currentDocument)
        return;
    m_currentDocument->updateVector(data, QRectF(rect));
    emit imageChanged(m_currentDocument->id());
    if (!m_currentDocument->selectedLayer().isVisibleVector())
        sendEvent(VectorReread);
}

// Events.

void LayerMgr::sendEvent(int type)
{
    QEvent event {QEvent::Type(type)};
    generatedEvent(event);
}

void LayerMgr::generatedEvent(QEvent &event)
{
    if (event.type() == ViewportShown && m_currentDocument) {
        m_updateRect = m_currentDocument->rect();
        if (PaintChain *chain = paintChain())
            chain->updateFromTarget(this);
        emit imageChanged(m_currentDocument->id());
    }
    AbstractMouseEventLink::generatedEvent(event);
}

void LayerMgr::onLayerChecked(bool b)
{
    sendEvent(b ? LayerJoinsSelection : LayerLeavesSelection);
    sendEvent(VectorReread);
    paintVisualization();
    showDocumentOverPreview();
    updateChain();
}

void LayerMgr::onLayerVisibilityChanged(bool bVisible)
{
    (void)bVisible;
    if (m_currentDocument && m_currentDocument->selectedLayer().hasVector())
        sendEvent(VectorReread);
    paintVisualization();
    if (m_currentDocument)
        emit imageChanged(m_currentDocument->id());
}

void LayerMgr::onLayerLockChanged(bool bLock)
{
    (void)bLock;
    paintVisualization();
    showDocumentOverPreview();
    sendEvent(LockChanged);
}

void LayerMgr::onAnyLayerVisibilityChanged()
{
    showDocumentOverPreview();
    sendEvent(LayerVisibilityChanged);
}

void LayerMgr::showDocumentOverPreview()
{
    // A document being built shows nothing yet.
    if (!m_currentDocument || m_currentDocument->importMode())
        return;
    const LayerAdapter selected = m_currentDocument->selectedLayer();
    if (!selected.isValid() || (selected.isVisible() && !selected.isLocked()))
        return;
    const QRect shown = m_visualization.takeShownArea() & m_currentDocument->rect();
    if (shown.isEmpty())
        return;
    m_updateRect |= shown;
    updateChain();
}

void LayerMgr::onLayerCompositionModeChanged()
{
    paintVisualization();
    updateChain();
}

void LayerMgr::materialChanged(int layerId)
{
    (void)layerId;
    paintVisualization();
    updateChain();
}

void LayerMgr::documentChanged()
{
    if (auto *changedDocument = qobject_cast<KHDocument *>(sender()))
        emit documentNameChanged(changedDocument->id(), changedDocument->name());
}

void LayerMgr::undoActionSlot()
{
    sendEvent(UndoStep);
    paintVisualization();
    updateChain();
}

void LayerMgr::redoActionSlot()
{
    sendEvent(RedoStep);
    paintVisualization();
    updateChain();
}

// Files: the drawing file and the "layers" element of a scene file. Both readers hold what they
// read to the bounds of DrawingBounds, decode the layers' pictures on the thread pool, and then
// build the document on this thread in the order the input gave.

namespace {

bool isNoDataRect(const QRect &r)
{
    return r.topLeft() == r.bottomRight();
}

// One entry as written: everything but the payload texts is taken on the GUI thread.
struct WrittenLayer
{
    QString name;
    bool visible = true;
    double opacity = 1.0;
    int type = 0;
    bool isText = false;
    Text text;
    QRect rect;
    QImage image;
    QByteArray vector;
    QByteArray payload;
};

// The entry's content: a single layer's own pixels (also when hidden), a group's visible members
// as shown. For the scene form a text layer gives the pixels under its text as they were before
// the text, which the reader draws again over them.
void takeContent(LayerGroup *entry, bool withoutText, QRect &rect, QImage &image)
{
    rect = QRect();
    image = QImage();
    if (entry->isGroup()) {
        const QImage data = entry->realGroupImage(true);
        if (!data.isNull()) {
            rect = entry->realGroupRect();
            image = data;
        }
        return;
    }
    const NormalLayer *layer = entry->toLayer();
    const QRect real = layer->realLayerRect();
    QImage data = layer->realLayerData();
    if (real.isNull() || isNoDataRect(real) || data.isNull())
        return;
    if (withoutText && layer->isTextLayer() && !layer->textRect().isNull()
        && !layer->textBackground().isNull()) {
        data = data.copy();
        QPainter painter(&data);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(layer->textRect().topLeft() - real.topLeft(), layer->textBackground());
    }
    rect = real;
    image = data;
}

// Everything of each entry but the payload texts.
QList<WrittenLayer> takeEntries(const KHDocument *document, bool sceneForm)
{
    QList<WrittenLayer> written;
    for (int i = 0; i < document->layersCount(); ++i) {
        LayerGroup *entry = document->layerGroup(i);
        WrittenLayer layer;
        layer.name = entry->name();
        layer.visible = entry->isVisible();
        layer.opacity = entry->opacity();
        layer.type = entry->type();
        layer.isText = entry->isTextLayer();
        layer.text = entry->text();
        takeContent(entry, sceneForm, layer.rect, layer.image);
        if (VectorLayer *vector = entry->vectorLayer())
            layer.vector = vector->serealize();
        written << layer;
    }
    return written;
}

// The entries of the scene form with their payloads, the Base64 of each PNG, encoded side by side.
QList<WrittenLayer> takeSceneLayers(const KHDocument *document)
{
    QList<WrittenLayer> written = takeEntries(document, true);
    DrawingPayload::runInParallel(written.size(), [&written](int i) {
        WrittenLayer &layer = written[i];
        const QByteArray png = DrawingPayload::encodePng(layer.image);
        if (!png.isEmpty())
            layer.payload = png.toBase64();
    });
    return written;
}

// An empty payload closes the start tag as a text would.
void writeNoLetters(QXmlStreamWriter &writer)
{
    writer.writeCharacters(QString());
}

// How often, in milliseconds, a save waiting for a picture reports its progress.
constexpr int ProgressInterval = 40;

// Sets the flag when it goes out of scope: the encodes still running end at their next row.
struct StopOnExit
{
    std::atomic<bool> &stop;
    ~StopOnExit() { stop.store(true); }
};

// One "image" or "vector" element as read.
struct ReadPayload
{
    bool isImage = true;
    QHash<QString, QString> attributes;
    QByteArray text;
    // Whether the element held any text: a layer without pixels is written without.
    bool present = false;
    bool tooLong = false;
    // The place among the document's pictures; -1 for none.
    int queueIndex = -1;
    QImage image;
    bool decoded = false;
};

// One "layer" element as read, with the payload elements that followed it.
struct ReadLayer
{
    QHash<QString, QString> attributes;
    QList<ReadPayload> payloads;
};

struct ReadDocument
{
    QHash<QString, QString> attributes;
    QList<ReadLayer> layers;
    bool accepted = true;
};

QHash<QString, QString> attributesOf(const QXmlStreamAttributes &attributes)
{
    QHash<QString, QString> map;
    for (const QXmlStreamAttribute &attribute : attributes)
        map.insert(attribute.name().toString(), attribute.value().toString());
    return map;
}

QHash<QString, QString> attributesOf(const QDomElement &element)
{
    QHash<QString, QString> map;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        map.insert(attribute.name(), attribute.value());
    }
    return map;
}

// The text of the element the reader stands at, up to its end tag, kept only up to the payload
// bound; the texts cut out of the XML are put back.
void readBoundedText(
    QXmlStreamReader &reader, const DrawingPayload::PayloadCut &cut, ReadPayload &payload)
{
    QByteArray &text = payload.text;
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth == 1 && !payload.tooLong) {
            QByteArray chunk;
            if (!cut.expand(reader.text(), DrawingBounds::maxPayload() - text.size(), chunk)) {
                payload.tooLong = true;
                text.clear();
            } else if (text.isEmpty()) {
                text = chunk;
            } else {
                text.append(chunk);
            }
        }
    }
    payload.present = payload.tooLong || !payload.text.trimmed().isEmpty();
}

// The payload's text taken from an element of the scene's DOM.
ReadPayload domPayload(const QDomElement &element, bool isImage)
{
    ReadPayload payload;
    payload.isImage = isImage;
    if (element.isNull())
        return payload;
    payload.attributes = attributesOf(element);
    const QString text = element.text();
    if (text.size() > DrawingBounds::maxPayload())
        payload.tooLong = true;
    else
        payload.text = text.toLatin1();
    payload.present = payload.tooLong || !payload.text.trimmed().isEmpty();
    return payload;
}

int decimal(const QString &text, bool *ok = nullptr)
{
    return text.toInt(ok, 10);
}

// QVariant's reading of a boolean: false for empty, "0" and "false" in any case.
bool variantBool(const QString &text)
{
    return QVariant(text).toBool();
}

// The rectangle an "image" element names, when its numbers are within the bounds.
bool payloadRect(const ReadPayload &payload, QRect &rect)
{
    const QHash<QString, QString> &a = payload.attributes;
    bool okX = false, okY = false, okW = false, okH = false;
    const int x = decimal(a.value(QStringLiteral("x_offset")), &okX);
    const int y = decimal(a.value(QStringLiteral("y_offset")), &okY);
    const int width = decimal(a.value(QStringLiteral("width")), &okW);
    const int height = decimal(a.value(QStringLiteral("height")), &okH);
    // Checked before a rectangle is made of the numbers: its edges must not overflow.
    if (!(okX && okY && okW && okH) || !DrawingBounds::rectWithin(x, y, width, height))
        return false;
    rect = QRect(x, y, width, height);
    return true;
}

// The pictures of a read document, decoded side by side a few at a time as the build reaches
// them, so that at most one batch of decoded pictures waits at once.
class PictureQueue
{
public:
    PictureQueue(ReadDocument &read, bool sceneForm)
        : m_sceneForm(sceneForm)
        , m_batch(qBound(1, VAZevir::usableProcessorCount(), 8))
    {
        // Whether the build will reach every picture in order: each layer has at most one, in
        // a rectangle within the bounds, and no text of the file form sits under it first.
        m_inOrder = true;
        for (ReadLayer &layer : read.layers) {
            const QString textFlag = layer.attributes.value(QStringLiteral("istextlayer"));
            const bool isText = sceneForm ? decimal(textFlag) != 0 : variantBool(textFlag);
            int pictures = 0;
            for (ReadPayload &payload : layer.payloads) {
                if (payload.isImage && !payload.tooLong && payload.present) {
                    payload.queueIndex = m_pictures.size();
                    m_pictures << &payload;
                    QRect rect;
                    m_inOrder = m_inOrder && ++pictures == 1 && (sceneForm || !isText)
                        && payloadRect(payload, rect);
                }
            }
        }
    }

    // Starts decoding the first batch while the document is made, when the build is sure to
    // reach those pictures first; otherwise the build's first reach decodes them.
    void prefetch()
    {
        if (!m_inOrder || m_next > 0 || m_pictures.isEmpty())
            return;
        startBatch(0);
    }

    // Decodes the payload, with the next few, unless that is done.
    void reach(const ReadPayload &payload)
    {
        if (payload.queueIndex >= m_next) {
            // Pictures passed over (of refused layers or rectangles) are never decoded.
            startBatch(payload.queueIndex);
        }
        // The rest of the batch goes on decoding while this picture is built in.
        m_work.waitFor(payload.queueIndex - m_first);
    }

private:
    void startBatch(int first)
    {
        m_work.wait();
        const int count = qMin(m_batch, m_pictures.size() - first);
        m_first = first;
        m_next = first + count;
        const bool sceneForm = m_sceneForm;
        QList<ReadPayload *> &pictures = m_pictures;
        m_work.start(
            count,
            [&pictures, first, sceneForm](int i) {
                ReadPayload *picture = pictures.at(first + i);
                QByteArray png;
                if (sceneForm)
                    png = DrawingPayload::decodeBase64(picture->text);
                else if (!DrawingPayload::pngFromFilePayload(picture->text, png))
                    return;
                picture->decoded = DrawingPayload::decodePng(png, picture->image);
            },
            true);
    }

    bool m_sceneForm;
    int m_batch;
    int m_first = 0;
    int m_next = 0;
    bool m_inOrder = false;
    QList<ReadPayload *> m_pictures;
    // Declared last: it finishes (and no work refers to the pictures) before they go.
    DrawingPayload::ParallelWork m_work;
};

// Whether the layer's content, grown to cover r, stays within the bounds.
bool growsWithin(const LayerGroup *entry, const QRect &r)
{
    const QRect real = entry->toLayer()->realLayerRect();
    const QRect grown = real.isNull() || isNoDataRect(real) ? r : real.united(r);
    return DrawingBounds::rectWithin(grown);
}

// Stores the text value into the layer when its rectangle stays within the bounds.
bool applyText(LayerGroup *entry, const Text &text)
{
    const QPoint position = text.position();
    const int side = DrawingBounds::maxSide();
    if (qAbs(position.x()) > side || qAbs(position.y()) > side)
        return false;
    const QRect r = text.rect();
    if (!DrawingBounds::rectWithin(r) || !growsWithin(entry, r))
        return false;
    entry->setText(text);
    return true;
}

QFont fontFrom(const QString &family, const QString &size)
{
    // A size below 1 keeps the default size.
    QFont font(family);
    bool ok = false;
    const int points = decimal(size, &ok);
    if (ok && points >= 1)
        font.setPointSize(points);
    return font;
}

// Writes one payload into the layer; false when it was refused. The payload's text and picture
// go once used.
bool applyPayload(LayerGroup *entry, ReadPayload &payload, PictureQueue &pictures)
{
    if (payload.tooLong)
        return false;
    if (!payload.present)
        return true;
    if (!payload.isImage) {
        const QByteArray text = payload.text.trimmed();
        VectorLayer *vector = entry->vectorLayer();
        return vector && vector->deserealize(QByteArray::fromBase64(text));
    }
    QRect r;
    if (!payloadRect(payload, r) || !growsWithin(entry, r))
        return false;
    pictures.reach(payload);
    payload.text.clear();
    if (!payload.decoded)
        return false;
    entry->toLayer()->fillEmpty(std::move(payload.image), r);
    return true;
}

// Builds the read layers into the document, on top of what it holds; false when anything was
// refused.
bool buildLayers(KHDocument *document, ReadDocument &read, PictureQueue &pictures, bool sceneForm)
{
    bool accepted = true;
    for (ReadLayer &layer : read.layers) {
        const QHash<QString, QString> &a = layer.attributes;
        bool okOpacity = false;
        const QString opacityText = a.value(QStringLiteral("opacity"));
        double opacity = sceneForm ? opacityText.toDouble(&okOpacity)
                                   : QVariant(opacityText).toDouble(&okOpacity);
        // Not a number, or outside 0..1: the default stays.
        if (!okOpacity || !(opacity >= 0.0 && opacity <= 1.0))
            opacity = 1.0;
        const QString visibleText = a.value(QStringLiteral("visible"));
        const bool visible = sceneForm ? decimal(visibleText) != 0 : variantBool(visibleText);
        const int position = document->layersCount();
        document->insertLayer(
            position, a.value(QStringLiteral("name")), opacity, visible, QImage(), QString());
        LayerGroup *entry = document->layerGroup(position);
        if (!entry) {
            accepted = false;
            continue;
        }
        const QString textFlag = a.value(QStringLiteral("istextlayer"));
        const bool isText = sceneForm ? decimal(textFlag) != 0 : variantBool(textFlag);
        if (isText && !sceneForm) {
            // The drawing file keeps only the font; the pixels follow in the picture.
            Text text = entry->text();
            text.setFont(fontFrom(
                a.value(QStringLiteral("fontfamily")), a.value(QStringLiteral("fontsize"))));
            accepted = applyText(entry, text) && accepted;
        }
        for (ReadPayload &payload : layer.payloads)
            accepted = applyPayload(entry, payload, pictures) && accepted;
        if (isText && sceneForm) {
            Text text = entry->text();
            QFont font = fontFrom(
                a.value(QStringLiteral("fontfamily")), a.value(QStringLiteral("fontsize")));
            font.setBold(decimal(a.value(QStringLiteral("text_bold"))) != 0);
            font.setItalic(decimal(a.value(QStringLiteral("text_italic"))) != 0);
            font.setUnderline(decimal(a.value(QStringLiteral("text_underline"))) != 0);
            text.setFont(font);
            // Fewer than three parts leave the colour as it is.
            const QStringList parts = a.value(QStringLiteral("text_color")).split(QLatin1Char(','));
            if (parts.size() >= 3) {
                text.setColor(QColor(qBound(0, decimal(parts.at(0)), 255),
                    qBound(0, decimal(parts.at(1)), 255), qBound(0, decimal(parts.at(2)), 255),
                    255));
            }
            text.setPosition(QPoint(decimal(a.value(QStringLiteral("text_pos_x"))),
                decimal(a.value(QStringLiteral("text_pos_y")))));
            text.setText(a.value(QStringLiteral("text_content")));
            accepted = applyText(entry, text) && accepted;
        }
    }
    return accepted;
}

// Size and resolution of a read document; a size out of the bounds leaves the size as it was,
// a resolution of 0 or less reads as the default.
bool applyGeometry(
    KHDocument *document, LayerMgr *manager, const ReadDocument &read, bool sceneForm)
{
    const QString widthText = read.attributes.value(QStringLiteral("width"));
    const QString heightText = read.attributes.value(QStringLiteral("height"));
    const QSize size = sceneForm ? QSize(decimal(widthText), decimal(heightText))
                                 : QSize(QVariant(widthText).toInt(), QVariant(heightText).toInt());
    const bool sizeOk = DrawingBounds::sizeWithin(size);
    if (sizeOk)
        document->setSize(size);
    const int dpi = decimal(read.attributes.value(QStringLiteral("dpi")));
    manager->setDpi(dpi > 0 ? dpi : KHDocument::DEFAULT_DPI);
    return sizeOk;
}

} // namespace

bool LayerMgr::currentWithinReadBounds() const
{
    if (!m_currentDocument || !DrawingBounds::sizeWithin(m_currentDocument->size())
        || m_currentDocument->layersCount() > DrawingBounds::MaxLayers)
        return false;
    for (int i = 0; i < m_currentDocument->layersCount(); ++i) {
        QRect rect;
        QImage image;
        takeContent(m_currentDocument->layerGroup(i), false, rect, image);
        if (!image.isNull() && !DrawingBounds::rectWithin(rect))
            return false;
    }
    return true;
}

bool LayerMgr::writeDrawing(QIODevice *device)
{
    m_saveError.clear();
    if (!m_currentDocument) {
        m_saveError = tr("There is no drawing to save.");
        return false;
    }
    if (!currentWithinReadBounds()) {
        m_saveError = tr("The drawing is larger than a drawing file can hold: at most %1 layers, "
                         "%2 pixels a side and %3 pixels in all.")
                          .arg(DrawingBounds::MaxLayers)
                          .arg(DrawingBounds::maxSide())
                          .arg(DrawingBounds::maxPixels());
        return false;
    }
    const QList<WrittenLayer> layers = takeEntries(m_currentDocument, false);
    const int count = layers.size();
    qint64 rowCount = 0;
    for (const WrittenLayer &layer : layers)
        rowCount += layer.image.isNull() ? 0 : layer.image.height();

    // The pictures encode on the pool from their layers' own pixels (shared, not copied: a
    // change of a layer meanwhile makes the layer a copy of its own), in bands of rows side by
    // side, the first layer's bands first; this thread writes the XML and each payload in order
    // as soon as its bands are done.
    std::vector<DrawingImageStream> streams(static_cast<size_t>(count));
    // Band items: the layer and the band of each, and each layer's first item.
    QVector<QPair<int, int>> items;
    QVector<int> firstItem(count + 1, 0);
    const qint64 limit = DrawingBounds::maxPayload();
    for (int i = 0; i < count; ++i) {
        firstItem[i] = items.size();
        const QImage &image = layers.at(i).image;
        if (image.isNull())
            continue;
        streams[size_t(i)].start(image, limit);
        for (int band = 0; band < streams[size_t(i)].bandCount(); ++band)
            items << qMakePair(i, band);
    }
    firstItem[count] = items.size();
    std::atomic<qint64> rowsDone {0};
    std::atomic<bool> stop {false};
    DrawingPayload::ParallelWork work;
    const StopOnExit stopOnExit {stop};
    work.start(
        items.size(),
        [&items, &streams, &rowsDone, &stop](int k) {
            const QPair<int, int> &item = items.at(k);
            streams[size_t(item.first)].encodeBand(item.second, &rowsDone, &stop);
        },
        true);
    reportSaveProgress(0, count, 0, rowCount);

    const auto writeFailed = [this, device]() {
        m_saveError = tr("The drawing could not be written: %1").arg(device->errorString());
        return false;
    };
    QXmlStreamWriter writer(device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("document"));
    writer.writeStartElement(QStringLiteral("layers"));
    writer.writeAttribute(
        QStringLiteral("width"), QString::number(m_currentDocument->size().width()));
    writer.writeAttribute(
        QStringLiteral("height"), QString::number(m_currentDocument->size().height()));
    writer.writeAttribute(QStringLiteral("dpi"), QString::number(m_currentDocument->dpi()));
    writer.writeAttribute(QStringLiteral("id"), QString::number(m_currentDocument->id()));
    const QString yes = QStringLiteral("true");
    const QString no = QStringLiteral("false");
    for (int i = 0; i < count; ++i) {
        const WrittenLayer &layer = layers.at(i);
        writer.writeStartElement(QStringLiteral("layer"));
        writer.writeAttribute(QStringLiteral("name"), layer.name);
        writer.writeAttribute(QStringLiteral("visible"), layer.visible ? yes : no);
        writer.writeAttribute(QStringLiteral("opacity"), QVariant(layer.opacity).toString());
        writer.writeAttribute(QStringLiteral("type"), QString::number(layer.type));
        writer.writeAttribute(QStringLiteral("fontfamily"), layer.text.font().family());
        writer.writeAttribute(
            QStringLiteral("fontsize"), QString::number(layer.text.font().pointSize()));
        writer.writeAttribute(QStringLiteral("istextlayer"), layer.isText ? yes : no);
        writer.writeStartElement(QStringLiteral("image"));
        writer.writeAttribute(QStringLiteral("x_offset"), QString::number(layer.rect.left()));
        writer.writeAttribute(QStringLiteral("y_offset"), QString::number(layer.rect.top()));
        writer.writeAttribute(QStringLiteral("width"), QString::number(layer.rect.width()));
        writer.writeAttribute(QStringLiteral("height"), QString::number(layer.rect.height()));
        if (writer.hasError())
            return writeFailed();
        if (!layer.image.isNull()) {
            for (int k = firstItem[i]; k < firstItem[i + 1]; ++k) {
                while (!work.waitFor(k, ProgressInterval))
                    reportSaveProgress(i, count, rowsDone.load(), rowCount);
            }
            // The writer closes the start tag; the letters, plain ASCII that needs no escaping,
            // then go straight to the device, which the writer writes through to without a
            // buffer of its own (this spares its per-letter escaping and UTF-16 copies, a second
            // of a 180 MB save on this thread).
            writeNoLetters(writer);
            if (writer.hasError())
                return writeFailed();
            DrawingImageStream &stream = streams[size_t(i)];
            bool deviceFailed = false;
            const bool written
                = stream.finish([device, &deviceFailed](const char *letters, int length) {
                      deviceFailed = device->write(letters, length) != qint64(length);
                      return !deviceFailed;
                  });
            if (deviceFailed)
                return writeFailed();
            if (!written) {
                // A picture that did not encode could not be read back.
                m_saveError = tr("The layer \"%1\" could not be stored: %2")
                                  .arg(layer.name, stream.errorText());
                return false;
            }
        } else {
            writeNoLetters(writer);
        }
        writer.writeEndElement();
        writer.writeStartElement(QStringLiteral("vector"));
        writer.writeCharacters(QString::fromLatin1(layer.vector.toBase64()));
        writer.writeEndElement();
        writer.writeEndElement();
        if (writer.hasError())
            return writeFailed();
        reportSaveProgress(i + 1, count, rowsDone.load(), rowCount);
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return writeFailed();
    return true;
}

void LayerMgr::reportSaveProgress(int layersDone, int layerCount, qint64 rowsDone, qint64 rowCount)
{
    emit saveProgress(layersDone, layerCount, rowsDone, rowCount);
    if (m_layersPanel)
        m_layersPanel->showSaveProgress(layersDone, layerCount, rowsDone, rowCount);
}

void LayerMgr::saveToIODevice(QIODevice *device)
{
    if (!device) {
        m_saveError = tr("There is no device to save to.");
        return;
    }
    const bool written = writeDrawing(device);
    if (m_layersPanel)
        m_layersPanel->hideSaveProgress();
    if (!written)
        return;
    m_currentDocument->setChanged(false);
    emit imageChanged(m_currentDocument->id());
}

bool LayerMgr::saveToFile(const QString &fileName)
{
    m_saveError.clear();
    const QString shownName = QDir::toNativeSeparators(fileName);
    if (!m_currentDocument) {
        m_saveError = tr("There is no drawing to save.");
        return false;
    }
    // Written into a temporary file beside the old one, which takes its place only when the
    // whole drawing is in it. Unbuffered: what write() reports is what reached the file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_saveError = tr("\"%1\" could not be opened for writing: %2")
                          .arg(shownName, file.errorString());
        return false;
    }
    const bool written = writeDrawing(&file);
    if (m_layersPanel)
        m_layersPanel->hideSaveProgress();
    if (!written) {
        file.cancelWriting();
        m_saveError = tr("\"%1\" was not saved, the file is as it was. %2")
                          .arg(shownName, m_saveError);
        return false;
    }
    if (!file.commit()) {
        m_saveError = tr("\"%1\" was not saved, the file is as it was. %2")
                          .arg(shownName, file.errorString());
        return false;
    }
    m_currentDocument->setChanged(false);
    emit imageChanged(m_currentDocument->id());
    m_currentDocument->setName(QFileInfo(fileName).completeBaseName());
    emit documentNameChanged(m_currentDocument->id(), m_currentDocument->name());
    return true;
}

bool LayerMgr::readDrawing(QIODevice *device, bool &made)
{
    made = false;
    if (!device)
        return false;
    // A file read whole goes to the XML reader with its long payload texts cut out; the payloads
    // read refer to the cut's bytes, which therefore outlive them.
    DrawingPayload::PayloadCut cut;
    QBuffer cutXml;
    QIODevice *source = device;
    if (cut.read(device)) {
        cutXml.setData(cut.xml());
        cutXml.open(QIODevice::ReadOnly);
        source = &cutXml;
    }
    ReadDocument read;
    bool seenLayers = false;
    QXmlStreamReader reader(source);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("layers")) {
            if (seenLayers) {
                // A second "layers" element is no second document.
                read.accepted = false;
                reader.skipCurrentElement();
                continue;
            }
            seenLayers = true;
            read.attributes = attributesOf(reader.attributes());
        } else if (!seenLayers) {
            // Before the drawing's own "layers" nothing belongs to a document of this read.
            continue;
        } else if (name == QLatin1String("layer")) {
            if (read.layers.size() >= DrawingBounds::MaxLayers) {
                read.accepted = false;
                reader.skipCurrentElement();
                continue;
            }
            ReadLayer layer;
            layer.attributes = attributesOf(reader.attributes());
            read.layers << layer;
        } else if (name == QLatin1String("image") || name == QLatin1String("vector")) {
            ReadPayload payload;
            payload.isImage = name == QLatin1String("image");
            payload.attributes = attributesOf(reader.attributes());
            readBoundedText(reader, cut, payload);
            // Only the layer read last takes payloads.
            if (!read.layers.isEmpty())
                read.layers.last().payloads << payload;
        }
    }
    if (reader.hasError())
        read.accepted = false;
    if (!seenLayers)
        return false;

    made = true;
    // The first pictures decode while the document is made.
    PictureQueue pictures(read, false);
    pictures.prefetch();
    // A fresh id: one that documents filled from outside may hold already is passed over, so
    // that the read never fills a document it did not make.
    int id = generateDocumentId();
    while (m_documents.contains(id))
        id = generateDocumentId();
    KHDocument *document = getExistingDocument(id);
    m_currentDocument = document;
    if (m_layersPanel)
        m_layersPanel->showDocument(document);
    // A read document takes no background fill of its own.
    document->setBackground(0);
    bool accepted = applyGeometry(document, this, read, false) && read.accepted;
    // The composites are made once, after every layer is in.
    document->setImportMode(true);
    accepted = buildLayers(document, read, pictures, false) && accepted;
    document->setImportMode(false);
    m_updateRect = document->rect();
    document->updateMerge(document->rect());
    document->setChanged(false);
    paintVisualization();
    updateChain();
    emit imageChanged(id);
    return accepted;
}

void LayerMgr::loadFromIODevice(QIODevice *device)
{
    bool made = false;
    readDrawing(device, made);
}

bool LayerMgr::loadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool made = false;
    const bool accepted = readDrawing(&file, made);
    if (!made)
        return false;
    // Cut before the last ".": "harbour.night.khd" gives "harbour.night".
    QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    m_currentDocument->setName(name);
    emit documentAdded(m_currentDocument->id(), m_currentDocument->name());
    return accepted;
}

void LayerMgr::saveToDomElement(QDomElement &element, QDomDocument &dom, int id)
{
    KHDocument *document = getExistingDocument(id);
    m_currentDocument = document;
    QDomElement layersElement = dom.createElement(QStringLiteral("layers"));
    element.appendChild(layersElement);
    layersElement.setAttribute(QStringLiteral("width"), document->size().width());
    layersElement.setAttribute(QStringLiteral("height"), document->size().height());
    layersElement.setAttribute(QStringLiteral("dpi"), document->dpi());
    const QList<WrittenLayer> layers = takeSceneLayers(document);
    for (const WrittenLayer &layer : layers) {
        QDomElement layerElement = dom.createElement(QStringLiteral("layer"));
        layersElement.appendChild(layerElement);
        layerElement.setAttribute(QStringLiteral("name"), layer.name);
        layerElement.setAttribute(QStringLiteral("visible"), layer.visible ? 1 : 0);
        layerElement.setAttribute(QStringLiteral("opacity"), layer.opacity);
        layerElement.setAttribute(QStringLiteral("type"), layer.type);
        layerElement.setAttribute(QStringLiteral("istextlayer"), layer.isText ? 1 : 0);
        if (layer.isText) {
            const QFont font = layer.text.font();
            const QColor colour = layer.text.color();
            layerElement.setAttribute(QStringLiteral("fontfamily"), font.family());
            layerElement.setAttribute(QStringLiteral("fontsize"), font.pointSize());
            layerElement.setAttribute(QStringLiteral("text_color"),
                QStringLiteral("%1,%2,%3")
                    .arg(colour.red())
                    .arg(colour.green())
                    .arg(colour.blue()));
            layerElement.setAttribute(QStringLiteral("text_pos_x"), layer.text.position().x());
            layerElement.setAttribute(QStringLiteral("text_pos_y"), layer.text.position().y());
            layerElement.setAttribute(QStringLiteral("text_content"), layer.text.text());
            layerElement.setAttribute(QStringLiteral("text_bold"), font.bold() ? 1 : 0);
            layerElement.setAttribute(QStringLiteral("text_italic"), font.italic() ? 1 : 0);
            layerElement.setAttribute(QStringLiteral("text_underline"), font.underline() ? 1 : 0);
        }
        QDomElement imageElement = dom.createElement(QStringLiteral("image"));
        layerElement.appendChild(imageElement);
        imageElement.setAttribute(QStringLiteral("x_offset"), layer.rect.left());
        imageElement.setAttribute(QStringLiteral("y_offset"), layer.rect.top());
        imageElement.setAttribute(QStringLiteral("width"), layer.rect.width());
        imageElement.setAttribute(QStringLiteral("height"), layer.rect.height());
        imageElement.appendChild(dom.createTextNode(QString::fromLatin1(layer.payload)));
        QDomElement vectorElement = dom.createElement(QStringLiteral("vector"));
        layerElement.appendChild(vectorElement);
        vectorElement.appendChild(dom.createTextNode(QString::fromLatin1(layer.vector.toBase64())));
    }
}

void LayerMgr::loadFromDomElement(const QDomElement &element, int id)
{
    KHDocument *document = getExistingDocument(id);
    m_currentDocument = document;
    document->setImportMode(true);
    document->clear();
    document->setBackground(0);

    ReadDocument read;
    const QDomElement layersElement
        = element.elementsByTagName(QStringLiteral("layers")).item(0).toElement();
    read.attributes = attributesOf(layersElement);
    if (!layersElement.isNull()) {
        const QDomNodeList layerElements = layersElement.elementsByTagName(QStringLiteral("layer"));
        const int count = qMin(layerElements.count(), DrawingBounds::MaxLayers);
        for (int i = 0; i < count; ++i) {
            const QDomElement layerElement = layerElements.item(i).toElement();
            ReadLayer layer;
            layer.attributes = attributesOf(layerElement);
            layer.payloads << domPayload(
                layerElement.elementsByTagName(QStringLiteral("image")).item(0).toElement(), true);
            layer.payloads << domPayload(
                layerElement.elementsByTagName(QStringLiteral("vector")).item(0).toElement(),
                false);
            read.layers << layer;
        }
    }
    PictureQueue pictures(read, true);
    pictures.prefetch();
    applyGeometry(document, this, read, true);
    buildLayers(document, read, pictures, true);

    document->setImportMode(false);
    document->updateMerge(document->rect());
    document->setChanged(false);
    paintVisualization();
    updateChain();
    emit imageChanged(id);
}
