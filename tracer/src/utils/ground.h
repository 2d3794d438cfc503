#pragma once

// The ground: a world setting of the tracer that chooses the kind of ground the scene stands on.

#include "ltu_params.h"

#include <QCoreApplication>

namespace LTNodes {
class Node;
class NodeGraph;
} // namespace LTNodes

// The ground settings. The tracer owns exactly one Ground for its whole life and hands it the
// root scene graph whenever its own graph changes. The list "groundMain" goes into the container
// given at construction (the tracer's), or into the Ground's own container "GroundParams" when
// none is given; the parameters belong to that container and the Ground listens to it through a
// change callback, which its destructor removes.
//
// For every type but None the Ground builds, in the root scene graph, an ordinary object graph
// "Ground": a transform, a material dispatcher, a ground node ("Ground Relief") lifted by a noise,
// and a graph "Ground Material" with a material and the generators that texture it. The scene
// owns that graph and its nodes; the Ground only remembers the graph and the ground node, to
// replace them on a type change and to pass the detail size on. A type change first removes the
// ground graph it knows or, knowing none (a scene loaded since), the graph of the scene's first
// ground node, so a type change does not add a second ground beside a loaded one (only a direct
// child of the scene graph is removed: a ground graph the user moved deeper stays). A build that
// cannot create or link one of its nodes (a generator type not registered yet) removes what it
// built, leaves no ground and warns. A ground node the user deleted is forgotten, not written to.
//
// Settings change on the interface thread, which also edits the scene graph; no locks.
class Ground : public VAZevir::ParameterContainerInstance
{
    Q_DECLARE_TR_FUNCTIONS(Ground)

public:
    // The values of "groundType".
    enum GroundType { None = 0, Sand = 1, Gravel = 2, Tarmac = 3, Sea = 4 };

    // container may be null.
    explicit Ground(VAZevir::IParameterContainer *container);
    ~Ground() override;

    Ground(const Ground &) = delete;
    Ground &operator=(const Ground &) = delete;

    VAZevir::IParameterContainer *paramContainer() override;
    const VAZevir::IParameterContainer *paramContainer() const override;

    // The graph in which the ground builds its geometry (null allowed). A new graph makes the
    // Ground forget the ground graph and node it knew, without touching them.
    void setGraph(LTNodes::NodeGraph *graph);
    LTNodes::NodeGraph *graph() const { return m_sceneGraph; }

    // Reacts to a changed parameter of the container (any parameter, not only the ground's), or
    // to all of them when p is null. "groundType" replaces the ground graph; null (the settings
    // were read back) attaches to the scene's first ground node for a type other than None and
    // reads its detail size; both set the active state of "detailSize"; null and "detailSize"
    // hand the detail size to the known ground node.
    void paramChanged(VAZevir::Parameter *p);

    // The sub-graph "Ground" and the ground node in it that the Ground knows; null for none.
    LTNodes::NodeGraph *groundGraph() const { return m_groundGraph; }
    LTNodes::Node *groundNode() const { return m_groundNode; }

    int groundType() const { return m_groundType; }
    float detailSize() const { return m_detailSize; }

private:
    // Removes the known ground graph (or, knowing none, the one the scene's first ground node
    // lies in) when it is a direct child of the scene graph, then builds the one of the type.
    void generateGroundGraph();
    // Fills the new groundGraph: the ground's nodes, the material graph, and the nodes, values
    // and links of the ground type; false, with a warning, at the first node that cannot be
    // created or linked (the caller removes the graph).
    bool buildGroundGraph();
    // The scene's first ground node, sub-graphs included; null for none or without a scene.
    LTNodes::Node *findGroundNode() const;

    VAZevir::ParameterContainer m_ownContainer;
    VAZevir::IParameterContainer *m_outerContainer;
    LTNodes::NodeGraph *m_sceneGraph;
    // The sub-graph "Ground" last built or found, and the ground node in it; owned by the scene.
    LTNodes::NodeGraph *m_groundGraph;
    int m_groundType;
    float m_detailSize;
    // Owned by the container in use.
    VAZevir::Parameter *m_detailSizeParam;
    LTNodes::Node *m_groundNode;
};
