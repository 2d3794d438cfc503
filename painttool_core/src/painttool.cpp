/*
 * Assembles the paint editor and serves as its facade: it builds the chains, the subsystems, the
 * primary view and the tools, in that order, and wires them together. Tools register their
 * targets, handlers and options here, and a tool's activation or deactivation signal is passed on
 * to each subsystem in the list. Switching documents puts away the options and the tool of the one
 * left and brings back those of the one entered. Document work goes to the layer manager tool,
 * looked up on each call and checked for null. Further views join the same chains and withdraw
 * when their widgets die.
 */
#include "painttool.h"

#include "base/gfladapter.h"
#include "ltu_statusobserver.h"

#include "brush/brushtool.h"
#include "canvas/canvasmateriallayer.h"
#include "brush/clonetool.h"
#include "brush/colorpicker.h"
#include "base/coremouseeventfilter.h"
#include "transform/croptool.h"
#include "document/document.h"
#include "brush/erasertool.h"
#include "document/exporttool.h"
#include "transform/fliptransformtool.h"
#include "filters/curvesfilter.h"
#include "filters/filterpackfile.h"
#include "filters/filterspacktool.h"
#include "filters/hsvcontrollertool.h"
#include "filters/int32gflfilters.h"
#include "filters/inversefilter.h"
#include "filters/levelsfilter.h"
#include "filters/monochromefilter.h"
#include "filters/rgbcontrollertool.h"
#include "filters/simplegflfilters.h"
#include "brush/gradienttool.h"
#include "canvas/guidestool.h"
#include "filters/histogramtool.h"
#include "transform/imagesizetool.h"
#include "document/importtool.h"
#include "canvas/innerpaintcanvas.h"
#include "document/layermanagerinterface.h"
#include "document/layermgr.h"
#include "selection/magicwand.h"
#include "options/option.h"
#include "canvas/paintcanvas.h"
#include "selection/pasteresolvertool.h"
#include "brush/pentool.h"
#include "transform/rotatetransformtool.h"
#include "canvas/scale.h"
#include "canvas/scrollcanvas.h"
#include "selection/selectiontool.h"
#include "brush/shadingtool.h"
#include "uv/textureallocatortool.h"
#include "text/texttool.h"
#include "document/undostack.h"
#include "base/toolglobalsettings.h"
#include "transform/transformtoolgroup.h"
#include "tools/arrowtool.h"
#include "tools/primitivetools.h"
#include "tools/shapetool.h"
#include "uv/uvatlaseditor.h"
#include "canvas/visiblesizelayer.h"
#include "effects/zeffiltertool.h"

#include "ltui_userprompts.h"

#include <QAction>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QUndoStack>
#include <QEvent>
#include <QMetaObject>
#include <QtDebug>

namespace {

// Sent down the event chain once a further view exists: the tools that show something on every
// view refresh it there.
const QEvent::Type ViewCreatedEvent = QEvent::Type(QEvent::User + 106);

// The row of the filter pack, after which the subsystems get the layer manager.
const int FiltersPackRow = 6;
// The row of the image-effect tool, the last filter tool the filter browser lists.
const int ZefFilterRow = 36;

// Every row makes its tool through the facade, which keeps it and sets it up.
template<class T>
Tool *createRow(PaintTool &facade)
{
    return facade.createTool<T>();
}

// The settings key of the folder last used for an image file.
const QString LastImageLocationKey = QStringLiteral("image_file_path");

// Holds the selection tool's passes of the whole picture for the scope of a document switch (the
// new size and the restored settings each ask for one): the one pass is made when it ends, so
// the scope ends where the switch's last pass was made.
class SelectionPassHold
{
public:
    // A null tool or one of another class casts to null, and then both the constructor and the
    // destructor do nothing.
    explicit SelectionPassHold(Tool *tool)
        : m_tool(qobject_cast<SelectionTool *>(tool))
    {
        if (m_tool)
            m_tool->holdSelectionPasses();
    }
    ~SelectionPassHold()
    {
        if (m_tool)
            m_tool->releaseSelectionPasses();
    }
    // A copy would release the hold a second time for the one time it was taken.
    SelectionPassHold(const SelectionPassHold &) = delete;
    SelectionPassHold &operator=(const SelectionPassHold &) = delete;

private:
    // Guarded, so a tool destroyed within the scope is not called when the scope ends.
    QPointer<SelectionTool> m_tool;
};

} // namespace

// The list order is the order of creation, while the numbers select the wiring in afterTool() and
// are compared in createTools(). A tool must come after those its wiring looks up: row 18 needs
// the selection tool of row 7, rows 27 and 28 the layer manager of row 5, rows 34 to 36 the filter
// pack of row 6. Moving or renumbering a row means checking all of these.
QList<PaintTool::ToolRow> PaintTool::toolRows()
{
    return {
        {1, &createRow<ToolGlobalSettings>},
        {2, &createRow<CoreMouseEventFilter>},
        {3, &createRow<Scale>},
        {4, &createRow<HistogramTool>},
        {5, &createRow<LayerMgr>},
        {6, &createRow<FiltersPackTool>},
        {7, &createRow<SelectionTool>},
        {8, &createRow<PenTool>},
        {9, &createRow<CurveTool>},
        {10, &createRow<ShapeTool>},
        {11, &createRow<BrushTool>},
        {12, &createRow<CloneTool>},
        {13, &createRow<TextTool>},
        {14, &createRow<EraserTool>},
        {15, &createRow<TransformToolGroup>},
        {16, &createRow<FlipTransformTool>},
        {17, &createRow<RotateTransformTool>},
        {18, &createRow<MagicWand>},
        {19, &createRow<CropTool>},
        {20, &createRow<GradientTool>},
        {21, &createRow<MonochromeFilter>},
        {22, &createRow<ShadingTool>},
        {23, &createRow<InverseFilter>},
        {24, &createRow<RGBControllerTool>},
        {25, &createRow<HSVControllerTool>},
        {26, &createRow<ImportTool>},
        {27, &createRow<ExportTool>},
        {28, &createRow<ColorPicker>},
        {29, &createRow<ArrowTool>},
        {30, &createRow<GuidesTool>},
        {31, &createRow<LevelsFilter>},
        {32, &createRow<CurvesFilter>},
        {33, &createRow<ImageSizeTool>},
        {34, &createRow<SimpleGFLFilters>},
        {35, &createRow<Int32GFLFilters>},
        {36, &createRow<ZefFilterTool>},
        {37, &createRow<PasteResolverTool>},
        {38, &createRow<UvAtlasEditor>},
        {39, &createRow<TextureAllocatorTool>},
    };
}

PaintTool::PaintTool(QObject *parent)
    : QObject(parent)
{
    construct(toolRows());
}

// Builds the editor from a chosen set of rows. The set may leave tools out, because lookups of an
// absent tool give null and the wiring skips them.
PaintTool::PaintTool(QObject *parent, const QList<ToolRow> &rows)
    : QObject(parent)
{
    construct(rows);
}

// The order is fixed: the subsystems need the chains and the primary view, tools register with the
// subsystems while they are created, and the connections need the finished tools.
void PaintTool::construct(const QList<ToolRow> &rows)
{
    // The chains are children of the facade and go with it; the canvas below gets no parent and is
    // deleted in the destructor.
    m_mainChain = new VectorPaintChain(this);
    m_visualisationChain = new PaintChain(this);
    m_onTopChain = new VectorPaintChain(this);
    m_visibleSizeChain = new PaintChain(this);
    m_primaryCanvas = new PaintCanvas();
    ScrollCanvas *scrollArea = m_primaryCanvas->scrollArea();
    InnerPaintCanvas *innerCanvas = m_primaryCanvas->canvas();
    // The pointers are kept apart from the canvas so that withdrawCanvas() can later take out
    // exactly what was registered for it.
    m_primaryRegistration.innerCanvas = innerCanvas;
    m_primaryRegistration.scrollArea = scrollArea;
    m_primaryRegistration.canvasOverlay = innerCanvas->visualisation();
    m_primaryRegistration.scrollOverlay = scrollArea->scrollCanvasVisualisation();
    m_primaryRegistration.visibleSizeLayer = innerCanvas->visibleSizeLayer();

    // The subsystems come first because a tool being created already calls the register functions,
    // which use them without a check in most cases.
    setupMetaSystems();
    createTools(rows);
    // The primary view accepts dropped files of the suffixes the import tool reads.
    if (ImportTool *import = importTool())
        innerCanvas->setSupportSufixes(import->supportSufixes());
    connectConstruction();
    // The empty document is shown from the start.
    onAllocateRequest(QSize(0, 0), LayerManagerInterface::DUMMY_DOCUMENT_ID, false);
}

// The views are deleted in the body, while the members still exist: their destroyed() signals run
// slots of this object that use the subsystems and the view list.
PaintTool::~PaintTool()
{
    // Its destroyed() withdraws what it registered while its widgets still exist.
    delete m_primaryCanvas;
    m_primaryCanvas = nullptr;
    // A further view the host destroyed already reads null. Each deletion withdraws the view's
    // registrations through its widgets' destroyed(), so the list is walked over a copy.
    QList<QPointer<PaintCanvas>> canvases;
    for (const Viewport &viewport : qAsConst(m_viewports))
        canvases.append(viewport.canvas);
    for (const QPointer<PaintCanvas> &canvas : qAsConst(canvases))
        delete canvas.data();
}

// Creates the subsystems and gives each its chain and its part of the primary view. The order of
// appending matters, since activateTool() and deactivateTool() are called in that order on every
// tool change.
void PaintTool::setupMetaSystems()
{
    InnerPaintCanvas *innerCanvas = m_primaryRegistration.innerCanvas;
    ScrollCanvas *scrollArea = m_primaryRegistration.scrollArea;

    m_vectorPaintSystem = new VectorPaintSystem(this);
    m_vectorPaintSystem->setCanvas(m_mainChain);
    // Adds the inner canvas as the first target of the main chain, in its raster list and its
    // vector list alike. The main paint system below works on the same chain and therefore sets no
    // root of its own.
    m_vectorPaintSystem->setRootTarget(innerCanvas);
    m_subsystems.append(m_vectorPaintSystem);

    m_mainPaintSystem = new MainPaintSystem(this);
    m_mainPaintSystem->setCanvas(m_mainChain);
    // The receiver, slot and signal are stored as text and connected each time a canvas tool is
    // activated, so the active tool's strokes reach the two slots.
    m_mainPaintSystem->addToolConnection(this, SLOT(slotPaintBegin()), SIGNAL(paintBegin()));
    m_mainPaintSystem->addToolConnection(this, SLOT(slotPaintFinished()), SIGNAL(paintFinished()));
    m_subsystems.append(m_mainPaintSystem);

    m_visualisationSystem = new VisualisationSystem(this);
    m_visualisationSystem->setCanvas(m_visualisationChain);
    m_visualisationSystem->setRootTarget(innerCanvas);
    m_subsystems.append(m_visualisationSystem);

    m_visualisationOnTopSystem = new VisualisationOnTopSystem(this);
    m_visualisationOnTopSystem->setCanvas(m_onTopChain);
    // The first call makes the scroll overlay the root and the second puts the canvas overlay
    // above it, so vector data goes from the canvas overlay down to the scroll overlay.
    m_visualisationOnTopSystem->setRootTarget(m_primaryRegistration.scrollOverlay);
    m_visualisationOnTopSystem->setRootTarget(m_primaryRegistration.canvasOverlay);
    m_subsystems.append(m_visualisationOnTopSystem);

    m_visibleSizeSystem = new VisibleSizeVisualisationSystem(this);
    m_visibleSizeSystem->setCanvas(m_visibleSizeChain);
    m_visibleSizeSystem->setRootTarget(m_primaryRegistration.visibleSizeLayer);
    m_subsystems.append(m_visibleSizeSystem);

    // This chain starts without a root: the primary view adds nothing to it, and each further view
    // prepends its material layer in createViewport().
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

    // These subsystems are members held by value, so the list mixes pointers to them with pointers
    // to child objects and must never delete its entries.
    m_subsystems.append(&m_transformInteractor);
    m_subsystems.append(&m_pasteResolveSubsystem);
    m_contextMenuSubsystem.addCanvas(innerCanvas);
    m_subsystems.append(&m_contextMenuSubsystem);
    m_subsystems.append(&m_shortcutBlockSubsystem);
    m_subsystems.append(&m_viewportGeometrySubsystem);
}

// Creates the tools in list order and runs two one-time steps between them. With the full list,
// the layer manager is wired just before row 7 is created and the filters are reloaded just before
// row 37.
void PaintTool::createTools(const QList<ToolRow> &rows)
{
    for (const ToolRow &row : rows) {
        if (row.number > FiltersPackRow)
            wireLayerManager();
        if (row.number > ZefFilterRow)
            reloadFiltersOnce();
        // A row without a create function gives a null tool, which afterTool() passes over.
        Tool *tool = row.create ? row.create(*this) : nullptr;
        afterTool(row.number, tool);
    }
    // Covers a list that ends before the rows that trigger these steps; after the full list both
    // calls return at once.
    wireLayerManager();
    reloadFiltersOnce();
}

// Wires a tool right after its creation, chosen by row number and not by class. The casts guard
// against a row whose tool is of another type, in which case the step is skipped.
void PaintTool::afterTool(int number, Tool *tool)
{
    if (!tool)
        return;
    switch (number) {
    case 2:
        m_coreMouseEventFilter = qobject_cast<CoreMouseEventFilter *>(tool);
        break;
    case 5:
        // A signal connected to a signal: the layer manager's notice leaves the facade as its own.
        // A changed image list also updates the main chain.
        connectEnds(tool, SIGNAL(imageChanged(int)), this, SIGNAL(imageChanged(int)));
        connectEnds(tool, SIGNAL(imageListChanged()), m_mainChain, SLOT(updateChain()));
        break;
    case 18: {
        // Null when the rows hold no selection tool; connectEnds() then does nothing and the test
        // below skips the wand's setter.
        Tool *selection = keptTool(PaintToolUuid::Selection);
        connectEnds(tool, SIGNAL(clearSelectedRegion()), selection, SLOT(onClearRegionRequest()));
        auto *wand = qobject_cast<MagicWand *>(tool);
        if (wand && selection)
            wand->setSelectioTool(qobject_cast<SelectionTool *>(selection));
        break;
    }
    case 21:
        // The grayscale tool holds the main chain from the start.
        if (auto *grayscale = qobject_cast<MonochromeFilter *>(tool))
            grayscale->setCanvas(m_mainChain);
        break;
    case 26:
        connectEnds(tool, SIGNAL(importRequest(QString)), this, SLOT(processDrops(QString)));
        break;
    case 27:
        if (auto *exportTool = qobject_cast<ExportTool *>(tool))
            exportTool->setLayerMgr(layerManager());
        break;
    case 28:
        // The picker writes the shared colours and holds the layer manager.
        if (auto *picker = qobject_cast<ColorPicker *>(tool)) {
            // Both tools stand earlier in the full list, in rows 5 and 1; looked up before their
            // creation they would be passed as null.
            picker->setupLayerMgr(qobject_cast<LayerMgr *>(keptTool(PaintToolUuid::LayerManager)));
            picker->setupToolGlobalSettings(
                qobject_cast<ToolGlobalSettings *>(keptTool(PaintToolUuid::GlobalSettings)));
        }
        break;
    case 30:
        // The primary view gets its rulers and the zero-point corner from the guides tool.
        if (auto *guides = qobject_cast<GuidesTool *>(tool)) {
            const auto rulers = guides->createRulers();
            // The rulers and the corner are handed over before their visibility is updated, so the
            // update already finds them in the view.
            m_primaryCanvas->scrollArea()->setRulers(
                rulers.first, rulers.second, guides->createPos0Changer());
            guides->updateRulersVisibility();
        }
        break;
    case 34:
    case 35: {
        // The packs never register, so no paint system hands them the main chain: they hold it
        // from the start, like the grayscale tool. Their rows come from the shipped description.
        // Read once for both packs.
        if (!m_basicFiltersRead) {
            m_basicFilters = FilterPackFile::readFile(FilterPackFile::shippedPath());
            m_basicFiltersRead = true;
        }
        const QList<FilterPackRow> &rows = m_basicFilters;
        // Both rows share this branch, and the class of the tool decides which pack is filled and
        // remembered. Rows and chain are set before the pack joins the filter browser below, which
        // reads the pack's actions.
        if (auto *simple = qobject_cast<SimpleGFLFilters *>(tool)) {
            simple->addRows(rows);
            simple->setCanvas(m_mainChain);
            m_simpleFilters = simple;
        } else if (auto *int32 = qobject_cast<Int32GFLFilters *>(tool)) {
            int32->addRows(rows);
            int32->setCanvas(m_mainChain);
            m_int32Filters = int32;
        }
        joinFilterBrowser(tool);
        break;
    }
    case 36:
        // The tool joins the browser first; after that, each change of its filter list makes the
        // filter pack reload.
        joinFilterBrowser(tool);
        connectEnds(tool, SIGNAL(filtersListChanged()), keptTool(PaintToolUuid::FiltersPack),
            SLOT(reloadFilters()));
        break;
    case 38:
        connectEnds(tool, SIGNAL(changed()), this, SLOT(onAtlasChanged()));
        connectEnds(tool, SIGNAL(highlightChanged()), this, SLOT(onUvHighLightChanged()));
        break;
    case 39:
        // The allocator's notice is passed on as the facade's own signal, while its request for a
        // document is handled here in onAllocateRequest().
        connectEnds(tool, SIGNAL(currentAllocated(bool)), this, SIGNAL(currentAllocated(bool)));
        connectEnds(tool, SIGNAL(allocate(QSize, int, bool)), this,
            SLOT(onAllocateRequest(QSize, int, bool)));
        break;
    default:
        break;
    }
}

// Hands the layer manager tool to the subsystems that work on documents: transforms, layer
// generators, canvas modifiers and viewport geometry.
void PaintTool::wireLayerManager()
{
    if (m_layerManagerWired)
        return;
    // Set before the lookup, so there is one attempt only: when the layer manager does not exist
    // at this point, later calls do not try again. Its row must therefore come before the first
    // row numbered above 6.
    m_layerManagerWired = true;
    Tool *manager = keptTool(PaintToolUuid::LayerManager);
    if (!manager)
        return;
    // The tool is looked up as a Tool, and its other roles are separate base classes, so
    // dynamic_cast crosses over to them and gives null when the tool does not have the role.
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

// Shows the actions of a filter tool in the browser of the filter pack. Nothing happens unless the
// browser exists and the tool is both a preview tool and a canvas tool.
void PaintTool::joinFilterBrowser(Tool *tool)
{
    auto *browserTool = qobject_cast<FiltersPackTool *>(keptTool(PaintToolUuid::FiltersPack));
    auto *previewTool = dynamic_cast<FiltersPackPreviewTool *>(tool);
    auto *canvasTool = qobject_cast<CanvasTool *>(tool);
    if (!browserTool || !previewTool || !canvasTool)
        return;
    // The preview canvas is assigned before the actions are loaded, so the tool already has it
    // when the browser takes in its filters.
    previewTool->setPreviewCanvas(browserTool->previewCanvas());
    browserTool->loadFilters(canvasTool->toolActions(), canvasTool);
}

void PaintTool::reloadFiltersOnce()
{
    if (m_filtersReloaded)
        return;
    // Set even when there is no filter pack, so the reload is tried once per facade.
    m_filtersReloaded = true;
    if (auto *browserTool = qobject_cast<FiltersPackTool *>(keptTool(PaintToolUuid::FiltersPack)))
        browserTool->reloadFilters();
}

// Connects the primary view, the layer manager, the guides and the selection tool.
// createViewport() makes a similar set for each further view, so a connection that every view
// needs has to be added in both places.
void PaintTool::connectConstruction()
{
    InnerPaintCanvas *innerCanvas = m_primaryRegistration.innerCanvas;
    ScrollCanvas *scrollArea = m_primaryRegistration.scrollArea;
    Tool *manager = keptTool(PaintToolUuid::LayerManager);
    Tool *selection = keptTool(PaintToolUuid::Selection);
    Tool *guides = keptTool(PaintToolUuid::Guides);

    connectEnds(innerCanvas, SIGNAL(dropFile(QString)), this, SLOT(processDrops(QString)));
    // destroyed() is emitted while the child widgets still exist, which viewportDeleted() relies
    // on to withdraw them.
    connectEnds(m_primaryCanvas, SIGNAL(destroyed()), this, SLOT(viewportDeleted()));
    // Direct connections run in the order they were made, so on a new size the selection tool is
    // resized first, then the inner canvas, then the overlay of the scroll area.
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
    // Closing a tab removes nothing by itself: it raises the layer manager's removal request,
    // which is passed on below as the facade's documentRemoveRequest for the host to answer.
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

// Connects by signature text and returns whether it worked. A null end is an expected case, as the
// rows may leave tools out, and returns false without a warning. SIGNAL() and SLOT() put one digit
// before the signature, which the warning skips with + 1.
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

// Null when the tool was not created or does not implement the interface, so callers have to
// check.
GlobalSettings *PaintTool::globalSettingsTool() const
{
    return dynamic_cast<GlobalSettings *>(keptTool(PaintToolUuid::GlobalSettings));
}

// The way to the documents for most methods here. It is looked up anew on each call and is null
// without the layer manager tool, in which case the callers return a neutral value or do nothing.
LayerManagerInterface *PaintTool::layerManagerInterface() const
{
    return dynamic_cast<LayerManagerInterface *>(keptTool(PaintToolUuid::LayerManager));
}

// Host side.

void PaintTool::setLoadingMode(bool loading)
{
    // Starting a load sets just the flag; the work below belongs to its end.
    m_loadingMode = loading;
    if (loading)
        return;
    // Goes straight to editImage(), which does not tell the allocator; the block below brings the
    // allocator into line.
    editImage(LayerManagerInterface::DUMMY_DOCUMENT_ID);
    // A painter activated during the load (a material connecting its image node does that) made
    // its document the allocator's current one too. Left there, the allocator would still name
    // it while the empty document is shown, and that painter would take itself for the active
    // one and never show its document again. An offered allocation stays offered: the selection
    // has not changed.
    TextureAllocatorTool *allocator = textureAllocator();
    if (allocator && allocator->currentId() != LayerManagerInterface::DUMMY_DOCUMENT_ID) {
        // Read before the change of document, because the offer is put back after it.
        const bool offered = allocator->allocationForced();
        allocator->setCurrentDocument(LayerManagerInterface::DUMMY_DOCUMENT_ID);
        if (offered)
            allocator->enableAllocation(true);
    }
}

// Shows the empty document, which also puts away the options and the tool of the document left.
// Skipped when the empty document is not among the layer manager's documents.
void PaintTool::deactivate()
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (layerManager
        && layerManager->documentIds().contains(LayerManagerInterface::DUMMY_DOCUMENT_ID))
        setCurrentDocument(LayerManagerInterface::DUMMY_DOCUMENT_ID);
}

void PaintTool::enableAllocation(bool enable)
{
    if (TextureAllocatorTool *allocator = textureAllocator())
        allocator->enableAllocation(enable);
}

// Without an allocator tool no document counts as allocated, so setCurrentDocument() then falls
// back to the empty document for any id.
bool PaintTool::isAllocated(int documentId) const
{
    TextureAllocatorTool *allocator = textureAllocator();
    return allocator && allocator->isAllocated(documentId);
}

void PaintTool::addAllocatedDocument(int documentId)
{
    if (TextureAllocatorTool *allocator = textureAllocator())
        allocator->addAllocatedDoc(documentId);
}

// Returns -1 when there is no allocator tool.
int PaintTool::currentIdInAllocator() const
{
    TextureAllocatorTool *allocator = textureAllocator();
    return allocator ? allocator->currentId() : -1;
}

UvAtlasEditor *PaintTool::uvEditor() const
{
    return qobject_cast<UvAtlasEditor *>(keptTool(PaintToolUuid::UvAtlasEditor));
}

TextureAllocatorTool *PaintTool::textureAllocator() const
{
    return qobject_cast<TextureAllocatorTool *>(keptTool(PaintToolUuid::TextureAllocator));
}

// The editor holds one graph, that of the current document, so a graph for another id is dropped.
// With document 5 current, a call for 3 changes nothing.
void PaintTool::setUvAtlas(int id, const QVector<kh_vector::Graph> &graphs)
{
    UvAtlasEditor *editor = uvEditor();
    if (editor && id == currentDocumentId())
        editor->setGraph(graphs);
}

// The same rule as for the atlas: an image for a document that is not current is ignored and not
// kept for later.
void PaintTool::setMaterialPreview(int id, const QImage &image)
{
    UvAtlasEditor *editor = uvEditor();
    if (editor && id == currentDocumentId())
        editor->setMaterialPreview(image);
}

// Reading has a side effect: the document asked for is made current first, because the editor
// holds the graph of the current document alone. For an id that is not allocated, the empty
// document is shown and its graph returned.
QVector<kh_vector::Graph> PaintTool::atlas(int id)
{
    setCurrentDocument(id);
    UvAtlasEditor *editor = uvEditor();
    return editor ? editor->graph() : QVector<kh_vector::Graph>();
}

QVector<int> PaintTool::uvHighLight() const
{
    UvAtlasEditor *editor = uvEditor();
    return editor ? editor->currentHighlight() : QVector<int>();
}

// Returns -1 when there is no layer manager; the layer manager itself also gives -1 when no
// document is current, as the checks elsewhere show.
int PaintTool::currentDocumentId() const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager ? layerManager->currentImageList() : -1;
}

bool PaintTool::hasDocuments() const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager && layerManager->hasDocuments();
}

bool PaintTool::currentDocumentIsChanged() const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager && layerManager->isDocumentChanged(layerManager->currentImageList());
}

bool PaintTool::documentIsChanged(int id) const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager && layerManager->isDocumentChanged(id);
}

void PaintTool::setDpi(int dpi)
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->setDpi(dpi);
}

// An empty list stands for the absence of a layer manager, as the null image does in the two
// merged() functions.
QList<QImage> PaintTool::images(int id) const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager ? layerManager->images(id) : QList<QImage>();
}

QImage PaintTool::merged(int id) const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager ? layerManager->merged(id) : QImage();
}

QImage PaintTool::merged(int id, const QRect &rect) const
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager ? layerManager->merged(id, rect) : QImage();
}

// Shows the document when it is allocated and the empty document otherwise. The allocator is told
// the id in both cases: with 7 not allocated and 3 shown, the allocator names 7 while the empty
// document appears.
void PaintTool::setCurrentDocument(int id)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    if (TextureAllocatorTool *allocator = textureAllocator())
        allocator->setCurrentDocument(id);
    const int current = layerManager->currentImageList();
    if (isAllocated(id)) {
        // Entering the current document again would put away and restore its options and restart
        // its tool for nothing.
        if (id != current)
            editImage(id);
        return;
    }
    if (current != LayerManagerInterface::DUMMY_DOCUMENT_ID)
        editImage(LayerManagerInterface::DUMMY_DOCUMENT_ID);
    // Has to follow the switch, because setUvAtlas() ignores an id that is not the current one.
    setUvAtlas(LayerManagerInterface::DUMMY_DOCUMENT_ID, {});
    // The empty document has no material; the texture's preview (a whole picture) goes.
    if (UvAtlasEditor *editor = uvEditor())
        editor->dropMaterialPreview();
}

void PaintTool::switchToNextDocument()
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    // The answer -1 means there is no next document. With a single document the next one may be
    // the current one, and then no switch is made.
    const int next = layerManager->nextDocumentId();
    if (next != -1 && next != layerManager->currentImageList())
        switchDocument(next);
}

// Takes a document out together with what the tools, the filters and the allocator keep for it.
// The order matters: the view leaves the document first, the kept state goes next, then the
// document itself, and the allocator's entry last.
void PaintTool::removeDocument(int id)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    // The empty document is shown before the deletion. This switch stores the options and the
    // active tool of the document being left, which is why the two entries are removed after it
    // and not before.
    if (id == layerManager->currentImageList()) {
        editImage(LayerManagerInterface::DUMMY_DOCUMENT_ID);
        setUvAtlas(LayerManagerInterface::DUMMY_DOCUMENT_ID, {});
        // The removed document's material preview, a whole picture, goes with it.
        if (UvAtlasEditor *editor = uvEditor())
            editor->dropMaterialPreview();
    }
    // The tools' settings and the tool kept for the document go with it: left, every document a
    // session removed kept them (its rulers and positioning among them) until the program ended.
    // They go before the document itself, whose removal gives the freed memory back to the
    // system.
    m_optionStates.remove(id);
    m_activeTools.remove(id);
    // What the image-effect graphs kept of their last pass belongs to no document any more, nor
    // does the filter dialog's preview of its picture.
    if (auto *filter = qobject_cast<ZefFilterTool *>(keptTool(PaintToolUuid::ZefFilter))) {
        // Done whichever document is removed, not just the current one.
        filter->releasePassBuffers();
        filter->dropDialogPreview();
    }
    // The views' tab bars do not follow the current document: losing a tab moves their current
    // tab, which would ask for some other document in place of the one just shown.
    const bool removing = m_removingDocument;
    // While this is set, switchDocument() returns at once, so a tab bar that moves its current tab
    // cannot start a switch. The former value is put back afterwards, so a nested removal does not
    // lift the guard early.
    m_removingDocument = true;
    layerManager->deleteDocument(id);
    m_removingDocument = removing;
    // Comes after the deletion, so from here on isAllocated() is asked about a document the layer
    // manager no longer has.
    if (TextureAllocatorTool *allocator = textureAllocator())
        allocator->removeAllocatedDoc(id);
}

void PaintTool::saveToDomElement(QDomElement &element, QDomDocument &document, int id)
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->saveToDomElement(element, document, id);
}

void PaintTool::loadFromDomElement(const QDomElement &element, int id)
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->loadFromDomElement(element, id);
}

// Returns false without a layer manager, though the current tool has been deactivated by then.
bool PaintTool::loadFile(QString fileName)
{
    // The tool lets go of the document it works on before the layer manager replaces it.
    deactivateCurrentTool();
    LayerManagerInterface *layerManager = layerManagerInterface();
    return layerManager && layerManager->loadFromFile(fileName);
}

// Returns whether the file was written. On failure the user sees the layer manager's reason if it
// has one; with an empty reason the false result is the only sign.
bool PaintTool::saveToFile(QString fileName)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return false;
    if (layerManager->saveToFile(fileName))
        return true;
    const QString reason = layerManager->saveErrorText();
    if (!reason.isEmpty())
        OVUserPrompts::message(nullptr, QMessageBox::Warning, tr("Save Drawing"), reason);
    return false;
}

void PaintTool::addMaterialTemplate(QString uuid, QString name, QImage preview)
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->addMaterialTemplate(uuid, name, preview);
}

void PaintTool::removeMaterialTemplate(QString uuid)
{
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->removeMaterialTemplate(uuid);
}

// The slot is called by name because the tool is held as a plain Tool here; the filter pack's
// requestUpdateFilters signal leads to the same slot.
void PaintTool::updateZefTemplates()
{
    if (Tool *filterTool = keptTool(PaintToolUuid::ZefFilter))
        QMetaObject::invokeMethod(filterTool, "showUpdateFiltersDialog");
}

void PaintTool::addActionToBlock(QAction *action)
{
    m_shortcutBlockSubsystem.addActionToBlock(action);
}

// Collects the tool actions marked with the bit of value 32, going through the listed tools in
// registration order. An entry with flags 32 is taken and one with 33 is not, because bit 1 is
// set. Where two actions carry the same text, the first one found stays.
QList<QAction *> PaintTool::editCommands() const
{
    QList<QAction *> commands;
    QStringList texts;
    for (Tool *tool : m_plainList) {
        const ActionList actions = tool->toolActions();
        for (const auto &entry : actions) {
            // The zoom and hand tools' own selection actions (bit 1) carry the bit as well.
            if (!entry.second || !(entry.first & 32u) || (entry.first & 1u)
                || texts.contains(entry.second->text()))
                continue;
            texts.append(entry.second->text());
            commands.append(entry.second);
        }
    }
    return commands;
}

void PaintTool::addAlwaysAccessibleAction(QAction *action)
{
    if (!action)
        return;
    m_contextMenuSubsystem.addAlwaysAcessibleAction(action);
    // Activates the same uuid again, so that the menu takes up the new action now and not at the
    // next tool change.
    m_contextMenuSubsystem.activateTool(m_contextMenuSubsystem.activeUuid());
}

// Registration.

void PaintTool::registerTool(const QString &uuid, Tool *tool, bool listed)
{
    // Registering a uuid again replaces the map entry, while the signal connections below are
    // added for each call.
    m_toolsMap.insert(uuid, tool);
    connect(tool, &Tool::activated, this, &PaintTool::onToolActivated);
    connect(tool, &Tool::activatedInStack, this, &PaintTool::onToolActivatedInStack);
    connect(tool, &Tool::deactivated, this, &PaintTool::onToolDeactivated);
    // The plain list is what editCommands() reads, so the actions of an unlisted tool do not
    // appear there.
    if (listed)
        m_plainList.append(tool);
    const ActionList actions = tool->toolActions();
    for (const auto &entry : actions) {
        m_shortcutBlockSubsystem.addActionToBlock(entry.second);
        // The bits are tested in this order, so an action that carries both (0x6000) is added as
        // always accessible and not as a context action of this tool.
        if (entry.first & 0x4000)
            m_contextMenuSubsystem.addAlwaysAcessibleAction(entry.second);
        else if (entry.first & 0x2000)
            m_contextMenuSubsystem.addContextAction(uuid, entry.second);
    }
}

// Without permanent, the target joins the main chain when its tool is activated and leaves on
// deactivation; with it, the target is in the chain from now on.
void PaintTool::registerPaintTarget(const QString &uuid, PaintTarget *target, bool permanent)
{
    m_mainPaintSystem->registerTargetTool(uuid, target, permanent);
}

// Vector targets are registered as permanent, so they join the main chain at once and stay there
// through tool changes.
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

// The handler is stored and gets the main chain when the tool is activated; at deactivation it is
// set back to null.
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

// This system has permanent handlers, so the visualiser gets the chain right here and no tool
// change takes it away.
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

// Read when another tool is activated: a tool in this set is not deactivated then, although it
// stops being the current one.
void PaintTool::notAutoDeactivate(const QString &uuid)
{
    m_notAutoDeactivateSet.insert(uuid);
}

// The activation signal of such a tool changes neither the current tool nor the subsystems. A
// plain activation still clears the stack of tools to return to.
void PaintTool::noActivation(const QString &uuid)
{
    m_noActivationSet.insert(uuid);
}

// Such a tool is not brought back by itself: it is neither put on the stack by an activation in
// stack nor activated again when its document is entered.
void PaintTool::noAutoActivation(const QString &uuid)
{
    m_noAutoActivationSet.insert(uuid);
}

void PaintTool::registerLayerGenerator(const QString &uuid, LayerGenerator *generator)
{
    m_layerGeneratorSubsystem->registerLayerGenerator(uuid, generator);
}

// Adds the option's present state to the default state, which is what a document without stored
// options starts with. Options must therefore be registered while they still hold their defaults.
void PaintTool::registerOption(Option *option)
{
    m_options.append(option);
    QBuffer buffer(&m_defaultOptionState);
    // Append puts the new bytes after those of the earlier options. The state has no names or
    // separators, so the order of m_options and the order of the bytes have to agree.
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

// The receiver's slot gets the root image that the main chain announces at the end of each update.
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

// Registered as permanent, so the target joins the visible-size chain above the primary view's
// layer at once.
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

// The material system has permanent handlers, so the painter holds the chain from this call on,
// whether its tool is active or not.
void PaintTool::registerMaterialPainter(const QString &uuid, MaterialPainter *painter)
{
    m_materialPaintSystem->registerPaintTool(uuid, painter);
}

// Activation.

void PaintTool::onToolActivatedInStack(QString uuid)
{
    // Remembers the tool to return to. With A current and B activated this way, A goes on the
    // stack and comes back when B is deactivated.
    if (!m_currentToolUuid.isEmpty() && !m_noAutoActivationSet.contains(m_currentToolUuid))
        m_activationStack.push(m_currentToolUuid);
    // Tells the next function to keep the stack, which a plain activation clears.
    m_activatingInStack = true;
    onToolActivated(uuid);
}

void PaintTool::onToolActivated(QString uuid)
{
    // An ordinary choice of a tool ends the chain of returns, so the tools waiting on the stack
    // are forgotten.
    if (!m_activatingInStack)
        m_activationStack.clear();
    // Reset before the early return below; left set, it would make the next plain activation keep
    // an outdated stack.
    m_activatingInStack = false;
    if (m_noActivationSet.contains(uuid) || uuid == m_currentToolUuid)
        return;
    // The old tool is let go before the new one is recorded and reaches the subsystems, so that
    // the old handlers lose their chains before the new ones get theirs. Its deactivated signal
    // runs onToolDeactivated() within this call.
    if (!m_currentToolUuid.isEmpty() && !m_notAutoDeactivateSet.contains(m_currentToolUuid)) {
        if (Tool *current = keptTool(m_currentToolUuid))
            current->deactivate();
    }
    // Set after the old tool's deactivation, since onToolDeactivated() clears this member when it
    // hears from the current tool.
    m_currentToolUuid = uuid;
    // The walk uses a copy, so a subsystem that causes a nested tool change does not disturb the
    // loop.
    const QList<GenericSubsystem *> subsystems = m_subsystems;
    for (GenericSubsystem *subsystem : subsystems)
        subsystem->activateTool(uuid);

    LayerManagerInterface *layerManager = layerManagerInterface();
    Tool *textTool = keptTool(PaintToolUuid::Text);
    // Told on each activation, so the layer manager's text mode is on for the text tool and off
    // for any other.
    if (layerManager && textTool)
        layerManager->setWorkWithText(uuid == textTool->uuid());

    // The selectors and the magic wand take Shift for themselves; every other tool leaves it to
    // the core filter.
    if (m_coreMouseEventFilter) {
        auto *selection = qobject_cast<SelectionTool *>(keptTool(PaintToolUuid::Selection));
        // The wand is recognised by its uuid and the selectors by asking the selection tool;
        // without that tool the wand is the only one counted.
        const bool selecting = uuid == PaintToolUuid::MagicWand
            || (selection && selection->isRegisteredSelector(uuid));
        m_coreMouseEventFilter->setFilrerEnabled(!selecting);
    }
}

void PaintTool::onToolDeactivated(QString uuid)
{
    // A tool that stayed active beside the current one may report too; then the current tool
    // remains and just the subsystems forget the reporting one.
    if (uuid == m_currentToolUuid)
        m_currentToolUuid.clear();
    const QList<GenericSubsystem *> subsystems = m_subsystems;
    for (GenericSubsystem *subsystem : subsystems)
        subsystem->deactivateTool(uuid);
    // The comparison keeps a tool on the stack while it is itself being left. When B is activated
    // in stack over A, A's deactivation finds A on top and leaves it there; when B is deactivated
    // later, A is taken off and activated.
    if (!m_activationStack.isEmpty() && m_activationStack.top() != uuid) {
        if (Tool *previous = keptTool(m_activationStack.pop()))
            previous->activate();
    }
    if (m_coreMouseEventFilter)
        m_coreMouseEventFilter->setFilrerEnabled(true);
}

// Leaves no tool current. The uuid is cleared here as well, so the result holds even when the tool
// is not kept or sends no signal.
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
    // Each pointer is tested, so a registration that was never filled, or one already reset,
    // withdraws nothing.
    InnerPaintCanvas *innerCanvas = registration.innerCanvas;
    if (innerCanvas) {
        m_vectorPaintSystem->removeTarget(innerCanvas);
        m_visualisationSystem->removeTarget(innerCanvas);
        // The main event source is cleared only if it is this canvas; another canvas set in the
        // meantime stays.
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
    // Emptied after the withdrawal, so that no pointer to a widget about to be destroyed is kept.
    m_primaryRegistration = CanvasRegistration();
    m_primaryCanvas = nullptr;
}

// Makes a further view of the same documents and joins it to the chains, event sources, cursors,
// menus and rulers. The facade remembers it by a guarded pointer: the host may destroy the view,
// and the destructor deletes those that are left.
PaintCanvas *PaintTool::createViewport()
{
    auto *canvas = new PaintCanvas();
    ScrollCanvas *scrollArea = canvas->scrollArea();
    InnerPaintCanvas *innerCanvas = canvas->canvas();
    Viewport viewport;
    viewport.canvas = canvas;
    viewport.innerCanvas = innerCanvas;
    // The same two widgets are stored once for each role they play. The destroyed() slots receive
    // a bare QObject pointer at a time when the derived parts are gone, so the conversions are
    // made here.
    viewport.innerObject = innerCanvas;
    viewport.scrollObject = scrollArea;
    viewport.surface = innerCanvas;
    viewport.previewSurface = innerCanvas;
    viewport.eventSource = innerCanvas;
    viewport.innerReceiver = innerCanvas;
    viewport.scrollReceiver = scrollArea;
    viewport.menuCanvas = innerCanvas;
    viewport.canvasOverlay = innerCanvas->visualisation();
    viewport.scrollOverlay = scrollArea->scrollCanvasVisualisation();
    viewport.materialLayer = innerCanvas->materialLayer();
    m_viewports.append(viewport);

    // The two widgets are watched separately, since each has its own registrations to withdraw and
    // either may go first.
    connect(scrollArea, &QObject::destroyed, this, &PaintTool::onScrollCanvasDestroyed);
    connect(innerCanvas, &QObject::destroyed, this, &PaintTool::onInnerPaintCanvasDestroyed);

    // The new view's surfaces go below every other target of the chains. The visible-size chain
    // keeps serving the primary view alone.
    m_vectorPaintSystem->prependTarget(viewport.surface);
    m_visualisationSystem->prependTarget(viewport.previewSurface);
    // Prepending reverses the order of the calls: with the primary overlays as scroll 1, canvas 1,
    // the result is scroll 2, canvas 2, scroll 1, canvas 1. Each canvas overlay stays directly
    // above its scroll overlay, as in the primary view.
    m_visualisationOnTopSystem->prependTarget(viewport.canvasOverlay);
    m_visualisationOnTopSystem->prependTarget(viewport.scrollOverlay);
    m_materialPaintSystem->prependTarget(viewport.materialLayer);

    m_eventSubsystem->addEventSource(viewport.eventSource);
    m_cursorsSubsystem->addReceiver(viewport.innerReceiver);
    m_cursorsSubsystem->addReceiver(viewport.scrollReceiver);
    m_contextMenuSubsystem.addCanvas(innerCanvas);
    // The new canvas has its menu at once, not only from the next tool change on.
    m_contextMenuSubsystem.activateTool(m_contextMenuSubsystem.activeUuid());
    // The viewport subsystem forgets the scroll area by itself when it is destroyed.
    m_viewportGeometrySubsystem.addViewport(scrollArea);

    auto *guides = qobject_cast<GuidesTool *>(keptTool(PaintToolUuid::Guides));
    if (guides) {
        // Each view gets rulers and a corner of its own from the guides tool.
        const auto rulers = guides->createRulers();
        scrollArea->setRulers(rulers.first, rulers.second, guides->createPos0Changer());
    }

    if (ImportTool *import = importTool())
        innerCanvas->setSupportSufixes(import->supportSufixes());

    Tool *manager = keptTool(PaintToolUuid::LayerManager);
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (layerManager) {
        // documentAdded tells of later documents only, so the tabs of those already open are made
        // here.
        const QList<int> ids = layerManager->documentIds();
        for (int id : ids)
            canvas->addDocument(id, layerManager->documentName(id));
    }

    connectEnds(innerCanvas, SIGNAL(dropFile(QString)), this, SLOT(processDrops(QString)));
    connectEnds(manager, SIGNAL(sizeChanged(QSize)), innerCanvas, SLOT(resize(QSize)));
    connectEnds(
        manager, SIGNAL(sizeChanged(QSize)), scrollArea, SLOT(resizeVisualisationLayer(QSize)));
    // The size connection above reports future changes, so the current size has to be applied once
    // by hand.
    if (layerManager && layerManager->currentImageList() != -1)
        innerCanvas->resize(layerManager->documentSize(layerManager->currentImageList()));

    connectEnds(
        manager, SIGNAL(documentAdded(int, QString)), canvas, SLOT(addDocument(int, QString)));
    connectEnds(manager, SIGNAL(documentRemoved(int)), canvas, SLOT(removeDocument(int)));
    connectEnds(manager, SIGNAL(documentNameChanged(int, QString)), canvas,
        SLOT(updateDocumectName(int, QString)));
    // Connected to a signal, as for the primary view: the host decides about the removal.
    connectEnds(canvas, SIGNAL(closeDocument(int)), manager, SIGNAL(documentRemovRequest(int)));
    connectEnds(canvas, SIGNAL(chooseDocument(int)), this, SLOT(switchDocument(int)));
    connectEnds(guides, SIGNAL(setVisibleRulers(bool)), scrollArea, SLOT(setVisibleRulers(bool)));
    connectEnds(scrollArea, SIGNAL(addingGuide(QPoint, Qt::Orientation)), guides,
        SLOT(processAddingGuide(QPoint, Qt::Orientation)));
    connectEnds(scrollArea, SIGNAL(endAddingGuide(QPoint)), guides, SLOT(endCreatingGuide(QPoint)));
    connect(innerCanvas, &InnerPaintCanvas::aboutToBeShown, this,
        &PaintTool::viewportAboutToBeShown);

    // Passes the current picture down to the new surface, which otherwise would wait for the next
    // change. The event after it lets the tools bring their own displays up to date, so it is sent
    // once the view is fully registered.
    m_mainChain->updateChain();
    QEvent created(ViewCreatedEvent);
    m_eventSubsystem->chain()->generatedEvent(created);
    emit viewportAboutToBeShown();
    return canvas;
}

// Asks the views made by createViewport(); the primary view is not in the list and does not count.
bool PaintTool::haveVisibleViewport() const
{
    for (const Viewport &viewport : m_viewports) {
        // A view whose drawing surface is gone shows nothing of the documents.
        if (viewport.canvas && viewport.innerCanvas && viewport.canvas->isVisible())
            return true;
    }
    return false;
}

void PaintTool::onScrollCanvasDestroyed(QObject *widget)
{
    for (Viewport &viewport : m_viewports) {
        // Entries stay in the list after their widgets are gone. The flag prevents a second
        // withdrawal when a later widget happens to be created at the same address.
        if (viewport.scrollWithdrawn || viewport.scrollObject != widget)
            continue;
        viewport.scrollWithdrawn = true;
        m_cursorsSubsystem->removeReceiver(viewport.scrollReceiver);
        m_visualisationOnTopSystem->removeTarget(viewport.scrollOverlay);
    }
}

// Withdraws what createViewport() registered for the drawing surface: chains, event source, cursor
// receiver and menu. A registration added there for the inner canvas needs its counterpart here.
void PaintTool::onInnerPaintCanvasDestroyed(QObject *widget)
{
    for (Viewport &viewport : m_viewports) {
        if (viewport.innerWithdrawn || viewport.innerObject != widget)
            continue;
        viewport.innerWithdrawn = true;
        m_cursorsSubsystem->removeReceiver(viewport.innerReceiver);
        m_eventSubsystem->removeEventSource(viewport.eventSource);
        m_visualisationSystem->removeTarget(viewport.previewSurface);
        m_vectorPaintSystem->removeTarget(viewport.surface);
        m_visualisationOnTopSystem->removeTarget(viewport.canvasOverlay);
        m_contextMenuSubsystem.removeCanvas(viewport.menuCanvas);
        m_materialPaintSystem->removeTarget(viewport.materialLayer);
    }
}

// Painting and documents.

void PaintTool::slotPaintBegin()
{
    // While a stroke is being painted, moves of the undo index do not update the main chain;
    // slotPaintFinished() restores the connection.
    disconnect(UndoStack::instance(), &UndoStack::indexChanged, this,
        &PaintTool::undoCommandReserve);
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->beginPainting();
}

void PaintTool::slotPaintFinished()
{
    // The committed entries are passed down the chain first; the previews of all views are cleared
    // after that, and only then is the layer manager told that painting has ended.
    m_mainChain->updateChain();
    for (const Viewport &viewport : qAsConst(m_viewports)) {
        if (viewport.canvas && viewport.innerCanvas)
            viewport.innerCanvas->clearVisualisation();
    }
    if (m_primaryCanvas)
        m_primaryCanvas->canvas()->clearVisualisation();
    if (LayerManagerInterface *layerManager = layerManagerInterface())
        layerManager->endPainting();
    if (auto *selection = qobject_cast<SelectionTool *>(keptTool(PaintToolUuid::Selection)))
        selection->clearVisualization();
    // Once only, however many strokes ended.
    connect(UndoStack::instance(), &UndoStack::indexChanged, this,
        &PaintTool::undoCommandReserve, Qt::UniqueConnection);
}

void PaintTool::undoCommandReserve(int index)
{
    (void)index;
    // An undo or redo moves the index, and the chain is updated so that the views show the
    // document as it is afterwards.
    m_mainChain->updateChain();
}

// The unique connection allows this to be called again, and after strokes have ended, without the
// slot running more than once per change.
void PaintTool::setUndoStack(QUndoStack *pStack)
{
    UndoStack::instance()->setStack(pStack);
    connect(UndoStack::instance(), &UndoStack::indexChanged, this,
        &PaintTool::undoCommandReserve, Qt::UniqueConnection);
}

void PaintTool::cleanUndo()
{
    UndoStack::instance()->clear();
}

// Adds an empty layer through the undo stack. The index equals the number of layers, one past the
// last: with three layers (0 to 2) the new one becomes 3. Nothing happens without a current
// document.
void PaintTool::createNewLayer()
{
    LayerMgr *manager = layerManager();
    KHDocument *document = manager ? manager->currentDocument() : nullptr;
    if (!document)
        return;
    UndoStack::instance()->addLayer(document->id(), document->layersCount(), QImage(), QString());
}

LayerMgr *PaintTool::layerManager() const
{
    return qobject_cast<LayerMgr *>(keptTool(PaintToolUuid::LayerManager));
}

ImportTool *PaintTool::importTool() const
{
    return qobject_cast<ImportTool *>(keptTool(PaintToolUuid::Import));
}

// Puts away the options and the tool of the document that is still current, so it has to run
// before the layer manager changes documents.
void PaintTool::storeCurrentDocumentState()
{
    // Read before the deactivation, which clears the member.
    const QString leavingTool = m_currentToolUuid;
    deactivateCurrentTool();

    LayerManagerInterface *layerManager = layerManagerInterface();
    const int current = layerManager ? layerManager->currentImageList() : -1;
    // Without a current document there is no key to store under; the tool has been deactivated all
    // the same.
    if (current != -1) {
        QByteArray state;
        QBuffer buffer(&state);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        // Writes the options in registration order without names; restoreDocumentOptions() reads
        // them back in that same order.
        for (Option *option : qAsConst(m_options))
            option->serialize(&stream);
        buffer.close();
        m_optionStates.insert(current, state);
        // With no tool active, the entry from an earlier visit is left as it is. A second call in
        // a row therefore does not wipe out the tool the first one stored.
        if (!leavingTool.isEmpty())
            m_activeTools.insert(current, leavingTool);
    }
}

// Prepares the tools for entering a document. The options are restored before the tool is
// activated, so the tool starts with the settings of the document entered. Callers run this before
// the layer manager switches, because the state put away is filed under the document current at
// that moment.
void PaintTool::rePrepareDocument(int newId)
{
    restoreDocumentOptions(newId);
    reactivateDocumentTool(newId);
}

void PaintTool::restoreDocumentOptions(int newId)
{
    storeCurrentDocumentState();

    // A document entered for the first time has no stored state and gets the default one. The
    // array is a copy, so reading does not touch the stored state.
    QByteArray entered = m_optionStates.value(newId, m_defaultOptionState);
    QBuffer buffer(&entered);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    for (Option *option : qAsConst(m_options)) {
        // A state stored before a further view was made holds nothing for that view's option:
        // it keeps what it shows rather than reading an exhausted stream.
        if (buffer.atEnd())
            break;
        option->deserialize(&stream);
    }
}

void PaintTool::reactivateDocumentTool(int newId)
{
    // A document never left with an active tool has no entry here and is entered without a tool.
    const auto tool = m_activeTools.constFind(newId);
    if (tool != m_activeTools.constEnd() && !m_noAutoActivationSet.contains(*tool)) {
        if (Tool *returning = keptTool(*tool))
            returning->activate();
    }
}

// Switches to another document: tools first, then the layer manager. It updates neither the chain
// nor the allocator; callers that need this do it themselves.
void PaintTool::editImage(int id)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    rePrepareDocument(id);
    layerManager->editImage(id);
}

void PaintTool::switchDocument(int id)
{
    // A removal in progress has already chosen the document to show, so the request of a tab bar
    // is ignored.
    if (m_removingDocument)
        return;
    editImage(id);
    // editImage() leaves the chain alone, so the views are updated from here.
    m_mainChain->updateChain();
}

// Creates a document from the layers under a new id and returns the id, or -1 without a layer
// manager. The id is generated first, because the tools are prepared for it before the layers are
// set.
int PaintTool::makeDocument(const LayerList &layers)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return -1;
    const int id = layerManager->generateDocumentId();
    rePrepareDocument(id);
    layerManager->slotSetImageList(id, layers);
    return id;
}

void PaintTool::createNewDocument(QSize size, bool addLayer)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    QList<QImage> images;
    if (addLayer) {
        // QImage leaves its pixels uninitialised; filling with 0 makes the layer fully transparent
        // in this premultiplied format.
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        images.append(image);
    }
    const int id = makeDocument(LayerList(images));
    // Without a layer there is no image to take a size from, so it is set explicitly.
    if (!addLayer)
        layerManager->setDocumentSize(id, size);
    // Building the document counts as no change, so a new one does not appear as modified.
    layerManager->setDocumentChanged(id, false);
    if (Scale *scale = scaleTool())
        scale->fitToVisible();
}

void PaintTool::createNewDocument(QImage img, bool addLayer)
{
    // The image is the document's one layer whatever addLayer says.
    (void)addLayer;
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    makeDocument(LayerList(QList<QImage>{img}));
    // The visualisation is painted before the two chains are updated, so the updates carry it to
    // the views; the zoom is fitted last.
    layerManager->paintVisualization();
    m_mainChain->updateChain();
    m_visualisationChain->updateChain();
    if (Scale *scale = scaleTool())
        scale->fitToVisible();
}

Scale *PaintTool::scaleTool() const
{
    return qobject_cast<Scale *>(keptTool(PaintToolUuid::Scale));
}

// The size is not used; the layers alone make the document. The tools are prepared before the list
// is set, for the reason given at rePrepareDocument().
void PaintTool::prepareDocument(QSize size, int id, LayerList lst)
{
    (void)size;
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    rePrepareDocument(id);
    layerManager->slotSetImageList(id, lst);
}

// As above, with a mask that is handed to the layer manager along with the layers.
void PaintTool::prepareDocument(QSize size, int id, LayerList lst, QImage mask)
{
    (void)size;
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    rePrepareDocument(id);
    layerManager->slotSetImageList(id, lst, mask);
}

void PaintTool::resizeDocument(QSize size)
{
    (void)size;
}

// Brings a file into the current document, or into a new one when none is open, and leaves its
// content selected for transforming. Drops on any view and the import tool's own requests arrive
// here.
void PaintTool::processDrops(QString fileName)
{
    ImportTool *import = importTool();
    // One import at a time: a drop while one runs (its progress lets events through) is refused
    // before anything of it happens.
    if (import && import->isImporting()) {
        qWarning().noquote()
            << QStringLiteral("Import of %1 refused: another import runs").arg(fileName);
        return;
    }
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (import) {
        import->manualActivate();
        // Records whether the document was made for this file, which decides the dpi mode passed
        // to the import below.
        bool created = false;
        if (layerManager && !layerManager->hasDocuments()) {
            // A file that does not read gives no size: no document is made for it, and the
            // import tells the user why.
            const QSize size = import->checkImageSize(fileName);
            if (!size.isEmpty()) {
                // Made without a layer, because the imported picture supplies the first one.
                createNewDocument(size, false);
                created = true;
            }
        }
        import->processDrop(fileName, created ? ImportTool::ByDocumentDpi : ImportTool::ByDocument);
    }
    // The last layer becomes the checked one and the transform tools take the new content.
    const int current = layerManager ? layerManager->currentImageList() : -1;
    if (current != -1) {
        const int layers = layerManager->layersCount(current);
        // A document can be without layers here, for instance when the file could not be read, and
        // then there is no last index to check.
        if (layers > 0) {
            // The present selection is unchecked first, so that the last layer is the one checked:
            // with four layers that is index 3.
            layerManager->setSelectedLayerChecked(current, false);
            layerManager->setLayerChecked(current, layers - 1, true);
        }
    }
    // The dropped picture is the new content: no selection stays over it.
    if (auto *selection = qobject_cast<SelectionTool *>(keptTool(PaintToolUuid::Selection)))
        selection->removeSelection();
    // Activated at the end, when the layer it is to work on is checked and no selection remains.
    if (Tool *transform = keptTool(PaintToolUuid::TransformGroup))
        transform->activate();
}

void PaintTool::onAtlasChanged()
{
    // The editor's signal names no document, so the current id is added; without a current
    // document nothing is sent on.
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

// Creates the content of a document, either blank in the given size or read from a file the user
// picks. The constructor also uses it, with size 0 by 0, to set up the empty document.
void PaintTool::onAllocateRequest(QSize size, int docId, bool bLoad)
{
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!layerManager)
        return;
    // An id of -1 asks for a new document; any other id is used as it stands.
    const int id = docId == -1 ? layerManager->generateDocumentId() : docId;
    if (bLoad) {
        // A cancelled or failed load ends here, so neither the allocator nor the host hears of an
        // allocation.
        if (!loadAllocation(id))
            return;
    } else {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        rePrepareDocument(id);
        layerManager->slotSetImageList(id, LayerList(QList<QImage>{image}));
    }

    layerManager->paintVisualization();
    // Told after the content is set, so that the allocator learns of a document that already
    // exists.
    if (TextureAllocatorTool *allocator = textureAllocator())
        allocator->allocateNotification(id);
    m_mainChain->updateChain();
    m_visualisationChain->updateChain();
    // The empty document is set up through this function too and must not be reported as the
    // user's doing.
    if (id != LayerManagerInterface::DUMMY_DOCUMENT_ID)
        emit textureAllocatedByUser();
    // The host learns the new id this way; a caller that passed an id of its own knows it already.
    if (docId == -1)
        emit textureCreated(id);
}

// Asks for a picture file and makes it the one layer of the document. It returns false when the
// user cancels or the file cannot be read, and in those cases the current document and its tool
// are as before.
bool PaintTool::loadAllocation(int id)
{
    ImportTool *import = importTool();
    LayerManagerInterface *layerManager = layerManagerInterface();
    if (!import || !layerManager)
        return false;
    // The filter text is split at its separators to put the drawings entry second: "A;;B" becomes
    // A, drawings, B. The split gives at least one element, so position 1 is valid even for a
    // single filter.
    QStringList filters = import->openFilter().split(QStringLiteral(";;"));
    filters.insert(1, tr("Khorvane drawings (*.khd)"));
    // The home folder is the starting point until a file has been chosen once.
    const QString folder = QSettings().value(LastImageLocationKey, QDir::homePath()).toString();
    const QString fileName = OVUserPrompts::openFileName(
        nullptr, tr("Open File"), folder, filters.join(QStringLiteral(";;")));
    if (fileName.isEmpty())
        return false;
    // The folder of the file, as the import and export prompts keep it. Set only when it is
    // another: setting it writes the whole settings file, under its lock, while the user waits.
    const QString chosenFolder = QFileInfo(fileName).absolutePath();
    QSettings settings;
    if (settings.value(LastImageLocationKey).toString() != chosenFolder)
        settings.setValue(LastImageLocationKey, chosenFolder);
    // A file that does not read gives no size: no document is made for it.
    const QSize size = import->checkSize(fileName);
    // Tested before the progress display starts, so a file refused here causes no flicker of it.
    if (size.isEmpty()) {
        import->reportUnreadable(fileName);
        return false;
    }
    // A big picture takes a while to decode: the host's progress display says so from the start.
    if (m_progressObserver) {
        // From here on each way out has to call completed(), or the host's display would stay
        // open.
        m_progressObserver->started();
        m_progressObserver->statusChanged(
            tr("Loading texture %1 ...").arg(QFileInfo(fileName).fileName()));
        m_progressObserver->operationStarted(1.0);
        m_progressObserver->completePercentChanged(0.0, 0.0);
    }
    GflAdapter::Layers read = import->adapter().readImage(fileName);
    // A file can pass the size check and still fail to decode, so the result is tested separately.
    if (read.isEmpty()) {
        if (m_progressObserver)
            m_progressObserver->completed();
        import->reportUnreadable(fileName);
        return false;
    }
    if (m_progressObserver)
        m_progressObserver->completePercentChanged(0.6, 0.6);
    // The settings of the document left are put away before the new one becomes current.
    storeCurrentDocumentState();
    // The picture read becomes the document's one layer as it is: not through the import tool,
    // whose placing preview and undo step (the allocation is the step) copied, composed and
    // compressed the whole picture several times over while the user waited.
    QImage picture = std::move(read.first().second);
    // Frees what the reader returned beyond the first picture before the conversion below needs
    // memory of its own.
    read.clear();
    // Read now, because the variable is emptied before the dpi is set on the document.
    const int dpi = ImportTool::pictureDpi(picture);
    // Moving the picture in lets Qt convert it in place where the formats allow, without a second
    // full-size buffer.
    picture = std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The new size and the settings put back each pass the whole picture down the selection's
        // visualisation: one pass is made, where the settings' pass was, before the document's
        // tool comes back.
        const SelectionPassHold hold(keptTool(PaintToolUuid::Selection));
        // The layers are set before the options are restored, the reverse of the other paths. That
        // works because the state of the document left was put away above, while that document was
        // still current.
        layerManager->slotSetImageList(id, LayerList(QList<QImage> {picture}));
        // Drops this function's share of the pixels; a reference kept here would force a full copy
        // at the first change to the layer.
        picture = QImage();
        layerManager->setDocumentDpi(id, dpi);
        restoreDocumentOptions(id);
    }
    // Runs after the hold has ended, so the tool starts on a selection whose one pass has been
    // made.
    reactivateDocumentTool(id);
    if (m_progressObserver) {
        m_progressObserver->completePercentChanged(1.0, 1.0);
        m_progressObserver->completed();
    }
    return true;
}
