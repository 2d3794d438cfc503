#pragma once

// The geometry of the polyline editor: picking vertices and polylines with a pick ray, brush and
// region selection, the pivot, and moving, rotating and scaling the selection from a snapshot
// taken when a drag starts. Everything here works in the object space of the edited node.

#include "lton_lineeditdata.h"

#include "ltu_quaternion.h"
#include "ltu_vector.h"

#include "FacetryPolyline.h"
#include "FacetryTypes.h"

#include <vector>

namespace LTOVNodes {

// Squared distance of two points.
float dist2(const Facetry::Vec3 &a, const Facetry::Vec3 &b);
// Append value unless an equal one is listed already (line points compare by position).
void add_unique(std::vector<int> &list, int value);
void add_unique(std::vector<LinePoint> &list, const LinePoint &value);
// p projected onto the plane through planePoint with the given normal: along the normal when
// orthographic, else along the line from the eye through p.
VAZevir::Point project(const VAZevir::Point &p, const VAZevir::Point &planePoint,
    const VAZevir::Point &eye, const VAZevir::Vector &normal, bool orthographic);
// Whether p lies in the box from min to max, bounds included, on all three axes.
bool is_inside(const VAZevir::Point &p, const VAZevir::Point &min, const VAZevir::Point &max);
// Crossing test of p against the planar polygon of count points, seen on the two axes given
// (the two largest extents of the polygon): inside when the polygon's edges cross the line
// through p along axes[0] an odd number of times on both sides of p.
bool is_inside(const VAZevir::Point &p, int count, const VAZevir::Point *polygon, int axes[2]);

// The transformation state of one polyline editor and the routines that pick, select and
// transform through a LineEditData. The data's lists belong to the node and its shared drawer
// data; this class owns only its snapshot. A selection outlives edits made by other tools and by
// the undo stack, so selected polyline indices and point references that no longer name an
// existing polyline or vertex are skipped everywhere here. Interface thread only.
class LineEditUtils
{
public:
    // Which vertices the vertex searches consider.
    enum Position {
        // The first and the last vertex of each polyline.
        EndPoints = 0,
        AllPoints = 1
    };
    // Index into distances.
    enum Distance { Small = 0, Medium = 1, Large = 2 };

    // Squared pick radii: about 0.141 (snapping clicks to vertices), 0.316 and 3 units (brushes).
    static constexpr float distances[3] = {0.02f, 0.1f, 9.0f};

    // An empty snapshot, the pivot at the origin and the transform state as after resetPivot.
    LineEditUtils();

    // The vertex nearest to the ray's line (an infinite line: vertices behind the origin count)
    // within the squared limit distances[limit], with every vertex at exactly its position; its
    // distance is the squared distance, 1000000 when nothing was found. Its position goes to *out
    // only when one was found (out may be null).
    LinePoint closestPoint(const LineEditData *data, const VAZevir::Ray &ray, Position position,
        Distance limit, Facetry::Vec3 *out) const;
    // The vertex nearest to p, without limit, with every vertex at exactly its position; designates
    // nothing when there are no vertices. Its distance is left as made.
    LinePoint closestPoint(
        const LineEditData *data, const Facetry::Vec3 &p, Position position) const;
    // The previous search into *out; true when it found a vertex whose squared distance from p is
    // below distances[limit].
    bool closestPoint(const LineEditData *data, const Facetry::Vec3 &p, Position position,
        Distance limit, LinePoint *out) const;
    // The polyline with the segment nearest to the ray's line (an unsquared distance), among the
    // segments whose point nearest to that line lies within the segment; a segment parallel to
    // the ray counts with the distance of its first vertex. -1 when none is nearer than limit.
    int closestPoly(const LineEditData *data, const VAZevir::Ray &ray, float limit) const;
    int closestPoly(const LineEditData *data, const VAZevir::Ray &ray, Distance limit) const;

    // false for a negative index; otherwise removes index from the selected polylines (deselect)
    // or adds it unless listed, and answers true.
    bool selectPolyline(LineEditData *data, int index, bool deselect);
    // One step of a brush stroke: selects (or deselects) the polyline whose segment passes nearer
    // to the ray than the nearest vertex within 3 units, else that vertex as a point; then
    // recentres the pivot when anything is selected and takes the snapshot. Answers true.
    bool selectBrush(LineEditData *data, const VAZevir::Ray &ray, bool deselect);
    // Selects (or deselects) every polyline with a vertex inside the region: polygon holds the
    // region's points on the near plane, then a point on the view axis, then the end mark
    // (1000000, 1000000, 1000000). Points are never selected and the pivot stays. True when a
    // polyline was added or removed.
    bool selectPolylines(LineEditData *data, const VAZevir::Point &eye,
        const VAZevir::Point *polygon, bool orthographic, bool deselect);
    // The pivot becomes the mean of the selected points and of every vertex of every selected
    // polyline (kept when nothing is selected); the scale and rotation state start again.
    void resetPivot(const LineEditData *data);

    // From the snapshot: the selected points move by delta when there are any, else the selected
    // polylines; false when nothing is selected. The pivot becomes savedPivot + delta.
    bool move(LineEditData *data, const VAZevir::Vector &delta);
    // Every vertex point names becomes its snapshot position plus delta; point's position follows
    // its first vertex. Nothing without a snapshot.
    void movePoint(LineEditData *data, LinePoint &point, const Facetry::Vec3 &delta);
    void movePoly(LineEditData *data, int index, const Facetry::Vec3 &delta);
    // The selected polylines from the snapshot, turned by degrees about the unit axis through the
    // pivot, or scaled about the pivot per axis. Selected points stay. Both answer true.
    bool rotate(LineEditData *data, const float axis[3], float degrees);
    bool scale(LineEditData *data, const VAZevir::Point &factors);

    // The polylines when a drag, a typed transform or a brush step started; every transform is
    // computed from it.
    std::vector<Facetry::PolylineT<Facetry::Vec3>> savedPolylines;
    // The transform centre; its address is the handles' position, so it must not move.
    VAZevir::Point pivot;
    VAZevir::Point savedPivot;
    // The accumulated scale shown in "scale", and its value when a scale drag started.
    VAZevir::Point scaleState;
    VAZevir::Point scaleStart;
    // The accumulated rotation about x, y and z in degrees, shown in "rotate".
    VAZevir::Point rotationAngles;
    VAZevir::Quaternion rotation;
    VAZevir::Quaternion rotationStart;
};

} // namespace LTOVNodes
