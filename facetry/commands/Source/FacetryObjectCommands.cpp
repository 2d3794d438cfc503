/*
 * Applies one change to a whole object and takes it back again; redo runs execute once more,
 * except in SetOrientationCmd, which supplies just the forward operation to its base class. Undo
 * depends on the kind of change: an inversion is repeated, on/off commands write the opposite of
 * their value, commands with an axis, offset or count write the value their constructor read, and
 * list commands add or remove entries. Where a result depends on a setting, the setting is written
 * first and the object recomputed second. The objects are shared and other commands may change
 * them too, so commands on one object must be undone in the reverse of the order they ran.
 */
#include "FacetryObjectCommands.h"

#include "FacetryMesh.h"

#include <utility>

namespace Facetry {

// --- InvertNormalsCmd

InvertNormalsCmd::InvertNormalsCmd(
    SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_faceNormals(faceNormals)
    , m_vertexNormals(vertexNormals)
{ }

InvertNormalsCmd::~InvertNormalsCmd() = default;

// The two flags go to the mesh as given at construction, so execute, undo and redo touch the same
// kinds of normals. The observer is not used: the inversion reports no progress.
void InvertNormalsCmd::execute(VAZevir::StatusObserver *)
{
    if (m_mesh)
        m_mesh->invertNormals(m_faceNormals, m_vertexNormals);
}

// A normal (0, 0, 1) becomes (0, 0, -1) in execute and (0, 0, 1) here. Negation does not round, so
// repeated undo and redo bring back the exact values and no drift builds up.
void InvertNormalsCmd::undo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

void InvertNormalsCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool InvertNormalsCmd::isUndoAble() const
{
    return true;
}

// The pointer is the only thing the command knows of its mesh, so nothing else has to be renewed.
// Any later execute, undo or redo acts on the new mesh.
void InvertNormalsCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

// --- SetOrientationCmd

SetOrientationCmd::SetOrientationCmd(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const Vec3 &direction, const std::string &text)
    : ReplaceMeshNormalsCmd(mesh, true, true, text)
    , m_face(face)
    , m_direction(direction)
{ }

SetOrientationCmd::~SetOrientationCmd() = default;

// Only the forward step is defined here. The constructor passes true for both kinds of normals to
// ReplaceMeshNormalsCmd because setOrientation rewrites face and vertex normals alike, and undo
// needs both. In the test for a live face the order matters: the status is read last, once the
// handle is known to be valid and below the face count.
void SetOrientationCmd::doOperation(VAZevir::StatusObserver *observer)
{
    const SharedPointer<Mesh> mesh = destMesh();
    if (!mesh)
        return;
    // The mesh reads the face's corners unchecked; an index that names no live face gives no
    // reference, which keeps every winding.
    const bool live = m_face.isValid() && m_face.idx() < mesh->faceCount()
        && !mesh->faceStatus(m_face).deleted();
    mesh->setOrientation(live ? m_face : FaceHandle(), m_direction, observer);
}

// --- mirror commands

namespace {

// An enum variable can hold a number that is none of its enumerators, for example after a cast
// from an integer. The test relies on the three axes being consecutive values from AxisX to AxisZ:
// 1 passes, 3 and -1 do not.
bool isMirrorAxis(MirroredObject::MirrorAxis axis)
{
    return axis >= MirroredObject::AxisX && axis <= MirroredObject::AxisZ;
}

} // namespace

EnableAxisFlipCmd::EnableAxisFlipCmd(
    SharedPointer<MirroredObject> mirrored, bool enable, const std::string &text)
    : Command(text)
    , m_mirrored(mirrored)
    , m_enable(enable)
{ }

EnableAxisFlipCmd::~EnableAxisFlipCmd() = default;

void EnableAxisFlipCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    // The flag has to be written before the mirror runs; the other way round, the final mesh would
    // still show the previous flag.
    m_mirrored->enableFlip(m_enable);
    m_mirrored->doMirror(observer);
}

// No mesh is saved by execute, so undo computes the result again from the opposite flag. It takes
// a full mirror run, which is why the observer is passed on here as well.
void EnableAxisFlipCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    m_mirrored->enableFlip(!m_enable);
    m_mirrored->doMirror(observer);
}

void EnableAxisFlipCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool EnableAxisFlipCmd::isUndoAble() const
{
    return true;
}

void EnableAxisFlipCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

EnableMirrorWeldCmd::EnableMirrorWeldCmd(
    SharedPointer<MirroredObject> mirrored, bool enable, const std::string &text)
    : Command(text)
    , m_mirrored(mirrored)
    , m_enable(enable)
{ }

EnableMirrorWeldCmd::~EnableMirrorWeldCmd() = default;

// Same order as for the flip: first the flag, then the mirror run that reads it. The observer
// follows that run and has no part in setting the flag.
void EnableMirrorWeldCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    m_mirrored->enableWeld(m_enable);
    m_mirrored->doMirror(observer);
}

void EnableMirrorWeldCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    m_mirrored->enableWeld(!m_enable);
    m_mirrored->doMirror(observer);
}

void EnableMirrorWeldCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool EnableMirrorWeldCmd::isUndoAble() const
{
    return true;
}

void EnableMirrorWeldCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

SetMirrorAxisCmd::SetMirrorAxisCmd(SharedPointer<MirroredObject> mirrored,
    MirroredObject::MirrorAxis axis, const std::string &text)
    : Command(text)
    , m_mirrored(mirrored)
    , m_oldAxis(mirrored ? mirrored->mirrorAxis() : MirroredObject::AxisX)
    , m_newAxis(axis)
{ }

SetMirrorAxisCmd::~SetMirrorAxisCmd() = default;

// The range test comes before both calls, so a refused axis causes no mirror run either.
void SetMirrorAxisCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored || !isMirrorAxis(m_newAxis))
        return;
    m_mirrored->setMirrorAxis(m_newAxis);
    m_mirrored->doMirror(observer);
}

// The test here is on the old axis, the one this action writes, so undo does not depend on whether
// execute accepted the new one. The AxisX that the constructor records for a null object is never
// written, because the pointer test returns first.
void SetMirrorAxisCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored || !isMirrorAxis(m_oldAxis))
        return;
    m_mirrored->setMirrorAxis(m_oldAxis);
    m_mirrored->doMirror(observer);
}

void SetMirrorAxisCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool SetMirrorAxisCmd::isUndoAble() const
{
    return true;
}

void SetMirrorAxisCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

SetMirrorOffsetCmd::SetMirrorOffsetCmd(
    SharedPointer<MirroredObject> mirrored, double offset, const std::string &text)
    : Command(text)
    , m_mirrored(mirrored)
    , m_oldOffset(mirrored ? mirrored->offset() : 0.0)
    , m_newOffset(offset)
{ }

SetMirrorOffsetCmd::~SetMirrorOffsetCmd() = default;

// The offset is passed on without a range test, zero and negative values included.
void SetMirrorOffsetCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    m_mirrored->setOffset(m_newOffset);
    m_mirrored->doMirror(observer);
}

// The old offset was read once, at construction, and execute does not renew it. With an object at
// 1.5 and a command for 4.0, execute and redo write 4.0 and undo writes 1.5, however often they
// alternate.
void SetMirrorOffsetCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_mirrored)
        return;
    m_mirrored->setOffset(m_oldOffset);
    m_mirrored->doMirror(observer);
}

void SetMirrorOffsetCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool SetMirrorOffsetCmd::isUndoAble() const
{
    return true;
}

void SetMirrorOffsetCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

ShowOriginalMirroredObjCmd::ShowOriginalMirroredObjCmd(
    SharedPointer<MirroredObject> mirrored, bool show, const std::string &text)
    : Command(text)
    , m_mirrored(mirrored)
    , m_show(show)
{ }

ShowOriginalMirroredObjCmd::~ShowOriginalMirroredObjCmd() = default;

// Only a display flag changes, so unlike the other mirror commands there is no doMirror call, and
// the observer has nothing to follow.
void ShowOriginalMirroredObjCmd::execute(VAZevir::StatusObserver *)
{
    if (m_mirrored)
        m_mirrored->showOriginal(m_show);
}

void ShowOriginalMirroredObjCmd::undo(VAZevir::StatusObserver *)
{
    if (m_mirrored)
        m_mirrored->showOriginal(!m_show);
}

void ShowOriginalMirroredObjCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool ShowOriginalMirroredObjCmd::isUndoAble() const
{
    return true;
}

void ShowOriginalMirroredObjCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

// --- subdivision commands

ChangeSubdivIntersCountCmd::ChangeSubdivIntersCountCmd(
    SharedPointer<SubdivisionObject> subdivision, unsigned int count, const std::string &text)
    : Command(text)
    , m_subdivision(subdivision)
    , m_oldCount(subdivision ? subdivision->subdivInterCount() : 0)
    , m_newCount(count)
{ }

ChangeSubdivIntersCountCmd::~ChangeSubdivIntersCountCmd() = default;

// The count goes to the object without a limit of its own here. Setting it alone would leave the
// object with the mesh of the previous count, so subdivide must follow.
void ChangeSubdivIntersCountCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_subdivision)
        return;
    m_subdivision->setSubdivInterCount(m_newCount);
    m_subdivision->subdivide(observer);
}

// An object at 2 levels and a command for 3 give 3 on execute and 2 here, each followed by a fresh
// subdivision. The 0 recorded for a null object is never written.
void ChangeSubdivIntersCountCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_subdivision)
        return;
    m_subdivision->setSubdivInterCount(m_oldCount);
    m_subdivision->subdivide(observer);
}

void ChangeSubdivIntersCountCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool ChangeSubdivIntersCountCmd::isUndoAble() const
{
    return true;
}

void ChangeSubdivIntersCountCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

PushSubdivVerticesToLimitCmd::PushSubdivVerticesToLimitCmd(
    SharedPointer<SubdivisionObject> subdivision, bool push, const std::string &text)
    : Command(text)
    , m_subdivision(subdivision)
    , m_push(push)
{ }

PushSubdivVerticesToLimitCmd::~PushSubdivVerticesToLimitCmd() = default;

void PushSubdivVerticesToLimitCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_subdivision)
        return;
    m_subdivision->setPushVerticesToLimit(m_push);
    m_subdivision->subdivide(observer);
}

// Works from m_push alone: a command built with true writes false here, and one built with false
// writes true. The subdivision is then run again, as the pushed positions are not kept anywhere in
// the command.
void PushSubdivVerticesToLimitCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_subdivision)
        return;
    m_subdivision->setPushVerticesToLimit(!m_push);
    m_subdivision->subdivide(observer);
}

void PushSubdivVerticesToLimitCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool PushSubdivVerticesToLimitCmd::isUndoAble() const
{
    return true;
}

void PushSubdivVerticesToLimitCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

// --- lofting commands

ChangeLoftingIntersCountCmd::ChangeLoftingIntersCountCmd(
    SharedPointer<LoftingObject> lofting, unsigned int count, const std::string &text)
    : Command(text)
    , m_lofting(lofting)
    , m_oldCount(lofting ? lofting->subdivInterCount() : 0)
    , m_newCount(count)
{ }

ChangeLoftingIntersCountCmd::~ChangeLoftingIntersCountCmd() = default;

// Each run of constructCCSurface lofts into a new mesh. Code that holds the lofted mesh from
// before must fetch it from the object again after execute, and likewise after undo and redo.
void ChangeLoftingIntersCountCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_lofting)
        return;
    m_lofting->setSubdivInterCount(m_newCount);
    m_lofting->constructCCSurface(observer);
}

// Goes back to the count read at construction and lofts again instead of bringing back the earlier
// mesh, so the result equals the earlier surface only if the network is unchanged since.
void ChangeLoftingIntersCountCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_lofting)
        return;
    m_lofting->setSubdivInterCount(m_oldCount);
    m_lofting->constructCCSurface(observer);
}

void ChangeLoftingIntersCountCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool ChangeLoftingIntersCountCmd::isUndoAble() const
{
    return true;
}

void ChangeLoftingIntersCountCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

PushLoftVerticesToLimitCmd::PushLoftVerticesToLimitCmd(
    SharedPointer<LoftingObject> lofting, bool push, const std::string &text)
    : Command(text)
    , m_lofting(lofting)
    , m_push(push)
{ }

PushLoftVerticesToLimitCmd::~PushLoftVerticesToLimitCmd() = default;

void PushLoftVerticesToLimitCmd::execute(VAZevir::StatusObserver *observer)
{
    if (!m_lofting)
        return;
    m_lofting->setPushVerticesToLimit(m_push);
    m_lofting->constructCCSurface(observer);
}

// The flag is written before the lofting that uses it, as in execute; the surface is built anew,
// not moved back from its limit.
void PushLoftVerticesToLimitCmd::undo(VAZevir::StatusObserver *observer)
{
    if (!m_lofting)
        return;
    m_lofting->setPushVerticesToLimit(!m_push);
    m_lofting->constructCCSurface(observer);
}

void PushLoftVerticesToLimitCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool PushLoftVerticesToLimitCmd::isUndoAble() const
{
    return true;
}

void PushLoftVerticesToLimitCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

// --- point commands

AddPointToBSplineCmd::AddPointToBSplineCmd(
    BSplineT<Vec3> *spline, const Vec3 &point, const std::string &text)
    : Command(text)
    , m_spline(spline)
    , m_point(point)
{ }

AddPointToBSplineCmd::~AddPointToBSplineCmd() = default;

void AddPointToBSplineCmd::execute(VAZevir::StatusObserver *)
{
    if (m_spline)
        m_spline->addControlPoint(m_point);
}

// Takes off whatever control point is last, without comparing it with m_point, so points appended
// after this one must have been undone first. The count test keeps an empty spline from being
// asked to erase.
void AddPointToBSplineCmd::undo(VAZevir::StatusObserver *)
{
    if (m_spline && m_spline->getControlPointCount() > 0)
        m_spline->eraseLastControlPoint();
}

void AddPointToBSplineCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool AddPointToBSplineCmd::isUndoAble() const
{
    return true;
}

void AddPointToBSplineCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

AddPointToPolylineCmd::AddPointToPolylineCmd(
    PolylineT<Vec3> *polyline, const Vec3 &point, const std::string &text)
    : Command(text)
    , m_polyline(polyline)
    , m_point(point)
{ }

AddPointToPolylineCmd::~AddPointToPolylineCmd() = default;

void AddPointToPolylineCmd::execute(VAZevir::StatusObserver *)
{
    if (m_polyline)
        m_polyline->pushBack(m_point);
}

void AddPointToPolylineCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_polyline || m_polyline->size() == 0)
        return;
    // A polyline of 4 points gives index 3. The empty case has returned above, so the index does
    // not become -1.
    const int last = int(m_polyline->size()) - 1;
    if (m_polyline->getPoint(last) == m_point)
        m_polyline->erase(last);
}

void AddPointToPolylineCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool AddPointToPolylineCmd::isUndoAble() const
{
    return true;
}

void AddPointToPolylineCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

// --- network builder commands

AddTopologicalFaceCmd::AddTopologicalFaceCmd(
    SharedPointer<PolylineNetworkBuilder> builder, std::vector<int> face, const std::string &text)
    : Command(text)
    , m_builder(builder)
    , m_face(std::move(face))
{ }

AddTopologicalFaceCmd::~AddTopologicalFaceCmd() = default;

void AddTopologicalFaceCmd::execute(VAZevir::StatusObserver *)
{
    // Cleared before anything can return, so that a run that adds nothing does not leave the true
    // of an earlier run for undo to act on.
    m_added = false;
    if (!m_builder)
        return;
    // The builder's list growing is the sign that the face was stored: 5 faces before and 6 after
    // means added, 5 and 5 means an equal face was there already. The size is taken as a number
    // beforehand because the call changes the list.
    const std::size_t before = m_builder->faces().size();
    m_builder->addTopologicalFace(m_face);
    m_added = m_builder->faces().size() > before;
}

void AddTopologicalFaceCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_builder || !m_added)
        return;
    const std::size_t count = m_builder->faces().size();
    // The face was appended, so it is the last one as long as later additions are undone first.
    // The count is unsigned and could be 0 if the list was cleared in between; count - 1 would
    // then wrap to a huge position.
    if (count > 0)
        m_builder->deleteTopologicalFace(count - 1);
    // A second undo without a redo between them finds false and leaves the remaining faces alone.
    m_added = false;
}

void AddTopologicalFaceCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

// True even when execute found the face already stored; undo then sees m_added false and does
// nothing.
bool AddTopologicalFaceCmd::isUndoAble() const
{
    return true;
}

void AddTopologicalFaceCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

ClearAllTopologicalFacesCmd::ClearAllTopologicalFacesCmd(
    SharedPointer<PolylineNetworkBuilder> builder, const std::string &text)
    : Command(text)
    , m_builder(builder)
    , m_savedFaces(builder ? builder->faces() : std::vector<std::vector<int>>())
{ }

ClearAllTopologicalFacesCmd::~ClearAllTopologicalFacesCmd() = default;

void ClearAllTopologicalFacesCmd::execute(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->clearTopologicalFaces();
}

// Expects the list as execute left it, empty. Faces present at this point stay in front, and the
// saved ones are appended behind them.
void ClearAllTopologicalFacesCmd::undo(VAZevir::StatusObserver *)
{
    if (!m_builder)
        return;
    for (const std::vector<int> &face : m_savedFaces)
        m_builder->addTopologicalFace(face);
}

void ClearAllTopologicalFacesCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool ClearAllTopologicalFacesCmd::isUndoAble() const
{
    return true;
}

void ClearAllTopologicalFacesCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

DeleteTopologicalFaceCmd::DeleteTopologicalFaceCmd(
    SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text)
    : Command(text)
    , m_builder(builder)
    , m_index(index)
    , m_savedFace(builder ? builder->getTopologicalFace(index) : std::vector<int>())
{ }

DeleteTopologicalFaceCmd::~DeleteTopologicalFaceCmd() = default;

// The position picks the face, not its contents, so redo removes the same face only because undo
// puts the list back in its former order.
void DeleteTopologicalFaceCmd::execute(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->deleteTopologicalFace(m_index);
}

void DeleteTopologicalFaceCmd::undo(VAZevir::StatusObserver *)
{
    // An empty copy means the position named no face when the command was built, so execute
    // removed nothing of it: putting the empty list back would add a face without polylines.
    if (!m_builder || m_savedFace.empty())
        return;
    // This must be a copy: the builder's own list is emptied below, before the loop reads the
    // faces back.
    std::vector<std::vector<int>> faces = m_builder->faces();
    // A position equal to the size is allowed, as it is where a deleted last face belongs: of 3
    // faces, deleting position 2 leaves 2, and the insert goes to the end. Anything larger would
    // give an iterator outside the list.
    if (m_index > faces.size())
        return;
    // With faces A, B, C and position 1, execute leaves A, C and this makes A, B, C again. The
    // builder itself only appends, hence the detour through a copy and a rebuild.
    faces.insert(faces.begin() + static_cast<std::ptrdiff_t>(m_index), m_savedFace);
    // Adding every face again sorts each one and drops duplicates, as any added face is.
    m_builder->clearTopologicalFaces();
    for (const std::vector<int> &face : faces)
        m_builder->addTopologicalFace(face);
}

void DeleteTopologicalFaceCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool DeleteTopologicalFaceCmd::isUndoAble() const
{
    return true;
}

void DeleteTopologicalFaceCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

MarkPolylineAsCreasedCmd::MarkPolylineAsCreasedCmd(
    SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text)
    : Command(text)
    , m_builder(builder)
    , m_index(index)
{ }

MarkPolylineAsCreasedCmd::~MarkPolylineAsCreasedCmd() = default;

// The index is handed over untested. It names a polyline by position, so it must still mean the
// same polyline when undo or redo runs.
void MarkPolylineAsCreasedCmd::execute(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->markPolylineAsCreased(m_index);
}

void MarkPolylineAsCreasedCmd::undo(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->markPolylineAsSmooth(m_index);
}

void MarkPolylineAsCreasedCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool MarkPolylineAsCreasedCmd::isUndoAble() const
{
    return true;
}

void MarkPolylineAsCreasedCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

MarkPolylineAsSmoothCmd::MarkPolylineAsSmoothCmd(
    SharedPointer<PolylineNetworkBuilder> builder, unsigned int index, const std::string &text)
    : Command(text)
    , m_builder(builder)
    , m_index(index)
{ }

MarkPolylineAsSmoothCmd::~MarkPolylineAsSmoothCmd() = default;

void MarkPolylineAsSmoothCmd::execute(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->markPolylineAsSmooth(m_index);
}

// The exact counterpart of MarkPolylineAsCreasedCmd, with the two builder calls exchanged. The
// earlier flag is not read, so execute followed by undo leaves the polyline creased even if it was
// smooth at the start.
void MarkPolylineAsSmoothCmd::undo(VAZevir::StatusObserver *)
{
    if (m_builder)
        m_builder->markPolylineAsCreased(m_index);
}

void MarkPolylineAsSmoothCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool MarkPolylineAsSmoothCmd::isUndoAble() const
{
    return true;
}

void MarkPolylineAsSmoothCmd::setMeshPtr(const SharedPointer<Mesh> &) { }

} // namespace Facetry
