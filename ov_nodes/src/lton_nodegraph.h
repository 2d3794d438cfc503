#pragma once

#include "lton_descriptors.h"
#include "lton_ovnode.h"
#include "lton_transformpath.h"
#include "lton_visibilityflags.h"

#include "ltn_nodegraph.h"
#include "ltu_vector.h"

#include <QCoreApplication>
#include <QFlags>
#include <QList>
#include <QMap>
#include <QString>
#include <QVarLengthArray>

QT_BEGIN_NAMESPACE
class QDomElement;
QT_END_NAMESPACE

namespace LTOVNodes {

class NodeGraphDrawer;
class UvPainter;
class UvPainterFactory;

// The node graph of the 3D scene. One instance without a parent is the root scene graph of a
// scene: the application core creates it per main window (and per background core), hands it to
// the tracer and keeps it. Every scene object is another OVNodeGraph nested in the root, and
// object graphs may nest further.
//
// As the root it owns the registries of the scene: the list of node descriptors through which
// the generic graph code creates nodes by type (the 47 built-in types in their fixed order, then
// those of plug-in libraries, then those offered later with addNodeType), the list of tool
// descriptors collected from their tool tables, and the list of transformation paths. Every graph
// of a tree uses the registries of its current top-level graph, looked up on each use, whatever
// way it joined the tree (made under a parent, read from a scene, template or the clipboard by
// the generic reader, which builds sub-graphs with create(), collapsed, moved in from another
// tree): so a scene that lists a type offered with addNodeType reads back with that type at
// every depth. A graph frees only registries it built itself: a root builds them when it is
// built; a graph from create() builds them only if it is asked while it is the top of its tree.
// The descriptor and tool records themselves are static and never freed by a graph.
//
// As an object graph it carries the object's visibility flags, its placement orientation, its UV
// painter factory (not owned) and the list of its object nodes (owned by the graphs).
//
// No locks: a graph is built, changed and notified on the thread that edits the scene.
class OVNodeGraph : public OVNode, public LTNodes::NodeGraph
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::OVNodeGraph)

public:
    // The graph type's own record: no type name, a null uuid, OVNodeGraph::create as create
    // function, no tools. Not in any descriptor list.
    static const OVNodeDescriptor m_descriptor;

    // Without a parent: a root with registries of its own (built-in types, then the plug-ins of
    // m_nodes_path when it is set, then their tools). With a parent: an object graph that uses
    // the registries of its top-level graph. The factory is not owned.
    OVNodeGraph(OVNodeGraph *parent, UvPainterFactory *factory);
    // A root (a graph without a parent) first tells its subscribers that it is removed and
    // destroyed, so that drawers forget it; the nodes then go with the generic graph.
    ~OVNodeGraph() override;

    // The create function of the graph type, through which the generic code makes the sub-graphs
    // it reads: a graph without a parent, meant to be added to one. It builds registries of its
    // own only when asked for them while it has no parent (they are then those of a new root).
    // id is not used.
    static LTNodes::Node *create(int id);

    // Tells the nodes that the transformation paths changed: the nodes of every object graph below
    // first (each graph in node order, depth first), then this graph's own nodes in order, and
    // its terrain generators last. Stops with -1 at the first node that returns a negative
    // result; 0 otherwise.
    int transPathsUpdated() override;

    // Calls onTraceStart of every node in order (sub-graphs recurse); at the first negative
    // result warns, stops and returns -1. The nodes before it stay prepared.
    int onTraceStart() override;
    void onTraceStop() override;
    const OVNodeDescriptor *descriptor() const override;

    // The generic top-level graph as a 3D graph; null when it is another kind of graph.
    OVNodeGraph *topLevelGraph() const override;
    void *objectPtr() override;
    // Loads the plug-in node libraries of folder and appends their descriptors; returns how many
    // were appended. Only an absolute path of an existing folder is searched (an empty or
    // relative one loads nothing), and each library is loaded and initialised once per process
    // (see PluginNodeLibraries). Root only: a sub-graph warns and returns -1.
    int enumerateNodes(const QString &folder) override;
    // When the graph is marked as changed: the generic renewal, then the object list anew from
    // the graph's own nodes and the object lists of its sub-graphs, each renewed first when it is
    // marked as changed (an unmarked sub-graph has not changed since its list was filled).
    void renew() const override;
    // The generic re-parenting; the graph then takes the new parent's UV painter factory (none
    // when the new parent is not a 3D graph).
    void setParentGraph(LTNodes::NodeGraph *parent) override;
    // The generic operations; each first marks the transformation paths for a full rebuild.
    OVNode *addNode(LTNodes::Node *node, int id) override;
    int removeNode(LTNodes::Node *node) override;
    void removeNodes(bool all) override;
    // Passes the event on to the graph's subscribers, then keeps the material dispatcher's
    // painter list up to date when an image texture node or the dispatcher itself joins or
    // leaves this graph. The root also notes what the event means for its next path update.
    void notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event) override;
    // A new object graph under this one, with this graph's UV painter factory, added under id.
    OVNodeGraph *addSubGraph(int id) override;
    // Keeps the visibility buttons' enabled word in step with the active bit, and the
    // orientation a unit vector ((0, -1, 0) when it has no length). A null parameter (a whole
    // state was loaded) does both.
    void paramChanged(VAZevir::Parameter *p) override;

    // The i-th node as a 3D node; null past the end or for a node of another kind.
    OVNode *node(int i) const;
    // The generic creation by type name or uuid text; null when no registered type matches.
    OVNode *addNode(const QString &typeName, int id);
    // The generic reading of one node or graph element of the node-graph XML into this graph;
    // the 3D nodes read are appended to created when given. Null when no 3D node was read.
    OVNode *addNode(
        const QDomElement &element, bool keepUid, QMap<int, int> *idMap, QList<OVNode *> *created);

    // The object nodes of this graph and, flattened, of its sub-graphs: the nodes with an
    // unlinked geometry output (not counting the coordinate outputs of transforms), sorted by
    // uid. Renews the graph first; the reference is valid until the next change.
    const QList<OVNode *> &objectList() const;
    // Fills the object list anew, those of all sub-graphs too.
    void fillObjectList() const;
    // Whether node is an object node as objectList counts them: a 3D node, not a graph, with an
    // unlinked geometry output that is not a coordinate output.
    static bool isObjectOutput(const LTNodes::Node *node);

    // The registries of the tree, those of its top-level graph (see the class comment). The node
    // types are read-only: a type is offered through addNodeType, which keeps the list the
    // editors read and the list through which the graphs create nodes by type in step.
    const QList<const OVNodeDescriptor *> *availableNodeList() const;
    QList<const ToolDescriptor *> *availableToolList() const;
    TransformPathList *transPathList() const;
    // Root only: empties the path list (see TransformPathList::release) for a scene whose nodes
    // all left the graph; the next update rebuilds it. A sub-graph returns nothing.
    std::deque<TransformPath> releaseTransPaths();
    // The rows of tool's sub-tool table, in order up to the end row; empty without one.
    QList<const ToolDescriptor *> availableSubToolList(const ToolDescriptor *tool) const;
    // Appends the tool tables of all listed descriptors to the tool list and returns its size.
    // Root only: a sub-graph warns and returns -1. The root calls it once, when it is built.
    int enumerateTools();
    // Offers one more node type: appends the descriptor to the node types (so every graph of the
    // tree lists it and creates it by type name or uuid) and its tool table to the tool list.
    // False, with nothing changed, for null or a type listed already (the same record or uuid).
    // Root only: a sub-graph warns and returns false.
    bool addNodeType(const OVNodeDescriptor *descriptor);

    // The visibility word. The setters change this graph (and, when recursive, every object
    // graph below it first) and send a visibility event from each graph whose word changed.
    QFlags<VisibilityFlags> visibilityFlags() const;
    void setVisibilityFlags(QFlags<VisibilityFlags> flags, bool recursive);
    void setVisibilityFlag(VisibilityFlags flag, bool recursive);
    void unsetVisibilityFlag(VisibilityFlags flag, bool recursive);

    // The painters of the first material dispatcher directly in this graph; empty without one.
    QList<UvPainter *> uvPainters() const;
    UvPainterFactory *uvPainterFactory() const { return m_uvPainterFactory; }

    // Brings the root's transformation paths up to date with the least work that the node events
    // recorded since the last update need: nothing, the paths through the few nodes that moved
    // (at most MaxTrackedNodes of them), a new evaluation of every path's visibility flags, or a
    // full rebuild. Then, unless only the camera moved, tells the nodes (transPathsUpdated). Runs
    // on the caller's thread; does nothing on a graph that has a parent.
    void updateTransPaths();
    // The most moved nodes an update follows; one more moved node makes it rebuild, which then
    // costs less than following them (a counted noun of the text-to-scene code moves all but one
    // of its objects before each update).
    static constexpr int MaxTrackedNodes = 16;
    // Empties the path references of every geometric node of this graph and the graphs below.
    void clearTransPathRefs();
    // Recomputes the world box of every geometric node of this graph and the graphs below.
    void recalcWorldBoxes();

    // The tracer that renders the scene (not owned); kept by the root, other graphs forward.
    void *getTracer() const;
    void setTracer(void *tracer);

    // The drawer that currently draws this graph; set by the drawer itself.
    NodeGraphDrawer *drawer() const { return m_drawer; }
    void setDrawer(NodeGraphDrawer *drawer) { m_drawer = drawer; }

protected:
    // The generic code's view of the node types: those of this graph's own registries (asked only
    // while it is the top of its tree).
    const QList<const LTNodes::NodeDescriptor *> *nodeTypes() const override;

private:
    struct Registries;

    // Whether a graph built without a parent builds its registries at once (a root) or only when
    // first asked for them (a graph from create(), which is about to be nested).
    enum RegistryBuild { BuildRegistries, DeferRegistries };
    OVNodeGraph(OVNodeGraph *parent, UvPainterFactory *factory, RegistryBuild build);

    // The registries of the tree: those of the top-level graph, built there when it has none yet.
    Registries *registries() const;
    // This graph's own registries, built on the first call.
    Registries *ownRegistries() const;
    void createParameters();
    // Changes the word, sending the visibility event when it changed.
    void storeVisibilityFlags(unsigned flags);
    template<typename Change>
    void changeVisibilityFlags(const Change &change, bool recursive);
    // Notes at the root what a node event means for the next path update.
    void recordTransPathEvent(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event);
    void rebuildTransPaths();
    // False when it had to rebuild all paths instead.
    bool updateTrackedTransPaths();
    void updateTransPathVisibility();

    // Transformation-path upkeep: true while the paths are complete and only recorded changes
    // are outstanding; false when the next update must rebuild everything.
    bool m_incrementalUpdate;
    // The nodes whose geometry or transform changed since the last update, each once, in the
    // order of their first event, while there are at most MaxTrackedNodes of them; only compared
    // and asked while the incremental flag holds (no structural change since).
    QVarLengthArray<LTNodes::Node *, MaxTrackedNodes> m_trackedNodes;
    // False after a visibility word changed since the last update.
    bool m_visibilityUnchanged;
    // Placement direction of the object, a unit vector; bound to "orientation".
    VAZevir::Vector m_orientation;
    // Fills the object list from the graph's own nodes and, deep is set, the sub-graphs' lists
    // filled anew, else their current lists.
    void collectObjectList(bool deep) const;

    mutable QList<OVNode *> m_objectList;
    NodeGraphDrawer *m_drawer;
    // The visibility word, bound to "visibilityFlags" and "visibilityFlagsBtn".
    unsigned m_visibilityFlags;
    UvPainterFactory *m_uvPainterFactory;
    void *m_tracer;
    // Built by ownRegistries() and freed with the graph; null while the graph built none.
    mutable Registries *m_ownRegistries;
};

} // namespace LTOVNodes
