#pragma once

// The scene's ground as a node ("geometry.ground"): a plane z = 0 in object space, lifted by the
// heights of a scalar generator linked to its input "relief", delivered through its output "out"
// (normally to a material dispatcher under a transform). The ground setting of the tracer builds
// one inside its "Ground" object graph; the node can also be created from the node library.
//
// The node owns two triangle meshes. The viewport mesh is a fixed 21 x 21 vertex grid over the
// square -10 .. 10 in x and y, lifted by the relief; the node presents it in the viewport and to
// the tracer. The trace mesh is fitted to a camera: one camera ray every "detailSize" pixels (20
// without a relief) over the image and a margin around it is met with the plane, and the hits,
// lifted by the relief averaged over each hit's footprint, are joined into triangles that follow
// the relief. It is built on request by buildTraceMesh.

#include "trianglemesh.h"

#include "lton_geometricnode.h"

#include "ltu_vector.h"

#include <QCoreApplication>
#include <QUuid>

namespace LTOVNodes {
class Base1DGenerator;
} // namespace LTOVNodes

namespace LTTracer {

class NodeCamera;

// The ground node. Its container ("geometry.ground") holds the active list "ground": the group
// box "settsBox", "detailSize" (0.5 .. 20, default 3: the trace grid's spacing in pixels), and the
// viewport mesh's "smoothShading" and "edgeSmoothingAngle", listed here so that they show with the
// node but owned by the mesh's own container (the destructor takes them out of the list first).
//
// Ownership: the node owns both meshes; the relief generator belongs to its own node; the graph
// owns the node. Threads: construction, links, parameter changes and buildTraceMesh run on the
// interface thread while no render runs (they rebuild meshes in place); onTraceStart and
// onTraceStop run on the thread that starts and ends a render; render threads only call shape()
// and the shape's read operations.
class NodeGround : public BaseGeometricPrimitive
{
    Q_DECLARE_TR_FUNCTIONS(LTTracer::NodeGround)

public:
    // One sample of the trace grid.
    struct VertexInfo
    {
        // Where the sample's camera ray meets the plane (z: the relief given to it); (0, 0, 0)
        // for a ray that misses.
        VAZevir::Point point;
        // The sample's vertex number in the trace mesh; -1 when the ray missed the plane.
        int index = -1;
        // Read in each row's first sample only: the column of the row's first valid sample, or -1.
        int firstValid = -1;
    };

    // The node factory of "geometry.ground": a new ground node with that uid.
    static LTNodes::Node *create(int uid);
    // The node type id under which create is registered.
    static const QUuid &typeId();

    // Terminals "relief" (input 2: one scalar source) and "out" (output 9), the list "ground", a
    // flat viewport mesh (smooth shading, 45 degrees) and an empty trace mesh (smooth shading, 15
    // degrees).
    explicit NodeGround(int uid);
    // Takes the borrowed mesh parameters out of the list "ground" and stops listening to the
    // container; the meshes then go with the node.
    ~NodeGround() override;

    // The built-in "geometry.ground" type.
    const LTOVNodes::OVNodeDescriptor *descriptor() const override;
    // The shape presented: the viewport mesh.
    BaseShape *shape() const override;
    void *objectPtr() override { return this; }

    // A named parameter changes nothing at once ("detailSize" counts at the next trace-mesh
    // build); null (a refresh) marks the trace mesh stale and rebuilds the viewport mesh.
    void paramChanged(VAZevir::Parameter *p) override;
    // The geometric node's step first; when it accepts and own is "relief", the scalar source
    // behind other becomes the relief and the node refreshes. Returns the step's result.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The geometric node's step; then, for "relief", the relief goes and the node refreshes.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // Takes the transform of the node's first transform path (none when it is the identity) and
    // looks for the scene camera, warning when there is none. The viewport mesh stays the traced
    // shape. Always 0.
    int onTraceStart() override;
    // Makes the viewport mesh the presented shape again.
    void onTraceStop() override;

    // Rebuilds the viewport mesh: vertex j * 21 + i at (i - 10, 10 - j, relief there), two
    // triangles facing +z per cell (800), then the normals and the face tree.
    void buildOGLMesh();
    // Sets point's z to the relief averaged over 16 samples of a dx by dy footprint centred on its
    // x and y. Only with a relief linked.
    void pointHeight(VAZevir::Point &point, float dx, float dy) const;
    // Builds the trace mesh for the camera's image ("pixWidth" x "pixHeight"), in the object
    // space of the node's current first transform path: 0 on success; -1
    // for a null camera, or when the sample grid cannot be allocated (with a warning; the previous
    // trace mesh, cell size and reference rays stay). A grid above 400,000 samples is built after
    // a warning.
    int buildTraceMesh(const NodeCamera *camera);
    // The first camera of the scene (the top-level graph of the node's graph, at any depth); null
    // when there is none or the node is in no graph.
    NodeCamera *sceneCamera() const;

    // For the tracer's checks, the drawers and tests.
    const TriangleMesh &oglMesh() const { return m_oglMesh; }
    const TriangleMesh &traceMesh() const { return m_traceMesh; }
    const LTOVNodes::Base1DGenerator *reliefSource() const { return m_reliefSource; }
    float detailSize() const { return m_detailSize; }
    // The grid spacing (pixels) of the last trace mesh; -1 when there is none or it is stale.
    float traceCellSize() const { return m_traceCellSize; }
    // The camera rays through the image points (-100, -10) and (30, 80), in object space, as
    // recorded with the last trace mesh.
    const VAZevir::Ray &refRay1() const { return m_refRay1; }
    const VAZevir::Ray &refRay2() const { return m_refRay2; }
    // The first transform path's transform taken by the last onTraceStart or buildTraceMesh; null
    // for none or the identity. It points into the scene's path list and is valid only until that
    // list is rebuilt.
    const VAZevir::AffineTransform *objTrans() const { return m_objTrans; }

private:
    // The relief at (x, y, 0) with texture coordinates (u, v). Only with a relief linked.
    float reliefAt(float x, float y, float u, float v) const;
    // The camera ray through the image point, moved into object space when a transform is set.
    VAZevir::Ray objectRay(const NodeCamera &camera, float x, float y) const;

    TriangleMesh m_oglMesh;
    TriangleMesh m_traceMesh;
    const TriangleMesh *m_currentShape;
    const LTOVNodes::Base1DGenerator *m_reliefSource;
    float m_detailSize;
    float m_traceCellSize;
    VAZevir::Ray m_refRay1;
    VAZevir::Ray m_refRay2;
    const VAZevir::AffineTransform *m_objTrans;
};

} // namespace LTTracer
