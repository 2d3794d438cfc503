#include "layermgr.h"

#include "document.h"
#include "layeradapter.h"
#include "layergroup.h"
#include "layerspanel.h"
#include "materialhandler.h"
#include "paintchain.h"
#include "toolhandler.h"
#include "undostack.h"

#include "ltui_styleconfig.h"

#include <QAction>
#include <QEvent>
#include <QIcon>

namespace {

const int LayerLeavesSelection = QEvent::User + 100;
const int LayerJoinsSelection = QEvent::User + 101;
const int VectorReread = QEvent::User + 102;
const int UndoStep = QEvent::User + 103;
const int RedoStep = QEvent::User + 104;
const int ViewportShown = QEvent::User + 106;

} // namespace

LayerMgr::LayerMgr(QObject *parent)
    : Tool(parent)
    , m_materialHandler(new MaterialHandler(this))
    , m_tabBar(new TabLMWidget(nullptr))
    , m_realSizeVisualization(&m_visualization)
{
    m_layersPanel = new LayerMgrSettings(m_materialHandler, nullptr);
    m_layerActions = new LayerManagerViewContainer(this);
    UndoStack::setLayerManager(this);
    LayerAdapter::setLayerManager(this);
    connect(UndoStack::instance(), &UndoStack::redoSignal, this, &LayerMgr::redoActionSlot);
    connect(UndoStack::instance(), &UndoStack::undoSignal, this, &LayerMgr::undoActionSlot);
    m_sizeIndicator = new ImageSizeIndicator(nullptr);
    connect(this, &LayerMgr::sizeChanged, m_sizeIndicator.data(), &ImageSizeIndicator::showSize);
}

LayerMgr::~LayerMgr()
{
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
    found->setupVisualisation(&m_visualization);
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
    return found ? merged(id, found->rect()) : QImage();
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
    if (id == -1) {
        if (m_currentDocument)
            m_currentDocument->setSize(size);
        return;
    }
    if (KHDocument *found = document(id))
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
    return m_currentDocument ? m_currentDocument->rect() : QRect();
}

void LayerMgr::visualize(const QTransform &transform, PaintChain *chain)
{
    // Layer transform previews are not made yet.
    (void)transform;
    (void)chain;
}

void LayerMgr::save(const QTransform &transform, VectorPaintChain *chain)
{
    // Layer transforms are not applied yet; canBeTransformed() says so.
    (void)transform;
    (void)chain;
    m_previewKey = qMakePair(-1, -1);
}

bool LayerMgr::canBeTransformed() const
{
    return false;
}

void LayerMgr::modifyCanvas(const QRect &rect, const QTransform &transform)
{
    // Canvas modification of the documents is not made yet.
    (void)rect;
    (void)transform;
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
    m_currentDocument->setupVisualisation(&m_visualization);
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
    return m_currentDocument->merge(rect, true);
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

// Files: the drawing file and the scene's paint state are not read or written yet.

bool LayerMgr::loadFromFile(const QString &fileName)
{
    (void)fileName;
    return false;
}

bool LayerMgr::saveToFile(const QString &fileName)
{
    (void)fileName;
    return false;
}

void LayerMgr::saveToDomElement(QDomElement &element, QDomDocument &document, int id)
{
    (void)element;
    (void)document;
    (void)id;
}

void LayerMgr::loadFromDomElement(const QDomElement &element, int id)
{
    (void)element;
    (void)id;
}
