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
// change callback, which its destructor removes. The scene graph and the ground graph built in
// it are not owned.
//
// Built so far: the settings and the active state of "detailSize", which only a ground type
// other than None uses. Building the ground graph of a type comes with the ground node; until
// then choosing a type builds nothing.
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
    // to all of them when p is null.
    void paramChanged(VAZevir::Parameter *p);

    int groundType() const { return m_groundType; }
    float detailSize() const { return m_detailSize; }

private:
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
