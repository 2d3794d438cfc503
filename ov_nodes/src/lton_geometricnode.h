#pragma once

// The capabilities of the tracer's node classes that the scene graph works with: geometric nodes
// with their transform connections, path references and world box, shapes, material providers,
// plus the type identities by which the scene graph recognises some node kinds of later libraries.
// The tracer library derives its node classes from these declarations; the scene graph reaches
// them through the conversion operators of OVNode and never includes the tracer.

#include "lton_baseshape.h"
#include "lton_ovnode.h"
#include "lton_transconnection.h"
#include "lton_transformpath.h"

#include "ltn_node.h"

#include "ltu_boundingbox.h"
#include "ltu_color.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace LTTracer {

// Records of the tracer library that the operations below take by reference.
class HitRecord;
class LocalScatterProps;
class SolidRay;

// A node that decides the material of the shapes below it on a path (the material dispatcher).
// Implemented by node classes beside their node base; reached through OVNode's conversion
// operator, so that the tracer's hit preparation, the geometric drawer and the UV texture code
// need not know the node class. Holds no data. The shading operations run on many render threads
// at once and must only read the provider; each call works on the caller's own records.
class MaterialProvider
{
public:
    virtual ~MaterialProvider();

    // The material coordinate mode, 0 to 4: object space, object space without stretching,
    // provider space, provider space without stretching, world space.
    virtual int coordMode() const = 0;
    // Applies the provider's spatial transform to the material point and, when vectors is not
    // null, to the two vectors it points to, and its UV transform to the pair uv, in place. Here
    // nothing changes.
    virtual void transformMatCoords(
        VAZevir::Point &point, float (&uv)[2], VAZevir::Vector *vectors) const;
    // Renders the UV texture, width x height RGBA bytes, into pixels; false (pixels untouched)
    // when the provider has no material to render with.
    virtual bool generateUvTexture(int width, int height, unsigned char *pixels) const = 0;
    // The average colour of each connected material, in terminal order.
    virtual QList<VAZevir::Color> getAvgMaterialColors() const = 0;
    // Fills an empty props for the hit (scattering functions and the values they read), then
    // maps the hit's point and tangents from the frame of its material knot to world space.
    // withNeighbours switches the bump evaluation on.
    virtual void getLocalProps2(
        LocalScatterProps &props, HitRecord &hit, bool withNeighbours) const = 0;
    // The colour emitted at the hit; black for a surface that does not emit.
    virtual VAZevir::Color getEmittedLight(const HitRecord &hit) const = 0;
    // The mean colour the provider's materials emit; black when none emits.
    virtual VAZevir::Color getAverageEmission() const = 0;
};

// A node that takes part in geometry chains: shapes, transforms, instancers, cameras and lights.
// It owns its parameter container, its transform connections (one per geometric node linked into
// its geometry terminal "in", in link order; the path computation walks them from the top nodes
// down to the geometry sources), its references to the transformation paths through it and the
// world box of its active paths.
//
// The path computation appends the references (under its references lock) and the root scene
// graph clears them before a full rebuild; the referenced paths belong to the root's path list.
// Links and connections change on the thread that owns the graph.
class BaseGeometricNode : public LTOVNodes::OVNode
{
public:
    // name names the parameter container (subclasses pass their descriptor's node id); uid is the
    // node's graph uid. The node starts without name and graph, with an empty world box and no
    // connections or references. As for every node, the most-derived class constructs the
    // virtual base LTNodes::Node itself.
    BaseGeometricNode(const QString &name, int uid);
    // Removes every terminal first, so that every link goes through onDisconnect (here and at the
    // other end) while the lists still exist; then the references, the connections and the
    // container go.
    ~BaseGeometricNode() override;

    LTNodes::NodeParameterContainer *paramContainer() override { return &m_params; }
    const LTNodes::NodeParameterContainer *paramContainer() const override { return &m_params; }

    operator BaseGeometricNode *() override { return this; }
    operator const BaseGeometricNode *() const override { return this; }

    // The node's own shape; null for nodes without geometry of their own (here).
    virtual BaseShape *shape() const;
    // Hook for nodes above a hit shape on its path (object-space ray, world ray, the hit); does
    // nothing here.
    virtual void modifyHitRecord(
        const SolidRay &objectRay, const SolidRay &ray, HitRecord &hit) const;
    // The transform connections, in link order; the node's own list here.
    virtual const QList<TransConnection> &transConnections() const;
    // An additional transform of connection index at time; the identity here.
    virtual VAZevir::AffineTransform dynamicConnectionTrans(int index, float time) const;

    // After the node base's hook (whose refusal is passed on as -1): a link into the geometry
    // terminal from a geometric scene node's terminal that is not a position output (output flag
    // 0x20) appends a connection to that node with the identity transform. Other links are
    // accepted without a connection. 0.
    int onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // After the node base's hook: for such a link, removes the first connection to that node.
    void onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other) override;
    // The terminal named "in"; null when the node has none.
    virtual LTNodes::Terminal *geometryTerminal() const;

    // Recomputes the world box: the union of the boxes of the paths through the node whose
    // visibility flags hold "Active"; empty without one. Called after the paths are complete.
    virtual void recalcWorldBox();
    // The world box as last computed.
    const VAZevir::BoundingBox &worldBox() const { return m_worldBox; }

    // One reference per path through this node, in the order the paths were computed.
    LTOVNodes::TransPathRefList &transPathRefs() { return m_transPathRefs; }
    const LTOVNodes::TransPathRefList &transPathRefs() const { return m_transPathRefs; }

protected:
    // The node's own list of transform connections, for the node classes that set their
    // transforms and parents (the transform node).
    QList<TransConnection> &ownTransConnections() { return m_transConnections; }

private:
    // The geometric node behind the other end of a link into the geometry terminal, when the link
    // records a connection; null otherwise.
    BaseGeometricNode *connectionSource(
        const LTNodes::Terminal *own, const LTNodes::Terminal *other) const;

    // Declared in construction order; destroyed in reverse (references, connections, container).
    LTNodes::NodeParameterContainer m_params;
    VAZevir::BoundingBox m_worldBox;
    QList<TransConnection> m_transConnections;
    LTOVNodes::TransPathRefList m_transPathRefs;
};

// A geometric node that carries a shape of its own (the primitive shape node, cameras, lights,
// the ground, mesh nodes) and answers shape() with it. No data.
class BaseGeometricPrimitive : public BaseGeometricNode
{
public:
    BaseGeometricPrimitive(const QString &name, int uid);
    ~BaseGeometricPrimitive() override;

    operator BaseGeometricPrimitive *() override { return this; }
    operator const BaseGeometricPrimitive *() const override { return this; }
};

} // namespace LTTracer

namespace LTOVNodes {

// Descriptor uuids of node types that the scene graph recognises by type (node types are told
// apart by their descriptor's uuid, compared as uuids).
namespace NodeTypes {

// The camera node of the tracer library, "aux.camera".
const QUuid &camera();
// The motion path node, "geometry.path": a transform node binds the path of such a node.
const QUuid &path();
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
