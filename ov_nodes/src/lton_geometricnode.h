#pragma once

// The capabilities of the tracer's node classes that the scene graph works with: geometric nodes
// with their geometry links and path references, shapes, material providers and the camera, plus
// the type identities by which the scene graph recognises some node kinds of later libraries.
// The tracer library derives its node classes from these declarations and implements them; the
// scene graph reaches them through the conversion operators of OVNode.

#include "lton_ovnode.h"
#include "lton_transformpath.h"

#include "ltu_transform.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace VAZevir {
class BoundingBox;
} // namespace VAZevir

namespace LTTracer {

class BaseGeometricNode;

// One geometry link into a geometric node: the child node that feeds it, the transform that the
// parent applies to the child's geometry, and per axis (x, y, z) the node the child's position
// along that axis is relative to. A reference is null (none), a geometric node (relative to that
// node, skipping the transforms in between) or the world marker (relative to the top of the
// path). The parent node owns its links; the child and the references are not owned.
class TransConnection
{
public:
    TransConnection() = default;
    explicit TransConnection(BaseGeometricNode *child)
        : child(child)
    { }
    virtual ~TransConnection();

    // The marker reference: the axis is relative to the world. Never dereferenced.
    static const BaseGeometricNode *worldReference()
    {
        return reinterpret_cast<const BaseGeometricNode *>(quintptr(1));
    }

    BaseGeometricNode *child = nullptr;
    // The parent's transform of the child (object space of the child to that of the parent).
    VAZevir::AffineTransform transform;
    const BaseGeometricNode *references[3] = {nullptr, nullptr, nullptr};
};

// The geometry of a shape node as the scene graph needs it: its box and area under a placement.
// Owned by its geometric node.
class BaseShape
{
public:
    virtual ~BaseShape();

    // Fills box with the shape's bounding box under t.
    virtual void calcBox(VAZevir::BoundingBox &box, const VAZevir::AffineTransform *t) const = 0;
    // The shape's surface area under t.
    virtual float surfaceArea(const VAZevir::AffineTransform *t) const = 0;
    // True for point-like light shapes, which have no extent; false here.
    virtual bool deltaLight() const;
};

// A node that decides the material of the shapes below it on a path. Implemented by node classes
// beside their node base; reached through OVNode's conversion operator.
class MaterialProvider
{
public:
    virtual ~MaterialProvider();

    // The texture-coordinate mode of the provider.
    virtual int coordMode() const = 0;
};

// A node that takes part in geometry chains: shapes, transforms, instancers, cameras and lights.
// Its geometry links (transConnections) name the nodes that feed it; the transformation paths of
// the scene run along them. The node keeps the references to every path through it, which the
// root scene graph's path computation appends (under the computation's references lock) and
// clears before a full rebuild; the referenced paths belong to the root's path list.
class BaseGeometricNode : public LTOVNodes::OVNode
{
public:
    // As OVNode's: the most-derived class constructs the virtual base LTNodes::Node itself.
    BaseGeometricNode(int id, const QString &name, LTOVNodes::OVNodeGraph *parent);
    ~BaseGeometricNode() override;

    operator BaseGeometricNode *() override { return this; }
    operator const BaseGeometricNode *() const override { return this; }

    // One reference per path through this node, in the order the paths were computed.
    QList<LTOVNodes::TransPathRef> &transPathRefs() { return m_transPathRefs; }
    const QList<LTOVNodes::TransPathRef> &transPathRefs() const { return m_transPathRefs; }

    // Recomputes the node's world-space bounding box from the paths through it.
    virtual void recalcWorldBox() = 0;
    // The node's shape; null for nodes without geometry of their own (null here).
    virtual BaseShape *shape() const;
    // The geometry links into the node, in the order they were made; none here.
    virtual const QList<TransConnection *> &transConnections() const;

private:
    QList<LTOVNodes::TransPathRef> m_transPathRefs;
};

// The scene camera: a geometric node whose placement is the transform of its path.
class NodeCamera : public BaseGeometricNode
{
public:
    NodeCamera(int id, const QString &name, LTOVNodes::OVNodeGraph *parent);
    ~NodeCamera() override;

    // Recomputes the camera's internal transform and screen frame from its transformation path;
    // the root scene graph calls it after that path changed.
    virtual void pathsUpdated() = 0;
};

} // namespace LTTracer

namespace LTOVNodes {

// Descriptor uuids of node types that the scene graph recognises by type (node types are told
// apart by their descriptor's uuid, compared as uuids).
namespace NodeTypes {

// LTTracer::NodeCamera, "aux.camera".
const QUuid &camera();
// The spot material operator, "material.operator.spot": paths that end in it are marked.
const QUuid &spot();
// LTOVNodes::NodeTerrain2, "geometry.generator.terrain": told of new paths after its graph.
const QUuid &terrainGenerator();
// The mesh editor, "geometry.modifier.mesheditor".
const QUuid &meshEditor();

// Whether the node's descriptor carries that uuid; false for a null node or descriptor.
bool isOfType(const LTNodes::Node *node, const QUuid &type);

} // namespace NodeTypes

// What the scene graph uses of the mesh editor node besides its type: its integer parameter that
// shows the preview box instead of the mesh (1), and its geometry output.
namespace MeshEditorNode {

const char TypeName[] = "geometry.modifier.mesheditor";
const char ShowAsBoxParameter[] = "showAsBox";
const char OutputTerminal[] = "out";

} // namespace MeshEditorNode

} // namespace LTOVNodes
