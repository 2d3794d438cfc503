#pragma once

// Undo bases for mesh operations that do not record their own changes: one keeps whole copies of
// the mesh, the other only the normals. Both edit the shared mesh object in place, so every
// holder of a pointer to it sees each execute, undo and redo.

#include "FacetryCommand.h"
#include "FacetryMesh.h"

#include <memory>
#include <string>

namespace Facetry {

// Base of commands that rebuild or reshape a mesh as a whole. The command owns one whole copy of
// the mesh, the state that is not in the target: before execute and after a redo it is the state
// taken at construction (so the command is built right before it is executed), after an undo the
// state the target had at the start of that undo. Undo and redo exchange the contents of that copy
// and the target object (Mesh::swap), so neither copies the mesh and the target keeps its identity
// and raises its edit generation. A subclass supplies only doOperation, whose result must end up
// in the target object.
class ReplaceMeshCmd : public Command
{
public:
    ReplaceMeshCmd(SharedPointer<Mesh> mesh, const std::string &text);
    ~ReplaceMeshCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    // Replaces the target; the stored copy stays as it is.
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

protected:
    // For a subclass that provides the stored state itself: nothing is copied at construction,
    // and doOperation must leave in storedMesh() the state the target had before it (a copy, or
    // those contents moved there by Mesh::swap).
    struct DeferredSnapshot
    { };
    ReplaceMeshCmd(SharedPointer<Mesh> mesh, const std::string &text, DeferredSnapshot);

    // The subclass's operation on the target, with the observer given to execute.
    virtual void doOperation(VAZevir::StatusObserver *observer) = 0;

    SharedPointer<Mesh> destMesh() const;
    // The state not in the target (see the class comment).
    Mesh &storedMesh();
    bool deferredSnapshot() const { return m_deferred; }

    // Taking over the result of the step before. The steps of a drag each undo the one before and
    // run again with other values; a step whose result has the same elements as that one's can
    // rewrite it instead of building it again. undoneResult gives the result previous left in its
    // stored state when previous has the deferred form (its stored state and its result were both
    // taken at its execute), was undone right before on this command's target, and no face or
    // position of the target changed while its result was in it or since; else null. A step that
    // moves those contents away marks previous as taken over with takeOver: previous's undo and
    // redo then leave the mesh alone and log a warning (a command manager drops it as the step
    // is executed).
    Mesh *undoneResult(ReplaceMeshCmd *previous) const;
    static void takeOver(ReplaceMeshCmd &previous);

private:
    // Whether the state is taken over, else logs the warning for the action named.
    bool takenOver(const char *action) const;

    SharedPointer<Mesh> m_mesh;
    // The state not in the target, exchanged with it by every undo and redo.
    Mesh m_stored;
    bool m_deferred = false;
    // The target's edit generation when the result went in (execute, redo) and when the stored
    // state came back (undo); whether nothing was edited in between. Generations count per mesh
    // object, so the applied one is known only from an execute or redo on the current target (not
    // after setMeshPtr to another mesh).
    bool m_undone = false;
    bool m_unchangedWhileApplied = false;
    bool m_generationKnown = false;
    bool m_takenOver = false;
    unsigned long long m_appliedGeneration = 0;
    unsigned long long m_restoredGeneration = 0;
};

// Base of commands that change only normals. Just before and just after doOperation it records
// the face normals and/or the vertex normals (as the two flags say) of every element, keyed by
// element id so that the records survive the renumbering by other commands in the history; undo
// and redo write one of the records back, leaving elements without a record as they are.
// doOperation must add or remove no elements, and the flags must cover every kind of normal it
// changes.
class ReplaceMeshNormalsCmd : public Command
{
public:
    ReplaceMeshNormalsCmd(
        SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text);
    ~ReplaceMeshNormalsCmd() override;

    // Records, runs doOperation (always without observer) and records again.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

    // The target, for subclasses.
    SharedPointer<Mesh> destMesh() const;

protected:
    // The subclass's change of normals; called with a null observer.
    virtual void doOperation(VAZevir::StatusObserver *observer) = 0;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
