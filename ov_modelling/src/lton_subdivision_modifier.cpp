/*
 * Swaps the meshes of the selected objects' mesh editors for subdivided ones, takes that back, or
 * makes it permanent. A tool's static status decides whether it is offered and builds its
 * parameters; its constructor collects the editors and hands the host one undo command, whose redo
 * does the work. The node's baseMesh is the shared state: set means subdivided, null means plain,
 * and both commands read and write it. The commands hold node uids, look the nodes up on every run
 * and refresh the ones they reached.
 */
#include "lton_subdivision_modifier.h"

#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltn_nodegraph.h"
#include "ltu_params.h"
#include "ltu_params_container.h"

#include "ltu_statusobserver.h"

#include "FacetryCCMeshSubdivider.h"

#include <QSettings>
#include <QUrl>
#include <QVariant>

namespace LTOVNodes {

namespace {

const char SubdivisionKey[] = "Tools::Subdivision";
const char CatmullClarkArticle[]
    = "https://en.wikipedia.org/wiki/Catmull%E2%80%93Clark_subdivision_surface";
// Used both to clamp the stored default and as the limits of "numIters", so the default cannot
// fall outside the parameter's range.
constexpr int MinLevels = 1;
constexpr int MaxLevels = 10;

// The first mesh editor among the graph's own nodes; null for none.
NodeMeshEditor *ownEditor(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    return dynamic_cast<NodeMeshEditor *>(
        graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
}

QList<NodeMeshEditor *> ownEditors(const QList<OVNodeGraph *> &graphs)
{
    QList<NodeMeshEditor *> nodes;
    for (OVNodeGraph *graph : graphs) {
        if (NodeMeshEditor *node = ownEditor(graph))
            nodes.append(node);
    }
    return nodes;
}

// Uids and not pointers go into the commands: a node may be deleted while a command waits on the
// undo stack, and a lookup then yields null where a kept pointer would dangle.
std::vector<int> uidsOf(const QList<NodeMeshEditor *> &nodes)
{
    std::vector<int> uids;
    for (NodeMeshEditor *node : nodes)
        uids.push_back(node->graphUid());
    return uids;
}

// Searches nested graphs too, since the commands start at the top-level graph. A null root, which
// a command built from no nodes has, finds nothing.
NodeMeshEditor *findEditor(const LTNodes::NodeGraph *root, int uid)
{
    return root ? dynamic_cast<NodeMeshEditor *>(root->findNode(uid, true)) : nullptr;
}

// The new shape and the geometry event for each node, then one redraw and one host refresh.
void refresh(const QList<NodeMeshEditor *> &nodes, IToolCallback *callback)
{
    for (NodeMeshEditor *node : nodes) {
        // The cast picks the update of the TriangleMesh base. It comes before the notification so
        // that whoever reacts to the event meets the new shape.
        static_cast<const LTTracer::TriangleMesh *>(node)->update();
        node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    }
    if (callback) {
        callback->redrawScene();
        callback->notifyChange(nullptr);
    }
}

VAZevir::HelpLink catmullClarkLink()
{
    return VAZevir::HelpLink(QCoreApplication::translate(
                                 "LTOVNodes::CCSubdivisionModifierTool", "Catmull-Clark Surface"),
        QUrl(QLatin1String(CatmullClarkArticle)));
}

} // namespace

int defaultSubdivisionLevels()
{
    const QVariant value = QSettings().value(QLatin1String(SubdivisionKey));
    if (!value.isValid())
        return 2;
    // A stored 25 gives 10, a 0 gives 1, and text that is no number gives 2.
    bool ok = false;
    const int levels = value.toInt(&ok);
    if (!ok)
        return 2;
    return qBound(MinLevels, levels, MaxLevels);
}

// ---- CCSubdivisionModifierUndo ----

CCSubdivisionModifierUndo::CCSubdivisionModifierUndo(const QString &text,
    const QList<NodeMeshEditor *> &nodes, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : QUndoCommand(text)
    , m_uids(uidsOf(nodes))
    , m_root(nodes.isEmpty() ? nullptr : nodes.first()->topLevelGraph())
    , m_callback(callback)
    , m_iterations(
          params ? params->getIntParam(QStringLiteral("numIters"), 0) : defaultSubdivisionLevels())
    , m_levels(m_uids.size(), m_iterations)
{ }

CCSubdivisionModifierUndo::~CCSubdivisionModifierUndo() = default;

// Undo and redo need no direction of their own, as each run flips whatever state it finds.
void CCSubdivisionModifierUndo::undo()
{
    toggle();
}

void CCSubdivisionModifierUndo::redo()
{
    toggle();
}

// m_levels runs parallel to m_uids and changes as nodes are switched off. Say the command has 2
// levels, node A is subdivided at 3 and node B is plain: the first run stores 3 for A and restores
// its base mesh, and subdivides B at 2. The next run brings A back at 3 and B to its base mesh.
void CCSubdivisionModifierUndo::toggle()
{
    QList<NodeMeshEditor *> switched;
    for (std::size_t i = 0; i < m_uids.size(); ++i) {
        NodeMeshEditor *node = findEditor(m_root, m_uids[i]);
        if (!node)
            break;
        Facetry::SharedPointer<Facetry::Mesh> live = node->mesh();
        if (node->baseMesh) {
            // Kept for this node alone, so that switching it on again restores its own level
            // count and not the one of another node in the same run.
            m_levels[i] = node->subdivIterations;
            // The local handle keeps the base mesh alive while the member is cleared. Clearing
            // first means the node already counts as plain when setMesh runs.
            Facetry::SharedPointer<Facetry::Mesh> base = node->baseMesh;
            node->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
            node->setMesh(base);
        } else if (live) {
            // The copy must come before the next two steps, which alter the live mesh; the creases
            // put on open borders therefore vanish again when the base mesh returns.
            node->baseMesh = Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh(*live));
            setBoundariesSharp(live);
            VAZevir::StatusObserver *progress = m_callback
                ? m_callback->getProgressDialog(QStringLiteral("Subdivision progress"))
                : nullptr;
            // The lower bound protects the conversion: -1 as unsigned would be 4294967295 levels.
            // Each level of the scheme splits a quad into four, so 1000 quads at 3 levels become
            // 64000.
            Facetry::CCMeshSubdivider().subdivide(live, unsigned(qMax(m_levels[i], 0)), progress);
            delete progress;
            // Recorded on the node because the run that switches it off reads the count from here.
            node->subdivIterations = m_levels[i];
        }
        switched.append(node);
    }
    refresh(switched, m_callback);
}

// ---- SubdivisionCollapseUndo ----

SubdivisionCollapseUndo::SubdivisionCollapseUndo(
    const QString &text, const QList<NodeMeshEditor *> &nodes, IToolCallback *callback)
    : QUndoCommand(text)
    , m_uids(uidsOf(nodes))
    , m_root(nodes.isEmpty() ? nullptr : nodes.first()->topLevelGraph())
    , m_callback(callback)
{ }

SubdivisionCollapseUndo::~SubdivisionCollapseUndo() = default;

void SubdivisionCollapseUndo::redo()
{
    m_baseMeshes.clear();
    QList<NodeMeshEditor *> handled;
    for (int uid : m_uids) {
        NodeMeshEditor *node = findEditor(m_root, uid);
        // Stopping instead of skipping keeps m_baseMeshes[i] the mesh of m_uids[i], which undo
        // relies on. The live mesh is not touched: with the base mesh gone the node counts as
        // plain, and a later switch subdivides the collapsed mesh further.
        if (!node || !node->baseMesh)
            break;
        m_baseMeshes.push_back(node->baseMesh);
        node->baseMesh = Facetry::SharedPointer<Facetry::Mesh>();
        handled.append(node);
    }
    refresh(handled, m_callback);
}

void SubdivisionCollapseUndo::undo()
{
    QList<NodeMeshEditor *> handled;
    // The saved list is shorter when redo stopped early; only the nodes it reached get a mesh
    // back.
    for (std::size_t i = 0; i < m_uids.size() && i < m_baseMeshes.size(); ++i) {
        NodeMeshEditor *node = findEditor(m_root, m_uids[i]);
        if (!node)
            break;
        node->baseMesh = m_baseMeshes[i];
        handled.append(node);
    }
    refresh(handled, m_callback);
}

// ---- CCSubdivisionModifierTool ----

CCSubdivisionModifierTool::CCSubdivisionModifierTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_graphs(graphs)
{
    Q_UNUSED(dispatcher)
    const QList<NodeMeshEditor *> nodes = ownEditors(graphs);
    // Nothing is built without a callback, as the host is what takes the command over.
    if (nodes.isEmpty() || !callback)
        return;
    callback->notifyChange(new CCSubdivisionModifierUndo(
        QStringLiteral("Catmull-Clark Subdivision"), nodes, callback, params));
}

CCSubdivisionModifierTool::~CCSubdivisionModifierTool() = default;

ITool *CCSubdivisionModifierTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CCSubdivisionModifierTool>(graphs, dispatcher, callback, params);
}

int CCSubdivisionModifierTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    if (graphs.isEmpty())
        return 0;
    for (const OVNodeGraph *graph : graphs) {
        if (!ownEditor(graph))
            return 0;
    }
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("ccsubdivision"), QString());
        // No storage is bound, because the undo command reads "numIters" from the container by
        // name.
        generateParams(*out, nullptr);
    }
    return 2;
}

void CCSubdivisionModifierTool::generateParams(
    VAZevir::IParameterContainer *container, Params *storage)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Catmull-Clark Subdivision"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    const int levels = defaultSubdivisionLevels();
    auto *iterations = new VAZevir::NumGroupParameter<int>(QStringLiteral("numIters"),
        tr("Number of Iterations:"), container, storage ? &storage->iterations : nullptr, 1,
        MinLevels, MaxLevels, levels, false, 1);
    iterations->setHelpItem(VAZevir::HelpItem(tr("Number of Iterations"),
        tr("With each additional iteration, subdivided objects become rounder and smoother, at "
           "the cost of a higher polygon count.")));
    list.parameters.append(iterations);
    list.moveToContainer(container);
    VAZevir::HelpItem help(QStringLiteral("Catmull-Clark Subdivision"),
        QStringLiteral("Applies Catmull-Clark Subdivision to the Editable Mesh. The resulting "
                       "object is smoother with less pronounced edges. Can be used in conjunction "
                       "with Switch Sharpness, a Tool available in Edit Edges Mode. "));
    help.addLink(catmullClarkLink());
    container->helpItem() = help;
}

// The work is over once the constructor returns, hence the 0; graphs is overwritten with the
// objects the tool was started on.
int CCSubdivisionModifierTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = m_graphs;
    return 0;
}

// ---- SubdivisionCollapseTool ----

SubdivisionCollapseTool::SubdivisionCollapseTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_graphs(graphs)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    const QList<NodeMeshEditor *> nodes = ownEditors(graphs);
    if (nodes.isEmpty() || !callback)
        return;
    callback->notifyChange(
        new SubdivisionCollapseUndo(QStringLiteral("Subdivision Collapse"), nodes, callback));
}

SubdivisionCollapseTool::~SubdivisionCollapseTool() = default;

ITool *SubdivisionCollapseTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SubdivisionCollapseTool>(graphs, dispatcher, callback, params);
}

int SubdivisionCollapseTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    if (graphs.isEmpty())
        return 0;
    for (const OVNodeGraph *graph : graphs) {
        const NodeMeshEditor *node = ownEditor(graph);
        // The same test redo makes, so an offered collapse does not stop at a node that was never
        // subdivided.
        if (!node || !node->base_mesh())
            return 0;
    }
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("ccsubdivision"), QString());
        generateParams(*out);
    }
    return 2;
}

void SubdivisionCollapseTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Subdivision Collapse"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.moveToContainer(container);
    VAZevir::HelpItem help(tr("Subdivision Collapse"),
        tr("Makes subdivided mesh editable. Notice that switching between base/subdivided mesh is "
           "impossible after collapsing."));
    help.addLink(catmullClarkLink());
    container->helpItem() = help;
}

int SubdivisionCollapseTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = m_graphs;
    return 0;
}

} // namespace LTOVNodes
