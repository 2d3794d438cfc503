#pragma once

// Commands that run a whole-mesh geometry algorithm as one undoable step. Subdivision and limit
// evaluation change every element, so their commands keep whole copies of the mesh
// (ReplaceMeshCmd). Filling holes only adds elements, so its command records just those, by element
// id and snapshot, and removes or re-creates exactly them on undo and redo; the records stay valid
// while other commands of the history renumber the mesh.

#include "FacetryCommand.h"
#include "FacetryMeshHoleFiller.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetryTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Facetry {

// Subdivides the mesh by a number of Catmull-Clark levels (CCMeshSubdivider). The copy of the
// mesh taken at construction is what undo restores; redo restores the copy taken after execute
// and does not subdivide again. The observer receives the subdivider's progress on execute.
class CCSubdivideMeshCmd : public ReplaceMeshCmd
{
public:
    CCSubdivideMeshCmd(SharedPointer<Mesh> mesh, unsigned int levels, const std::string &text);
    ~CCSubdivideMeshCmd() override;

    // As the base: replaces the target, the copies stay.
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    unsigned int m_levels;
};

// Replaces the mesh by its Catmull-Clark limit surface sampled at a grid resolution per face
// (LimitSurfaceEvaluator::evaluate). Undo restores the copy taken at construction, redo the copy
// taken after execute. The observer receives the evaluator's progress on execute.
class EvaluateLimitSurfaceCmd : public ReplaceMeshCmd
{
public:
    EvaluateLimitSurfaceCmd(
        SharedPointer<Mesh> mesh, unsigned int resolution, const std::string &text);
    ~EvaluateLimitSurfaceCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    unsigned int m_resolution;
};

// Subdivides the mesh until the limit-surface evaluator accepts it and replaces it by its limit
// surface at the given grid resolution (SmartMeshSubdivider). Undo restores the mesh as it was at
// construction, however many levels the subdivider needed; redo restores the result.
class SmartSubdivideMeshCmd : public ReplaceMeshCmd
{
public:
    SmartSubdivideMeshCmd(SharedPointer<Mesh> mesh, unsigned int level, const std::string &text);
    ~SmartSubdivideMeshCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Fills the holes of a mesh with new faces (one MeshHoleFiller per execute), optionally fairing
// the patches: every hole the filler finds, or the holes given at construction. Execute records
// the created vertices (snapshots, which gives them ids) and the created faces (ids, corner ids,
// snapshots); the filler's locking is over when execute returns.
//
// Undo deletes the recorded faces that still exist together with the vertices they leave without
// faces (the patches' inner vertices; the holes' border vertices keep their old faces), then
// collects garbage. Redo re-creates the vertices from their snapshots (smoothed positions, ids)
// and the faces whose corners all resolve, with their snapshots; the patches' edges get back the
// ids and data undo noted when it took them out, so that commands naming such an edge by its id
// still find it. A mesh without holes records nothing, and undo and redo then change nothing.
//
// Where the mesh still ends with the patches as the last execute or redo appended them, undo
// takes them out whole instead (MeshRecords::AppendedPatch), which leaves exactly the mesh the
// deletion face by face leaves, at the cost of a copy of the patches; the command keeps them until
// the redo, which puts them back whole when the mesh is as the undo left it (the same object, not
// edited since): the mesh is then exactly as it was before the undo, every handle, link and value
// included. A mesh edited in between, or another mesh object, takes the records as above.
class FillHolesCmd : public Command
{
public:
    // Fills every hole.
    FillHolesCmd(SharedPointer<Mesh> mesh, bool smooth, const std::string &text);
    // Fills the given holes only (their edges as MeshHoleFiller::findHoles gives them).
    FillHolesCmd(SharedPointer<Mesh> mesh, const std::vector<MeshHoleFiller::Hole> &holes,
        bool smooth, const std::string &text);
    ~FillHolesCmd() override;

    // The observer receives the filler's progress on execute; undo and redo do not use it.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
