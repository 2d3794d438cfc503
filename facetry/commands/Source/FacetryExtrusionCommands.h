#pragma once

// Commands that wrap the extrusion operations of the mesh tools as exactly undone steps: they
// record the faces and vertices that the operation removed and created by element id and
// snapshot, and rebuild exactly those on undo and redo, so their records stay valid while other
// commands of the history renumber the mesh.

#include "FacetryCommand.h"
#include "FacetryMeshOptimizer.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetryTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Facetry {

// Extrudes a set of faces along their region's vertex normals with an optional bevel (one
// MeshExtrusion per execute). The faces are recorded at construction: id, corner ids, snapshot,
// corner texture coordinates, texture and material ids; handles that name no live face, and
// repeated ones, are left out. Execute records what the extrusion made in the same way.
//
// Undo removes the created faces and the vertices they leave without faces, re-creates the
// vertices that only the extruded faces used and the faces themselves with their ids and data.
// Redo removes the faces again and re-creates what execute made, with the ids execute gave it.
// Like the extrusion, execute and redo delete every vertex of the mesh that has no face; undo
// does not, and re-creates those that the last execute or redo deleted so, with their ids (an
// earlier command, such as the bridge, may rely on them). Recorded ids that no longer resolve are
// skipped (a face with such a corner is not re-created). Edges that the kernel makes anew with the
// faces (those inside the region) get new ids. With an extrusion or bevel that is not finite the
// command does nothing.
class MeshExtrudeCmd : public Command
{
public:
    MeshExtrudeCmd(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces, float extrusion,
        float bevel, const std::string &text);
    ~MeshExtrudeCmd() override;

    // The observer is not used.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Remeshes the whole mesh (MeshOptimizer::remesh with the parameters given). Undo and redo put
// back the whole copies that ReplaceMeshCmd keeps: the mesh as it was at construction, and as the
// remesh left it.
class MeshOptimizeGlobalCmd : public ReplaceMeshCmd
{
public:
    MeshOptimizeGlobalCmd(SharedPointer<Mesh> mesh, const MeshOptimizer::RemeshingParams &params,
        const std::string &text);
    ~MeshOptimizeGlobalCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    MeshOptimizer::RemeshingParams m_params;
};

// Remeshes the given faces (MeshOptimizer::localRemesh, a new optimizer on every execute) and
// keeps the optimizer's two records: the faces and vertices the remesh removed, and those it
// created, by id and snapshot (no texture data: re-created faces get the defaults). Undo deletes
// the created faces, re-creates the removed vertices that no longer exist and the removed faces
// with their ids, then deletes every vertex without faces and compacts, and at last re-creates,
// with their ids, the vertices that had no face when the last execute or redo began (those steps
// delete them too); redo does the same as undo with the records exchanged, without that last
// step. The edges of the faces taken out are noted each time (the region's when execute begins),
// and the edges made again get back their ids and data, so that commands naming such an edge by
// its id still find it. Recorded ids that no longer resolve are skipped (a face
// with such a corner is not re-created). With nothing remeshed (empty list, fewer than 3 vertices)
// undo and redo only remove vertices without faces, and undo then re-creates those it recorded.
class MeshOptimizeLocalCmd : public Command
{
public:
    MeshOptimizeLocalCmd(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
        const MeshOptimizer::RemeshingParams &params, bool merge, const std::string &text);
    ~MeshOptimizeLocalCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    // The observer is not used.
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
