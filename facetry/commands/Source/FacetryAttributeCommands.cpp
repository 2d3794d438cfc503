/*
 * Runs undoable edits of mesh attributes through a shared mesh pointer that setMeshPtr can replace
 * between runs. The value commands read the old value and take the element's id when they are
 * built, so the handle they are given must name its element at that moment; later runs write the
 * new or the old value through writeElementValue. SetVerticesCmd does this for a list and writes
 * straight to the kernel where its slot check allows. The edge sharpness command swaps its one
 * held value with the mesh's on each run. The selection commands record their undo data in
 * execute, so their undo relies on an earlier execute.
 */
#include "FacetryAttributeCommands.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "ltu_statusobserver.h"

namespace Facetry {

namespace {

// Resolves an element id and hands the handle to `write`; nothing happens when the id no longer
// names an element.
template<typename Write>
void withEdge(Mesh &mesh, const EdgeDynHandle &id, Write write)
{
    const EdgeHandle edge = mesh.getEdgeHandle(id);
    if (edge.isValid())
        write(edge);
}

// Writes value to the element with the id, looking first in the slot it was last found in and
// searching by id only when that slot no longer carries it; slot is updated to where the element
// was found (invalid when it is gone, and then nothing is written). count is the mesh's number of
// elements of the kind.
template<typename Access>
void writeElementValue(Mesh &mesh, int count, const typename Access::Id &id,
    typename Access::Handle &slot, const typename Access::Value &value)
{
    // The order of the tests matters: the id is read only for a slot known to lie inside the mesh.
    // With slot 7 on a mesh compacted to 5 elements, 7 < 5 fails, the id at 7 is never asked for,
    // and the search by id runs instead.
    const bool slotHolds = slot.isValid() && slot.idx() < count && Access::id(mesh, slot) == id;
    if (!slotHolds)
        slot = Access::resolve(mesh, id);
    // A failed search leaves the slot invalid, so the next run searches again. An element that is
    // missing in one run and back in a later one is therefore still found.
    if (slot.isValid())
        Access::set(mesh, slot, value);
}

} // namespace

// --- element values

VertexAccess::Id VertexAccess::id(Mesh &mesh, const Handle &vertex)
{
    // Takes a non-const mesh because asking for an id may issue one.
    return mesh.vertexDynHandle(vertex);
}

VertexAccess::Handle VertexAccess::resolve(Mesh &mesh, const Id &id)
{
    return mesh.getVertexHandle(id);
}

int VertexAccess::count(const Mesh &mesh)
{
    return mesh.vertexCount();
}

FaceAccess::Id FaceAccess::id(Mesh &mesh, const Handle &face)
{
    return mesh.faceDynHandle(face);
}

FaceAccess::Handle FaceAccess::resolve(Mesh &mesh, const Id &id)
{
    return mesh.getFaceHandle(id);
}

int FaceAccess::count(const Mesh &mesh)
{
    return mesh.faceCount();
}

EdgeAccess::Id EdgeAccess::id(Mesh &mesh, const Handle &edge)
{
    return mesh.edgeDynHandle(edge);
}

EdgeAccess::Handle EdgeAccess::resolve(Mesh &mesh, const Id &id)
{
    return mesh.getEdgeHandle(id);
}

int EdgeAccess::count(const Mesh &mesh)
{
    return mesh.edgeCount();
}

// Defines get and set for one accessor by forwarding to the named pair of mesh methods. Handle
// comes from the element kind the accessor derives from and Value from the accessor itself, so
// getter and setter must both work with exactly those types.
#define FACETRY_ELEMENT_VALUE_ACCESS(Name, getter, setter)                                         \
    Name::Value Name::get(Mesh &mesh, const Handle &element)                                       \
    {                                                                                              \
        return mesh.getter(element);                                                               \
    }                                                                                              \
    void Name::set(Mesh &mesh, const Handle &element, const Value &value)                          \
    {                                                                                              \
        mesh.setter(element, value);                                                               \
    }

FACETRY_ELEMENT_VALUE_ACCESS(VertexPositionAccess, vertex, setVertex)
FACETRY_ELEMENT_VALUE_ACCESS(VertexNormalAccess, vertexNormal, setVertexNormal)
FACETRY_ELEMENT_VALUE_ACCESS(VertexTangentAccess, vertexTangent, setVertexTangent)
FACETRY_ELEMENT_VALUE_ACCESS(VertexStateAccess, vertexState, setVertexState)
FACETRY_ELEMENT_VALUE_ACCESS(VertexStatusAccess, vertexStatus, setVertexStatus)
FACETRY_ELEMENT_VALUE_ACCESS(FaceNormalAccess, faceNormal, setFaceNormal)
FACETRY_ELEMENT_VALUE_ACCESS(FaceStateAccess, faceState, setFaceState)
FACETRY_ELEMENT_VALUE_ACCESS(FaceStatusAccess, faceStatus, setFaceStatus)
FACETRY_ELEMENT_VALUE_ACCESS(EdgeStateAccess, edgeState, setEdgeState)
FACETRY_ELEMENT_VALUE_ACCESS(EdgeStatusAccess, edgeStatus, setEdgeStatus)

#undef FACETRY_ELEMENT_VALUE_ACCESS

template<typename Access>
SetElementValueCmd<Access>::SetElementValueCmd(
    SharedPointer<Mesh> mesh, const Handle &element, const Value &value, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_newValue(value)
{
    // The value is read before the id is taken: taking an id may issue one, and the snapshot
    // commands must restore the element as it was.
    m_oldValue = Access::get(m_mesh.reference(), element);
    // The id is what identifies the element from here on; the handle is only a hint about where to
    // look first.
    m_element = Access::id(m_mesh.reference(), element);
    // Starting from the caller's handle lets the first run skip the search as long as the element
    // has not moved since construction.
    m_slot = element;
}

template<typename Access>
SetElementValueCmd<Access>::~SetElementValueCmd() = default;

template<typename Access>
void SetElementValueCmd<Access>::write(const Value &value)
{
    Mesh &mesh = m_mesh.reference();
    // The count is read anew on each run, since the mesh may have shrunk or been replaced since
    // the last one and the slot check depends on it.
    writeElementValue<Access>(mesh, Access::count(mesh), m_element, m_slot, value);
}

template<typename Access>
void SetElementValueCmd<Access>::execute(VAZevir::StatusObserver *)
{
    write(m_newValue);
}

template<typename Access>
void SetElementValueCmd<Access>::undo(VAZevir::StatusObserver *)
{
    // This value dates from construction, not from execute. If something else changes the element
    // between the two, undo still goes back to the value seen at construction.
    write(m_oldValue);
}

template<typename Access>
void SetElementValueCmd<Access>::redo(VAZevir::StatusObserver *)
{
    write(m_newValue);
}

template<typename Access>
bool SetElementValueCmd<Access>::isUndoAble() const
{
    return true;
}

template<typename Access>
void SetElementValueCmd<Access>::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    // The slot is kept although it was found in the former mesh: the next write compares ids
    // before using it. In an equal copy the element normally sits in the same slot, so no search
    // is needed.
    m_mesh = mesh;
}

// The member bodies above are visible only in this source file, and the header declares these
// instantiations extern. A new accessor needs a line here and one there, or its users fail to
// link.
template class SetElementValueCmd<VertexPositionAccess>;
template class SetElementValueCmd<VertexNormalAccess>;
template class SetElementValueCmd<VertexTangentAccess>;
template class SetElementValueCmd<VertexStateAccess>;
template class SetElementValueCmd<VertexStatusAccess>;
template class SetElementValueCmd<FaceNormalAccess>;
template class SetElementValueCmd<FaceStateAccess>;
template class SetElementValueCmd<FaceStatusAccess>;
template class SetElementValueCmd<EdgeStateAccess>;
template class SetElementValueCmd<EdgeStatusAccess>;

// --- SetVerticesCmd

SetVerticesCmd::SetVerticesCmd(SharedPointer<Mesh> mesh, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
{ }

SetVerticesCmd::~SetVerticesCmd() = default;

void SetVerticesCmd::reserve(std::size_t count)
{
    // Only capacity changes; count() still reports just the entries added.
    m_entries.reserve(count);
}

// Nothing moves until execute. A vertex at (0,0,0) listed twice, to (1,0,0) and then (2,0,0),
// therefore gets the old position (0,0,0) in both entries: a run forward ends at (2,0,0) and undo
// ends at (0,0,0).
void SetVerticesCmd::add(const VertexHandle &vertex, const Vec3 &position)
{
    Mesh &mesh = m_mesh.reference();
    Entry entry;
    // As in SetElementValueCmd: the position first, then the id.
    entry.oldPosition = VertexPositionAccess::get(mesh, vertex);
    entry.vertex = VertexPositionAccess::id(mesh, vertex);
    entry.slot = vertex;
    entry.newPosition = position;
    m_entries.push_back(entry);
}

std::size_t SetVerticesCmd::count() const
{
    return m_entries.size();
}

void SetVerticesCmd::execute(VAZevir::StatusObserver *observer)
{
    // The first run needs no preparation of its own, as add has already gathered the old
    // positions.
    redo(observer);
}

void SetVerticesCmd::undo(VAZevir::StatusObserver *)
{
    write(m_entries.rbegin(), m_entries.rend(), &Entry::oldPosition);
}

void SetVerticesCmd::redo(VAZevir::StatusObserver *)
{
    write(m_entries.begin(), m_entries.end(), &Entry::newPosition);
}

// The iterator type is a parameter because undo passes reverse iterators and redo forward ones.
// The member pointer selects which of the two stored positions is written, so both directions
// share one loop.
template<typename Iterator>
void SetVerticesCmd::write(Iterator first, Iterator last, Vec3 Entry::*position)
{
    Mesh &mesh = m_mesh.reference();
    MeshKernel &kernel = mesh.getMeshData();
    OpenMesh::VPropHandleT<VertexDynHandle> ids;
    // The id property is looked up by name once per run. If the kernel has none, ids stays
    // unusable, withIds is false and each entry goes through writeElementValue.
    const bool withIds = kernel.get_property_handle(ids, MeshPropertyName::vertexIds);
    // Moving vertices adds and removes none: one count serves the whole run.
    const int count = VertexPositionAccess::count(mesh);
    // Set only by the direct kernel writes. They go around setVertex, so the mesh is told of the
    // edit here, once after the loop instead of once per vertex.
    bool written = false;
    for (Iterator entry = first; entry != last; ++entry) {
        // Where the slot still carries the entry's id (a valid one, taken by add), the check of
        // writeElementValue holds without issuing anything: the kernel is written directly.
        // Anything else takes that check and its search.
        const VertexHandle slot = entry->slot;
        // The property may be read only with a handle that was found and a slot inside the mesh,
        // so those tests come first. With 100 vertices, slot 120 stops at the count test and the
        // entry is searched by id.
        if (withIds && slot.isValid() && slot.idx() < count
            && kernel.property(ids, cvt(slot)) == entry->vertex) {
            kernel.set_point(cvt(slot), cvt((*entry).*position));
            written = true;
        } else {
            // entry->slot is passed by reference, unlike the local copy above, so the place where
            // the vertex is found is stored in the entry and the next run can take the direct path
            // again.
            writeElementValue<VertexPositionAccess>(
                mesh, count, entry->vertex, entry->slot, (*entry).*position);
        }
    }
    if (written)
        mesh.markEdited();
}

bool SetVerticesCmd::isUndoAble() const
{
    return true;
}

void SetVerticesCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- SetEdgeSharpnessCmd

class SetEdgeSharpnessCmd::Impl
{
public:
    SharedPointer<Mesh> mesh;
    EdgeDynHandle edge;
    // The sharpness the next run writes; after each run, the value it replaced.
    bool valueToApply = false;
};

SetEdgeSharpnessCmd::SetEdgeSharpnessCmd(
    SharedPointer<Mesh> mesh, const EdgeHandle &edge, bool sharp, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    // The id is taken now, while the handle is known to the caller's mesh; the handle itself is
    // not kept, so each run looks the edge up by id.
    m_impl->edge = mesh->edgeDynHandle(edge);
    m_impl->valueToApply = sharp;
}

// Defaulted here and not in the header because unique_ptr can delete Impl only where its
// definition is complete.
SetEdgeSharpnessCmd::~SetEdgeSharpnessCmd() = default;

void SetEdgeSharpnessCmd::execute(VAZevir::StatusObserver *observer)
{
    // The observer is optional. Only execute reports to it; undo and redo ignore it, and completed
    // is sent even when the edge no longer resolves and nothing was written.
    if (observer)
        observer->started();
    redo(observer);
    if (observer)
        observer->completed();
}

void SetEdgeSharpnessCmd::undo(VAZevir::StatusObserver *observer)
{
    // The swap works because runs alternate. For a smooth edge to be made sharp, execute writes
    // true and holds false, undo writes false and holds true, and redo writes true again. Two runs
    // in the same direction would cancel each other.
    redo(observer);
}

void SetEdgeSharpnessCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    Mesh &mesh = d.mesh.reference();
    withEdge(mesh, d.edge, [&](const EdgeHandle &edge) {
        // Asking first avoids the mesh's warning about missing sharpness data.
        const bool replaced = mesh.hasEdgeSharpnessParameter() && mesh.edgeSharpness(edge);
        // The old value must be read before this write, and the held value replaced only after it;
        // otherwise the edge would be given back the value it already had.
        mesh.setEdgeSharpness(edge, d.valueToApply);
        d.valueToApply = replaced;
    });
}

bool SetEdgeSharpnessCmd::isUndoAble() const
{
    return true;
}

void SetEdgeSharpnessCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_impl->mesh = mesh;
}

// --- selection commands

namespace {

// The ids of the live elements whose selected flag is set.
std::vector<VertexDynHandle> selectedVertexIds(const Mesh &mesh)
{
    std::vector<VertexHandle> selected;
    mesh.getSelectedVertices(selected, true);
    std::vector<VertexDynHandle> ids;
    for (const VertexHandle &vertex : selected) {
        // A deleted element can keep its slot and its flags until garbage collection, so it may
        // still be listed as selected. Leaving it out keeps undo from selecting it again.
        if (!mesh.vertexStatus(vertex).deleted())
            ids.push_back(mesh.vertexDynHandle(vertex));
    }
    return ids;
}

std::vector<FaceDynHandle> selectedFaceIds(const Mesh &mesh)
{
    std::vector<FaceHandle> selected;
    mesh.getSelectedFaces(selected, true);
    std::vector<FaceDynHandle> ids;
    for (const FaceHandle &face : selected) {
        if (!mesh.faceStatus(face).deleted())
            ids.push_back(mesh.faceDynHandle(face));
    }
    return ids;
}

std::vector<EdgeDynHandle> selectedEdgeIds(const Mesh &mesh)
{
    std::vector<EdgeHandle> selected;
    mesh.getSelectedEdges(selected, true);
    std::vector<EdgeDynHandle> ids;
    for (const EdgeHandle &edge : selected) {
        if (!mesh.edgeStatus(edge).deleted())
            ids.push_back(mesh.edgeDynHandle(edge));
    }
    return ids;
}

// Makes exactly the elements with the given ids selected.
void restoreVertexSelection(Mesh &mesh, const std::vector<VertexDynHandle> &ids)
{
    // Clearing comes first because execute may have selected everything. With 2 of 5 vertices
    // selected before a select-all, undo clears all 5 and then marks the 2; without the clearing,
    // all 5 would stay selected.
    mesh.setVerticesSelection(false);
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ids, vertices);
    for (const VertexHandle &vertex : vertices) {
        // Ids that no longer resolve come back as invalid handles and are passed over; the
        // remaining vertices are still restored.
        if (!vertex.isValid())
            continue;
        // The status is read, changed and written back whole, so the vertex's other flags survive.
        StatusInfo status = mesh.vertexStatus(vertex);
        status.setSelected(true);
        mesh.setVertexStatus(vertex, status);
    }
}

void restoreFaceSelection(Mesh &mesh, const std::vector<FaceDynHandle> &ids)
{
    mesh.setFacesSelection(false);
    std::vector<FaceHandle> faces;
    mesh.getFaceHandles(ids, faces);
    for (const FaceHandle &face : faces) {
        if (!face.isValid())
            continue;
        // Starting from the face's current status, not a fresh one, changes the selected flag
        // alone.
        StatusInfo status = mesh.faceStatus(face);
        status.setSelected(true);
        mesh.setFaceStatus(face, status);
    }
}

void restoreEdgeSelection(Mesh &mesh, const std::vector<EdgeDynHandle> &ids)
{
    // Also covers an empty id list: the loop then has nothing to do and no edge remains selected.
    mesh.setEdgesSelection(false);
    std::vector<EdgeHandle> edges;
    mesh.getEdgeHandles(ids, edges);
    for (const EdgeHandle &edge : edges) {
        if (!edge.isValid())
            continue;
        StatusInfo status = mesh.edgeStatus(edge);
        status.setSelected(true);
        mesh.setEdgeStatus(edge, status);
    }
}

} // namespace

SetVerticesSelectionCmd::SetVerticesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetVerticesSelectionCmd::~SetVerticesSelectionCmd() = default;

void SetVerticesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    // The selection must be recorded before the next line overwrites it. Each execute replaces the
    // list from an earlier one.
    m_previouslySelected = selectedVertexIds(m_mesh.reference());
    m_mesh->setVerticesSelection(m_selected);
}

void SetVerticesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    restoreVertexSelection(m_mesh.reference(), m_previouslySelected);
}

void SetVerticesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    // Does not record again, so an undo after redo still returns to the selection that execute
    // found.
    m_mesh->setVerticesSelection(m_selected);
}

bool SetVerticesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetVerticesSelectionCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    // The recorded ids are kept and will be resolved in the new mesh by the next undo.
    m_mesh = mesh;
}

SetFacesSelectionCmd::SetFacesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetFacesSelectionCmd::~SetFacesSelectionCmd() = default;

void SetFacesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    // Recorded even when the command deselects, since undo has to bring back the faces that were
    // selected.
    m_previouslySelected = selectedFaceIds(m_mesh.reference());
    m_mesh->setFacesSelection(m_selected);
}

void SetFacesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    // The list is only read, so undo can run again after each redo.
    restoreFaceSelection(m_mesh.reference(), m_previouslySelected);
}

void SetFacesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    m_mesh->setFacesSelection(m_selected);
}

bool SetFacesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetFacesSelectionCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

SetEdgesSelectionCmd::SetEdgesSelectionCmd(
    SharedPointer<Mesh> mesh, bool selected, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_selected(selected)
{ }

SetEdgesSelectionCmd::~SetEdgesSelectionCmd() = default;

void SetEdgesSelectionCmd::execute(VAZevir::StatusObserver *)
{
    // Ids are stored instead of handles because garbage collection between execute and undo may
    // move edges to other slots.
    m_previouslySelected = selectedEdgeIds(m_mesh.reference());
    m_mesh->setEdgesSelection(m_selected);
}

void SetEdgesSelectionCmd::undo(VAZevir::StatusObserver *)
{
    restoreEdgeSelection(m_mesh.reference(), m_previouslySelected);
}

void SetEdgesSelectionCmd::redo(VAZevir::StatusObserver *)
{
    // Applies to the edges present now, which may differ from those present when execute ran.
    m_mesh->setEdgesSelection(m_selected);
}

bool SetEdgesSelectionCmd::isUndoAble() const
{
    return true;
}

void SetEdgesSelectionCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

} // namespace Facetry
