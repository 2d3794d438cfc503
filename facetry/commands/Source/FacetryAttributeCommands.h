#pragma once

// Small commands that change one attribute of one mesh element (position, normal, tangent, state
// snapshot, status, edge sharpness) or the selection flag of every element of one kind. Elements
// are named by their ids, taken at construction and resolved every time the command runs, so a
// command stays valid through garbage collection by other commands and when it is retargeted to
// an equal copy of the mesh. A command whose element no longer resolves does nothing.

#include "FacetryCommand.h"
#include "FacetryElementState.h"
#include "FacetryStatusInfo.h"
#include "FacetryTypes.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Facetry {

// Accessors of one value of one kind of mesh element, for SetElementValueCmd: the element kind's
// handle and id types, how an id is taken and resolved, and the value's getter and setter.
struct VertexAccess
{
    using Handle = VertexHandle;
    using Id = VertexDynHandle;
    static Id id(Mesh &mesh, const Handle &vertex);
    static Handle resolve(Mesh &mesh, const Id &id);
    static int count(const Mesh &mesh);
};

struct FaceAccess
{
    using Handle = FaceHandle;
    using Id = FaceDynHandle;
    static Id id(Mesh &mesh, const Handle &face);
    static Handle resolve(Mesh &mesh, const Id &id);
    static int count(const Mesh &mesh);
};

struct EdgeAccess
{
    using Handle = EdgeHandle;
    using Id = EdgeDynHandle;
    static Id id(Mesh &mesh, const Handle &edge);
    static Handle resolve(Mesh &mesh, const Id &id);
    static int count(const Mesh &mesh);
};

#define FACETRY_ELEMENT_VALUE_ACCESS(Name, Kind, ValueType)                                        \
    struct Name : Kind                                                                             \
    {                                                                                              \
        using Value = ValueType;                                                                   \
        static Value get(Mesh &mesh, const Handle &element);                                       \
        static void set(Mesh &mesh, const Handle &element, const Value &value);                    \
    };

FACETRY_ELEMENT_VALUE_ACCESS(VertexPositionAccess, VertexAccess, Vec3)
FACETRY_ELEMENT_VALUE_ACCESS(VertexNormalAccess, VertexAccess, Vec3)
FACETRY_ELEMENT_VALUE_ACCESS(VertexTangentAccess, VertexAccess, Vec3)
FACETRY_ELEMENT_VALUE_ACCESS(VertexStateAccess, VertexAccess, VertexState)
FACETRY_ELEMENT_VALUE_ACCESS(VertexStatusAccess, VertexAccess, StatusInfo)
FACETRY_ELEMENT_VALUE_ACCESS(FaceNormalAccess, FaceAccess, Vec3)
FACETRY_ELEMENT_VALUE_ACCESS(FaceStateAccess, FaceAccess, FaceState)
FACETRY_ELEMENT_VALUE_ACCESS(FaceStatusAccess, FaceAccess, StatusInfo)
FACETRY_ELEMENT_VALUE_ACCESS(EdgeStateAccess, EdgeAccess, EdgeState)
FACETRY_ELEMENT_VALUE_ACCESS(EdgeStatusAccess, EdgeAccess, StatusInfo)

#undef FACETRY_ELEMENT_VALUE_ACCESS

// Sets one value of one mesh element: execute and redo write the given value, undo the value the
// element had at construction. Instantiated for the accessors above only.
//
// Finding an element by id walks the mesh, and edits such as a vertex drag are composites of tens
// of thousands of these commands. So each command remembers the slot its element was last found
// in and looks there first; only when that slot no longer carries the id (the mesh was compacted
// or retargeted) does it search.
template<typename Access>
class SetElementValueCmd : public Command
{
public:
    using Handle = typename Access::Handle;
    using Value = typename Access::Value;

    SetElementValueCmd(SharedPointer<Mesh> mesh, const Handle &element, const Value &value,
        const std::string &text);
    ~SetElementValueCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    void write(const Value &value);

    SharedPointer<Mesh> m_mesh;
    typename Access::Id m_element;
    Handle m_slot;
    Value m_oldValue;
    Value m_newValue;
};

extern template class SetElementValueCmd<VertexPositionAccess>;
extern template class SetElementValueCmd<VertexNormalAccess>;
extern template class SetElementValueCmd<VertexTangentAccess>;
extern template class SetElementValueCmd<VertexStateAccess>;
extern template class SetElementValueCmd<VertexStatusAccess>;
extern template class SetElementValueCmd<FaceNormalAccess>;
extern template class SetElementValueCmd<FaceStateAccess>;
extern template class SetElementValueCmd<FaceStatusAccess>;
extern template class SetElementValueCmd<EdgeStateAccess>;
extern template class SetElementValueCmd<EdgeStatusAccess>;

// Moves a vertex. Normals are not recomputed.
class SetVertexCmd : public SetElementValueCmd<VertexPositionAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

// Moves a list of vertices as one command: the same edit as a composite of one SetVertexCmd per
// entry in the order of adding (undo in reverse order), without a command object per vertex. add
// takes the vertex's current position for undo and its id as the SetVertexCmd constructor does, and
// each run writes entry by entry as those commands would, so a vertex listed twice also ends where
// such a composite leaves it. Each entry remembers the slot its vertex was last found in, as
// SetElementValueCmd does. Normals are not recomputed.
class SetVerticesCmd : public Command
{
public:
    SetVerticesCmd(SharedPointer<Mesh> mesh, const std::string &text);
    ~SetVerticesCmd() override;

    // Room for count entries.
    void reserve(std::size_t count);
    // Lists the vertex (an existing slot of the mesh) to be moved to position; reads its current
    // position and takes its id (issuing one when it has none).
    void add(const VertexHandle &vertex, const Vec3 &position);
    std::size_t count() const;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    struct Entry
    {
        VertexDynHandle vertex;
        VertexHandle slot;
        Vec3 oldPosition;
        Vec3 newPosition;
    };

    // Writes the entries' positions (the member position of each) in the order of the range.
    template<typename Iterator>
    void write(Iterator first, Iterator last, Vec3 Entry::*position);

    SharedPointer<Mesh> m_mesh;
    std::vector<Entry> m_entries;
};

class SetVertexNormalCmd : public SetElementValueCmd<VertexNormalAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetVertexTangentCmd : public SetElementValueCmd<VertexTangentAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

// Applying a snapshot also gives the element the snapshot's id; the state commands find their
// element under the id it had at construction, so the given snapshot should carry that id.
class SetVertexStateCmd : public SetElementValueCmd<VertexStateAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetVertexStatusCmd : public SetElementValueCmd<VertexStatusAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetFaceNormalCmd : public SetElementValueCmd<FaceNormalAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetFaceStateCmd : public SetElementValueCmd<FaceStateAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetFaceStatusCmd : public SetElementValueCmd<FaceStatusAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetEdgeStateCmd : public SetElementValueCmd<EdgeStateAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

class SetEdgeStatusCmd : public SetElementValueCmd<EdgeStatusAccess>
{
public:
    using SetElementValueCmd::SetElementValueCmd;
};

// Marks an edge sharp or smooth. Every run writes the value it holds and keeps the value it
// replaced, so undo and redo are the same swap. A mesh without sharpness data reads as smooth and
// gets the data on the first write.
class SetEdgeSharpnessCmd : public Command
{
public:
    SetEdgeSharpnessCmd(
        SharedPointer<Mesh> mesh, const EdgeHandle &edge, bool sharp, const std::string &text);
    ~SetEdgeSharpnessCmd() override;

    // Reports started and completed to the observer around the change.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Selection of every element of one kind: execute and redo select or deselect all of them; undo
// gives back the selection that execute found (recorded by element ids).
class SetVerticesSelectionCmd : public Command
{
public:
    SetVerticesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetVerticesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    // The vertices that were selected when execute ran.
    std::vector<VertexDynHandle> m_previouslySelected;
};

class SetFacesSelectionCmd : public Command
{
public:
    SetFacesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetFacesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    std::vector<FaceDynHandle> m_previouslySelected;
};

class SetEdgesSelectionCmd : public Command
{
public:
    SetEdgesSelectionCmd(SharedPointer<Mesh> mesh, bool selected, const std::string &text);
    ~SetEdgesSelectionCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_selected;
    std::vector<EdgeDynHandle> m_previouslySelected;
};

} // namespace Facetry
