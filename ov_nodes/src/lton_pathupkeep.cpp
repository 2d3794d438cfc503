// The root scene graph's upkeep of the transformation paths: what the node events mean for the
// next update, the update itself, and the walks over the graphs around it.

#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_scenecamera.h"
#include "lton_transformpath.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace LTOVNodes {

namespace {

// The node as an object graph; null for other nodes, graphs of other kinds included.
OVNodeGraph *objectGraph(LTNodes::Node *node)
{
    return node && node->toNodeGraph() ? dynamic_cast<OVNodeGraph *>(node) : nullptr;
}

// Calls visit for every node of graph and of the object graphs below it that is not an object
// graph itself, in node order, descending into each object graph where it stands. Each graph is
// entered once, so a graph met twice cannot loop the walk, and the walk keeps its own stack, so
// deep nesting does not exhaust the thread's stack.
template<typename Visit>
void forEachNodeBelow(OVNodeGraph *graph, const Visit &visit)
{
    struct Level
    {
        OVNodeGraph *graph;
        int next;
    };
    std::vector<Level> levels {{graph, 0}};
    QSet<const OVNodeGraph *> entered {graph};
    while (!levels.empty()) {
        Level &level = levels.back();
        LTNodes::Node *node = level.graph->LTNodes::NodeGraph::node(level.next);
        if (!node) {
            levels.pop_back();
            continue;
        }
        ++level.next;
        if (OVNodeGraph *sub = objectGraph(node)) {
            if (!entered.contains(sub)) {
                entered.insert(sub);
                levels.push_back(Level {sub, 0});
            }
            continue;
        }
        visit(node);
    }
}

// Tells the graph's own nodes that are not graphs, terrain generators after the others.
int notifyOwnNodes(const OVNodeGraph *graph)
{
    QList<OVNode *> terrains;
    for (int i = 0; LTNodes::Node *node = graph->LTNodes::NodeGraph::node(i); ++i) {
        if (node->toNodeGraph())
            continue;
        auto *ovNode = dynamic_cast<OVNode *>(node);
        if (!ovNode)
            continue;
        if (NodeTypes::isOfType(ovNode, NodeTypes::terrainGenerator()))
            terrains.append(ovNode);
        else if (ovNode->transPathsUpdated() < 0)
            return -1;
    }
    for (OVNode *terrain : qAsConst(terrains)) {
        if (terrain->transPathsUpdated() < 0)
            return -1;
    }
    return 0;
}

// Tells node that its paths changed when it is a node of the camera type that implements the
// camera interface; any other node, or a camera-typed node without it, is left alone.
void tellCamera(LTNodes::Node *node)
{
    if (!NodeTypes::isOfType(node, NodeTypes::camera()))
        return;
    if (auto *camera = dynamic_cast<ISceneCamera *>(node))
        camera->pathsUpdated();
}

} // namespace

// --- Recording -----------------------------------------------------------------------------------

void OVNodeGraph::recordTransPathEvent(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    if (event == LTNodes::NodeSubscriber::AppearanceChanged) {
        m_visibilityUnchanged = false;
        return;
    }
    if (!m_incrementalUpdate)
        return;
    switch (event) {
    case LTNodes::NodeSubscriber::ContentChanged: {
        const bool tracked = std::find(m_trackedNodes.cbegin(), m_trackedNodes.cend(), node)
            != m_trackedNodes.cend();
        if (!node || (!tracked && m_trackedNodes.size() == MaxTrackedNodes))
            m_incrementalUpdate = false;
        else if (!tracked)
            m_trackedNodes.append(node);
        break;
    }
    case LTNodes::NodeSubscriber::ValuesChanged:
        break;
    default:
        m_incrementalUpdate = false;
        break;
    }
}

// --- Update --------------------------------------------------------------------------------------

void OVNodeGraph::updateTransPaths()
{
    if (LTNodes::Node::parentGraph())
        return;
    if (m_incrementalUpdate && m_trackedNodes.isEmpty() && m_visibilityUnchanged)
        return;

    bool cameraMoved = false;
    if (!m_incrementalUpdate) {
        rebuildTransPaths();
    } else if (!m_trackedNodes.isEmpty()) {
        // A camera that moved alone changes no other node's placement; with other nodes moved
        // too, the change is a general one.
        cameraMoved = updateTrackedTransPaths() && m_trackedNodes.size() == 1
            && NodeTypes::isOfType(m_trackedNodes.at(0), NodeTypes::camera());
    } else {
        updateTransPathVisibility();
    }

    m_incrementalUpdate = true;
    m_trackedNodes.clear();
    m_visibilityUnchanged = true;
    if (!cameraMoved)
        transPathsUpdated();
}

std::deque<TransformPath> OVNodeGraph::releaseTransPaths()
{
    if (LTNodes::Node::parentGraph())
        return {};
    m_incrementalUpdate = false;
    return transPathList()->release();
}

void OVNodeGraph::rebuildTransPaths()
{
    TransformPathList &paths = *transPathList();
    clearTransPathRefs();
    paths.clear();
    fillObjectList();
    const QList<OVNode *> objects = objectList();
    for (OVNode *object : objects)
        GraphUtils::calculateTransPaths(paths, object);
    // The scene camera: the first camera node of the scene, object graphs included.
    tellCamera(GraphUtils::findCamera(this));
    recalcWorldBoxes();
}

bool OVNodeGraph::updateTrackedTransPaths()
{
    // The moved nodes that lie on paths; a node that is not geometric lies on none.
    QVarLengthArray<const LTTracer::BaseGeometricNode *, MaxTrackedNodes> moved;
    for (LTNodes::Node *node : qAsConst(m_trackedNodes)) {
        if (const LTTracer::BaseGeometricNode *geometric = geometricNodeOf(node))
            moved.append(geometric);
    }
    if (moved.isEmpty())
        return true;
    const auto isMoved = [&moved](const LTTracer::BaseGeometricNode *node) {
        return std::find(moved.cbegin(), moved.cend(), node) != moved.cend();
    };
    TransformPathList &paths = *transPathList();
    // The nodes whose boxes follow: every node on a recalculated path, wherever its graph stands
    // (a path may run through nodes of graphs that do not enclose its top node).
    std::vector<LTTracer::BaseGeometricNode *> onPaths;
    for (int p = paths.size() - 1; p >= 0; --p) {
        TransformPath &path = paths[p];
        // A path through several moved nodes is recalculated once.
        bool through = false;
        for (int k = path.knots.size() - 1; k >= 0 && !through; --k)
            through = isMoved(path.knots.at(k).node);
        if (!through)
            continue;
        if (!GraphUtils::recalculateTransPath(path)) {
            // The links changed behind the events' back: only a rebuild gives sound paths.
            rebuildTransPaths();
            return false;
        }
        tellCamera(path.knots.at(0).node);
        for (const TransformPathKnot &knot : qAsConst(path.knots))
            onPaths.push_back(knot.node);
    }
    std::sort(onPaths.begin(), onPaths.end());
    onPaths.erase(std::unique(onPaths.begin(), onPaths.end()), onPaths.end());
    for (LTTracer::BaseGeometricNode *node : onPaths)
        node->recalcWorldBox();
    return true;
}

void OVNodeGraph::updateTransPathVisibility()
{
    TransformPathList &paths = *transPathList();
    bool activityChanged = false;
    for (int p = paths.size() - 1; p >= 0; --p) {
        TransformPath &path = paths[p];
        const bool wasActive = path.visibilityFlags.testFlag(VisibilityActive);
        GraphUtils::refreshTransPathFlags(path);
        if (path.visibilityFlags.testFlag(VisibilityActive) != wasActive)
            activityChanged = true;
    }
    if (activityChanged)
        recalcWorldBoxes();
}

// --- Walks ---------------------------------------------------------------------------------------

void OVNodeGraph::clearTransPathRefs()
{
    forEachNodeBelow(this, [](LTNodes::Node *node) {
        if (LTTracer::BaseGeometricNode *geometric = geometricNodeOf(node))
            geometric->transPathRefs().clear();
    });
}

void OVNodeGraph::recalcWorldBoxes()
{
    forEachNodeBelow(this, [](LTNodes::Node *node) {
        if (LTTracer::BaseGeometricNode *geometric = geometricNodeOf(node))
            geometric->recalcWorldBox();
    });
}

int OVNodeGraph::transPathsUpdated()
{
    // Every object graph's nodes hear of the new paths after those of the graphs inside it: a
    // graph is finished once it has no further sub-graph to descend into.
    struct Level
    {
        const OVNodeGraph *graph;
        int next;
    };
    std::vector<Level> levels {{this, 0}};
    QSet<const OVNodeGraph *> entered {this};
    while (!levels.empty()) {
        Level &level = levels.back();
        const OVNodeGraph *sub = nullptr;
        while (LTNodes::Node *node = level.graph->LTNodes::NodeGraph::node(level.next)) {
            ++level.next;
            sub = objectGraph(node);
            if (sub && !entered.contains(sub))
                break;
            sub = nullptr;
        }
        if (sub) {
            entered.insert(sub);
            levels.push_back(Level {sub, 0});
            continue;
        }
        if (notifyOwnNodes(level.graph) < 0)
            return -1;
        levels.pop_back();
    }
    return 0;
}

} // namespace LTOVNodes
