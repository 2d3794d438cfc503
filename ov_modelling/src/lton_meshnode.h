#pragma once

// The base of the scene nodes that hold an editable polygon mesh taken over from the node linked
// to their input (the mesh editor, the vertex modifier). The node is at once the tracer's
// triangle-mesh shape, so the tracer and the drawers see its own mesh, and a geometric primitive,
// so it sits in geometry chains with transform connections and a geometry terminal.

#include "trianglemesh.h"

#include "lton_geometricnode.h"
#include "lton_transformpath.h"

#include "ltn_node.h"

#include <QString>

namespace LTOVNodes {

// When the input "in" is linked to a geometric node with exactly one transformation path, the
// node copies that path's shape's mesh, bakes the path's object-to-world transform into the
// copied vertices and from then on owns the copy: later edits of the source do not reach it.
// Any other source is refused (the link is not made, and no transform connection stays behind).
// While "in" is unlinked the shape holds an empty mesh, never none, so hits, boxes, sampling and
// drawing answer as for an empty mesh.
//
// Derived nodes add the terminals ("in", and an output where they have one), move the shape's
// "mesh" list into their own container when they want it shown and saved with the node, and
// call onConnect(own, other, false) for the first link of "in" after loading a stored mesh.
//
// Ownership: the node owns its container, its mesh (shared with drawers and tools) and its own
// list of the source's paths; the source node and shape are borrowed and not watched: they are
// forgotten when "in" is unlinked, which also happens when the source is destroyed. The graph owns
// the node. Threads: interface thread only; linking rewrites the mesh and its face tree, so it
// must not happen during a render.
class MeshNode : public LTTracer::TriangleMesh, public LTTracer::BaseGeometricPrimitive
{
public:
    // name names the node's container; uid is the node's graph uid. The shape starts with an
    // empty mesh and its "mesh" list in the shape's own container; no source.
    MeshNode(const QString &name, int uid);
    ~MeshNode() override;

    // The node's container.
    LTNodes::NodeParameterContainer *paramContainer() override { return &nodeParams; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &nodeParams; }

    // The node itself, as its triangle-mesh shape.
    LTTracer::BaseShape *shape() const override;

    operator MeshNode *() override { return this; }
    operator const MeshNode *() const override { return this; }

    // The geometric node's link handling first (its refusal is returned as it is). A link of
    // "in" then needs a geometric source with exactly one transformation path ending in a
    // shape; otherwise the link is refused with -1, the transform connection the base recorded
    // for it is removed again and the mesh stays as it was. Accepted: with copyMesh the mesh
    // becomes a deep copy of the source shape's mesh with every vertex taken to world space by
    // the path's transform; either way the mesh gets the node's smoothing angle, fresh face,
    // vertex and corner normals and a rebuilt face tree. 0.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other, bool copyMesh);
    // onConnect(own, other, true).
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // A link of "in" going: the mesh becomes a new empty one and the source is forgotten. Then
    // the geometric node's link handling.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;

    // The source as the last accepted link of "in" left it; null while unlinked.
    LTTracer::BaseGeometricNode *sourceGeometricNode() const { return sourceNode; }
    const LTTracer::BaseShape *sourceMeshShape() const { return sourceShape; }
    const TransformPathList &sourceTransPaths() const { return sourcePaths; }
    const QString &inputTerminalName() const { return inputName; }

protected:
    LTNodes::NodeParameterContainer nodeParams;
    LTTracer::BaseGeometricNode *sourceNode;
    const LTTracer::BaseShape *sourceShape;
    // The source's paths, computed for this node alone: the nodes on them hold no references to
    // them (see findSource).
    TransformPathList sourcePaths;
    QString inputName;

    // Forgets the source and its paths (the mesh stays).
    void clearSource();

private:
    // Sets sourceNode, sourcePaths and sourceShape from the node behind other; sourceShape stays
    // null unless that node is geometric with exactly one path.
    void findSource(const LTNodes::Terminal *other);
};

} // namespace LTOVNodes
