#include "ovheldscene.h"

#include "ovcore.h"
#include "ovicorehost.h"
#include "ovimaterialpreview.h"
#include "ovnodegraphiocallbacks.h"
#include "ovprojectfile.h"
#include "ovscenestate.h"

#include "ltf_ngobject.h"

#include "FacetryBufferObject.h"
#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_nodegraphdrawer.h"
#include "ltsv_framequeue.h"
#include "ltsv_sceneview.h"
#include "ltu_memorypolicy.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>

#include <optional>

namespace {

LTOVNodes::OVNodeGraph *rootGraphOf(OVCore *core)
{
    LTTracer::ITracer *tracer = core ? core->tracer() : nullptr;
    return tracer ? tracer->graph() : nullptr;
}

// Empties graph, which no scene object wraps: the objects of the graphs inside it go first (each
// takes its graph out of graph), then what is left.
void emptyGraphWithoutObject(LTNodes::NodeGraph *graph)
{
    const QList<LTNodes::Node *> nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *inner = node ? node->toNodeGraph() : nullptr;
        if (!inner)
            continue;
        if (LTNGObject *object = LTNGObject::objectOf(inner))
            delete object;
        else
            emptyGraphWithoutObject(inner);
    }
    graph->removeNodes(true);
}

} // namespace

struct OVHeldScene::Retired
{
    LTNGRetiredRows rows;
    std::vector<std::unique_ptr<LTOVNodes::IDrawer>> drawers;
    QList<QPointer<QObject>> nodeItems;
    std::deque<LTOVNodes::TransformPath> paths;
};

OVHeldScene::~OVHeldScene()
{
    deleteHeld();
}

OVHeldScene::Look OVHeldScene::look(OVCore *core)
{
    Look look;
    LTOVNodes::OVNodeGraph *root = rootGraphOf(core);
    if (!root)
        return look;
    for (LTNGObject *object : core->selectedObjects())
        look.selected.append(object);
    look.withoutLayout = nodesWithoutLayout(root->nodeList());
    return look;
}

std::unique_ptr<OVHeldScene> OVHeldScene::takeOut(OVCore *core, const Look *earlier)
{
    return take(core, earlier, true);
}

std::unique_ptr<OVHeldScene> OVHeldScene::takeAway(OVCore *core)
{
    return take(core, nullptr, false);
}

std::unique_ptr<OVHeldScene> OVHeldScene::take(OVCore *core, const Look *earlier, bool toComeBack)
{
    LTOVNodes::OVNodeGraph *root = rootGraphOf(core);
    if (!root)
        return nullptr;
    // The history stays as it is: letting go of the selection may otherwise empty it when the
    // scene is unmodified.
    const OVCore::HistoryHold history(core);
    std::unique_ptr<OVHeldScene> held(new OVHeldScene);
    held->m_fileName = core->fileName();
    held->m_modified = core->isModified();
    held->m_hasBeenSaved = core->hasBeenSaved();
    if (toComeBack) {
        const Look kept = earlier ? *earlier : look(core);
        held->m_selected = kept.selected;
        held->m_withoutLayout = kept.withoutLayout;
    }

    // Nothing stays bound to what goes: the selection, a tool, the material previews. The window
    // lists the tools for the scene left, at the end.
    core->setTakingOutScene(true);
    core->setSelectedObject(nullptr);
    core->deactivateCurrentTool(false, false);
    core->setTakingOutScene(false);
    IMaterialPreview *preview = core->materialPreview();
    if (preview)
        preview->removeAllAndStop();
    for (LTNGObject *material : core->getMaterialList())
        core->removeMaterial(material);

    // The panels' rows of each object go (the object keeps what they showed: expanded, place),
    // and the core's list is emptied at once (one object at a time, each removal searched the
    // whole list). A scene that goes for good takes the rows out of the panels now and deletes
    // them in its slices.
    if (!toComeBack)
        held->m_retired.reset(new Retired);
    held->m_objects = core->objectList();
    {
        std::optional<LTNGRetiredRows::Scope> rows;
        if (held->m_retired)
            rows.emplace(&held->m_retired->rows);
        for (LTNGObject *object : qAsConst(held->m_objects))
            object->deleteUIItems();
    }
    core->removeAllObjects();
    // Each root node is announced as one that goes while it is still listed, as a deletion of the
    // whole scene announces it: the window and the core let go of what they show of it and
    // keep of it, the tracer of its geometry. Then all leave the root graph at once.
    // A scene that goes for good keeps the views' drawers and the graph editors' items of its
    // nodes, to delete them in its slices; one to come back deletes them now, as the views and
    // editors build them anew for it.
    held->m_nodes = root->nodeList();
    {
        std::optional<LTOVNodes::DrawerRetirement> retirement;
        if (held->m_retired) {
            retirement.emplace();
            core->setRetiredNodeItems(&held->m_retired->nodeItems);
        }
        for (LTNodes::Node *node : qAsConst(held->m_nodes)) {
            if (LTNodes::NodeGraph *graph = node->toNodeGraph())
                graph->notify(graph, LTNodes::NodeSubscriber::NodeRemoved);
            else
                node->sendNotification(LTNodes::NodeSubscriber::NodeRemoved);
        }
        if (retirement) {
            core->setRetiredNodeItems(nullptr);
            held->m_retired->drawers = retirement->takeRetired();
        }
    }
    root->dropNodes(held->m_nodes);
    // Its paths go with it too, rather than with the new scene's first update.
    if (held->m_retired)
        held->m_retired->paths = root->releaseTransPaths();
    core->invalidateCamera();
    held->m_nextUid = root->getUid();
    root->setUid(held->m_nextUid);

    // The root graph's own state and the scene's settings: the project text of the emptied scene.
    if (toComeBack)
        held->m_settings = OVSceneState::take(core).text();
    // The core is left with the scene a new one starts with (a camera, the settings' defaults).
    core->setUpNewScene();
    if (preview)
        preview->resumeRendering(core);
    if (ICoreHost *host = core->mainWindow())
        host->adjustUI(core->selectedObject());
    return held;
}

bool OVHeldScene::putBack(OVCore *core)
{
    LTOVNodes::OVNodeGraph *root = rootGraphOf(core);
    if (!root || isEmpty())
        return false;
    QDomDocument document;
    if (!OVProjectFile::parse(m_settings, &document))
        return false;
    // The history stays as it is, to the end (the scene put back may be unmodified, which
    // otherwise empties it): the scenes it was made on come and go with it.
    const OVCore::HistoryHold history(core);
    {
        // The window lets go of everything it shows of the scene that goes.
        core->setModified(false);
        if (ICoreHost *host = core->mainWindow())
            host->newScene();
        core->setSelectedObject(nullptr);
        // No tool may stay bound to an object that goes (see OVMainWindow::clear).
        core->deactivateCurrentTool(false, false);
        const QList<LTNGObject *> objects = core->objectList();
        core->removeAllObjects();
        {
            const VAZevir::ScopedBulkRelease bulk;
            LTNGObject::deleteObjects(objects);
        }

        // The scene windows wait for the whole scene, as they do while a project opens.
        const bool blocked = core->blockSceneWindowsUpdate();
        core->setBlockSceneWindowsUpdate(true);
        core->loadSceneAround(document.documentElement(), m_nodes, m_objects, m_nextUid);
        core->setBlockSceneWindowsUpdate(blocked);
        core->updateAndSync();
    }
    // The materials' rows, which went with the scene, are shown again.
    if (ICoreHost *host = core->mainWindow()) {
        for (LTOVNodes::OVNode *material : LTOVNodes::GraphUtils::getMaterialList(root)) {
            if (LTNGObject *object = core->findObjectOfNode(material))
                host->addMaterial(object);
        }
    }
    m_nodes.clear();
    m_objects.clear();
    m_settings.clear();

    core->setName(m_fileName);
    core->setHasBeenSaved(m_hasBeenSaved);
    QList<LTNGObject *> selected;
    for (const QPointer<LTNGObject> &object : qAsConst(m_selected)) {
        if (object)
            selected.append(object);
    }
    core->setSelectedObjects(selected);
    m_selected.clear();
    core->setModified(m_modified);
    // Shown anew, nodes that had no layout in the graph view got one: the scene is as it was.
    forgetLayout(m_withoutLayout);
    m_withoutLayout.clear();
    return true;
}

void OVHeldScene::cutLinks()
{
    if (m_linksCut)
        return;
    m_linksCut = true;
    // The links between held nodes are cut first, as a graph's removal of all its nodes cuts
    // them, so that no deleted node is told of another.
    for (LTNodes::Node *node : qAsConst(m_nodes)) {
        if (!node->toNodeGraph())
            node->disconnectAllTerminals(true);
    }
}

bool OVHeldScene::deleteSome(int count, int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    const auto spentAll
        = [&spent, budgetMs] { return budgetMs >= 0 && spent.elapsed() >= budgetMs; };
    if (m_nodes.isEmpty() && m_objects.isEmpty()) {
        m_retired.reset();
        return true;
    }
    // What is put back no longer reads, once part of it went.
    m_settings.clear();
    m_selected.clear();
    m_withoutLayout.clear();
    const VAZevir::ScopedBulkRelease bulk;
    // What was shown of the objects and nodes goes before them.
    if (m_retired) {
        LTNGRetiredRows &rows = m_retired->rows;
        std::vector<std::unique_ptr<LTOVNodes::IDrawer>> &drawers = m_retired->drawers;
        QList<QPointer<QObject>> &items = m_retired->nodeItems;
        while (!rows.isEmpty() || !drawers.empty() || !items.isEmpty()) {
            if (!rows.isEmpty())
                rows.deleteLast();
            else if (!drawers.empty())
                drawers.pop_back();
            else
                delete items.takeLast().data();
            if (spentAll())
                return false;
        }
    }
    cutLinks();
    // Each object empties its graph (the objects inside it with theirs); the graph, which has no
    // parent, goes after it. The last listed first, as a whole deletion goes.
    QSet<LTNodes::Node *> gone;
    for (int done = 0; done < count && !m_objects.isEmpty(); ++done) {
        if (done > 0 && spentAll())
            break;
        LTNGObject *object = m_objects.takeLast();
        LTNodes::NodeGraph *graph = object->nodeGraph();
        // Only a graph taken out with the scene stands on its own.
        if (graph && graph->parentGraph())
            graph = nullptr;
        delete object;
        if (graph) {
            gone.insert(graph);
            delete graph;
        }
    }
    if (!gone.isEmpty()) {
        QList<LTNodes::Node *> left;
        left.reserve(m_nodes.size());
        for (LTNodes::Node *node : qAsConst(m_nodes)) {
            if (!gone.contains(node))
                left.append(node);
        }
        m_nodes = left;
    }
    if (!m_objects.isEmpty())
        return false;
    for (LTNodes::Node *node : qAsConst(m_nodes)) {
        if (LTNodes::NodeGraph *graph = node->toNodeGraph()) {
            if (LTNGObject *object = LTNGObject::objectOf(graph))
                delete object;
            else
                emptyGraphWithoutObject(graph);
        }
        node->sendNotification(LTNodes::NodeSubscriber::NodeRemoved);
        delete node;
    }
    m_nodes.clear();
    m_retired.reset();
    return true;
}

void OVHeldScene::deleteHeld()
{
    deleteSome(m_objects.size());
}

OVSceneRelease::OVSceneRelease()
    : m_timer(new QTimer)
{
    m_timer->setInterval(0);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this]() { nextSlice(); });
}

OVSceneRelease::~OVSceneRelease() = default;

void OVSceneRelease::release(std::unique_ptr<OVHeldScene> scene)
{
    if (!scene)
        return;
    // An empty scene going (as a text's step changes places with the scene before it) leaves the
    // views' frames to the scene shown, and the history's.
    m_renewAfter = m_renewAfter || scene->objectCount() > 0;
    m_scenes.push_back(std::move(scene));
    m_timer->start();
}

void OVSceneRelease::nextSlice()
{
    // A context made anew, and the giving back after the last, wait while frames are queued and
    // while a modal dialog is open: a view's first frame in its new context takes the software
    // renderer about 60 ms more than otherwise, and both in one turn would hold the interface for
    // about 100 ms; the frames at the end of a project's open, whose progress shows in such a
    // dialog, are drawn in the contexts that drew before, and the renewals follow.
    if ((!m_renewing.empty() || m_giveBackRenewed)
        && (LTSceneView::framesQueued() || QApplication::activeModalWidget()))
        return;
    if (!m_renewing.empty()) {
        if (const QPointer<LTSceneView> view = m_renewing.back())
            view->renewContext();
        m_renewing.pop_back();
        // What the old contexts kept goes back in an event of its own after the last.
        m_giveBackRenewed = m_renewing.empty();
        return;
    }
    if (m_giveBackNext || m_giveBackRenewed) {
        m_giveBackNext = false;
        m_giveBackRenewed = false;
        // The drawing buffers the slices let go while another view's context was current go
        // now, so that their storage is in the free memory given back.
        Facetry::BufferObject::releaseParked();
        VAZevir::releaseFreedMemory();
        if (m_scenes.empty()) {
            // The views' contexts are made anew one a turn, with what the renderer kept in the
            // old ones for the scene's frames; the memory goes back after the last.
            if (m_renewAfter)
                m_renewing = LTSceneView::viewsHoldingLargeFrames();
            m_renewAfter = false;
            if (m_renewing.empty()) {
                m_timer->stop();
                releaseAfterFrames();
            }
        }
        return;
    }
    const bool sceneDone = m_scenes.empty() || m_scenes.front()->deleteSome(SliceObjects, SliceMs);
    if (sceneDone && !m_scenes.empty())
        m_scenes.pop_front();
    ++m_slicesKept;
    if (m_scenes.empty() || m_slicesKept >= SlicesPerGivingBack) {
        m_slicesKept = 0;
        m_giveBackNext = true;
    }
}

void OVSceneRelease::releaseAfterFrames()
{
    QObject::disconnect(m_afterFrames);
    if (!LTSceneView::framesQueued())
        return;
    // The timer is the connection's context: the connection goes with the release.
    m_afterFrames = QObject::connect(LTSceneViewFrameQueue::instance(),
        &LTSceneViewFrameQueue::progressed, m_timer.get(), [this](int, int waiting, int) {
            if (waiting > 0)
                return;
            QObject::disconnect(m_afterFrames);
            VAZevir::releaseFreedMemory();
        });
}
