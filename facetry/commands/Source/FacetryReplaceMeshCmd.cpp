/*
 * Two ways of undoing a mesh operation: ReplaceMeshCmd exchanges whole mesh contents with a stored
 * copy, while ReplaceMeshNormalsCmd writes recorded normals back by element id. In the first,
 * execute, undo and redo also note the target's edit generation, and undoneResult compares those
 * notes to decide whether a later command may reuse the undone result. The exchange relies on undo
 * and redo alternating, since two undos in a row would swap the result back in. In the second,
 * execute records around doOperation, and undo and redo share the same apply helpers, differing
 * only in the record they pass.
 */
#include "FacetryReplaceMeshCmd.h"

#include "FacetryLog.h"
#include "FacetryTypes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Facetry {

// --- ReplaceMeshCmd

ReplaceMeshCmd::ReplaceMeshCmd(SharedPointer<Mesh> mesh, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_stored(mesh.reference())
{ }

// The stored mesh starts default-constructed and has no usable undo state until doOperation has
// filled it. The m_deferred flag set here is also a condition of undoneResult.
ReplaceMeshCmd::ReplaceMeshCmd(SharedPointer<Mesh> mesh, const std::string &text, DeferredSnapshot)
    : Command(text)
    , m_mesh(mesh)
    , m_deferred(true)
{ }

ReplaceMeshCmd::~ReplaceMeshCmd() = default;

void ReplaceMeshCmd::execute(VAZevir::StatusObserver *observer)
{
    doOperation(observer);
    m_undone = false;
    if (m_mesh) {
        // Read after doOperation so that the operation's own edits are included; a different
        // number at undo then means a later edit.
        m_appliedGeneration = m_mesh->editGeneration();
        m_generationKnown = true;
    }
}

// A redo always follows an undo, so the two only exchange: the undo stores the state the target
// has now, which is what the redo gives back.
void ReplaceMeshCmd::undo(VAZevir::StatusObserver *)
{
    if (takenOver("undo"))
        return;
    // Must be compared before the swap, which raises the generation itself. Applied at 7 and still
    // 7 gives true; one edit in between makes it 8 and gives false.
    m_unchangedWhileApplied = m_generationKnown && m_mesh->editGeneration() == m_appliedGeneration;
    m_mesh->swap(m_stored);
    m_restoredGeneration = m_mesh->editGeneration();
    m_undone = true;
}

void ReplaceMeshCmd::redo(VAZevir::StatusObserver *)
{
    if (takenOver("redo"))
        return;
    // m_unchangedWhileApplied keeps its old value here: clearing m_undone already makes
    // undoneResult refuse, and the next undo computes it afresh.
    m_mesh->swap(m_stored);
    m_appliedGeneration = m_mesh->editGeneration();
    m_generationKnown = true;
    m_undone = false;
}

bool ReplaceMeshCmd::isUndoAble() const
{
    return true;
}

void ReplaceMeshCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    // Setting the same mesh object again keeps the applied generation usable, because its count
    // simply goes on.
    if (mesh.ptr() != m_mesh.ptr())
        m_generationKnown = false;
    m_mesh = mesh;
    // The stored state no longer belongs to the target's history for certain.
    m_unchangedWhileApplied = false;
    m_undone = false;
}

SharedPointer<Mesh> ReplaceMeshCmd::destMesh() const
{
    return m_mesh;
}

Mesh &ReplaceMeshCmd::storedMesh()
{
    return m_stored;
}

Mesh *ReplaceMeshCmd::undoneResult(ReplaceMeshCmd *previous) const
{
    // The null test comes first because the other tests dereference previous, and m_mesh is tested
    // before its generation is read. If the undo left the target at generation 9 and it is now at
    // 10, the result is refused.
    if (!previous || previous == this || !previous->m_deferred || previous->m_takenOver
        || !previous->m_generationKnown || !previous->m_undone || !previous->m_unchangedWhileApplied
        || !m_mesh || previous->m_mesh.ptr() != m_mesh.ptr()
        || m_mesh->editGeneration() != previous->m_restoredGeneration)
        return nullptr;
    // The result stays owned by previous, so the pointer must not outlive that command.
    return &previous->m_stored;
}

void ReplaceMeshCmd::takeOver(ReplaceMeshCmd &previous)
{
    // Nothing clears this mark again, not even another execute.
    previous.m_takenOver = true;
    previous.m_undone = false;
}

bool ReplaceMeshCmd::takenOver(const char *action) const
{
    if (m_takenOver) {
        LogProvider::log().warning() << text() << ": " << action
                                     << " of a step whose result the next step took over; the "
                                        "mesh is left as it is";
    }
    return m_takenOver;
}

// --- ReplaceMeshNormalsCmd

namespace {

// Normals by element id. Element indices do not identify elements across the history: every
// command that deletes collects garbage, which moves elements into the freed slots, and undo
// re-creates elements in new slots. Recording issues ids to elements that have none.
using NormalRecord = std::map<std::int64_t, Vec3>;

void recordFaceNormals(const Mesh &mesh, NormalRecord &record)
{
    record.clear();
    const int count = mesh.faceCount();
    for (int i = 0; i < count; ++i)
        record[mesh.faceDynHandle(FaceHandle(i)).idx()] = mesh.faceNormal(i);
}

void recordVertexNormals(const Mesh &mesh, NormalRecord &record)
{
    record.clear();
    const int count = mesh.vertexCount();
    for (int i = 0; i < count; ++i)
        record[mesh.vertexDynHandle(VertexHandle(i)).idx()] = mesh.vertexNormal(i);
}

// Elements without a record (added after execute) keep their normals.
void applyFaceNormals(Mesh &mesh, const NormalRecord &record)
{
    // The map yields ids in ascending order, and the second walk below repeats that order, so
    // handles and normals pair up by position.
    std::vector<FaceDynHandle> ids;
    ids.reserve(record.size());
    for (const auto &entry : record)
        ids.emplace_back(entry.first);
    std::vector<FaceHandle> faces;
    mesh.getFaceHandles(ids, faces);

    auto normal = record.begin();
    for (const FaceHandle &face : faces) {
        if (face.isValid())
            mesh.setFaceNormal(face, normal->second);
        // Advances for invalid handles too. With ids 3, 5 and 8 where 5 is gone, skipping the step
        // would give face 8 the normal of 5.
        ++normal;
    }
}

void applyVertexNormals(Mesh &mesh, const NormalRecord &record)
{
    std::vector<VertexDynHandle> ids;
    ids.reserve(record.size());
    for (const auto &entry : record)
        ids.emplace_back(entry.first);
    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(ids, vertices);

    auto normal = record.begin();
    for (const VertexHandle &vertex : vertices) {
        if (vertex.isValid())
            mesh.setVertexNormal(vertex, normal->second);
        // Stepping past a missing vertex keeps the later normals with their own ids.
        ++normal;
    }
}

} // namespace

// The flags are fixed at construction, and the records of a kind not flagged stay empty.
class ReplaceMeshNormalsCmd::Impl
{
public:
    NormalRecord vertexNormalsAfter;
    NormalRecord vertexNormalsBefore;
    NormalRecord faceNormalsAfter;
    NormalRecord faceNormalsBefore;
    SharedPointer<Mesh> mesh;
    bool faceNormals = false;
    bool vertexNormals = false;
};

ReplaceMeshNormalsCmd::ReplaceMeshNormalsCmd(
    SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->faceNormals = faceNormals;
    m_impl->vertexNormals = vertexNormals;
}

ReplaceMeshNormalsCmd::~ReplaceMeshNormalsCmd() = default;

void ReplaceMeshNormalsCmd::execute(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    // Recording first also gives elements their ids before the operation, so both records use the
    // same keys.
    if (d.faceNormals)
        recordFaceNormals(d.mesh.reference(), d.faceNormalsBefore);
    if (d.vertexNormals)
        recordVertexNormals(d.mesh.reference(), d.vertexNormalsBefore);

    doOperation(nullptr);

    if (d.faceNormals)
        recordFaceNormals(d.mesh.reference(), d.faceNormalsAfter);
    if (d.vertexNormals)
        recordVertexNormals(d.mesh.reference(), d.vertexNormalsAfter);
}

// Writes fixed values instead of exchanging, so repeating it changes nothing further. Normals of
// recorded elements edited since execute are overwritten and do not come back with redo.
void ReplaceMeshNormalsCmd::undo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (d.faceNormals)
        applyFaceNormals(d.mesh.reference(), d.faceNormalsBefore);
    if (d.vertexNormals)
        applyVertexNormals(d.mesh.reference(), d.vertexNormalsBefore);
}

void ReplaceMeshNormalsCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (d.faceNormals)
        applyFaceNormals(d.mesh.reference(), d.faceNormalsAfter);
    if (d.vertexNormals)
        applyVertexNormals(d.mesh.reference(), d.vertexNormalsAfter);
}

bool ReplaceMeshNormalsCmd::isUndoAble() const
{
    return true;
}

void ReplaceMeshNormalsCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    // The records are kept, so a later undo or redo reaches only those elements of the new target
    // that carry the recorded ids.
    m_impl->mesh = mesh;
}

SharedPointer<Mesh> ReplaceMeshNormalsCmd::destMesh() const
{
    return m_impl->mesh;
}

} // namespace Facetry
