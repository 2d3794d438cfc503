#pragma once

// The viewport drawer of a camera node: the camera gizmo in the camera frame, faint unless the
// camera is selected, and, while it is selected, the view pyramid with markers for the look-at
// point and the up side of the image.

#include "trianglemesh.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraphdrawer.h"

#include <memory>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace Facetry {
class MeshDrawer;
} // namespace Facetry

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTTracer {

class NodeCamera;

// The drawer of one camera node under one scene drawer. The scene graph's drawer creates it
// through the camera descriptor's factory, owns it and calls it twice per frame and path (normal
// pass, then overlay pass) with the current matrix at the path's world transform.
//
// Ownership: the drawer owns its gizmo mesh and mesh drawer; the camera node, the GL context and
// the palette are borrowed. The selected flag lives in the node's shared drawer state, so that
// every viewport sees the same selection. Interface thread only, with the view's GL context
// current while drawing.
class NodeCameraDrawer : public LTOVNodes::IDrawer
{
public:
    // The descriptor's drawer factory: a new drawer, owned by the caller.
    static LTOVNodes::IDrawer *create(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);

    // node: the camera to draw; a node that is no camera gives a drawer that draws nothing.
    // graphDrawer is not used.
    NodeCameraDrawer(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);
    ~NodeCameraDrawer() override;

    NodeCameraDrawer(const NodeCameraDrawer &) = delete;
    NodeCameraDrawer &operator=(const NodeCameraDrawer &) = delete;

    // Nothing in the view that looks through the camera (inCameraView), nothing for a path that
    // is not active or not shown in scene views. The normal pass draws the gizmo (opaque when
    // selected, alpha 0.25 otherwise); the overlay pass draws the pyramid and markers of a
    // selected camera.
    void draw(bool overlayPass, const LTOVNodes::TransPathRef *path, bool inCameraView) override;
    // Only ModeSelected counts; it is kept in the node's shared state.
    void setMode(Mode mode, bool on) override;
    bool getMode(Mode mode) const override;

    // The gizmo as built from the gizmo tables.
    const TriangleMesh &gizmo() const { return gizmoMesh; }

private:
    // Builds the gizmo mesh from the tables, with the winding of each triangle reversed.
    void initMesh();
    void drawOverlay() const;
    bool selected() const;

    TriangleMesh gizmoMesh;
    NodeCamera *camera;
    std::unique_ptr<Facetry::MeshDrawer> meshDrawer;
    const VAZevir::Color *palette;
    mutable LTOVNodes::DrawerSharedData<LTOVNodes::DrawerSharedDataInstance> sharedData;
};

} // namespace LTTracer
