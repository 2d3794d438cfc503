#pragma once

#include "ltn_nodepublisher.h"

#include <QHash>
#include <QMap>

#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace LTOVNodes {

class NodeGraphDrawer;
class OVNode;
class OVNodeGraph;
struct TransPathRef;

// Interface of every viewport drawer of a node. Each node kind that is drawn supplies a drawer
// factory in its descriptor; the node-graph drawer creates one drawer per drawable node for its
// OpenGL context and calls it once per transformation path through the node, with the path's
// placement already on the OpenGL matrix (unless the drawer draws in world coordinates). Every
// drawer keeps one bool per draw mode. Owned by the node-graph drawer that created it.
class IDrawer
{
public:
    // Draw modes. What the styles look like is up to the node drawers.
    // Held in an int, so that callers may pass any number (a script's) and setMode refuses the
    // ones out of range, without the load itself being undefined.
    enum Mode : int {
        // The object is selected; the viewport clears it everywhere and sets it on the drawers of
        // the selected objects before each paint.
        ModeSelected = 0,
        // Draw styles the viewport switches from its draw-mode settings; copied to new drawers
        // together with ModeTextured.
        ModeWireframe = 1,
        ModeUnused2 = 2,
        ModeSmooth = 3,
        ModeFlat = 4,
        ModeUnused5 = 5,
        // Textured style; while on, the material dispatcher on a node's path draws its textured
        // pass before the node.
        ModeTextured = 6,
        // Centred drawing: the node drawer is placed without the translation of its object.
        ModeCentered = 7,
        // Refreshing disabled: the node-graph drawer neither updates paths nor rebuilds its map.
        ModeRefreshDisabled = 8,
        // Styles forwarded to the drawers but not copied to new ones.
        ModeIsolateSelection = 9,
        ModeShowNormals = 10
    };
    static const int ModeCount = 11;

    virtual ~IDrawer() { }

    // The drawer as a node-graph drawer; null for node drawers.
    virtual NodeGraphDrawer *nodeGraphDrawer() { return nullptr; }
    virtual const NodeGraphDrawer *nodeGraphDrawer() const { return nullptr; }
    // Draws the node along the path of ref; nothing here.
    virtual void draw(const TransPathRef *ref) { Q_UNUSED(ref) }
    // overlay: false for the normal pass, true for the pass drawn over the scene with depth test
    // and lighting off. flag is handed on unchanged to the node drawers. The default draws the
    // normal pass only.
    virtual void draw(bool overlay, const TransPathRef *ref, bool flag)
    {
        Q_UNUSED(flag)
        if (!overlay)
            draw(ref);
    }
    virtual void setMode(Mode mode, bool on) = 0;
    virtual bool getMode(Mode mode) const = 0;
    // True when the drawer places itself in world coordinates, so that the node-graph drawer
    // applies no path transform; false here.
    virtual bool useWorldCoordinates() { return false; }
    virtual bool localCoordsNoScale() { return false; }
};

// The drawer of a whole graph. It keeps one drawer per drawable node of its graph (a nested
// NodeGraphDrawer for each object sub-graph), rebuilds that map after the graph changed, and
// draws each geometric node once per transformation path through it, placed with the path's
// transform. The viewport owns the top-level drawer of the root scene graph; every drawer of the
// tree knows that top-level drawer and takes the copied draw modes of new drawers from it.
//
// Ownership: the map owns its drawers (nested graph drawers own theirs in turn); the graph and
// its nodes are not owned. A drawer listens to its graph: any change but a value change (event 6)
// marks the map for a rebuild at the next refresh, a node that leaves the graph takes its drawer
// with it at once, and when the graph itself is removed or destroyed the drawer forgets it and
// draws nothing from then on. All calls come from the viewport's paint on the interface thread
// with the drawer's OpenGL context current.
class NodeGraphDrawer : public IDrawer, public LTNodes::NodeSubscriber
{
public:
    // Draws graph (an OVNodeGraph; anything else is drawn as nothing) for context under
    // topLevelDrawer (null: this drawer is the top level). Becomes the graph's drawer, builds the
    // map and starts listening to the graph.
    NodeGraphDrawer(const QGLContext *context, OVNode *graph, NodeGraphDrawer *topLevelDrawer);
    ~NodeGraphDrawer() override;

    // The drawer factory of the graph node type: a new NodeGraphDrawer, owned by the caller.
    static IDrawer *create(
        const QGLContext *context, OVNode *graph, NodeGraphDrawer *topLevelDrawer);

    NodeGraphDrawer *nodeGraphDrawer() override { return this; }
    const NodeGraphDrawer *nodeGraphDrawer() const override { return this; }
    using IDrawer::draw;
    // Draws every node that has a drawer: geometric nodes once per visible path (with the textured
    // pass of the path's material dispatcher first in ModeTextured), nested graph drawers in
    // turn. The normal pass refreshes the map first; ref is not used.
    void draw(bool overlay, const TransPathRef *ref, bool flag) override;
    // Stores the mode and passes it on to every drawer of the map.
    void setMode(Mode mode, bool on) override;
    bool getMode(Mode mode) const override;

    void notify(LTNodes::Node *node, Event event) override;

    NodeGraphDrawer *topLevelDrawer() const { return m_topLevelDrawer; }
    // The graph drawn; null for one that is not an OVNodeGraph and once the graph has gone.
    OVNodeGraph *graph() const { return m_graph; }
    // Brings the scene's paths up to date and, when the graph changed, rebuilds the map: one
    // drawer per node whose type has a drawer factory, material providers left out. Nothing while
    // ModeRefreshDisabled is on.
    void refreshDrawers();
    // The drawer of node, refreshing first: from this map, else from the nested drawers of the
    // object sub-graphs in node order. Null when no drawer of the tree draws node.
    IDrawer *getDrawer(OVNode *node);

private:
    // The node's drawer made by its type's factory, with the modes new drawers copy; null when
    // the type has none.
    IDrawer *createDrawer(OVNode *node) const;
    void insertDrawer(OVNode *node, IDrawer *drawer);
    void deleteDrawers();
    // Forgets the graph and every drawer made for it.
    void forgetGraph();

    const QGLContext *m_context;
    OVNodeGraph *m_graph;
    QMap<OVNode *, IDrawer *> m_drawers;
    // The keys of m_drawers as generic nodes, and the graph as one: events name generic nodes,
    // and a node that is being destroyed can no longer be converted.
    QHash<const LTNodes::Node *, OVNode *> m_drawnNodes;
    const LTNodes::Node *m_graphNode;
    bool m_drawersValid;
    NodeGraphDrawer *m_topLevelDrawer;
    bool m_modes[ModeCount];
};

// While one lives, a node-graph drawer keeps the drawer of a node that leaves its graph (and a
// drawer of a graph that leaves its parent keeps its own drawers) on this list instead of deleting
// it: a scene of thousands of objects taken out whole would otherwise delete tens of thousands of
// drawers in one event. The list's owner deletes them later, before the nodes they draw. Nested
// lifetimes retire onto the outermost's list. Interface thread only.
class DrawerRetirement
{
public:
    DrawerRetirement();
    ~DrawerRetirement();
    DrawerRetirement(const DrawerRetirement &) = delete;
    DrawerRetirement &operator=(const DrawerRetirement &) = delete;

    // Whether drawers are being retired now.
    static bool active();
    // Adds drawer to the list while one lives; without one it is deleted at once.
    static void retire(IDrawer *drawer);
    // The drawers retired so far, the caller's to delete before the nodes they draw; the list is
    // empty afterwards. Those still listed when the outermost lifetime ends are deleted then.
    std::vector<std::unique_ptr<IDrawer>> takeRetired();
};

} // namespace LTOVNodes
