#pragma once

// The boolean of two meshes as an undoable edit of a third (or of one of them).

#include "FacetryReplaceMeshCmd.h"

#include <memory>
#include <string>

namespace Facetry {

// Writes the union (0), intersection (1) or difference (2, first minus second) of two operand
// meshes into a target mesh, through Boolean; the operation codes are those of VTK's boolean
// filter, which treats codes below 0 as a union and above 2 as a difference. Undo and redo swap
// whole copies of the target (ReplaceMeshCmd): redo puts the stored result back without computing
// it again. The command text is empty.
//
// Running it triangulates both operands in place (callers that must keep an operand pass a
// copy); target and operands may be one mesh or several. Two solids are combined exactly and
// their result keeps the operands' material and texture ids and UVs; other operands go through
// VTK's filter, whose result carries geometry only (positions and triangles). A difference from
// the filter is then trimmed to the first operand's box: while a vertex of the result lies
// strictly outside the box of the triangulated first operand, the faces around it go, with the
// vertices they leave alone (a closed result that the trimming would open is no result).
//
// Every result is checked (Boolean) before it replaces anything. When the boolean gives no result
// the target stays as it was (also when it is an operand: not even triangulated), hasResult()
// answers false and failureReason() says why; undo and redo of such a command leave the target as
// it is. A result that is legitimately empty (an intersection of disjoint solids) is assigned, and
// emptyResult() answers true. The command shares ownership of the three meshes; the target must
// not be null.
class BooleanCmd : public ReplaceMeshCmd
{
public:
    BooleanCmd(SharedPointer<Mesh> target, SharedPointer<Mesh> first, SharedPointer<Mesh> second,
        int operation, bool reorient, float tolerance);
    ~BooleanCmd() override;

    // Whether the last run of doOperation assigned a result to the target; false before any run.
    bool hasResult() const;
    // Whether that result has no faces (the intersection of disjoint solids).
    bool emptyResult() const;
    // Why the last run gave no result, as a sentence for the user; empty after a result and
    // before any run.
    std::string failureReason() const;

protected:
    // Runs the boolean as described above; the observer is not used.
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
