#pragma once

// The bend tool of the mesh editor's own table ("Bend"): curves the whole editable mesh along one
// of its axes by an angle, like a bar bent about a cylinder, live while the tool is active; its
// scene undo step is BendUndo (lton_mesh_editor_undo.h).

#include "lton_mesheditortool.h"

#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>

#include <vector>

namespace LTOVNodes {

// The interactive bend. The tool keeps a deep copy of the node's mesh from its start; every
// parameter change bends a fresh copy of it and hands that to the node, so changes never
// accumulate. The bend is computed in world units (the object transform applied, then undone)
// about the box centre, and the result keeps the box centre of the kept mesh. Closing the tool
// pushes one "Bend Mesh" that swaps the kept mesh and a fresh bend; after terminate (Escape) the
// node gets a copy of the kept mesh back and nothing is pushed. What depends only on the kept mesh
// and the object transform (the box centres, the vertices in world units about the world box
// centre) is computed at the start and again only when either has changed since, so that a
// parameter change does the bend, the way back and the hand-over alone.
//
// Without a container (a script host that asked for none) the parameters read as their defaults:
// angle 0, direction 0, axis Z. A mesh without depth along the bend axis is not bent (as for
// angle 0): the radius and the per-vertex angles are undefined there.
//
// Ownership: as MeshEditorTool; the container is the host's; the tool owns its kept mesh.
// Interface thread only.
class BendTool : public MeshEditorTool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::BendTool)

public:
    static constexpr const char *ClassName = "BendTool";

    BendTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~BendTool() override;

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // The mesh rows' common status (no selection needed); with out given, *out is a new
    // "updatenormals" container (the caller's).
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // Appends the list "Bend Mesh" and the help. The parameters keep their own storage; params
    // is not used (the tool always passes none).
    static void generateParams(VAZevir::IParameterContainer *container, void *params);

    // A new mesh: the bent copy of the kept mesh with the current parameters, its face, vertex
    // and corner normals made anew from the bent positions.
    Facetry::SharedPointer<Facetry::Mesh> bendMesh() const;

    // Pivot moves are swallowed while the tool is active.
    bool pivotMoveEvent(MoveEvent kind, const VAZevir::Vector &delta) override;
    int activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const override;
    bool terminate() override;

    // Bends again and shows the result, whatever parameter changed.
    void paramChanged(VAZevir::Parameter *parameter);

    bool terminated = false;
    VAZevir::IParameterContainer *container = nullptr;
    // The node's mesh at construction; every bend starts from a copy of it.
    Facetry::Mesh keptMesh;

private:
    // The part of every bend that no parameter changes, made from keptMesh under one object
    // transform.
    struct KeptFrame
    {
        bool made = false;
        // keptMesh's edit generation and the transform's OpenGL matrix (scale included) it was
        // made from.
        unsigned long long generation = 0;
        float toWorld[16] = {};
        // The box centre of keptMesh, and that of keptMesh in world units.
        Facetry::Vec3 centre {0.0f, 0.0f, 0.0f};
        Facetry::Vec3 worldCentre {0.0f, 0.0f, 0.0f};
        // Every vertex of keptMesh in world units less worldCentre, in index order.
        std::vector<Facetry::Vec3> centred;
        // Nonzero for the vertices not marked deleted; empty when none is marked.
        std::vector<unsigned char> live;
    };

    // The frame for keptMesh under the editor's object transform (the identity without one),
    // made again when keptMesh or the transform differs from the ones it was made from.
    const KeptFrame &keptFrame() const;

    mutable KeptFrame frame;
    // The positions of the bend under way; kept so that a step reuses the storage.
    mutable std::vector<Facetry::Vec3> bentPositions;
};

} // namespace LTOVNodes
