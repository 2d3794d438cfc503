#pragma once

// The viewport side of a lofted object: its drawer (the lofted mesh, the control polylines with
// their selection, and the outlines of the topological faces) and the state that the lofter's
// drawer, its tools and its undo commands share per node.

#include "basegeometricdrawer.h"
#include "lton_linedrawer.h"
#include "lton_lineeditdata.h"

#include "lton_drawershareddata.h"

#include "ltu_color.h"

#include <vector>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace LTOVNodes {

class NodeLofter;
class OVNode;

// Draws one lofted object node under one node-graph drawer (one viewport). The node-graph drawer
// makes it through the descriptor's factory (create: construct, then init), owns it and calls
// draw once per transformation path with the path's placement on the matrix. What is drawn
// follows the shared line drawing mode: Normal shows the lofted mesh and the lines over it; Edit
// and Draw show the lines and the face outlines without the mesh (Draw adds the rubber band).
//
// Ownership: the node, the GL context and the graph drawer are borrowed; the shared state
// (LofterShared) is the node's and outlives the drawers, so the drawers of two views show the
// same selection. The drawer owns its line drawer and that drawer's colour list. A destroyed node
// is forgotten: the drawer draws nothing from then on.
//
// Threads: interface thread only, with the viewport's GL context current while drawing. The
// lines and faces are read without the shared lock; tools change them on the same thread.
class LofterDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The per-node state of a lofted object: the line selection, the line drawing mode and the
    // flag that ends the line editing, on top of the geometric drawer's mesh buffers. One per
    // lofter node, created with the node and kept on it through the drawer store until the node
    // is destroyed; drawers, tools and commands only hold handles. The line data and the
    // selection are read and changed on the interface thread only; the base's lock guards the
    // mesh buffers.
    class LofterShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        LofterShared() = default;
        ~LofterShared() override = default;

        // The node's polylines, the selected polylines, the selected points and the node's
        // crease flags, as the line drawer and the line editor see them (pointed there by the
        // drawer's init).
        LineEditData lineData;
        // Normal: the lofted mesh is shown; Edit: lines and face outlines are shown; Draw: a
        // line is being drawn, its loose end at the current point.
        LineEditShared lineShared;
        std::vector<LinePoint> selectedPoints;
        std::vector<int> selectedPolylines;
        // Set when the user ends the line editing; the lofter's creator and edit tools then
        // report that they are finished.
        bool finished = false;
    };

    // The shared state of node as a lofter's, created on first use; null for a null node and
    // for a node whose shared state was first made as another kind.
    static LofterShared *shared(const OVNode *node)
    {
        return DrawerSingleton::instance().getSharedData<LofterShared>(node).data();
    }

    // The colour of the creased polylines before it is brought into the display's gamma (init
    // raises red, green and blue to the power 2.2).
    static const VAZevir::Color LOFTER_SMOOTH;

    // The lofter type's drawer factory: constructs the drawer and runs init; owned by the caller.
    static IDrawer *create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);

    // The base drawer for the node; the drawer remembers the node as a lofter when it is one
    // (another node type draws as the base does). The shared state is attached by init.
    LofterDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer);
    ~LofterDrawer() override;

    // For a lofter: fetches its LofterShared first (so that the base finds it and makes no plain
    // shared state of its own), then the base's init, then points the shared lineData and the
    // line drawer at the node's polylines, the shared selection and the node's crease flags, and
    // gives the line drawer its one palette colour (LOFTER_SMOOTH brought into gamma, for the
    // polylines of flag 1, given once however often init runs). create runs it.
    void init();

    // Normal mode: the lofted mesh (the base), then the polylines. Edit and Draw: the polylines,
    // then the face outlines; no mesh.
    void draw(const TransPathRef *ref) override;
    using LTTracer::BaseGeometricDrawer::draw;

    // The outline of every polygon of every face preview, in (1, 1, 0, 0.4), width 1, over the
    // scene (depth test off): n - 1 segments per polygon of n corners, from corner k to k + 1;
    // the segment back to the first corner is left out. The depth and line attributes are put
    // back afterwards. Nothing without a lofter.
    void drawFaces();

    // A destroyed node is forgotten with its shared state and the line drawer's references into
    // it; then the base's handling.
    void notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event) override;

    NodeLofter *lofter() const { return m_lofter; }
    LofterShared *lofterShared() { return m_shared.data(); }
    LineDrawer &lineDrawer() { return m_lineDrawer; }

private:
    NodeLofter *m_lofter;
    LTNodes::Node *m_lofterNode;
    DrawerSharedData<LofterShared> m_shared;
    LineDrawer m_lineDrawer;
};

// The lofter keeps its line editing state as lineShared.
template<>
struct LineEditStateOf<LofterDrawer::LofterShared>
{
    static LineEditShared &get(LofterDrawer::LofterShared &shared) { return shared.lineShared; }
};

} // namespace LTOVNodes
