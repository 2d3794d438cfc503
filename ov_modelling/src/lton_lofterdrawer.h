#pragma once

// The viewport side of a lofted object: the state that the lofter's drawer, its tools and its
// undo commands share per node.

#include "basegeometricdrawer.h"
#include "lton_lineeditdata.h"

#include "lton_drawershareddata.h"

#include <vector>

namespace LTOVNodes {

class OVNode;

// The drawer of lofted object nodes. It owns the definition of the per-node shared state.
class LofterDrawer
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
        // crease flags, as the line drawer and the line editor see them (pointed at by the node
        // when it creates this state).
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
};

// The lofter keeps its line editing state as lineShared.
template<>
struct LineEditStateOf<LofterDrawer::LofterShared>
{
    static LineEditShared &get(LofterDrawer::LofterShared &shared) { return shared.lineShared; }
};

} // namespace LTOVNodes
