#include "lton_nodegraphdrawer.h"

#include "lton_geometricnode.h"
#include "lton_nodegraph.h"
#include "lton_transformpath.h"

#include "ltu_transform.h"

#include <GL/gl.h>

namespace LTOVNodes {

namespace {

// The material dispatcher, whose textured pass is drawn before the shapes below it.
const QUuid MaterialDispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));

// Modes that a new node drawer takes over from the top-level drawer, in this order.
const IDrawer::Mode CopiedModes[]
    = {IDrawer::ModeWireframe, IDrawer::ModeFlat, IDrawer::ModeSmooth, IDrawer::ModeTextured};

bool validMode(int mode)
{
    return mode >= 0 && mode < IDrawer::ModeCount;
}

bool isMaterialProvider(const OVNode *node)
{
    return static_cast<const LTTracer::MaterialProvider *>(*node) != nullptr;
}

// The placement of a node drawn along one path. In centred drawing the object's translation is
// taken out: the translation of the inverse transform of the knot just below the top (when the
// path has more than one knot), times the node's own transform.
VAZevir::TransformMatrix placement(const TransPathRef &ref, bool centered)
{
    VAZevir::TransformMatrix own;
    if (ref.ownTransform)
        own = ref.ownTransform->matrix;
    if (!centered)
        return own;
    VAZevir::TransformMatrix shift;
    const QList<TransformPathKnot> &knots = ref.path->knots;
    if (knots.size() > 1) {
        const VAZevir::TransformMatrix &inverse = knots[knots.size() - 2].transform.inverse;
        for (int row = 0; row < 3; ++row)
            shift.values[row][3] = inverse.values[row][3];
    }
    return shift * own;
}

} // namespace

NodeGraphDrawer::NodeGraphDrawer(
    const QGLContext *context, OVNode *graph, NodeGraphDrawer *topLevelDrawer)
    : m_context(context)
    , m_graph(dynamic_cast<OVNodeGraph *>(graph))
    , m_graphNode(m_graph)
    , m_drawersValid(false)
    , m_topLevelDrawer(topLevelDrawer ? topLevelDrawer : this)
    , m_modes {}
{
    if (m_graph)
        m_graph->setDrawer(this);
    refreshDrawers();
    if (m_graph)
        subscribe(m_graph);
}

NodeGraphDrawer::~NodeGraphDrawer()
{
    deleteDrawers();
    if (m_graph && m_graph->drawer() == this)
        m_graph->setDrawer(nullptr);
}

IDrawer *NodeGraphDrawer::create(
    const QGLContext *context, OVNode *graph, NodeGraphDrawer *topLevelDrawer)
{
    return new NodeGraphDrawer(context, graph, topLevelDrawer);
}

void NodeGraphDrawer::insertDrawer(OVNode *node, IDrawer *drawer)
{
    m_drawers.insert(node, drawer);
    m_drawnNodes.insert(node, node);
}

void NodeGraphDrawer::deleteDrawers()
{
    // Take the map first: a drawer's destructor may send events that reach this drawer again.
    const QMap<OVNode *, IDrawer *> drawers = m_drawers;
    m_drawers.clear();
    m_drawnNodes.clear();
    qDeleteAll(drawers);
}

void NodeGraphDrawer::forgetGraph()
{
    m_graph = nullptr;
    m_graphNode = nullptr;
    m_drawersValid = false;
    deleteDrawers();
}

IDrawer *NodeGraphDrawer::createDrawer(OVNode *node) const
{
    const OVNodeDescriptor *descriptor = node->descriptor();
    if (!descriptor || !descriptor->drawerFactory)
        return nullptr;
    IDrawer *drawer = descriptor->drawerFactory(m_context, node, m_topLevelDrawer);
    if (drawer) {
        for (Mode mode : CopiedModes)
            drawer->setMode(mode, m_topLevelDrawer->getMode(mode));
    }
    return drawer;
}

void NodeGraphDrawer::refreshDrawers()
{
    if (!m_graph || m_modes[ModeRefreshDisabled])
        return;
    m_graph->updateTransPaths();
    if (m_drawersValid)
        return;
    deleteDrawers();
    for (int i = 0; i < m_graph->numNodes(); ++i) {
        OVNode *node = m_graph->node(i);
        if (!node || isMaterialProvider(node))
            continue;
        if (IDrawer *drawer = createDrawer(node))
            insertDrawer(node, drawer);
    }
    m_drawersValid = true;
}

IDrawer *NodeGraphDrawer::getDrawer(OVNode *node)
{
    refreshDrawers();
    if (!m_graph)
        return nullptr;
    if (IDrawer *drawer = m_drawers.value(node))
        return drawer;
    for (int i = 0; i < m_graph->numNodes(); ++i) {
        OVNode *candidate = m_graph->node(i);
        if (!candidate || !dynamic_cast<OVNodeGraph *>(candidate))
            continue;
        IDrawer *drawer = m_drawers.value(candidate);
        NodeGraphDrawer *nested = drawer ? drawer->nodeGraphDrawer() : nullptr;
        if (IDrawer *found = nested ? nested->getDrawer(node) : nullptr)
            return found;
    }
    return nullptr;
}

void NodeGraphDrawer::draw(bool overlay, const TransPathRef *ref, bool flag)
{
    Q_UNUSED(ref)
    if (!overlay)
        refreshDrawers();
    if (!m_graph)
        return;
    for (int i = 0; i < m_graph->numNodes(); ++i) {
        OVNode *node = m_graph->node(i);
        IDrawer *drawer = node ? m_drawers.value(node) : nullptr;
        if (!drawer)
            continue;
        auto *geometric = static_cast<LTTracer::BaseGeometricNode *>(*node);
        if (!geometric || isMaterialProvider(node)) {
            if (node->toNodeGraph())
                drawer->draw(overlay, nullptr, flag);
            continue;
        }
        // A copy: drawing must not be disturbed by paths that change meanwhile.
        const TransPathRefList refs = geometric->transPathRefs();
        for (const TransPathRef &pathRef : refs) {
            const TransformPath *path = pathRef.path;
            if (!path || !path->visibilityFlags.testFlag(VisibilityActive)
                || !path->visibilityFlags.testFlag(VisibleInSceneViews))
                continue;

            // The material dispatcher nearest above the node on the path.
            int knot = 0;
            while (knot < path->knots.size() && path->knots[knot].node != geometric)
                ++knot;
            LTTracer::BaseGeometricNode *dispatcher = nullptr;
            for (; knot < path->knots.size(); ++knot) {
                if (NodeTypes::isOfType(path->knots[knot].node, MaterialDispatcherType)) {
                    dispatcher = path->knots[knot].node;
                    break;
                }
            }
            const bool textured = m_modes[ModeTextured];

            glPushMatrix();
            if (!drawer->useWorldCoordinates()) {
                float matrix[16];
                placement(pathRef, drawer->getMode(ModeCentered)).getGlMatrix(matrix);
                glMultMatrixf(matrix);
            }
            IDrawer *dispatcherDrawer = dispatcher ? m_drawers.value(dispatcher) : nullptr;
            if (dispatcher && !dispatcherDrawer) {
                const OVNodeDescriptor *type = dispatcher->descriptor();
                if (type && type->drawerFactory) {
                    dispatcherDrawer = type->drawerFactory(m_context, dispatcher, m_topLevelDrawer);
                    if (dispatcherDrawer) {
                        insertDrawer(dispatcher, dispatcherDrawer);
                        dispatcherDrawer->setMode(ModeTextured, m_modes[ModeTextured]);
                    }
                }
            }
            if (dispatcherDrawer && textured) {
                glEnable(GL_TEXTURE_2D);
                dispatcherDrawer->draw(overlay, &pathRef, false);
            }
            drawer->draw(overlay, &pathRef, flag);
            glDisable(GL_TEXTURE_2D);
            glPopMatrix();
        }
    }
}

void NodeGraphDrawer::setMode(Mode mode, bool on)
{
    if (!validMode(mode))
        return;
    m_modes[mode] = on;
    for (IDrawer *drawer : qAsConst(m_drawers))
        drawer->setMode(mode, on);
}

bool NodeGraphDrawer::getMode(Mode mode) const
{
    return validMode(mode) && m_modes[mode];
}

void NodeGraphDrawer::notify(LTNodes::Node *node, Event event)
{
    if (event == ValuesChanged)
        return;
    m_drawersValid = false;
    if (event != NodeRemoved && event != NodeDestroyed)
        return;
    if (m_graphNode && node == m_graphNode) {
        // Retired along with its graph, the drawer keeps its drawers until it is deleted.
        if (event == NodeRemoved && DrawerRetirement::active())
            return;
        forgetGraph();
        return;
    }
    // A node that leaves the graph takes its drawer along now (onto the retirement's list while
    // one lives), not at the next rebuild: its drawer must not outlive it, and a new node at the
    // same address must not find it.
    const auto drawn = m_drawnNodes.constFind(node);
    if (drawn == m_drawnNodes.constEnd())
        return;
    OVNode *key = drawn.value();
    m_drawnNodes.erase(drawn);
    IDrawer *drawer = m_drawers.take(key);
    // A graph that is being destroyed is no longer one: its drawer must not go back to it.
    NodeGraphDrawer *nested = drawer ? drawer->nodeGraphDrawer() : nullptr;
    if (nested && event == NodeDestroyed)
        nested->forgetGraph();
    if (event == NodeRemoved)
        DrawerRetirement::retire(drawer);
    else
        delete drawer;
}

namespace {

struct Retirement
{
    int depth = 0;
    std::vector<std::unique_ptr<IDrawer>> drawers;
};

Retirement &retirement()
{
    static Retirement state;
    return state;
}

} // namespace

DrawerRetirement::DrawerRetirement()
{
    ++retirement().depth;
}

DrawerRetirement::~DrawerRetirement()
{
    Retirement &state = retirement();
    if (--state.depth == 0) {
        // Taken first: a drawer's destructor may send events that retire more.
        std::vector<std::unique_ptr<IDrawer>> left;
        left.swap(state.drawers);
    }
}

bool DrawerRetirement::active()
{
    return retirement().depth > 0;
}

void DrawerRetirement::retire(IDrawer *drawer)
{
    if (!drawer)
        return;
    if (active())
        retirement().drawers.emplace_back(drawer);
    else
        delete drawer;
}

std::vector<std::unique_ptr<IDrawer>> DrawerRetirement::takeRetired()
{
    std::vector<std::unique_ptr<IDrawer>> drawers;
    drawers.swap(retirement().drawers);
    return drawers;
}

} // namespace LTOVNodes
