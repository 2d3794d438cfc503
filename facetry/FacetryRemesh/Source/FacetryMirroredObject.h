#pragma once

// The mirrored object: a mesh and the settings that make it mirror-symmetric.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <cstdint>
#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class FaceBuildRecord;
class Mesh;

// How a mirror run's final mesh is made of its source: what the run decided about each source
// vertex and which vertices and corners of the final mesh follow from the plane's position, for
// MirroredObject::remirror. Recorded by a run (MirroredObject::setLayoutRecord); empty (not valid)
// at construction and after clear. Movable, not copyable.
class MirrorLayout
{
public:
    MirrorLayout();
    ~MirrorLayout();
    MirrorLayout(MirrorLayout &&other) noexcept;
    MirrorLayout &operator=(MirrorLayout &&other) noexcept;

    bool valid() const;
    void clear();
    // The first vertex of the final mesh whose position depends on the plane: those before it are
    // kept source vertices, which a remirror leaves as they are. 0 when not valid.
    int movedVerticesBegin() const;

    // The record itself, for the runs that write and read it.
    struct Data;

private:
    friend class MirroredObject;
    std::unique_ptr<Data> m_data;
};

// Turns a mesh into a mirror-symmetric one about a plane perpendicular to a coordinate axis, and
// keeps the settings and intermediate meshes of that between runs. Shared through
// SharedPointer<MirroredObject>; not copyable.
//
// Ownership: the source mesh is the caller's mesh, shared and not copied (a mirror run displaces
// it by the mirror shift, and originalMesh hands out an undisplaced copy); the reflected half and
// the final mesh are the object's own and handed out shared. The kept half is a step of a run
// only: the final mesh takes over its contents.
//
// Setters only store their value, in any order and with any value; nothing is recomputed until
// the next mirror run. The geometry file stores the axis, weld, flip, show-original and offset
// settings and the unmirrored mesh.
class MirroredObject : public RefCountedItem
{
public:
    // The coordinate the mirror plane is perpendicular to. Stored as a 32-bit value that the
    // geometry file carries as unsigned; values outside 0 to 2 are kept as given (see planePos).
    enum MirrorAxis : std::int32_t { AxisX = 0, AxisY = 1, AxisZ = 2 };

    // No meshes; axis x, weld and flip off, show-original on, offset 0, tolerance 1e-4.
    MirroredObject();
    // As setOriginalMesh after the defaults.
    explicit MirroredObject(SharedPointer<Mesh> mesh);
    ~MirroredObject() override;

    MirroredObject(const MirroredObject &) = delete;
    MirroredObject &operator=(const MirroredObject &) = delete;

    // Takes the mesh as source (shared); each mirror run clips its own copy of it. A null mesh
    // leaves the source null. The other state stays.
    void setOriginalMesh(SharedPointer<Mesh> mesh);
    // A new mesh: the source as it was before the last mirror run displaced it (null without a
    // source).
    SharedPointer<Mesh> originalMesh() const;
    // The source mesh itself, displaced by the last mirror shift.
    SharedPointer<Mesh> originalMeshWithOffset() const;
    // The reflected half and the final mirrored mesh of the last run; null before the first.
    SharedPointer<Mesh> reflectedMesh() const;
    SharedPointer<Mesh> mirroredFinalMesh() const;

    void setMirrorAxis(MirrorAxis axis);
    MirrorAxis mirrorAxis() const;
    void enableWeld(bool enable);
    bool weldEnabled() const;
    // Flip keeps the side above the plane instead of the side below it.
    void enableFlip(bool enable);
    bool flipEnabled() const;
    // Stored and reported only.
    void showOriginal(bool show);
    bool originalVisible() const;
    // The mirror plane's position on the axis, in the mesh's own coordinates.
    void setOffset(double offset);
    double offset() const;

    // For a caller that wants one run's final mesh only and recomputes its normals after
    // changing it further (both off by default). With the source taken, a run moves the source's
    // contents into its kept half instead of copying them, leaving the source empty (so
    // originalMesh and a later run find nothing). Without the normals update, a run computes no
    // normals: its meshes keep the normals their elements came with (zero for elements it made).
    void setSourceTaken(bool taken);
    // With a template (an empty mesh with the source's properties and mesh-wide values, such as
    // a cleared copy of it; the caller keeps it alive while runs use it), a run borrows the
    // source instead: it reads the source and leaves it as it is (neither displaced nor emptied,
    // whether taken or not), and clips it straight into a copy of the template instead of
    // clipping a copy of it, with the same result. Null (the default) turns this off.
    void setSourceBorrowed(const Mesh *keptTemplate);
    void setNormalsUpdate(bool update);
    // Whether a run keeps its reflected half for reflectedMesh() (on by default). Off, a run whose
    // seam is not welded appends the reflection to the kept half directly and leaves
    // reflectedMesh() null: the final mesh has the same vertices, faces, corners, ids and flags,
    // its edges in another order (and normals that may differ in the last bits).
    void setReflectedHalfKept(bool kept);
    // Records the kept half's and the reflected half's faces are added through, and the welded
    // join's reflected faces after a cut, onto the kept half (null: none; the caller keeps them
    // alive while runs use them): steps that cut and weld the same faces again, as the steps of a
    // drag of the offset mostly do, then write the links instead of adding face by face, with
    // the same result (see FaceBuildRecord).
    void setFaceBuildRecords(
        FaceBuildRecord *kept, FaceBuildRecord *reflected, FaceBuildRecord *joined = nullptr);

    // Where a run records how its final mesh is made (null, the default: nowhere). A run that
    // appends the reflection straight onto the kept half (no reflected half kept, no seam welded:
    // a cut without weld, or the whole mesh mirrored) of a source without deleted elements or
    // vertices that are not finite records its layout; any other run leaves the layout empty.
    void setLayoutRecord(MirrorLayout *layout);
    // A run for another offset that rewrites the final mesh of the run before instead of building
    // one. `layout` is the record of a run with this object's settings but the offset (axis,
    // flip, weld, tolerance), on a source of the same contents as this object's. When the plane
    // at this offset puts every source vertex on the side that run put it (or on the plane, or,
    // for a whole mesh, again keeps every vertex), rewrites `final`, that run's final mesh, into
    // what a run at this offset gives: the positions of the vertices from
    // layout.movedVerticesBegin() on, and the texture coordinates of the corners at the
    // vertices the cut made and at their reflections. The caller may have changed the final
    // mesh's values since (moved its vertices, computed normals): the vertices before that
    // stay as they are, and no normal is touched. Sets the plane position as a run does and
    // answers true; else answers false, with nothing changed. Reads the source only (neither
    // displaced nor emptied), whatever the source settings, and reports to no one.
    bool remirror(const MirrorLayout &layout, Mesh &final);

    // Distance tolerance of clipping and welding: 10 to the power -n.
    void setTolerance(int n);
    // The exponent n last set.
    int tolerance() const;

    // A point on the mirror plane level with the centre of the source mesh's box, as of the last
    // run ((0, 0, 0) before the first): that centre with the offset on the mirror axis. With an
    // axis outside 0 to 2 the centre is written unchanged.
    void planePos(Vec3 &point) const;

    // The mirror run. Moves the source back by the last shift, clips a new copy of it at the
    // plane perpendicular to the axis at the offset (flip off keeps the side below the plane, on
    // the side above), reflects the kept half and joins both halves into a new final mesh,
    // welding seam vertices when weld is on and the plane cut the mesh. When the whole mesh lies
    // on the kept side it is mirrored whole without welding, and the source is shifted by the
    // reflection. When nothing lies on the kept side the kept and reflected halves and an earlier
    // final mesh are emptied (a first run leaves the final mesh null) and the source stays where
    // it was. With no source, an axis outside 0 to 2 or an offset that is not finite nothing
    // changes. The clipper and the reflection report progress to the observer (null allowed).
    void doMirror(VAZevir::StatusObserver *observer);

    // The reflection step: the target, a copy of the source (same vertex indices), gets every
    // vertex's axis coordinate p replaced by c + (c - p) + shift, c being the centre of the
    // source's box on the axis, and the source's faces with their corners reversed (so that they
    // face outward), with their corner texture coordinates, texture and material ids; normals are
    // recomputed. Status "Doing reflect...". Null meshes or an axis outside 0 to 2 change nothing.
    void reflect(SharedPointer<Mesh> source, SharedPointer<Mesh> target, MirrorAxis axis,
        float shift, VAZevir::StatusObserver *observer);

    // The join step of a run in which no reflected vertex was welded: appends every vertex of
    // `reflected` (as a new vertex at its position), then every face of it over the new vertices
    // with its corners in the order the face lists them, its corner texture coordinates and its
    // material and texture ids, and answers true. `reflected` must be a result of reflect (faces
    // added in index order over vertices that had none). The outcome is what adding the vertices
    // and faces one by one gives: such a replay of reflect's own face additions over new vertices
    // links the new elements as reflect linked its own, so the links are copied, shifted by the
    // former counts, instead of being built face by face. The new elements' normals, and the
    // corner coordinates of their boundary halfedges, are zero. Answers false and changes nothing
    // when `reflected` holds elements marked deleted or is `joined` itself.
    static bool appendReflected(Mesh &joined, const Mesh &reflected);

private:
    // reflect, with the normals recomputed only when asked.
    void reflectHalf(SharedPointer<Mesh> source, SharedPointer<Mesh> target, MirrorAxis axis,
        float shift, VAZevir::StatusObserver *observer, bool updateNormals,
        FaceBuildRecord *record);

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
