#include "painttool.h"

#include "coremouseeventfilter.h"
#include "guidestool.h"
#include "innerpaintcanvas.h"
#include "layermanagerinterface.h"
#include "option.h"
#include "paintcanvas.h"
#include "placeholders/layermgr.h"
#include "scrollcanvas.h"
#include "tools/arrowtool.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "visiblesizelayer.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QtDebug>

namespace {

// The row of the filter pack, after which the subsystems get the layer manager.
const int FiltersPackRow = 6;

Tool *createCoreMouseEventFilter(PaintTool &facade)
{
    return facade.createTool<CoreMouseEventFilter>();
}

Tool *createCurveTool(PaintTool &facade)
{
    return facade.createTool<CurveTool>();
}

Tool *createShapeTool(PaintTool &facade)
{
    return facade.createTool<ShapeTool>();
}

Tool *createArrowTool(PaintTool &facade)
{
    return facade.createTool<ArrowTool>();
}

Tool *createGuidesTool(PaintTool &facade)
{
    return facade.createTool<GuidesTool>();
}

} // namespace

QList<PaintTool::ToolRow> PaintTool::toolRows()
{
    return {
        {2, &createCoreMouseEventFilter},
        {9, &createCurveTool},
        {10, &createShapeTool},
        {29, &createArrowTool},
        {30, &createGuidesTool},
    };
}

PaintTool::PaintTool(QObject *parent)
    : QObject(parent)
{
    construct(toolRows());
}

PaintTool::PaintTool(QObject *parent, const QList<ToolRow> &rows)
    : QObject(parent)
{
    construct(rows);
}

void PaintTool::construct(const QList<ToolRow> &rows)
{
    m_mainChain = new VectorPaintChain(this);
    m_visualisationChain = new PaintChain(this);
    m_onTopChain = new VectorPaintChain(this);
    m_visibleSizeChain = new PaintChain(this);
    m_primaryCanvas = new PaintCanvas();
    ScrollCanvas *scrollArea = m_primaryCanvas->scrollArea();
    InnerPaintCanvas *innerCanvas = m_primaryCanvas->canvas();
    m_primaryRegistration.innerCanvas = innerCanvas;
    m_primaryRegistration.scrollArea = scrollArea;
    m_primaryRegistration.canvasOverlay = innerCanvas->visualisation();
    m_primaryRegistration.scrollOverlay = scrollArea->scrollCanvasVisualisation();
    m_primaryRegistration.visibleSizeLayer = innerCanvas->visibleSizeLayer();

    setupMetaSystems();
    createTools(rows);
    connectConstruction();
    // The empty document is shown from the start.
    onAllocateRequest(QSize(0, 0), LayerManagerInterface::DUMMY_DOCUMENT_ID, false);
}

PaintTool::~PaintTool()
{
    // Its destroyed() withdraws what it registered while its widgets still exist.
    delete m_primaryCanvas;
    m_primaryCanvas = nullptr;
}

void PaintTool::setupMetaSystems()
{
    InnerPaintCanvas *innerCanvas = m_primaryRegistration.innerCanvas;
    ScrollCanvas *scrollArea = m_primaryRegistration.scrollArea;

    m_vectorPaintSystem = new VectorPaintSystem(this);
    m_vectorPaintSystem->setCanvas(m_mainChain);
    m_vectorPaintSystem->setRootTarget(innerCanvas);
    m_subsystems.append(m_vectorPaintSystem);

    m_mainPaintSystem = new MainPaintSystem(this);
    m_mainPaintSystem->setCanvas(m_mainChain);
    m_mainPaintSystem->addToolConnection(this, SLOT(slotPaintBegin()), SIGNAL(paintBegin()));
    m_mainPaintSystem->addToolConnection(this, SLOT(slotPaintFinished()), SIGNAL(paintFinished()));
    m_subsystems.append(m_mainPaintSystem);

    m_visualisationSystem = new VisualisationSystem(this);
    m_visualisationSystem->setCanvas(m_visualisationChain);
    m_visualisationSystem->setRootTarget(innerCanvas);
    m_subsystems.append(m_visualisationSystem);

    m_visualisationOnTopSystem = new VisualisationOnTopSystem(this);
    m_visualisationOnTopSystem->setCanvas(m_onTopChain);
    m_visualisationOnTopSystem->setRootTarget(m_primaryRegistration.scrollOverlay);
    m_visualisationOnTopSystem->setRootTarget(m_primaryRegistration.canvasOverlay);
    m_subsystems.append(m_visualisationOnTopSystem);

    m_visibleSizeSystem = new VisibleSizeVisualisationSystem(this);
    m_visibleSizeSystem->setCanvas(m_visibleSizeChain);
    m_visibleSizeSystem->setRootTarget(m_primaryRegistration.visibleSizeLayer);
    m_subsystems.append(m_visibleSizeSystem);

    m_materialChain = new PaintChain(this);
    m_materialPaintSystem = new MaterialPaintSystem(this);
    m_materialPaintSystem->setCanvas(m_materialChain);
    m_subsystems.append(m_materialPaintSystem);

    m_eventSubsystem = new EventSubsystem(this);
    m_eventSubsystem->setEventSource(innerCanvas);
    m_subsystems.append(m_eventSubsystem);

    m_layerGeneratorSubsystem = new LayerGeneratoSubsystem(this);
    m_subsystems.append(m_layerGeneratorSubsystem);

    m_cursorsSubsystem = new CursorsSubsystem(this);
    m_cursorsSubsystem->addReceiver(innerCanvas);
    m_cursorsSubsystem->addReceiver(scrollArea);
    m_subsystems.append(m_cursorsSubsystem);

    m_canvasModifySubsystem = new CanvasModifySubsystem(this);
    m_subsystems.append(m_canvasModifySubsystem);

    m_textSubsystem = new TextSubsystem(this);
    m_subsystems.append(m_textSubsystem);

    m_subsystems.append(&m_transformInteractor);
    m_subsystems.append(&m_pasteResolveSubsystem);
    m_contextMenuSubsystem.addCanvas(innerCanvas);
    m_subsystems.append(&m_contextMenuSubsystem);
    m_subsystems.append(&m_shortcutBlockSubsystem);
    m_subsystems.append(&m_viewportGeometrySubsystem);
}

void PaintTool::createTools(const QList<ToolRow> &rows)
{
    for (const ToolRow &row : rows) {
        if (row.number > FiltersPackRow)
            wireLayerManager();
        Tool *tool = row.create ? row.create(*this) : nullptr;
        afterTool(row.number, tool);
    }
    wireLayerManager();
}

void PaintTool::afterTool(int number, Tool *tool)
{
    if (!tool)
        return;
    switch (number) {
    case 2:
        m_coreMouseEventFilter = qobject_cast<CoreMouseEventFilter *>(tool);
        break;
    case 5:
        connectEnds(tool, SIGNAL(imageChanged(int)), this, SIGNAL(imageChanged(int)));
        connectEnds(tool, SIGNAL(imageListChanged()), m_mainChain, SLOT(updateChain()));
        break;
    case 18:
        connectEnds(tool, SIGNAL(clearSelectedRegion()), keptTool(PaintToolUuid::Selection),
            SLOT(onClearRegionRequest()));
        break;
    case 26:
        connectEnds(tool, SIGNAL(importRequest(QString)), this, SLOT(processDrops(QString)));
        break;
    case 30:
        // The primary view gets its rulers and the zero-point corner from the guides tool.
        if (auto *guides = qobject_cast<GuidesTool *>(tool)) {
            const auto rulers = guides->createRulers();
            m_primaryCanvas->scrollArea()->setRulers(
                rulers.first, rulers.second, guides->createPos0Changer());
            guides->updateRulersVisibility();
        }
        break;
    case 36:
        connectEnds(tool, SIGNAL(filtersListChanged()), keptTool(PaintToolUuid::FiltersPack),
            SLOT(reloadFilters()));
        break;
    case 38:
        connectEnds(tool, SIGNAL(changed()), this, SLOT(onAtlasChanged()));
        connectEnds(tool, SIGNAL(highlightChanged()), this, SLOT(onUvHighLightChanged()));
        break;
    case 39:
        connectEnds(tool, SIGNAL(currentAllocated(bool)), this, SIGNAL(currentAllocated(bool)));
        connectEnds(tool, SIGNAL(allocate(QSize, int, bool)), this,
            SLOT(onAllocateRequest(QSize, int, bool)));
        break;
    default:
        break;
    }
}

void PaintTool::wireLayerManager()
{
    if (m_layerManagerWired)
        return;
    m_layerManagerWired = true;
    Tool *manager = keptTool(PaintToolUuid::LayerManager);
    if (!manager)
        return;
    if (auto *receiver = dynamic_cast<TransformReceiver *>(manager))
        m_transformInteractor.setDefaultReceiver(receiver);
    auto *layerManager = qobject_cast<LayerMgr *>(manager);
    m_layerGeneratorSubsystem->setLayerManager(layerManager);
    if (auto *canvas = dynamic_cast<MutableCanvas *>(manager))
        m_canvasModifySubsystem->setMutableCanvas(canvas);
    if (layerManager)
        m_viewportGeometrySubsystem.setLayerManager(layerManager);
    if (m_primaryCanvas)
        m_viewportGeometrySubsystem.addViewport(m_primaryCanvas->scrollArea());
}

void PaintTool::connectConstruction()
{
    InnerPaintCanvas *innerCanvas = m_primaryRegistration.innerCanvas;
    ScrollCanvas *scrollArea = m_primaryRegistration.scrollArea;
    Tool *manager = keptTool(PaintToolUuid::LayerManager);
    Tool *selection = keptTool(PaintToolUuid::Selection);
    Tool *guides = keptTool(PaintToolUuid::Guides);

    connectEnds(innerCanvas, SIGNAL(dropFile(QString)), this, SLOT(processDrops(QString)));
    connectEnds(m_primaryCanvas, SIGNAL(destroyed()), this, SLOT(viewportDeleted()));
    connectEnds(manager, SIGNAL(sizeChanged(QSize)), selection, SLOT(resize(QSize)));
    connectEnds(manager, SIGNAL(sizeChanged(QSize)), innerCanvas, SLOT(resize(QSize)));
    connectEnds(
        manager, SIGNAL(sizeChanged(QSize)), scrollArea, SLOT(resizeVisualisationLayer(QSize)));
    connectEnds(manager, SIGNAL(documentAdded(int, QString)), m_primaryCanvas,
        SLOT(addDocument(int, QString)));
    connectEnds(
        manager, SIGNAL(documentRemoved(int)), m_primaryCanvas, SLOT(removeDocument(int)));
    connectEnds(manager, SIGNAL(documentNameChanged(int, QString)), m_primaryCanvas,
        SLOT(updateDocumectName(int, QString)));
    connectEnds(
        m_primaryCanvas, SIGNAL(closeDocument(int)), manager, SIGNAL(documentRemovRequest(int)));
    connectEnds(m_primaryCanvas, SIGNAL(chooseDocument(int)), this, SLOT(switchDocument(int)));
    connectEnds(manager, SIGNAL(sizeChanged(QSize)), guides, SLOT(resize(QSize)));
    connectEnds(manager, SIGNAL(dpiChanged(int)), guides, SLOT(setDPI(int)));
    connectEnds(guides, SIGNAL(setVisibleRulers(bool)), scrollArea, SLOT(setVisibleRulers(bool)));
    connectEnds(
        manager, SIGNAL(documentRemovRequest(int)), this, SIGNAL(documentRemoveRequest(int)));
    connectEnds(scrollArea, SIGNAL(addingGuide(QPoint, Qt::Orientation)), guides,
        SLOT(processAddingGuide(QPoint, Qt::Orientation)));
    connectEnds(scrollArea, SIGNAL(endAddingGuide(QPoint)), guides, SLOT(endCreatingGuide(QPoint)));
    connectEnds(keptTool(PaintToolUuid::ImageSize), SIGNAL(canselSelections()), selection,
        SLOT(onSelectionCanceled()));
    connectEnds(keptTool(PaintToolUuid::FiltersPack), SIGNAL(requestUpdateFilters()),
        keptTool(PaintToolUuid::ZefFilter), SLOT(showUpdateFiltersDialog()));
}

bool PaintTool::connectEnds(
    QObject *sender, const char *signal, QObject *receiver, const char *method)
{
    if (!sender || !receiver)
        return false;
    if (QObject::connect(sender, signal, receiver, method))
        return true;
    // The signatures are those of the tools' own classes: a failure is a mismatch in the code.
    qWarning() << "Paint editor: could not connect" << sender->metaObject()->className()
               << (signal + 1) << "to" << receiver->metaObject()->className() << (method + 1);
    return false;
}

GlobalSettings *PaintTool::globalSettingsTool() const
{
    return dynamic_cast<GlobalSettings *>(keptTool(PaintToolUuid::GlobalSettings));
}

LayerManagerInterface *PaintTool::layerManagerInterface() const
{
    return dynamic_cast<LayerManagerInterface *>(keptTool(PaintToolUuid::LayerManager));
}

// Host side.

void PaintTool::setLoadingMode(bool loading)
{
    // Leaving loading mode shows the empty document once documents are handled here.
    m_loadingMode = loading;
}

void PaintTool::deactivate()
{
    // Nothing is allocated without the texture allocator and the layer manager's documents.
}

void PaintTool::enableAllocation(bool enable)
{
    (void)enable;
}

bool PaintTool::isAllocated(int documentId) const
{
    (void)documentId;
    return false;
}

void PaintTool::addAllocatedDocument(int documentId)
{
    (void)documentId;
}

int PaintTool::currentIdInAllocator() const
{
    return -1;
}

int PaintTool::currentDocumentId() const
{
    return -1;
}

bool PaintTool::hasDocuments() const
{
    return false;
}

bool PaintTool::currentDocumentIsChanged() const
{
    return false;
}

bool PaintTool::documentIsChanged(int id) const
{
    (void)id;
    return false;
}

void PaintTool::addActionToBlock(QAction *action)
{
    m_shortcutBlockSubsystem.addActionToBlock(action);
}

// Registration.

void PaintTool::registerTool(const QString &uuid, Tool *tool, bool listed)
{
    m_toolsMap.insert(uuid, tool);
    connect(tool, &Tool::activated, this, &PaintTool::onToolActivated);
    connect(tool, &Tool::activatedInStack, this, &PaintTool::onToolActivatedInStack);
    connect(tool, &Tool::deactivated, this, &PaintTool::onToolDeactivated);
    if (listed)
        m_plainList.append(tool);
    const ActionList actions = tool->toolActions();
    for (const auto &entry : actions) {
        m_shortcutBlockSubsystem.addActionToBlock(entry.second);
        if (entry.first & 0x4000)
            m_contextMenuSubsystem.addAlwaysAcessibleAction(entry.second);
        else if (entry.first & 0x2000)
            m_contextMenuSubsystem.addContextAction(uuid, entry.second);
    }
}

void PaintTool::registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent)
{
    m_mainPaintSystem->registerTargetTool(uuid, target, permanent);
}

void PaintTool::registerVectorTarget(const QString &uuid, VectorPaintTarget *target)
{
    m_vectorPaintSystem->registerTargetTool(uuid, target, true);
}

void PaintTool::registerVisualisationTarget(
    const QString &uuid, PaintTarget *target, bool permanent)
{
    m_visualisationSystem->registerTargetTool(uuid, target, permanent);
}

void PaintTool::registerTopVisualisationTarget(VectorPaintTarget *target)
{
    m_visualisationOnTopSystem->registerTargetTool(QString(), target, true);
}

void PaintTool::wantDraw(const QString &uuid, CanvasTool *tool)
{
    m_mainPaintSystem->registerPaintTool(uuid, tool);
}

void PaintTool::wantVector(const QString &uuid, VectorHandler *handler)
{
    m_vectorPaintSystem->registerPaintTool(uuid, handler);
}

void PaintTool::wantVisualize(const QString &uuid, Visualiser *visualiser)
{
    m_visualisationSystem->registerPaintTool(uuid, visualiser);
}

void PaintTool::wantVisualizeOnTop(const QString &uuid, VisualiserOnTop *visualiser)
{
    m_visualisationOnTopSystem->registerPaintTool(uuid, visualiser);
}

void PaintTool::registerEventLink(const QString &uuid, AbstractMouseEventLink *link)
{
    m_eventSubsystem->registerEventLink(uuid, link);
}

void PaintTool::registerEventEndPoint(const QString &uuid, AbstractEventListener *listener)
{
    m_eventSubsystem->registerEventListener(uuid, listener);
}

void PaintTool::notAutoDeactivate(const QString &uuid)
{
    m_notAutoDeactivateSet.insert(uuid);
}

void PaintTool::noActivation(const QString &uuid)
{
    m_noActivationSet.insert(uuid);
}

void PaintTool::noAutoActivation(const QString &uuid)
{
    m_noAutoActivationSet.insert(uuid);
}

void PaintTool::registerLayerGenerator(const QString &uuid, LayerGenerator *generator)
{
    m_layerGeneratorSubsystem->registerLayerGenerator(uuid, generator);
}

void PaintTool::registerOption(Option *option)
{
    m_options.append(option);
    QBuffer buffer(&m_defaultOptionState);
    buffer.open(QIODevice::Append);
    QDataStream stream(&buffer);
    option->serialize(&stream);
}

void PaintTool::registerPathSource(const QString &uuid, PathSource *source)
{
    m_vectorInteractor.registerSource(uuid, source);
}

void PaintTool::registerPathReceiver(const QString &uuid, PathReceiver *receiver)
{
    m_vectorInteractor.registerReceiver(uuid, receiver);
}

void PaintTool::registerTransformTool(const QString &uuid, Transformer *transformer)
{
    m_transformInteractor.registerTool(uuid, transformer);
}

void PaintTool::registerTransformReceiver(
    const QString &uuid, TransformReceiver *receiver, int priority)
{
    m_transformInteractor.registerReceiver(uuid, receiver, priority);
}

void PaintTool::registerCursor(const QString &uuid, CursorBuilder *cursor)
{
    m_cursorsSubsystem->registerCursor(uuid, cursor);
}

void PaintTool::registerCanvasModifier(const QString &uuid, CanvasModifier *modifier)
{
    m_canvasModifySubsystem->addModifier(uuid, modifier);
}

void PaintTool::registerCanvasModificationListener(
    const QString &uuid, CanvasModificationListener *listener)
{
    m_canvasModifySubsystem->addListener(uuid, listener);
}

void PaintTool::registerCanvasImageListener(QObject *receiver, const char *slot)
{
    m_mainPaintSystem->addCanvasImageListener(SIGNAL(imageChanged(QImage)), receiver, slot);
}

void PaintTool::registerTextSource(TextSource *source)
{
    if (m_textSubsystem)
        m_textSubsystem->registerTextSource(source);
}

void PaintTool::registerTextReciver(const QString &uuid, TextReciver *receiver)
{
    if (m_textSubsystem)
        m_textSubsystem->registerTextReciver(uuid, receiver);
}

void PaintTool::registerPasteResolver(PasteResolver *resolver)
{
    m_pasteResolveSubsystem.setPasteResolver(resolver);
}

void PaintTool::registerPasteReceiver(
    const QString &uuid, const QString &mime, PasteReceiver *receiver)
{
    m_pasteResolveSubsystem.addPasteReceiver(uuid, mime, receiver);
}

void PaintTool::requireShortcutsBlocked(const QString &uuid)
{
    m_shortcutBlockSubsystem.registerTool(uuid);
}

void PaintTool::registerViewportModifier(
    const QString &uuid, ViewportGeometryModifier *modifier, bool permanent)
{
    m_viewportGeometrySubsystem.registerModifier(uuid, modifier, permanent);
}

void PaintTool::registerViewportListener(ViewportGeometryListener *listener)
{
    m_viewportGeometrySubsystem.registerListener(listener);
}

void PaintTool::registerVisibleSizeTarget(const QString &uuid, PaintTarget *target)
{
    m_visibleSizeSystem->registerTargetTool(uuid, target, true);
}

void PaintTool::registerVisibleSizeVisualiser(
    const QString &uuid, VisibleSizeVisualiser *visualiser)
{
    m_visibleSizeSystem->registerPaintTool(uuid, visualiser);
}

void PaintTool::registerMaterialPaintTarget(const QString &uuid, PaintTarget *target)
{
    m_materialPaintSystem->registerTargetTool(uuid, target, true);
}

void PaintTool::registerMaterialPainter(const QString &uuid, MaterialPainter *painter)
{
    m_materialPaintSystem->registerPaintTool(uuid, painter);
}

// Activation.

void PaintTool::onToolActivatedInStack(QString uuid)
{
    if (!m_currentToolUuid.isEmpty() && !m_noAutoActivationSet.contains(m_currentToolUuid))
        m_activationStack.push(m_currentToolUuid);
    m_activatingInStack = true;
    onToolActivated(uuid);
}

void PaintTool::onToolActivated(QString uuid)
{
    if (!m_activatingInStack)
        m_activationStack.clear();
    m_activatingInStack = false;
    if (m_noActivationSet.contains(uuid) || uuid == m_currentToolUuid)
        return;
    if (!m_currentToolUuid.isEmpty() && !m_notAutoDeactivateSet.contains(m_currentToolUuid)) {
        if (Tool *current = keptTool(m_currentToolUuid))
            current->deactivate();
    }
    m_currentToolUuid = uuid;
    const QList<GenericSubsystem *> subsystems = m_subsystems;
    for (GenericSubsystem *subsystem : subsystems)
        subsystem->activateTool(uuid);

    LayerManagerInterface *layerManager = layerManagerInterface();
    Tool *textTool = keptTool(PaintToolUuid::Text);
    if (layerManager && textTool)
        layerManager->setWorkWithText(uuid == textTool->uuid());

    // The magic wand takes Shift for itself; every other tool leaves it to the core filter.
    if (m_coreMouseEventFilter)
        m_coreMouseEventFilter->setFilrerEnabled(uuid != PaintToolUuid::MagicWand);
}

void PaintTool::onToolDeactivated(QString uuid)
{
    if (uuid == m_currentToolUuid)
        m_currentToolUuid.clear();
    const QList<GenericSubsystem *> subsystems = m_subsystems;
    for (GenericSubsystem *subsystem : subsystems)
        subsystem->deactivateTool(uuid);
    if (!m_activationStack.isEmpty() && m_activationStack.top() != uuid) {
        if (Tool *previous = keptTool(m_activationStack.pop()))
            previous->activate();
    }
    if (m_coreMouseEventFilter)
        m_coreMouseEventFilter->setFilrerEnabled(true);
}

void PaintTool::deactivateCurrentTool()
{
    if (m_currentToolUuid.isEmpty())
        return;
    if (Tool *current = keptTool(m_currentToolUuid))
        current->deactivate();
    m_currentToolUuid.clear();
}

// Canvases.

void PaintTool::withdrawCanvas(const CanvasRegistration &registration)
{
    InnerPaintCanvas *innerCanvas = registration.innerCanvas;
    if (innerCanvas) {
        m_vectorPaintSystem->removeTarget(innerCanvas);
        m_visualisationSystem->removeTarget(innerCanvas);
        if (m_eventSubsystem->chain()->eventSource() == innerCanvas)
            m_eventSubsystem->setEventSource(nullptr);
        m_eventSubsystem->removeEventSource(innerCanvas);
        m_cursorsSubsystem->removeReceiver(innerCanvas);
        m_contextMenuSubsystem.removeCanvas(innerCanvas);
    }
    if (registration.canvasOverlay)
        m_visualisationOnTopSystem->removeTarget(registration.canvasOverlay);
    if (registration.scrollOverlay)
        m_visualisationOnTopSystem->removeTarget(registration.scrollOverlay);
    if (registration.visibleSizeLayer)
        m_visibleSizeSystem->removeTarget(registration.visibleSizeLayer);
    if (registration.materialLayer)
        m_materialPaintSystem->removeTarget(registration.materialLayer);
    if (registration.scrollArea)
        m_cursorsSubsystem->removeReceiver(registration.scrollArea);
}

void PaintTool::viewportDeleted()
{
    // The canvas's widgets still exist while its destroyed() is emitted.
    withdrawCanvas(m_primaryRegistration);
    m_primaryRegistration = CanvasRegistration();
    m_primaryCanvas = nullptr;
}

void PaintTool::onScrollCanvasDestroyed(QObject *widget)
{
    (void)widget;
    // Further canvases come with the documents and viewports of the editor.
}

void PaintTool::onInnerPaintCanvasDestroyed(QObject *widget)
{
    (void)widget;
    // Further canvases come with the documents and viewports of the editor.
}

// Painting and documents.

void PaintTool::slotPaintBegin()
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->beginPainting();
}

void PaintTool::slotPaintFinished()
{
    m_mainChain->updateChain();
    if (m_primaryCanvas)
        m_primaryCanvas->canvas()->clearVisualisation();
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->endPainting();
}

void PaintTool::switchDocument(int id)
{
    // Documents are switched once the editor keeps its per-document state.
    (void)id;
}

void PaintTool::processDrops(QString fileName)
{
    // Dropped files are opened once the import tool exists.
    (void)fileName;
}

void PaintTool::onAtlasChanged()
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    const int current = layerManager ? layerManager->currentImageList() : -1;
    if (current != -1)
        emit atlasChanged(current);
}

void PaintTool::onUvHighLightChanged()
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    const int current = layerManager ? layerManager->currentImageList() : -1;
    if (current != -1)
        emit uvHighLightChanged(current);
}

void PaintTool::onAllocateRequest(QSize size, int docId, bool bLoad)
{
    // Textures are allocated once the allocator and the documents exist.
    (void)size;
    (void)docId;
    (void)bLoad;
}
