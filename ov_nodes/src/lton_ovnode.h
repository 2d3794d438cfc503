#pragma once

#include "lton_descriptors.h"

#include "ltn_node.h"
#include "ltn_terminal.h"

#include <QList>
#include <QString>

// Capabilities that the node classes of the tracer libraries provide. The scene graph only
// passes them around, so their declarations are enough here.
namespace LTTracer {
class BaseGeometricNode;
class BaseGeometricPrimitive;
class BaseMaterial;
class MaterialProvider;
} // namespace LTTracer

namespace LTOVNodes {

class Base1DGenerator;
class Base3DGenerator;
class DrawerSharedDataInstance;
class DrawerSingleton;
class MeshNode;
class NodeMeshEditor;
class OVNodeGraph;
class OVTerminal;

// Connection-flag bits of the terminals of the 3D layer (see LTNodes::Terminal for the rules):
// a terminal links to another when the input mask of one and the output mask of the other share
// a kind bit.
enum TerminalFlag : unsigned {
    TerminalMultiLink = 1, // the terminal holds several links; otherwise a new one replaces it
    TerminalScalar = 2, // scalar samples (a Base1DGenerator) flow along the link
    TerminalColor = 4, // colour samples (a Base3DGenerator) flow along the link
    TerminalGeometry = 8 // object and transform chains of geometric nodes
};

// Base of every node of the 3D scene graph: geometry, transforms, cameras, lights, materials,
// textures, generators and the object graphs themselves. Adds to the generic node the capability
// queries through which the tracer, the drawers and the tools learn what a node can do (virtual
// conversion operators that answer null unless the node is of that kind), the hooks a render
// calls before and after tracing, and the per-node data that the viewport drawers share.
//
// Ownership: as every generic node, an OVNode belongs to its graph and owns its terminals. It also
// owns its shared drawer data, which DrawerSingleton creates on the first request and the node
// deletes when it dies. The class is abstract: concrete nodes supply descriptor(), objectPtr()
// and the parameter container, and construct the virtual base LTNodes::Node themselves.
class OVNode : public virtual LTNodes::Node
{
public:
    // The arguments are those of the generic node, which the most-derived class constructs; this
    // part only starts without shared drawer data.
    OVNode(int id, const QString &name, OVNodeGraph *parent);
    // Deletes the shared drawer data, if any was ever requested.
    ~OVNode() override;

    OVNode(const OVNode &) = delete;
    OVNode &operator=(const OVNode &) = delete;

    // Capability queries: each is overridden by exactly the classes that are that thing. Both
    // twins always answer alike.
    virtual operator LTTracer::BaseGeometricNode *();
    virtual operator const LTTracer::BaseGeometricNode *() const;
    virtual operator LTTracer::BaseGeometricPrimitive *();
    virtual operator const LTTracer::BaseGeometricPrimitive *() const;
    virtual operator LTTracer::MaterialProvider *();
    virtual operator const LTTracer::MaterialProvider *() const;
    virtual operator LTTracer::BaseMaterial *();
    virtual operator const LTTracer::BaseMaterial *() const;
    virtual operator MeshNode *();
    virtual operator const MeshNode *() const;
    // The editable polygon-mesh node (the modelling library's mesh editor): the material
    // dispatcher binds its UV atlases to it.
    virtual operator NodeMeshEditor *();
    virtual operator const NodeMeshEditor *() const;
    // The node's scalar and colour sample interfaces; null here.
    virtual const Base1DGenerator *toBase1DGenerator() const;
    virtual const Base3DGenerator *toBase3DGenerator() const;

    // Called on every node before a render; a negative result means the node could not prepare
    // and the render does not start. 0 here.
    virtual int onTraceStart();
    // Called on every node after a render; does nothing here.
    virtual void onTraceStop();

    const OVNodeDescriptor *descriptor() const override = 0;

    // The parent graph as a 3D graph; null without a parent or when the parent is another kind of
    // graph.
    virtual OVNodeGraph *parentGraph() const;
    // Called after the transformation paths of the scene were recomputed; 0 here.
    virtual int transPathsUpdated();

    // Creates a terminal of this node with the given masks and help, appends it to the node's
    // terminals (creation order is terminal order) and returns it. The node owns it.
    OVTerminal *addTerminal(
        const QString &name, unsigned inFlags, unsigned outFlags, const VAZevir::HelpItem &help);

    // The nodes at the top of the geometry chains reached from this node: for every node that
    // consumes one of this node's outputs (terminal order, then link order) its own top nodes,
    // then this node itself when it has an unlinked geometry output. A node met again while its
    // own chain is being walked closes a cycle and is not followed a second time, so a crafted
    // graph with a loop still gives a finite answer; the walk keeps its own stack, so long chains
    // do not exhaust the thread's stack either.
    QList<OVNode *> getTopNodes() const;

    // The shared drawer data, null until a drawer or tool asked for it (see DrawerSingleton).
    DrawerSharedDataInstance *sharedDrawerData() const { return m_sharedData; }

private:
    friend class DrawerSingleton;

    mutable DrawerSharedDataInstance *m_sharedData;
};

// A terminal created by an OVNode, whose generic node it names as its host. Generator terminals
// that carry sample interfaces of their own override the two accessors to return themselves.
// Owned by its host node, like every terminal.
class OVTerminal : public LTNodes::Terminal
{
public:
    OVTerminal(OVNode *host, const QString &name, unsigned inFlags, unsigned outFlags,
        const VAZevir::HelpItem &help);
    ~OVTerminal() override;

    // The partner at index as a 3D terminal; null when index is out of range or the partner is a
    // terminal of another kind.
    OVTerminal *connectedTo(int index) const override;
    // Sample interfaces of the terminal itself; null here.
    virtual const Base1DGenerator *toBase1DGenerator() const;
    virtual const Base3DGenerator *toBase3DGenerator() const;
};

// The node as a geometric node, through its capability query; null for null and for nodes of
// other kinds.
inline LTTracer::BaseGeometricNode *geometricNodeOf(LTNodes::Node *node)
{
    auto *sceneNode = dynamic_cast<OVNode *>(node);
    return sceneNode ? static_cast<LTTracer::BaseGeometricNode *>(*sceneNode) : nullptr;
}

} // namespace LTOVNodes
