#include "ngnodegraph.h"

#include "vedorirocore.h"

#include "lton_nodegraph.h"

namespace VEDoriro {

static const char *const deadGraphMessage = "NodeGraph no longer exists";

NGNodeGraph::NGNodeGraph(LTNodes::NodeGraph *graph)
    : NGNodeGraph(graph, false)
{
}

NGNodeGraph::NGNodeGraph(LTNodes::NodeGraph *graph, bool owns)
    : m_graph(graph), m_watch(graph), m_owns(owns)
{
}

// Tells the host of every graph below graph that carries a scene object that it goes, so that a
// scene object whose graph a script moved into a free-standing scene is dropped first.
static void announceSceneObjectGraphs(LTNodes::NodeGraph *graph, VEDoriroCore *core)
{
    for (LTNodes::Node *node : graph->nodeList()) {
        if (LTNodes::NodeGraph *nested = node->toNodeGraph()) {
            announceSceneObjectGraphs(nested, core);
            if (nested->ngObjectPtr())
                core->sendGraphAboutToBeRemoved(nested);
        }
    }
}

NGNodeGraph::~NGNodeGraph()
{
    LTNodes::NodeGraph *graph = nodeGraph();
    if (!m_owns || !graph)
        return;
    if (VEDoriroCore *core = currentCore())
        announceSceneObjectGraphs(graph, core);
    m_watch.watch(nullptr);
    delete graph;
}

LTNodes::NodeGraph *NGNodeGraph::nodeGraph() const
{
    return m_watch.alive() ? m_graph : nullptr;
}

LTNodes::NodeGraph *NGNodeGraph::liveGraph() const
{
    LTNodes::NodeGraph *graph = nodeGraph();
    if (!graph)
        raiseScriptException(deadGraphMessage);
    return graph;
}

NGNodeGraph *NGNodeGraph_Factory()
{
    auto *graph = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
    return new NGNodeGraph(graph, true);
}

} // namespace VEDoriro
