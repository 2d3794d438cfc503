#pragma once

// The viewport drawer of the mesh editor node: the node's mesh as any geometric node draws it,
// and, while an element work mode is on, the editable elements over it (vertices as points, edges
// as lines with the creases marked, faces filled), and the guide plane the mirror tool asks for.
// What is drawn in which colour is chosen by the plain functions of lton_mesheditoroverlay.h;
// this file holds the OpenGL state around them.

#include "basegeometricdrawer.h"
#include "selection.h"

#include "lton_drawershareddata.h"

#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryShared.h"

#include <vector>

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {

class NodeMeshEditor;

// Fills each listed face of mesh in one colour (rgba, four floats): a quad as a quad, a triangle
// as a triangle, a face of more corners as a fan of triangles from its first corner, each face in
// a begin/end block of its own. Indices that are negative or not below the face count are skipped.
void drawHighlightedFaces(const Facetry::SharedPointer<Facetry::Mesh> &mesh,
    const std::vector<int> &faces, const float *rgba);

// Draws one mesh editor node under one node-graph drawer (one viewport). The node-graph drawer
// makes it through the descriptor's factory (create: construct, then init), owns it and calls
// draw twice per frame and path: the normal pass, then the overlay pass with depth test and
// lighting off.
//
// Ownership: the node, the GL context, the graph drawer and the palette are borrowed. The state
// shared with the node's other drawers, its tools and its undo commands (MeshEditorShared) is held
// by the node. The drawer listens to the node (the base) and to the graph that holds the node, so
// that the object graph's events also mark the buffers for rebuilding; it leaves that graph when it
// goes, and forgets it when the graph is destroyed first.
//
// Threads: interface thread only, with the viewport's GL context current while drawing.
class MeshEditorDrawer : public LTTracer::BaseGeometricDrawer
{
public:
    // The per-node state of the editor: the element selection with its work mode (0 no element
    // editing, 1 vertices, 2 edges, 3 faces), the faces another editor wants marked (the UV atlas
    // editor writes its face selection here), and the guide plane; the base holds the draw
    // buffers built from the node's preview mesh and their dirty flag.
    class MeshEditorShared : public LTTracer::BaseGeometricDrawer::BaseGeometricShared
    {
    public:
        MeshEditorShared();
        ~MeshEditorShared() override;

        LTTracer::Selection selection;
        std::vector<int> highlightedFaces;
        // Axis normal to the guide plane (0 x, 1 y, 2 z); -1: no plane.
        int planeAxis;
        // Corner of the unit square of the plane.
        VAZevir::Point planePoint;
        // When set, planePoint is in world coordinates and the plane is drawn through this
        // transform's world-to-object matrix. Not owned.
        const VAZevir::AffineTransform *planeTransform;
    };

    // The descriptor's drawer factory: constructs the drawer and calls init(); owned by the
    // caller.
    static LTOVNodes::IDrawer *create(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);

    // The base drawer (which listens to the node); for a mesh editor node also listens to the
    // graph that holds the node. Another node type gets a drawer without editor (editorNode()
    // null) that draws as the base does.
    MeshEditorDrawer(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);
    // Leaves the graph it still listens to; the shared state stays with the node.
    ~MeshEditorDrawer() override;

    // Attaches the node's MeshEditorShared (created here, before the base asks for its plain
    // shared type and then finds this one), then the base's initialisation.
    void init();

    // Normal pass: the buffers brought up to date; in work mode 0 the plain node and the guide
    // plane, else the mesh with the element overlay of the mode (and the plane). Overlay pass:
    // the selected (work mode 3) and highlighted faces, in any work mode but 0. flag is not used.
    void draw(bool overlay, const LTOVNodes::TransPathRef *path, bool flag) override;
    using LTTracer::BaseGeometricDrawer::draw;
    // The base's modes.
    void setMode(Mode mode, bool on) override;

    // A destroyed graph is forgotten; then the base's handling (every event marks the buffers).
    void notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event) override;

    NodeMeshEditor *editorNode() const { return m_editorNode; }
    MeshEditorShared *editorShared() { return m_shared.data(); }
    // The graph the drawer listens to; null without one.
    LTNodes::Node *watchedGraph() const { return m_watchedGraph; }

    // The steps of draw.
    void drawEditableMesh(bool overlay, const LTOVNodes::TransPathRef *path);
    void drawVertices() const;
    void drawEdges() const;
    void drawFaces() const;
    void drawPlane(int axis, const float *corner) const;

private:
    // The shared buffers of the node's preview mesh (the smooth or the flat set, as the base
    // draws), or null before they were built.
    Facetry::SharedPointer<Facetry::MeshDrawObject> drawObject() const;
    // The node's mesh; null without a node or shared state.
    Facetry::SharedPointer<Facetry::Mesh> editedMesh() const;
    // The first steps of the vertex and edge modes: the surface into the depth buffer, then the
    // wireframe in the back colour behind it (wireframe mode only) and the front colour before
    // it, with the polygon offset of offsetKind (points or lines) by offsetUnits; lines are 2
    // wide. Leaves depth writes off and the depth function LEQUAL.
    void drawSurfaceWireframe(
        const Facetry::MeshDrawObject *object, unsigned offsetKind, float offsetUnits) const;

    NodeMeshEditor *m_editorNode;
    LTOVNodes::DrawerSharedData<MeshEditorShared> m_shared;
    LTNodes::Node *m_watchedGraph;
};

} // namespace LTOVNodes
