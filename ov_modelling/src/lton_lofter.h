#pragma once

// The scene node of a lofted object, "geometry.lofting": a network of control polylines drawn by
// the user, one crease flag per polyline, the topological faces assembled from them (each a
// closed loop of polylines) and the smooth mesh that lofting made from that network.

#include "trianglemesh.h"

#include "lton_descriptors.h"
#include "lton_geometricnode.h"

#include "ltn_node.h"

#include "FacetryLoftingObject.h"
#include "FacetryMesh.h"
#include "FacetryPolyline.h"
#include "FacetryPolylineNetworkBuilder.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <QCoreApplication>
#include <QString>

#include <vector>

QT_BEGIN_NAMESPACE
class QDomDocument;
class QDomElement;
QT_END_NAMESPACE

namespace LTOVNodes {

// The node is at once the tracer's triangle-mesh shape (the lofted mesh, which renders like any
// mesh object) and a geometric primitive with one geometry output "out". The lofter tools change
// the network through undo commands, which read and write the network's members directly and end
// every change with rebuildNet, so that the builder, the face previews and the flags match the
// polylines. The mesh changes only when a mesh is created (the "Create Object" command) or loaded.
//
// Stored in the node-graph XML as the child element "polylines" of the node's element: "data",
// the Base64 text of the compressed geometry blob of every polyline, the builder (when there is
// one) and the mesh, and "iters", the subdivision iteration count.
//
// The node's type is one of the built-in types that a root does not offer: the type record is
// complete once registerModellingTypes() has given it its create function, and a root lists it
// only after addNodeType.
//
// Ownership: the node owns its container (which holds the shape's "mesh" list while the node
// lives), its polylines, faces, flags and face previews, and shares its builder, its lofting
// object and its mesh with the drawers, tools and commands that use them. Its shared drawer state
// (LofterDrawer::LofterShared) is made with the node and dies with it. The graph owns the node.
// Threads: interface thread only; lofting and loading replace the mesh, so they must not happen
// during a render.
class NodeLofter : public LTTracer::TriangleMesh, public LTTracer::BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::NodeLofter)

public:
    // The built-in record of "geometry.lofting" (uuid 896D2A23-ADA1-4A80-BC89-4432DAD37583).
    static const OVNodeDescriptor &m_descriptor;

    // The node factory of the type: a new node with that uid.
    static LTNodes::Node *create(int uid);

    // An empty node: no polylines, faces or flags, no builder and no lofting object, iterations
    // 0, an empty mesh; the output "out" and the shape's "mesh" list in the node's container.
    explicit NodeLofter(int uid);
    // Gives the "mesh" list back to the shape, which deletes its parameters; the builder and the
    // lofting object are released.
    ~NodeLofter() override;

    NodeLofter(const NodeLofter &) = delete;
    NodeLofter &operator=(const NodeLofter &) = delete;

    // The node that has that uid in the tree of graphs under top (searched at any depth), as a
    // lofter; null when top is null, no node has the uid or that node is no lofter. The undo
    // commands find their node with it on every undo and redo.
    static NodeLofter *find(const LTNodes::NodeGraph *top, int uid);

    // Brings the flags to one per polyline (cut, or padded with 0), makes a new builder of the
    // polylines, flags and faces, and takes its face previews: one per face, null for a face that
    // does not close into a patch. Faces are kept as they are.
    void generateFaces();
    // generateFaces, then, when any preview is null, keeps only the faces with a preview (in
    // their order) and builds again. Faces that name a polyline the node does not have, and empty
    // faces, never close and go too. Faces are never repaired, only dropped.
    void rebuildNet();

    LTNodes::NodeParameterContainer *paramContainer() override { return &nodeParams; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &nodeParams; }
    const OVNodeDescriptor *descriptor() const override { return &m_descriptor; }
    void *objectPtr() override { return this; }
    // The node itself, as its triangle-mesh shape.
    LTTracer::BaseShape *shape() const override;

    // The change handler of the node's container: a null parameter, "edgeSmoothingAngle" or
    // "smoothShading" hands the "edgeSmoothingAngle" value (degrees) to the mesh as its smoothing
    // angle. The value of "smoothShading" is not consulted.
    void paramChanged(VAZevir::Parameter *parameter) override;
    // The geometric node's link handling.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // Appends "polylines" to element (see the class comment). embed is not used. 0.
    int storeStateSpecific(QDomDocument &document, QDomElement &element, bool embed) const override;
    // Reads the first "polylines" child (none: nothing changes, 0). A missing or empty "data"
    // reads as no polylines (the mesh, the builder, the faces and the flags stay). A block that
    // is damaged or too large leaves the node exactly as it was, with a warning, and gives -1.
    // Otherwise: the polylines of the blob; its first mesh, when it has one, becomes the node's
    // mesh; its first builder, when it has one, gives the faces and the flags;
    // "iters" (0 when missing or not a number) becomes the iteration count; then rebuildNet.
    int loadStateSpecific(const QDomElement &element) override;

    // The control polylines in index order; indices are what faces, flags and selections name.
    std::vector<Facetry::PolylineT<Facetry::Vec3>> polylines;
    // The lofting state of the last mesh creation; null until then.
    Facetry::SharedPointer<Facetry::LoftingObject> loftingObject;
    // The builder made from the current polylines, flags and faces; null until the first build.
    Facetry::SharedPointer<Facetry::PolylineNetworkBuilder> networkBuilder;
    // Topological faces, each the polyline indices of one patch.
    std::vector<std::vector<int>> faces;
    // One patch preview per face, in face order; null for a face that does not close.
    std::vector<Facetry::SharedPointer<Facetry::Mesh>> faceMeshes;
    // One entry per polyline: 1 creased, 0 smooth.
    std::vector<int> creaseFlags;
    // Stored as "iters"; 0 for a new node.
    int iterations;

private:
    LTNodes::NodeParameterContainer nodeParams;
};

} // namespace LTOVNodes
