#pragma once

// The viewport drawer of geometric nodes: the node's preview mesh from vertex buffers that every
// viewport of the node shares, wire edges on top, the palette colours of selected, locked and
// snap-target objects, a hidden-line mode for wireframe views and, on request, face normals.

#include "lton_drawershareddata.h"
#include "lton_nodegraphdrawer.h"

#include "ltn_nodepublisher.h"

#include "FacetryMeshDrawObject.h"
#include "FacetryShared.h"

QT_BEGIN_NAMESPACE
class QGLContext;
QT_END_NAMESPACE

namespace Facetry {
class MeshDrawer;
} // namespace Facetry

namespace VAZevir {
class Color;
} // namespace VAZevir

namespace LTOVNodes {
struct TransformPath;
} // namespace LTOVNodes

namespace LTTracer {

class BaseGeometricNode;
class MaterialProvider;

// Draws the preview mesh of one geometric node under one node-graph drawer. The node-graph drawer
// creates it through the descriptor's factory (create), owns it and calls draw(ref) once per
// transformation path with the path's object-to-world matrix already applied, so the drawer works
// in the node's object space. Derived drawers (modelling nodes) construct it, call init() and may
// replace generateVBO to rebuild data of their own.
//
// Ownership: the node, its material provider, the GL context, the graph drawer and the palette
// are borrowed. The buffers live in the node's shared drawer data (BaseGeometricShared), owned by
// the node and shared by the drawers of every viewport, so a change is turned into buffers once.
// The drawer listens to the node and to the material provider of its first path (when that is a
// node): every event marks the buffers for rebuilding; a destroyed node or provider is forgotten.
//
// Threads: interface thread only, with the viewport's GL context current while drawing or
// rebuilding. The shared data's lock is taken for writing while the mesh drawer or the buffers
// are made, so no drawer of another viewport sees a half-built set; it is never held while the
// drawer calls out to code that could notify it.
class BaseGeometricDrawer : public LTOVNodes::IDrawer, public LTNodes::NodeSubscriber
{
public:
    // The per-node part: the mesh drawer over the node's mesh and the two sets of buffers built
    // from it, with the flags that say when they are rebuilt. The selected flag of every drawer
    // of the node is the base's sharedSetting (non-zero: selected). Owns the mesh drawer; the
    // draw objects are shared with whoever still holds them.
    class BaseGeometricShared : public LTOVNodes::DrawerSharedDataInstance
    {
    public:
        BaseGeometricShared();
        ~BaseGeometricShared() override;

        // Over the node's mesh; replaced by every rebuild. Null until a drawer attached.
        Facetry::MeshDrawer *meshDrawer;
        // Buffers of the mesh in flat shading, and in the shading the node's parameters ask for.
        Facetry::SharedPointer<Facetry::MeshDrawObject> flatDrawObject;
        Facetry::SharedPointer<Facetry::MeshDrawObject> drawObject;
        // The buffers must be rebuilt before the next draw (true at first and after every event).
        bool dirty;
        // Rebuilding is suspended (mode 8, refreshing disabled).
        bool frozen;
    };

    // The descriptors' drawer factory: a new drawer, attached (init()), owned by the caller.
    static LTOVNodes::IDrawer *create(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);

    // Takes the geometric node behind node (none when it is not geometric: such a drawer draws
    // nothing) and subscribes to it and to the material provider of its first path when that
    // provider is a node. The shared data is attached by init().
    BaseGeometricDrawer(const QGLContext *context, LTOVNodes::OVNode *node,
        LTOVNodes::NodeGraphDrawer *graphDrawer);
    // Leaves the node and the provider it still listens to.
    ~BaseGeometricDrawer() override;

    BaseGeometricDrawer(const BaseGeometricDrawer &) = delete;
    BaseGeometricDrawer &operator=(const BaseGeometricDrawer &) = delete;

    // Attaches the node's shared data (created on first use) and, when the node has a shape with
    // a mesh, gives the data its mesh drawer unless it has one. Nothing without a node.
    void init();

    // Draws the node along ref's path: nothing for a destroyed node, in mode 5, for a path hidden
    // from scene views, in isolate mode (9) while the node is not selected, for a node without a
    // shape or with an empty mesh. Otherwise rebuilds the buffers when needed, draws the surface
    // (depth and stencil only in hidden-line mode, i.e. while neither mode 3 nor 4 is set), the
    // edges (mode 1) and the face normals of a selected node (mode 10). A null ref draws as an
    // unlocked path that is no snap target.
    void draw(const LTOVNodes::TransPathRef *ref) override;
    // Stores the mode and applies it: 0 the shared selected flag, 1 the edges, 4 flat shading,
    // 6 (on) clears flat shading, 8 the shared frozen flag, 10 the normals; the others are only
    // stored. Then the surfaces count as shaded when mode 4 is set, else as mode 3 says.
    void setMode(Mode mode, bool on) override;
    // The last value set for mode; false outside 0 to 10.
    bool getMode(Mode mode) const override;

    // Rebuilds the shared buffers when they are dirty and not frozen; see the source for the
    // shading chosen.
    virtual void generateVBO();

    // Event 0 of the node forgets the node (and its shared data, which dies with it); event 0 of
    // the provider forgets the provider. Any event marks the buffers dirty while the node lives.
    void notify(LTNodes::Node *sender, LTNodes::NodeSubscriber::Event event) override;

    // The palette slots draw uses for the surface and for the visible edges of the node along
    // path (null: an unlocked path that is no snap target).
    int surfaceColorSlot(const LTOVNodes::TransformPath *path) const;
    int edgeColorSlot(const LTOVNodes::TransformPath *path) const;

    // State, for derived drawers and for checks.
    BaseGeometricNode *geometricNode() const { return node; }
    const MaterialProvider *materialProvider() const { return materialDispatcher; }
    BaseGeometricShared *sharedData() { return shared.data(); }
    bool edgesDrawn() const { return drawEdges; }
    bool surfacesShaded() const { return shaded; }
    bool flatShaded() const { return flatShading; }
    bool normalsShown() const { return showNormals; }
    // Whether the node is selected (the shared flag); false without shared data.
    bool selected() const;

protected:
    const QGLContext *context;
    BaseGeometricNode *node;
    // The material provider of the node's first path when it is a node (the material
    // dispatcher); null otherwise or after it was destroyed.
    const MaterialProvider *materialDispatcher;
    LTNodes::Node *watchedNode;
    LTNodes::Node *watchedDispatcher;
    bool drawEdges;
    bool shaded;
    bool flatShading;
    bool showNormals;
    LTOVNodes::NodeGraphDrawer *graphDrawer;
    LTOVNodes::DrawerSharedData<BaseGeometricShared> shared;
    bool modes[ModeCount];
    const VAZevir::Color *palette;

private:
    // The provider whose destruction this drawer heard of: a path that still names it (paths are
    // rebuilt later) must not be asked for colours.
    const MaterialProvider *destroyedProvider;

    void drawNormals() const;
};

} // namespace LTTracer
