#pragma once

// "Join": the mesh of a second object appended to the editable mesh of the first, in the first
// object's coordinates so that nothing moves in the world; the second object's material and
// texture networks move onto the first object's dispatcher (unless the user shares the first
// object's), and the second object's graph leaves the scene, kept by the undo step.

#include "lton_copypaste.h"
#include "lton_mesh_editor_undo.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_nodegraph.h"
#include "lton_tool.h"

#include "ltu_transform.h"

#include "FacetryCommand.h"
#include "FacetryMesh.h"
#include "FacetryShared.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace LTOVNodes {

// The join of two selected object graphs A (first, survives) and B (second). One-shot: the
// constructor hands a JoinUndo ("Join") to the host and activeStatus answers 0. Reports nothing:
// availability is the status function's.
//
// Ownership: the host owns the tool and its container; graphs and callback are borrowed.
// Interface thread only.
class JoinTool : public ITool
{
    Q_DECLARE_TR_FUNCTIONS(LTOVNodes::JoinTool)

public:
    static constexpr const char *ClassName = "JoinTool";

    // The values of "mixTex" and "mixMat" (0 or 1).
    struct Params
    {
        int mixTex = 0;
        int mixMat = 0;
    };

    static ITool *create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    // 2 for exactly two graphs, each holding a mesh editor without subdivision and no array or
    // circle instancer (sub-graphs searched); else 0. Available and asked, *out is a new container
    // "join" whose options are active where mixing is allowed: materials when both meshes have the
    // same count or at most one each, textures when both have the same count.
    static int status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out);
    // The list "main": "generalBox", "mixTex" and "mixMat" (0 or 1; default 1 and active when the
    // mixing is allowed, else 0 and inactive), bound to params when given; and the help.
    static void generateParams(VAZevir::IParameterContainer *container, Params *params,
        bool mixMaterialsAllowed, bool mixTexturesAllowed);

    JoinTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
        IToolCallback *callback, VAZevir::IParameterContainer *params);
    ~JoinTool() override;

    // Appends A to out when given; 0 (finished).
    int activeStatus(QList<OVNodeGraph *> *out, bool closing) const override;

private:
    QList<OVNodeGraph *> m_graphs;
};

// The geometry step of a join: appends the appended mesh (in the target's coordinates) to the
// target with the offsets the undo step hands it, so that faces and moved networks shift alike;
// undo deletes exactly the appended vertices with their faces and brings both counts back.
//
// The appended mesh may instead be the second object's own, unchanged and still in its own space
// (setSourceSpace): its vertices are then taken to the target's space as they are appended, which
// spares the join a whole copy of that mesh. The share is kept only while the second object is
// out of the scene: the first undo (the second object comes back and may be edited) replaces it
// by a copy in the target's space, which later runs append as before; the positions come out the
// same either way.
//
// Ownership: the command manager shares it; it shares both meshes. Interface thread only.
class JoinCmd : public Facetry::Command
{
public:
    JoinCmd(Facetry::SharedPointer<Facetry::Mesh> target,
        Facetry::SharedPointer<Facetry::Mesh> appended, bool mixTextures, bool mixMaterials);
    ~JoinCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const Facetry::SharedPointer<Facetry::Mesh> &mesh) override;

    // The shifts of the next run, as the undo step computed them from the target; a mixed kind
    // is not shifted whatever is set here.
    void setOffsets(int textureOffset, int materialOffset);
    // The appended mesh is in the space of from and is taken into that of to (either null:
    // identity) as it is appended, until the first undo; both transforms are copied.
    void setSourceSpace(const VAZevir::AffineTransform *from, const VAZevir::AffineTransform *to);

    const std::vector<Facetry::VertexDynHandle> &vertexMap() const { return m_vertexMap; }
    const std::vector<std::pair<Facetry::FaceDynHandle, int>> &faceMap() const { return m_faceMap; }

    // From here on the command appends a copy of the appended mesh as it is now, taken to the
    // target's space, instead of the mesh itself; nothing when it holds such a copy already.
    void takeOwnCopy();

private:

    Facetry::SharedPointer<Facetry::Mesh> m_target;
    Facetry::SharedPointer<Facetry::Mesh> m_appended;
    bool m_mixTextures;
    bool m_mixMaterials;
    int m_savedMaterials = 0;
    int m_savedTextures = 0;
    int m_textureOffset = 0;
    int m_materialOffset = 0;
    std::vector<Facetry::VertexDynHandle> m_vertexMap;
    std::vector<std::pair<Facetry::FaceDynHandle, int>> m_faceMap;
    // Set while the appended mesh is still in its own space: the transforms of its space and of
    // the target's (none: identity).
    bool m_inSourceSpace = false;
    std::optional<VAZevir::AffineTransform> m_from;
    std::optional<VAZevir::AffineTransform> m_to;
};

// The join on the scene undo stack ("Join"). Redo: the offsets from A's mesh and dispatcher, the
// geometry step (first run JoinCmd, later the command manager), B into the holding graph, then
// the recorded network move from B's dispatcher to A's. Undo moves B back, undoes the geometry
// step, gives B its links back and moves every moved node back into the graph it came from
// under its old uid. Graphs and nodes are found by uid at every run.
//
// Ownership: the undo stack owns the command; the command owns the holding graph and with it B
// while the join is applied. Interface thread only.
class JoinUndo : public MeshEditorCommandUndo
{
public:
    JoinUndo(const QString &text, NodeMeshEditor *editor, const QList<OVNodeGraph *> &graphs,
        Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
        int mixTex, int mixMat);
    ~JoinUndo() override;

    void undo() override;
    void redo() override;

    // The recording step of the network move.
    bool reconnect(LTNodes::Node *destination, const QString &prefix, int number, int offset,
        LTNodes::Node *source);

    const OVNodeGraph &holdingGraph() const { return m_holding; }
    const MaterialTransfer::Record &record() const { return m_record; }
    int textureOffset() const { return m_textureOffset; }
    int materialOffset() const { return m_materialOffset; }

protected:
    void execute(NodeMeshEditor *node, Facetry::SharedPointer<Facetry::CommandManager> manager,
        MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
        const QDomElement &parameters) override;

private:
    OVNodeGraph *objectGraph(int uid) const;

    JoinCmd *m_command = nullptr;
    Facetry::SharedPointer<Facetry::CommandManager> m_manager;
    OVNodeGraph m_holding;
    int m_formerParentUid = -1;
    int m_graphUidA;
    int m_graphUidB;
    int m_mixTex;
    int m_mixMat;
    int m_textureOffset = 0;
    int m_materialOffset = 0;
    MaterialTransfer::Record m_record;
};

} // namespace LTOVNodes
