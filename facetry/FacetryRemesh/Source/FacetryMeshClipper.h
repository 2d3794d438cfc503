#pragma once

#include "FacetryMatrix.h"
#include "FacetryShared.h"

#include <memory>
#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class FaceBuildRecord;
class Mesh;

// What a clip that cut decided, for a caller that repeats the clip's arithmetic for another
// plane over the same mesh (with the formulas of FacetryClipperMesh.h).
struct ClipCut
{
    // Per vertex of the mesh read: 1 kept, 0 on the plane (kept too), -1 removed or marked
    // deleted.
    std::vector<signed char> sides;
    // Per vertex made on a crossed edge, in their order (after the result's kept vertices): the
    // edge's ends from its first halfedge, and per side of the edge (its first and its second
    // halfedge) the face there (-1: none, or marked deleted) and the two halfedges of the mesh read
    // whose coordinates the made vertex's corner in that face blends, from the first to the second
    // at the crossing's parameter.
    struct Crossing
    {
        int from = 0;
        int to = 0;
        int face[2] = {-1, -1};
        int blendFrom[2] = {0, 0};
        int blendTo[2] = {0, 0};
    };
    std::vector<Crossing> crossings;
    // Per face of the result, the face of the mesh read it is left of.
    std::vector<int> faceOrigins;
};

// The reflection of a clip's result about a plane perpendicular to a coordinate axis, appended
// to the result by the runs that build it, for a caller that would append it right after (as the
// mirror does): every vertex of the result again after its vertices, its axis coordinate p
// replaced by reflectedCoordinate(p, centre(), shift()); every face again over the new vertices,
// turned the other way round, with its corners' coordinates and its ids; the new edges in the
// order of the edges they copy; the new elements with zero normals (and tangents), zero
// coordinates at their boundary halfedges, and the flags and other values new elements get. A
// clip builds it where it works its result's links out from the faces (see FaceBuildRecord) and
// says so in `appended`; else the caller appends it itself.
struct ClipReflection
{
    // What the caller gives: the axis, and the side of the box the reflection lies on: the shift
    // is towards times the box's size on the axis.
    int axis = 0;
    float towards = 1.0f;
    // What a clip that cuts tells: whether the reflection went on, and the result's box (by the
    // rule of Mesh::computeAABoundingBox), vertex and face counts without it.
    bool appended = false;
    Vec3 keptMin {0.0f, 0.0f, 0.0f};
    Vec3 keptMax {0.0f, 0.0f, 0.0f};
    int keptVertices = 0;
    int keptFaces = 0;

    float size() const { return keptMax[axis] - keptMin[axis]; }
    float centre() const { return (keptMin[axis] + keptMax[axis]) * 0.5f; }
    float shift() const { return towards * size(); }
};

// The reflection of an axis coordinate about the centre, shifted: the one formula of every
// reflection of the mirror, so that its ways give the same bits.
inline float reflectedCoordinate(float p, float centre, float shift)
{
    return centre + (centre - p) + shift;
}

// Cuts a mesh at a plane and keeps the part on the side the plane's normal points to. Faces the
// plane crosses are shortened to it; the cut stays open (no cap face). A vertex within the
// tolerance of the plane counts as lying on it: it stays, and no new vertex is made next to it.
//
// The result is written back into the same mesh: the kept vertices in their old order, then one
// new vertex per crossed edge in edge order, then the faces in their old order with their old
// winding, corner texture coordinates (blended like the positions at new corners), texture ids
// and material ids. Everything else per element (ids, status bits, stored normals) starts afresh,
// and face and vertex normals are recomputed. Deleted elements that were not yet collected are
// left out.
//
// A clipper keeps the working mesh of its last clip (CMesh) until the next clip or its own end.
// It runs on the caller's thread and takes no locks; nobody else may use the mesh meanwhile.
class FacetryMeshClipper : public NonCopyable
{
public:
    FacetryMeshClipper();
    ~FacetryMeshClipper();

    // Clips the mesh at the plane. Returns 0 when the plane cuts the mesh (the mesh now holds the
    // kept part); 1 when no vertex lies at least `tolerance` on the kept side (also an empty mesh,
    // or one within the tolerance of the plane), and 2 when none lies that far on the removed
    // side; with 1 and 2 the mesh is unchanged. A null mesh gives 1. Each stage opens its own
    // progress notifier on the observer (null allowed): "Creating mesh...", "Processing
    // vertices...", "Processing edges...", "Processing faces...", "Converting mesh...".
    int clipMesh(SharedPointer<Mesh> mesh, const PlaneT<float> &plane, double tolerance,
        VAZevir::StatusObserver *observer);
    // As clipMesh, but reads source only and writes the kept part over result instead, which
    // keeps its properties and mesh-wide values (give it those of the source, as a cleared copy
    // of it has): the result is then what clipMesh would leave in source. With 1 and 2 both
    // meshes are unchanged. A null result, or source itself, clips source as clipMesh does.
    int clipMeshInto(SharedPointer<Mesh> source, SharedPointer<Mesh> result,
        const PlaneT<float> &plane, double tolerance, VAZevir::StatusObserver *observer);

    // Whether a clip recomputes the face and vertex normals of its result (on by default). A
    // caller that recomputes them itself after further changes turns it off; the result's
    // normals are then zero.
    void setNormalsUpdate(bool update);
    // The record the result's faces are added through (null: none; the caller keeps it alive
    // while it clips), see FaceBuildRecord.
    void setFaceBuildRecord(FaceBuildRecord *record);
    // The result's arrays get room for factor times its elements (1 by default, less counts as
    // 1): a caller that appends as many again afterwards, as the mirror's reflection does, then
    // grows them in place.
    void setRoomFactor(int factor);
    // Where a clip writes what it decided when it cuts, and an empty record when it does not
    // (null: nowhere; the caller keeps the record alive while it clips).
    void setCutRecord(ClipCut *cut);
    // The reflection a clip that cuts appends to its result in the runs that build it (null:
    // none; the caller keeps it alive while it clips), see ClipReflection. Normals are then not
    // computed (as with setNormalsUpdate(false)): they are the caller's, after.
    void setReflection(ClipReflection *reflection);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_normalsUpdate = true;
    FaceBuildRecord *m_record = nullptr;
    int m_roomFactor = 1;
    ClipCut *m_cut = nullptr;
    ClipReflection *m_reflection = nullptr;
};

} // namespace Facetry
