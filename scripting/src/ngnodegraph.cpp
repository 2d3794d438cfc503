/*
 * Forwards script calls on a graph to the node-graph core, and to the scene graph or the host core
 * where those are needed. Operations start at liveGraph(), which either yields the graph or raises
 * the script exception and yields null, so the bodies carry that null through to a neutral result.
 * Text crosses as std::string and becomes QString on the way in. Wrapper arguments are unwrapped
 * first, then handed to static helpers that plain nodes and nested graphs share. The functions at
 * the end describe the type to the script engine in separate steps.
 */
#include "ngnodegraph.h"

#include "nghandleargument.h"
#include "ngmesh.h"
#include "ngnode.h"
#include "ngnodedescriptor.h"
#include "ngterminal.h"
#include "ngtool.h"
#include "ngvector3.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "lton_geometricnode.h"
#include "lton_mesheditor.h"
#include "lton_nodegraph.h"
#include "lton_visibilityflags.h"

#include <QUuid>

#include <algorithm>

#include <angelscript.h>

namespace VEDoriro {

static const char *const deadGraphMessage = "NodeGraph no longer exists";

NGNodeGraph::NGNodeGraph(LTNodes::NodeGraph *graph)
    : NGNodeGraph(graph, false)
{ }

// m_graph is never cleared, so after the graph's destruction it dangles; m_watch tells whether it
// may still be used. Go through nodeGraph() or liveGraph() instead of reading m_graph directly.
NGNodeGraph::NGNodeGraph(LTNodes::NodeGraph *graph, bool owns)
    : m_graph(graph)
    , m_watch(graph)
    , m_owns(owns)
{ }

// Tells the host of every graph below graph that carries a scene object that it goes, so that a
// scene object whose graph a script moved into a free-standing scene is dropped first.
static void announceSceneObjectGraphs(LTNodes::NodeGraph *graph, VEDoriroCore *core)
{
    // Works depth first, so a graph nested deeper is announced before the one that holds it. The
    // graph passed in is not announced itself.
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
    // Uses nodeGraph() and not liveGraph(), because dropping a wrapper whose graph is already gone
    // is normal and must not raise a script exception.
    LTNodes::NodeGraph *graph = nodeGraph();
    if (!m_owns || !graph)
        return;
    // The announcements have to come before the delete, while the nested graphs can still be
    // walked and handed to the host.
    if (VEDoriroCore *core = currentCore())
        announceSceneObjectGraphs(graph, core);
    // The watch lets go first, so it is no longer tied to the graph while that is being destroyed.
    m_watch.watch(nullptr);
    delete graph;
}

// The quiet check: it raises nothing, which suits the destructor and wrapper arguments, where a
// graph that is gone is treated like a missing one.
LTNodes::NodeGraph *NGNodeGraph::nodeGraph() const
{
    return m_watch.alive() ? m_graph : nullptr;
}

// Raising the exception does not leave the C++ function. Execution carries on to the return, so
// callers still have to test for null before touching the graph.
LTNodes::NodeGraph *NGNodeGraph::liveGraph() const
{
    LTNodes::NodeGraph *graph = nodeGraph();
    if (!graph)
        raiseScriptException(deadGraphMessage);
    return graph;
}

int NGNodeGraph::id() const
{
    LTNodes::NodeGraph *graph = liveGraph();
    // A result of 0 is ambiguous: a graph that is gone gives it, and so does a live root from the
    // script factory, whose uid is 0.
    return graph ? graph->graphUid() : 0;
}

std::string NGNodeGraph::name()
{
    LTNodes::NodeGraph *graph = liveGraph();
    return graph ? graph->name().toStdString() : std::string();
}

void NGNodeGraph::setName(std::string name)
{
    if (LTNodes::NodeGraph *graph = liveGraph())
        graph->setName(QString::fromStdString(name));
}

NGNodeDescriptor *NGNodeGraph::descriptor()
{
    LTNodes::NodeGraph *graph = liveGraph();
    return graph && graph->descriptor() ? new NGNodeDescriptor(graph->descriptor()) : nullptr;
}

NGNode *NGNodeGraph::addNode(std::string type)
{
    LTNodes::NodeGraph *graph = liveGraph();
    if (!graph)
        return nullptr;
    LTNodes::Node *node = graph->addNode(QString::fromStdString(type), -1);
    // A type the core does not turn into a node gives a null handle; no script exception is raised
    // here for that.
    return node ? new NGNode(node) : nullptr;
}

NGNode *NGNodeGraph::lastNode()
{
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::Node *node = graph ? graph->lastNode() : nullptr;
    return node ? new NGNode(node) : nullptr;
}

NGNodeDescriptorList *NGNodeGraph::availableNodeList()
{
    // The list is made before the graph is checked, so the caller gets an empty list and not null
    // when the graph is gone or has no list of types.
    auto *list = new NGNodeDescriptorList;
    LTNodes::NodeGraph *graph = liveGraph();
    if (graph && graph->availableNodeList()) {
        for (const LTNodes::NodeDescriptor *descriptor : *graph->availableNodeList())
            list->append(new NGNodeDescriptor(descriptor));
    }
    return list;
}

// The scene side of a graph; null for a graph that is no scene graph.
static LTOVNodes::OVNodeGraph *sceneGraph(LTNodes::Node *graph)
{
    // A dynamic_cast of null gives null, so the result of liveGraph() can be passed in unchecked
    // and one test afterwards covers both cases.
    return dynamic_cast<LTOVNodes::OVNodeGraph *>(graph);
}

NGToolList *NGNodeGraph::availableToolList()
{
    auto *list = new NGToolList;
    LTOVNodes::OVNodeGraph *graph = sceneGraph(liveGraph());
    if (graph && graph->availableToolList()) {
        for (const LTOVNodes::ToolDescriptor *tool : *graph->availableToolList())
            list->append(new NGTool(tool));
    }
    return list;
}

NGNodeGraph *NGNodeGraph::addSubGraph()
{
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::NodeGraph *sub = graph ? graph->addSubGraph(-1) : nullptr;
    return sub ? new NGNodeGraph(sub) : nullptr;
}

// Removes one of graph's own nodes, announcing it to the host first: a graph as a graph, any
// other node as a node. A node that is not one of graph's own is left alone, unannounced.
static bool removeOwnNode(LTNodes::NodeGraph *graph, LTNodes::Node *node, bool asGraph)
{
    // Only a direct child passes. With graph A holding B and B holding C, asking A to remove C
    // gives false, since C's parent is B.
    if (!graph || !node || node->parentGraph() != graph)
        return false;
    // The host is told while the node still exists. Without a current core the removal goes ahead
    // unannounced.
    if (VEDoriroCore *core = currentCore()) {
        if (asGraph)
            core->sendGraphAboutToBeRemoved(node->toNodeGraph());
        else
            core->sendNodeAboutToBeRemoved(node);
    }
    // The core reports success as 0, which becomes true here.
    return graph->removeNode(node) == 0;
}

bool NGNodeGraph::removeNode(NGNode *node)
{
    // AngelScript passes a Node@ argument with a reference that the called function must give
    // back. The guard is declared first, so it covers the argument on every way out and is
    // destroyed after the last use of node.
    HandleArgument<NGNode> argument(node);
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::Node *target = node ? node->node() : nullptr;
    // The node itself decides how it is announced, so a nested graph that a script passes as a
    // Node is still announced as a graph.
    return removeOwnNode(graph, target, target && target->toNodeGraph());
}

bool NGNodeGraph::removeNodeGraph(NGNodeGraph *sub)
{
    HandleArgument<NGNodeGraph> argument(sub);
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::NodeGraph *target = sub ? sub->nodeGraph() : nullptr;
    return target && removeOwnNode(graph, target, true);
}

// Moves one of graph's own nodes into target. The graph refuses a node it does not hold, a target
// that is the node's graph or the node itself, and a target nested inside the node (which would
// cut the tree of graphs loose).
static bool moveOwnNode(LTNodes::NodeGraph *graph, LTNodes::Node *node, LTNodes::NodeGraph *target)
{
    return graph && node && target && graph->attach(node, target) == 0;
}

bool NGNodeGraph::moveNode(NGNode *node, NGNodeGraph *target)
{
    HandleArgument<NGNode> nodeArgument(node);
    HandleArgument<NGNodeGraph> targetArgument(target);
    // C++ leaves the order in which these arguments are evaluated open. Nothing depends on it:
    // only liveGraph() can raise the exception, and a null from any of the three gives false.
    return moveOwnNode(
        liveGraph(), node ? node->node() : nullptr, target ? target->nodeGraph() : nullptr);
}

bool NGNodeGraph::moveNodeGraph(NGNodeGraph *sub, NGNodeGraph *target)
{
    HandleArgument<NGNodeGraph> subArgument(sub);
    HandleArgument<NGNodeGraph> targetArgument(target);
    return moveOwnNode(
        liveGraph(), sub ? sub->nodeGraph() : nullptr, target ? target->nodeGraph() : nullptr);
}

// A list of new wrappers of nodes, in order.
static NGNodeList *wrapNodes(const QList<LTNodes::Node *> &nodes)
{
    // The wrappers are made anew on each call, so listing the same graph twice gives different
    // wrapper objects around the same nodes.
    auto *list = new NGNodeList;
    for (LTNodes::Node *node : nodes)
        list->append(new NGNode(node));
    return list;
}

NGNodeList *NGNodeGraph::nodeList()
{
    LTNodes::NodeGraph *graph = liveGraph();
    // The conditional produces a temporary list that lives until wrapNodes returns, so the
    // reference parameter stays valid throughout.
    return wrapNodes(graph ? graph->nodeList() : QList<LTNodes::Node *>());
}

bool NGNodeGraph::contains(std::string uuid, bool recursive)
{
    LTNodes::NodeGraph *graph = liveGraph();
    // With a null list the search is used only for its numeric result; anything above 0 means
    // found.
    return graph && graph->findNode(QString::fromStdString(uuid), nullptr, recursive) > 0;
}

NGNodeList *NGNodeGraph::findNodes(std::string uuid, bool recursive)
{
    QList<LTNodes::Node *> found;
    if (LTNodes::NodeGraph *graph = liveGraph())
        graph->findNode(QString::fromStdString(uuid), &found, recursive);
    return wrapNodes(found);
}

NGNode *NGNodeGraph::findNode(int graphUid, bool recursive)
{
    LTNodes::NodeGraph *graph = liveGraph();
    // This overload searches by integer uid and returns the node itself, unlike the search by uuid
    // text, which fills a list.
    LTNodes::Node *node = graph ? graph->findNode(graphUid, recursive) : nullptr;
    return node ? new NGNode(node) : nullptr;
}

// graph must not be null, as it is used unchecked. Names are compared exactly, including case, and
// nested graphs are compared as nodes of the graph that holds them.
LTNodes::Node *NGNodeGraph::findNodeByNameRecursive(LTNodes::NodeGraph *graph, const QString &name)
{
    const QList<LTNodes::Node *> &nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (node->name() == name)
            return node;
    }
    // The second pass has to wait until the first has seen all siblings. If the graph holds A and
    // then B, B is named "Lamp" and A contains another "Lamp", the result is B; a single combined
    // loop would return the one inside A.
    for (LTNodes::Node *node : nodes) {
        if (LTNodes::NodeGraph *nested = node->toNodeGraph()) {
            if (LTNodes::Node *found = findNodeByNameRecursive(nested, name))
                return found;
        }
    }
    return nullptr;
}

// Only appends to found, so the caller supplies the empty list. Plain nodes that bear the name are
// passed over; only graphs count.
void NGNodeGraph::findNodeGraphsByNameRecursive(
    LTNodes::NodeGraph *graph, const QString &name, QList<LTNodes::NodeGraph *> &found)
{
    const QList<LTNodes::Node *> &nodes = graph->nodeList();
    for (LTNodes::Node *node : nodes) {
        LTNodes::NodeGraph *nested = node->toNodeGraph();
        if (nested && nested->name() == name)
            found.append(nested);
    }
    // Graphs that matched are searched as well. If P1 and P2 are siblings named "Part" and P1
    // contains P3, also "Part", the order is P1, P2, P3.
    for (LTNodes::Node *node : nodes) {
        if (LTNodes::NodeGraph *nested = node->toNodeGraph())
            findNodeGraphsByNameRecursive(nested, name, found);
    }
}

NGNode *NGNodeGraph::findNodeByName(std::string name)
{
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::Node *node
        = graph ? findNodeByNameRecursive(graph, QString::fromStdString(name)) : nullptr;
    // The match may be a nested graph; it is still handed out as a Node, and its toNodeGraph()
    // gives the graph wrapper.
    return node ? new NGNode(node) : nullptr;
}

NGNodeGraph *NGNodeGraph::findNodeGraphByName(std::string name)
{
    QList<LTNodes::NodeGraph *> found;
    if (LTNodes::NodeGraph *graph = liveGraph())
        findNodeGraphsByNameRecursive(graph, QString::fromStdString(name), found);
    // The search gathers all matches before the first is taken, so this is the same graph that
    // heads the list from findNodeGraphsByName.
    return found.isEmpty() ? nullptr : new NGNodeGraph(found.first());
}

NGNodeGraphList *NGNodeGraph::findNodeGraphsByName(std::string name)
{
    QList<LTNodes::NodeGraph *> found;
    if (LTNodes::NodeGraph *graph = liveGraph())
        findNodeGraphsByNameRecursive(graph, QString::fromStdString(name), found);
    auto *list = new NGNodeGraphList;
    for (LTNodes::NodeGraph *graph : found)
        list->append(new NGNodeGraph(graph));
    return list;
}

NGNodeGraph *NGNodeGraph::parentGraph()
{
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::NodeGraph *parent = graph ? graph->parentGraph() : nullptr;
    return parent ? new NGNodeGraph(parent) : nullptr;
}

NGNodeGraph *NGNodeGraph::rootGraph()
{
    LTNodes::NodeGraph *graph = liveGraph();
    // The new wrapper does not own the root, even one made by the script factory. Holding it does
    // not keep the scene alive: when the owning wrapper goes, this one finds its graph gone.
    return graph ? new NGNodeGraph(graph->topLevelGraph()) : nullptr;
}

NGTerminal *NGNodeGraph::terminal(std::string name)
{
    LTNodes::NodeGraph *graph = liveGraph();
    LTNodes::Terminal *terminal
        = graph ? graph->getTerminal(QString::fromStdString(name)) : nullptr;
    return terminal ? new NGTerminal(terminal) : nullptr;
}

NGTerminalList *NGNodeGraph::terminalList()
{
    auto *list = new NGTerminalList;
    if (LTNodes::NodeGraph *graph = liveGraph()) {
        for (LTNodes::Terminal *terminal : graph->terminalList())
            list->append(new NGTerminal(terminal));
    }
    return list;
}

float NGNodeGraph::getNamedFloat(std::string name)
{
    LTNodes::NodeGraph *graph = liveGraph();
    if (!graph || !graph->paramContainer())
        return 0.0f;
    // A name that was never stored yields an empty value, which converts to 0, so a script cannot
    // tell it from a stored 0. Reading adds no entry.
    return graph->paramContainer()->auxData().value(QString::fromStdString(name)).toFloat();
}

void NGNodeGraph::setNamedFloat(std::string name, float value)
{
    LTNodes::NodeGraph *graph = liveGraph();
    // Storing under an existing name replaces the old value. A graph without a parameter container
    // drops the value silently.
    if (graph && graph->paramContainer())
        graph->paramContainer()->auxData().insert(QString::fromStdString(name), value);
}

NGTool *NGNodeGraph::getTool(std::string uuid)
{
    LTOVNodes::OVNodeGraph *graph = sceneGraph(liveGraph());
    // Parsing makes the comparison independent of letter case and braces. Text that is no uuid
    // parses to the null uuid, which is refused below so that it cannot match any tool.
    const QUuid wanted(QString::fromStdString(uuid));
    if (!graph || wanted.isNull() || !graph->availableToolList())
        return nullptr;
    for (const LTOVNodes::ToolDescriptor *tool : *graph->availableToolList()) {
        if (tool->uuid == wanted)
            return new NGTool(tool);
    }
    return nullptr;
}

NGMesh *NGNodeGraph::getMesh(bool recursive)
{
    LTNodes::NodeGraph *graph = liveGraph();
    if (!graph)
        return nullptr;
    QList<LTNodes::Node *> found;
    graph->findNode(LTOVNodes::NodeMeshEditor::m_descriptor.uuid.toString(), &found, recursive);
    // The first node that really is a mesh editor wins and later ones are ignored. The cast guards
    // against a node that carries the type's uuid but has another class.
    for (LTNodes::Node *node : found) {
        if (auto *editor = dynamic_cast<LTOVNodes::NodeMeshEditor *>(node))
            return new NGMesh(editor);
    }
    return nullptr;
}

// The shared body of both template loaders; object tells them apart. A missing core or a failed
// load gives null without raising an exception here; a graph that is gone has already raised it in
// the caller's liveGraph().
static NGNodeGraph *loadTemplate(LTNodes::NodeGraph *graph, bool object, const std::string &name,
    int year, const std::string &style, const std::string &tags, const std::string &adjectives)
{
    VEDoriroCore *core = currentCore();
    if (!graph || !core)
        return nullptr;
    LTNodes::NodeGraph *loaded = core->loadTemplate(object, graph, QString::fromStdString(name),
        year, QString::fromStdString(style), QString::fromStdString(tags),
        QString::fromStdString(adjectives));
    return loaded ? new NGNodeGraph(loaded) : nullptr;
}

NGNodeGraph *NGNodeGraph::loadObjectTemplate(
    std::string name, int year, std::string style, std::string tags, std::string adjectives)
{
    return loadTemplate(liveGraph(), true, name, year, style, tags, adjectives);
}

NGNodeGraph *NGNodeGraph::loadMaterialTemplate(
    std::string name, int year, std::string style, std::string tags, std::string adjectives)
{
    return loadTemplate(liveGraph(), false, name, year, style, tags, adjectives);
}

NGStringList *NGNodeGraph::getObjectTemplateCategoryList(
    std::string category, std::string subCategory, std::string style, std::string tags)
{
    auto *list = new NGStringList;
    VEDoriroCore *core = currentCore();
    // The graph serves only as a gate: it must be live, but it is not passed on, so the names
    // depend on the filters and the core alone. liveGraph() stands first so that a dead graph
    // raises its exception even without a core.
    if (liveGraph() && core) {
        const QStringList names = core->templateCategoryList(QString::fromStdString(category),
            QString::fromStdString(subCategory), QString::fromStdString(style),
            QString::fromStdString(tags));
        for (const QString &name : names)
            list->append(name.toStdString());
    }
    return list;
}

void NGNodeGraph::sortNodes()
{
    if (LTNodes::NodeGraph *graph = liveGraph())
        graph->sortNodes();
}

// The world box of the node at the end of graph's chain, after the scene's transformation paths
// were brought up to date; false when that node has no geometry (or there is no scene).
static bool endOfChainBox(LTNodes::NodeGraph *graph, VAZevir::BoundingBox &box)
{
    // Sorting is what determines the end of the chain, so asking for a box also sorts the graph,
    // as a script's sortNodes() would.
    LTNodes::Node *last = graph->sortNodes();
    LTOVNodes::OVNodeGraph *top = sceneGraph(graph->topLevelGraph());
    if (!top)
        return false;
    // Both updates run on the outermost scene graph and must precede worldBox(), or the box could
    // reflect outdated transformations.
    top->renew();
    top->updateTransPaths();
    auto *sceneNode = dynamic_cast<LTOVNodes::OVNode *>(last);
    // The cast calls the scene node's own conversion to a geometric node, which can give null. A
    // last node that is null or no scene node ends up as null too.
    const LTTracer::BaseGeometricNode *geometric
        = sceneNode ? static_cast<const LTTracer::BaseGeometricNode *>(*sceneNode) : nullptr;
    if (!geometric)
        return false;
    // box is written on success only, so callers must not read it after a false result.
    box = geometric->worldBox();
    return true;
}

NGVector3 *NGNodeGraph::boundingBoxSize()
{
    LTNodes::NodeGraph *graph = liveGraph();
    VAZevir::BoundingBox box;
    if (!graph || !endOfChainBox(graph, box))
        return NGVector3_Factory(0.0f, 0.0f, 0.0f);
    // Upper corner minus lower corner on each axis: corners (-1, 0, 2) and (3, 2, 5) give (4, 2,
    // 3). The zero vector returned above for a missing box looks the same as the size of a box
    // shrunk to a point.
    return NGVector3_Factory(box[1][0] - box[0][0], box[1][1] - box[0][1], box[1][2] - box[0][2]);
}

NGVector3 *NGNodeGraph::boundingBox(int index)
{
    LTNodes::NodeGraph *graph = liveGraph();
    VAZevir::BoundingBox box;
    if (!graph || !endOfChainBox(graph, box))
        return NGVector3_Factory(0.0f, 0.0f, 0.0f);
    // Indexes out of range are pulled to the nearest corner and not refused: -5 reads corner 0 and
    // 7 reads corner 1.
    const VAZevir::Point &corner = box[std::clamp(index, 0, 1)];
    return NGVector3_Factory(corner[0], corner[1], corner[2]);
}

bool NGNodeGraph::visible() const
{
    LTOVNodes::OVNodeGraph *graph = sceneGraph(liveGraph());
    return graph && graph->visibilityFlags().testFlag(LTOVNodes::VisibilityActive);
}

void NGNodeGraph::setVisible(bool visible)
{
    LTOVNodes::OVNodeGraph *graph = sceneGraph(liveGraph());
    // A live graph that is no scene graph is left alone without an exception, and visible() keeps
    // answering false for it.
    if (!graph)
        return;
    if (visible)
        graph->setVisibilityFlag(LTOVNodes::VisibilityActive, true);
    else
        graph->unsetVisibilityFlag(LTOVNodes::VisibilityActive, true);
}

NGNodeGraphList *NGNodeGraphList_Factory()
{
    return new NGNodeGraphList;
}

NGToolList *NGToolList_Factory()
{
    return new NGToolList;
}

// The wrapper made here owns its graph, so releasing its last reference deletes the scene. Nodes
// meant to survive must first be moved into another graph, for example with moveNode.
NGNodeGraph *NGNodeGraph_Factory()
{
    auto *graph = new LTOVNodes::OVNodeGraph(nullptr, nullptr);
    return new NGNodeGraph(graph, true);
}

using namespace AngelScript;

void registerNodeGraphType(asIScriptEngine *engine)
{
    registerReferenceType<NGNodeGraph>(engine, "NodeGraph");
    struct Method
    {
        const char *declaration;
        asSFuncPtr function;
    };
    // The engine cannot compare a declaration with the C++ method behind it, so argument count,
    // order and types must be kept in step by hand. Default values exist only in these
    // declarations; C++ callers pass every argument. AngelScript rejects unknown type names, so
    // types such as Node, ToolList and Vector3 must be registered before this runs.
    const Method methods[] = {
        {"const int id( void )", asMETHOD(NGNodeGraph, id)},
        {"string name( void )", asMETHOD(NGNodeGraph, name)},
        {"void setName( string )", asMETHOD(NGNodeGraph, setName)},
        {"NodeDescriptor@ descriptor( void )", asMETHOD(NGNodeGraph, descriptor)},
        {"Node@ addNode( string )", asMETHOD(NGNodeGraph, addNode)},
        {"Node@ lastNode( void )", asMETHOD(NGNodeGraph, lastNode)},
        {"NodeDescriptorList@ availableNodeList( void )", asMETHOD(NGNodeGraph, availableNodeList)},
        {"ToolList@ availableToolList( void )", asMETHOD(NGNodeGraph, availableToolList)},
        {"NodeGraph@ addSubGraph( void )", asMETHOD(NGNodeGraph, addSubGraph)},
        {"bool removeNode( Node@ )", asMETHOD(NGNodeGraph, removeNode)},
        {"bool removeNodeGraph( NodeGraph@ )", asMETHOD(NGNodeGraph, removeNodeGraph)},
        {"bool moveNode( Node@, NodeGraph@ )", asMETHOD(NGNodeGraph, moveNode)},
        {"bool moveNodeGraph( NodeGraph@, NodeGraph@ )", asMETHOD(NGNodeGraph, moveNodeGraph)},
        {"NodeList@ nodeList( void )", asMETHOD(NGNodeGraph, nodeList)},
        {"bool contains( string uuid, bool recursive=true )", asMETHOD(NGNodeGraph, contains)},
        {"NodeList@ findNodes( string uuid, bool recursive=true )",
            asMETHOD(NGNodeGraph, findNodes)},
        {"Node@ findNode( int graphUid, bool recursive=true)", asMETHOD(NGNodeGraph, findNode)},
        {"Node@ findNodeByName( string )", asMETHOD(NGNodeGraph, findNodeByName)},
        {"NodeGraph@ findNodeGraphByName( string )", asMETHOD(NGNodeGraph, findNodeGraphByName)},
        {"NodeGraph@ parentGraph( void )", asMETHOD(NGNodeGraph, parentGraph)},
        {"NodeGraph@ rootGraph( void )", asMETHOD(NGNodeGraph, rootGraph)},
        {"Terminal@ terminal( string name )", asMETHOD(NGNodeGraph, terminal)},
        {"TerminalList@ terminalList( void )", asMETHOD(NGNodeGraph, terminalList)},
        {"float getNamedFloat( string )", asMETHOD(NGNodeGraph, getNamedFloat)},
        {"void setNamedFloat( string, float )", asMETHOD(NGNodeGraph, setNamedFloat)},
        {"Tool@ getTool( string )", asMETHOD(NGNodeGraph, getTool)},
        {"Mesh@ getMesh( bool recursive=false )", asMETHOD(NGNodeGraph, getMesh)},
        {"NodeGraph@ loadObjectTemplate( string, int year=-1, string style=\"\", "
         "string tags=\"\", string adjectives=\"\" )",
            asMETHOD(NGNodeGraph, loadObjectTemplate)},
        {"NodeGraph@ loadMaterialTemplate( string, int year=-1, string style=\"\", "
         "string tags=\"\", string adjectives=\"\" )",
            asMETHOD(NGNodeGraph, loadMaterialTemplate)},
        {"StringList@ getObjectTemplateCategoryList( string category, string subCategory, "
         "string style=\"\", string tags=\"\" )",
            asMETHOD(NGNodeGraph, getObjectTemplateCategoryList)},
        {"void sortNodes( void )", asMETHOD(NGNodeGraph, sortNodes)},
        {"Vector3@ boundingBoxSize( void )", asMETHOD(NGNodeGraph, boundingBoxSize)},
        {"Vector3@ boundingBox( int )", asMETHOD(NGNodeGraph, boundingBox)},
        {"bool visible( void )", asMETHOD(NGNodeGraph, visible)},
        {"void setVisible( bool )", asMETHOD(NGNodeGraph, setVisible)},
    };
    for (const Method &method : methods)
        engine->RegisterObjectMethod(
            "NodeGraph", method.declaration, method.function, asCALL_THISCALL);
}

// The new wrapper starts with count 1, and that reference passes to the script with the returned
// handle.
void registerNodeGraphFactory(asIScriptEngine *engine)
{
    engine->RegisterObjectBehaviour("NodeGraph", asBEHAVE_FACTORY, "NodeGraph@ f()",
        asFUNCTION(NGNodeGraph_Factory), asCALL_CDECL);
}

void registerNodeGraphListType(asIScriptEngine *engine)
{
    registerObjectListMembers<NGNodeGraphList>(engine, "NodeGraphList", "NodeGraph");
}

// Stands apart from the table because its declaration names NodeGraphList, which the engine must
// know before this call, while the list in turn refers to NodeGraph.
void registerNodeGraphSearchByName(asIScriptEngine *engine)
{
    engine->RegisterObjectMethod("NodeGraph", "NodeGraphList@ findNodeGraphsByName( string )",
        asMETHOD(NGNodeGraph, findNodeGraphsByName), asCALL_THISCALL);
}

void registerNodeGraphListFactory(asIScriptEngine *engine)
{
    registerListFactory(engine, "NodeGraphList", &NGNodeGraphList_Factory);
}

} // namespace VEDoriro
