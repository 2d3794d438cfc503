/*
 * Ties the UV painters of image nodes to documents of the paint tool, one document id per painter.
 * Signals from the tool come in through slots that filter by that id, then update the owner node,
 * the mesh UVs, the project's modified mark and the undo stack. In the other direction the mesh
 * atlas and a rendered material preview are pushed to the tool. The paint state travels as a small
 * DOM element, which copying, renumbering and the allocation undo all reuse. The factory's list of
 * painters decides whether a document may be removed, so painters must be created and deleted
 * through it.
 */
#include "uvpainterbridge.h"

#include "ovcore.h"

#include "base/imagepart.h"
#include "document/document.h"
#include "document/layermgr.h"
#include "painttool.h"

#include "khv_path.h"
#include "lton_imagenode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"

#include "FacetryMesh.h"

#include <QDomNodeList>
#include <QElapsedTimer>
#include <QUndoStack>

#include <limits>

namespace {

// The material preview is probed at one eighth of each side first: 75 ms or more keeps the
// upscaled probe; below, the full render shows the window's progress from 36 ms on.
const int ProbeDivisor = 8;
// Keeps the probe from shrinking to nothing on small canvases: a side of 16 would give 2 and a
// side of 7 would give 0, and both become 4.
const int ProbeMinimumSide = 4;
const qint64 KeepProbeMilliseconds = 75;
const qint64 ProgressMilliseconds = 36;

qint64 wallClock(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// One clock shared by all painters, returned by reference so that setProbeClock() can replace it.
UvPainterImpl::ProbeClock &probeClock()
{
    static UvPainterImpl::ProbeClock clock = wallClock;
    return clock;
}

// How many ShowingHolds are held.
int &showingHolds()
{
    // A count rather than a flag, so holds may overlap: when an inner one ends, the count drops
    // from 2 to 1 and changes are still treated as mere showing.
    static int holds = 0;
    return holds;
}

// An id that would bind the empty document (negative) or overflow the id counter (the largest
// int) is no document of its own.
bool usableDocumentId(int id)
{
    return id >= 0 && id < std::numeric_limits<int>::max();
}

// Null for a null owner and for an owner that is no image node.
LTOVNodes::NodeImage *imageNodeOf(LTOVNodes::UvPainterOwner *owner)
{
    return dynamic_cast<LTOVNodes::NodeImage *>(owner);
}

} // namespace

// --- UvPainterImpl ------------------------------------------------------------------------------

UvPainterImpl::UvPainterImpl(OVCore *core, int id, bool keepId)
    : QObject(nullptr)
    , m_core(core)
    , m_documentId(id)
    , m_keepIdOnNextLoad(keepId)
    , m_neverActivated(true)
    , m_atlasStale(true)
{
    // The id asked for may be unusable, for example -1; the painter then starts on a generated
    // one.
    if (!usableDocumentId(id))
        m_documentId = freshDocumentId();
    connectPaintTool();
}

// The copy gets a document of its own: it takes a fresh id, then loads the other painter's state
// under it. The keep flag is set beforehand so that the load ignores the "document_id" in that
// state, which is still the other painter's.
UvPainterImpl::UvPainterImpl(const UvPainterImpl &other)
    : QObject(nullptr)
    , LTOVNodes::UvPainter()
    , m_core(other.m_core)
    , m_documentId(-1)
    , m_keepIdOnNextLoad(true)
    , m_neverActivated(true)
    , m_atlasStale(true)
{
    m_documentId = freshDocumentId();
    connectPaintTool();
    loadPaintState(other.storedPaintState().documentElement());
}

UvPainterImpl &UvPainterImpl::operator=(const UvPainterImpl &other)
{
    if (&other == this)
        return *this;
    // This painter counts itself among the references while it is in the factory's list, so a
    // count below 2 means that no other listed painter uses the document.
    PaintTool *tool = paintTool();
    if (tool && referencesOf(m_documentId) < 2)
        tool->removeDocument(m_documentId);
    m_documentId = freshDocumentId();
    m_keepIdOnNextLoad = true;
    loadPaintState(other.storedPaintState().documentElement());
    return *this;
}

UvPainterImpl::~UvPainterImpl()
{
    // The limit here is 0, not 1 as elsewhere, because the factory takes the painter off its list
    // before deleting it; any reference left belongs to another painter. A tool that is not null
    // also implies a core, so m_core can be used after the first test.
    PaintTool *tool = paintTool();
    if (!tool || m_core->blockFocusOutEvents() || referencesOf(m_documentId) > 0)
        return;
    // The tool is moved to the dummy document first, so that the document being removed is not the
    // current one.
    if (tool->currentDocumentId() == m_documentId)
        tool->setCurrentDocument(LayerMgr::DUMMY_DOCUMENT_ID);
    tool->removeDocument(m_documentId);
}

PaintTool *UvPainterImpl::paintTool() const
{
    return m_core ? m_core->paintTool() : nullptr;
}

// Each painter listens to the same tool and so hears about the documents of all the others; the
// slots must compare ids before acting. Without a tool nothing is connected.
void UvPainterImpl::connectPaintTool()
{
    PaintTool *tool = paintTool();
    if (!tool)
        return;
    connect(tool, &PaintTool::imageChanged, this, &UvPainterImpl::onImageChanged);
    connect(tool, &PaintTool::atlasChanged, this, &UvPainterImpl::onAtlasChanged);
    connect(tool, &PaintTool::textureAllocatedByUser, this, &UvPainterImpl::onAllocated);
    connect(tool, &PaintTool::uvHighLightChanged, this, &UvPainterImpl::onHighlightChanged);
    connect(
        tool, &PaintTool::viewportAboutToBeShown, this, &UvPainterImpl::onViewportAboutToBeShown);
    if (LayerMgr *layers = tool->layerManager())
        connect(layers, &LayerMgr::documentActivated, this, &UvPainterImpl::onDocumentSwitched);
}

// Falls back to 0 when there is no paint tool or layer manager to generate an id.
int UvPainterImpl::freshDocumentId() const
{
    PaintTool *tool = paintTool();
    LayerMgr *layers = tool ? tool->layerManager() : nullptr;
    return layers ? layers->generateDocumentId() : 0;
}

// Counts the painters in the factory's list that use the id. A painter still under construction is
// not in the list yet and is not counted.
int UvPainterImpl::referencesOf(int id) const
{
    LTOVNodes::UvPainterFactory *factory = m_core ? m_core->painterCreator() : nullptr;
    return factory ? factory->documentIdReferenced(id) : 0;
}

QDomDocument UvPainterImpl::storedPaintState() const
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("texture"));
    document.appendChild(element);
    storePaintState(element, document);
    return document;
}

// The id and the allocated flag are written even without a texture; the tool adds its layers only
// for an allocated document.
void UvPainterImpl::storePaintState(QDomElement &element, QDomDocument &document) const
{
    PaintTool *tool = paintTool();
    const bool allocated = tool && tool->isAllocated(m_documentId);
    element.setAttribute(QStringLiteral("document_id"), QString::number(m_documentId));
    element.setAttribute(QStringLiteral("allocated"), allocated ? QStringLiteral("1") : QStringLiteral("0"));
    if (allocated)
        tool->saveToDomElement(element, document, m_documentId);
}

// Has two modes. With the keep flag set, the painter stays on its present id and the stored one is
// ignored, for this load only. Otherwise its present document is released, unless another painter
// shares it, and the stored id is adopted. The hold at the top keeps image changes reported during
// the load from marking the project as modified.
void UvPainterImpl::loadPaintState(const QDomElement &element)
{
    const ShowingHold showing;
    PaintTool *tool = paintTool();
    LayerMgr *layers = tool ? tool->layerManager() : nullptr;
    if (m_keepIdOnNextLoad) {
        m_keepIdOnNextLoad = false;
    } else {
        if (tool && referencesOf(m_documentId) < 2)
            tool->removeDocument(m_documentId);
        // "document_id" comes from scene files: an id of no document of its own takes a fresh one.
        const int stored = element.attribute(QStringLiteral("document_id")).toInt(nullptr, 10);
        // A missing or unreadable id parses as 0, which is usable and is taken as it is; "-5" or
        // "2147483647" leads to a fresh id.
        m_documentId = usableDocumentId(stored) ? stored : freshDocumentId();
        if (layers)
            layers->updateDocumentIdSequence(m_documentId);
    }
    // The flag alone is not enough: allocated="1" with no "layers" element, or with one that holds
    // no "layer", is loaded as not allocated.
    bool allocated = element.attribute(QStringLiteral("allocated")).toInt(nullptr, 10) != 0;
    const QDomElement layersElement
        = element.elementsByTagName(QStringLiteral("layers")).item(0).toElement();
    if (layersElement.isNull() || layersElement.elementsByTagName(QStringLiteral("layer")).isEmpty())
        allocated = false;
    // The document has to exist in the tool under this id before its layers can be loaded into it.
    if (allocated && tool) {
        tool->addAllocatedDocument(m_documentId);
        tool->loadFromDomElement(element, m_documentId);
    }
    if (LTOVNodes::UvPainterOwner *painterOwner = owner()) {
        painterOwner->textureUpdated();
        // Renews the material preview too, once the atlas is in place.
        atlasUpdated();
    }
}

QImage UvPainterImpl::texture() const
{
    PaintTool *tool = paintTool();
    if (!tool || !tool->isAllocated(m_documentId))
        return QImage();
    return tool->merged(m_documentId);
}

void UvPainterImpl::activate()
{
    makeCurrent(true);
}

// Unlike activate(), refreshes the atlas in any case, even when the document was already current,
// and does so after the switch. Passing false keeps makeCurrent() from refreshing it a first time.
void UvPainterImpl::activateWithAtlas()
{
    makeCurrent(false);
    refreshAtlas();
}

void UvPainterImpl::makeCurrent(bool refreshStaleAtlas)
{
    const ShowingHold showing;
    PaintTool *tool = paintTool();
    // A document that is already current is left alone, except on the painter's first activation,
    // when the owner still has to be told about its texture and activated() has to be emitted.
    if (tool && (tool->currentDocumentId() != m_documentId || m_neverActivated)) {
        const bool first = m_neverActivated;
        tool->setCurrentDocument(m_documentId);
        if (refreshStaleAtlas && tool->haveVisibleViewport() && m_atlasStale)
            refreshAtlas();
        if (first) {
            if (LTOVNodes::UvPainterOwner *painterOwner = owner())
                painterOwner->textureUpdated();
        }
        emit activated(m_documentId);
    }
    m_neverActivated = false;
    m_atlasStale = false;
}

void UvPainterImpl::atlasUpdated()
{
    refreshAtlas();
}

void UvPainterImpl::materialUpdated()
{
    buildMaterialPreview();
}

// Does nothing while the tool is loading.
void UvPainterImpl::refreshAtlas()
{
    PaintTool *tool = paintTool();
    if (!tool || tool->loadingMode())
        return;
    const QVector<kh_vector::Graph> graphs = atlas().uvGraph();
    if (tool->isAllocated(m_documentId)) {
        tool->setUvAtlas(m_documentId, graphs);
        buildMaterialPreview();
    } else {
        // Without a texture of its own, the painter puts its UV graphs on the shared dummy
        // document. No preview is built then, as buildMaterialPreview() requires an allocated
        // document.
        tool->setUvAtlas(LayerMgr::DUMMY_DOCUMENT_ID, graphs);
    }
}

// Renders the owner's material at a small size first and uses the time this took to choose between
// scaling that picture up and rendering at full size. Returns without touching the old preview
// when there is no tool, owner, mesh node or allocated document, or while the tool is loading.
void UvPainterImpl::buildMaterialPreview()
{
    PaintTool *tool = paintTool();
    LTOVNodes::UvPainterOwner *painterOwner = owner();
    if (!tool || !painterOwner || !atlas().meshNode() || tool->loadingMode()
        || !tool->isAllocated(m_documentId))
        return;
    LayerMgr *layers = tool->layerManager();
    KHDocument *current = layers ? layers->currentDocument() : nullptr;
    const QSize size = current ? current->size() : QSize();
    // Without a current document the size is QSize(), which is -1 by -1, so this test covers that
    // case as well as an empty canvas. The null image replaces any earlier preview.
    if (size.width() <= 0 || size.height() <= 0) {
        tool->setMaterialPreview(m_documentId, QImage());
        return;
    }
    // The probe and the whole size run on the calling thread and the global pool's threads,
    // which outlive the build: none are started for it or waited to end.
    QImage probe(qMax(ProbeMinimumSide, size.width() / ProbeDivisor),
        qMax(ProbeMinimumSide, size.height() / ProbeDivisor), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; those that the render leaves out must be transparent.
    probe.fill(0);
    const qint64 elapsed
        = probeClock()([&probe, painterOwner] { painterOwner->generateAtlasPreview(probe, nullptr); });
    QImage preview;
    // For a 2048 by 1024 canvas the probe is 256 by 128, a 64th of the pixels. If it took 80 ms it
    // is scaled up and kept; at 40 ms the full size is rendered with progress shown; at 10 ms it
    // is rendered without an observer.
    if (elapsed >= KeepProbeMilliseconds) {
        preview = probe.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        // Rendered in the canvases' format: the conversion below has nothing left to do. A
        // transparent picture without a pass over it, whose pages (all of which a clearing made
        // resident) come in at once rather than one by one under the painting threads.
        preview = residentTransparentImage(size);
        VAZevir::StatusObserver *observer
            = elapsed >= ProgressMilliseconds ? m_core->globalStatusObserver() : nullptr;
        painterOwner->generateAtlasPreview(preview, observer);
    }
    // In the format of the canvases' material layers (the upscaled probe converted in place): a
    // layer takes a whole preview of its own format as it is, without a picture of its own beside
    // it.
    preview.convertTo(QImage::Format_ARGB32_Premultiplied);
    tool->setMaterialPreview(m_documentId, preview);
}

// Moves the painter's content to a new document. The old document is not removed here, so another
// painter that shares the old id keeps its picture.
void UvPainterImpl::assignNewId()
{
    m_keepIdOnNextLoad = true;
    // The state must be taken before the id changes, since storePaintState() reads the tool's
    // document under m_documentId.
    const QDomDocument state = storedPaintState();
    m_documentId = freshDocumentId();
    loadPaintState(state.documentElement());
}

bool UvPainterImpl::isActive() const
{
    PaintTool *tool = paintTool();
    return tool && tool->currentIdInAllocator() == m_documentId;
}

void UvPainterImpl::deactivate()
{
    PaintTool *tool = paintTool();
    if (tool && isActive())
        tool->deactivate();
}

// An empty function brings back the wall clock. A replacement must run the work it is given as
// well as return milliseconds, because that work is what paints the probe.
void UvPainterImpl::setProbeClock(ProbeClock clock)
{
    probeClock() = clock ? std::move(clock) : ProbeClock(wallClock);
}

UvPainterImpl::ShowingHold::ShowingHold()
{
    ++showingHolds();
}

UvPainterImpl::ShowingHold::~ShowingHold()
{
    --showingHolds();
}

// The owner is told of the change in either case; a ShowingHold only suppresses the modified mark,
// so that loading or activating a document does not count as an edit.
void UvPainterImpl::onImageChanged(int image_id)
{
    PaintTool *tool = paintTool();
    LTOVNodes::UvPainterOwner *painterOwner = owner();
    if (!tool || image_id != m_documentId || !painterOwner || tool->loadingMode())
        return;
    painterOwner->textureUpdated();
    // The painted pixels are stored with the project (the image node writes the paint state);
    // without the mark a close would lose them unasked.
    if (showingHolds() == 0)
        m_core->setModified(true);
    if (!m_core->blockFocusOutEvents())
        m_core->redrawScene();
}

// Carries a UV edit made in the paint tool over to the mesh. With a mesh node the edit becomes an
// undo step; without one the atlas is simply set.
void UvPainterImpl::onAtlasChanged(int image_id)
{
    PaintTool *tool = paintTool();
    LTOVNodes::UvPainterOwner *painterOwner = owner();
    if (!tool || image_id != m_documentId || !painterOwner)
        return;
    const QList<kh_vector::Graph> graphs = tool->atlas(m_documentId).toList();
    LTOVNodes::NodeMeshEditor *meshNode = atlas().meshNode();
    if (meshNode) {
        // The base mesh is preferred, and the node's other mesh serves when there is none. With
        // neither, the command is still pushed but holds no vertices.
        Facetry::SharedPointer<Facetry::Mesh> mesh = meshNode->base_mesh();
        if (!mesh)
            mesh = meshNode->mesh();
        auto *command = new UvPainterAtlasUndo(m_core, tr("Edit Uv Atlas"), meshNode, 0);
        if (mesh) {
            for (const kh_vector::Graph &graph : graphs) {
                for (const kh_vector::Path &path : graph.pathes()) {
                    const int face = path.faceIdx();
                    for (const QSharedPointer<kh_vector::Point> &point : path.gatherPoints()) {
                        const int vertex = point->vertexIdx();
                        // UVs belong to a vertex within a face, so the key is looked up from both:
                        // a vertex 7 shared by faces 2 and 3 is recorded once for each face, with
                        // the coordinate it has there.
                        command->addChangedVertex(
                            {mesh->halfedgeIdx(vertex, face), mesh->vertexTexCoord(vertex, face)});
                    }
                }
            }
        }
        // Must follow the loop above, which reads the coordinates from before the edit; undo would
        // otherwise have nothing older to return to.
        atlas().setUv(-1, graphs);
        // The stack takes ownership and calls redo() at once. That first redo leaves the painters
        // alone, so the owner, the scene and the preview are updated below.
        m_core->undoStack()->push(command);
    } else {
        atlas().setUv(-1, graphs);
    }
    painterOwner->textureUpdated();
    m_core->redrawScene();
    buildMaterialPreview();
}

// The signal names no document, so the painter whose document is current takes it as its own.
void UvPainterImpl::onAllocated()
{
    PaintTool *tool = paintTool();
    if (!tool || tool->currentDocumentId() != m_documentId)
        return;
    refreshAtlas();
    // Taken after the allocation, so that a later redo() can load the texture again. The command
    // receives the document together with the root element it reads from.
    const QDomDocument state = storedPaintState();
    m_core->undoStack()->push(new AllocateTextureUndo(
        m_core, owner(), m_documentId, state, state.documentElement(), tool));
}

void UvPainterImpl::onHighlightChanged(int image_id)
{
    PaintTool *tool = paintTool();
    if (!tool || image_id != m_documentId)
        return;
    atlas().setSelection(tool->uvHighLight());
    m_core->redrawScene();
}

void UvPainterImpl::onViewportAboutToBeShown()
{
    PaintTool *tool = paintTool();
    if (tool && isActive() && tool->isAllocated(m_documentId) && m_atlasStale)
        refreshAtlas();
}

// While another document is current, this painter's atlas counts as out of date, and its next
// activate() sends it again if a viewport is visible.
void UvPainterImpl::onDocumentSwitched(int id)
{
    if (id != m_documentId)
        m_atlasStale = true;
}

// --- UvPainterFactoryImpl -----------------------------------------------------------------------

UvPainterFactoryImpl::UvPainterFactoryImpl(OVCore *core)
    : m_core(core)
    , m_haveToKeepId(false)
{ }

UvPainterFactoryImpl::~UvPainterFactoryImpl() = default;

// Returns null without a core or a paint tool. The painter joins the list that
// documentIdReferenced() counts, so it must be given back through deleteInstance().
LTOVNodes::UvPainter *UvPainterFactoryImpl::newInstance(int id) const
{
    if (!m_core || !m_core->paintTool())
        return nullptr;
    auto *painter = new UvPainterImpl(m_core, id, m_haveToKeepId);
    m_painters.append(painter);
    return painter;
}

// Null for a null painter or one of another class. The copy has its own document id and is listed
// like a new instance.
LTOVNodes::UvPainter *UvPainterFactoryImpl::clone(LTOVNodes::UvPainter *painter) const
{
    auto *bridge = dynamic_cast<UvPainterImpl *>(painter);
    if (!bridge)
        return nullptr;
    auto *copy = new UvPainterImpl(*bridge);
    m_painters.append(copy);
    return copy;
}

void UvPainterFactoryImpl::deleteInstance(LTOVNodes::UvPainter *painter) const
{
    // The order matters: the destructor asks this factory who still uses the document. Were a sole
    // painter of document 5 still listed, it would count itself, get 1 and leave the document in
    // the tool.
    m_painters.removeOne(painter);
    delete painter;
}

int UvPainterFactoryImpl::documentIdReferenced(int id) const
{
    int count = 0;
    for (const LTOVNodes::UvPainter *painter : qAsConst(m_painters)) {
        if (painter->documentId() == id)
            ++count;
    }
    return count;
}

// --- AllocateTextureUndo ------------------------------------------------------------------------

AllocateTextureUndo::AllocateTextureUndo(OVCore *core, LTOVNodes::UvPainterOwner *owner, int id,
    const QDomDocument &document, const QDomElement &element, PaintTool *paintTool)
    : QUndoCommand(QCoreApplication::translate("AllocateTextureUndo", "Allocate Texture"))
    , m_core(core)
    , m_firstRedo(true)
    , m_topLevelGraph(nullptr)
    , m_nodeUid(-1)
    , m_documentId(id)
    , m_element(element)
    , m_document(document)
    , m_paintTool(paintTool)
{
    // Keeps the node's uid and top-level graph rather than a pointer to the node, which may be
    // deleted while the command is on the stack. For any other kind of owner the graph stays null,
    // and undo and redo then only set the modified mark.
    if (LTOVNodes::NodeImage *node = imageNodeOf(owner)) {
        LTOVNodes::OVNodeGraph *graph = node->parentGraph();
        m_topLevelGraph = graph ? graph->topLevelGraph() : nullptr;
        m_nodeUid = node->graphUid();
    }
}

AllocateTextureUndo::~AllocateTextureUndo() = default;

// Looked up anew at each step; null when the node is not found, is no image node or has no
// painter.
LTOVNodes::UvPainter *AllocateTextureUndo::findPainter() const
{
    if (!m_topLevelGraph)
        return nullptr;
    auto *node = dynamic_cast<LTOVNodes::NodeImage *>(m_topLevelGraph->findNode(m_nodeUid, true));
    return node ? node->existingUvPainter() : nullptr;
}

// makeCurrent() skips a document that is already current, so the tool is deactivated before the
// painter is activated again. An inactive painter is left as it is. The painter must not be null;
// both callers check.
void AllocateTextureUndo::reactivate(LTOVNodes::UvPainter *painter) const
{
    if (painter->isActive()) {
        m_paintTool->deactivate();
        painter->activate();
    }
}

void AllocateTextureUndo::redo()
{
    if (m_core)
        m_core->setModified(true);
    // Pushing the command runs redo() once, when the user's allocation is already in place;
    // loading the state then would only repeat it.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    LTOVNodes::UvPainter *painter = findPainter();
    if (!painter || !m_paintTool)
        return;
    painter->loadPaintState(m_element);
    reactivate(painter);
}

void AllocateTextureUndo::undo()
{
    if (m_core)
        m_core->setModified(true);
    LTOVNodes::UvPainter *painter = findPainter();
    if (!painter || !m_paintTool)
        return;
    // Removes the texture but not the painter, which keeps its id and goes on without an allocated
    // document.
    m_paintTool->removeDocument(m_documentId);
    reactivate(painter);
}

// --- UvPainterAtlasUndo -------------------------------------------------------------------------

UvPainterAtlasUndo::UvPainterAtlasUndo(
    OVCore *core, const QString &text, const LTNodes::Node *node, int tag)
    : LTOVNodes::AtlasEditUndo(text, node)
    , m_core(core)
    , m_tag(tag)
    , m_firstRedo(true)
{ }

UvPainterAtlasUndo::~UvPainterAtlasUndo() = default;

// The pair holds a half-edge index and the UV that this corner had before the edit.
void UvPainterAtlasUndo::addChangedVertex(const std::pair<int, Facetry::Vec3> &vertex)
{
    m_changed.push_back(vertex);
}

QList<LTOVNodes::AtlasEditUndo::Corner> UvPainterAtlasUndo::execute()
{
    QList<Corner> corners;
    corners.reserve(int(m_changed.size()));
    for (const std::pair<int, Facetry::Vec3> &vertex : m_changed)
        corners.append(Corner(vertex.first, vertex.second));
    return corners;
}

// With painters false only the node's subscribers are notified. Nothing happens if the mesh node
// can no longer be found.
void UvPainterAtlasUndo::refreshPainters(bool painters)
{
    LTOVNodes::NodeMeshEditor *node = findNode();
    if (!node)
        return;
    if (painters) {
        if (LTOVNodes::OVNodeGraph *graph = node->parentGraph()) {
            for (LTOVNodes::UvPainter *painter : graph->uvPainters())
                painter->atlasUpdated();
        }
    }
    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged, nullptr);
}

void UvPainterAtlasUndo::undo()
{
    // The base puts the UVs back first, since the painters read the atlas again when they are
    // refreshed.
    LTOVNodes::AtlasEditUndo::undo();
    refreshPainters(true);
    if (m_core)
        m_core->setModified(true);
}

void UvPainterAtlasUndo::redo()
{
    // Past the first redo the base swaps the UVs through a virtual undo(), which would refresh
    // twice here: its swap is called directly.
    if (m_firstRedo)
        LTOVNodes::AtlasEditUndo::redo();
    else
        LTOVNodes::AtlasEditUndo::undo();
    // On the first redo the edit came from the paint tool itself, which already shows it, so the
    // painters are skipped. The flag is cleared only afterwards, as both the choice above and this
    // call depend on it.
    refreshPainters(!m_firstRedo);
    m_firstRedo = false;
    if (m_core)
        m_core->setModified(true);
}
