/*
 * Picks, selects and transforms the vertices and polylines of the line editor, working on the
 * lists that a LineEditData points to. The searches walk all polylines and answer indices. The
 * selection methods turn those indices into entries of the selected lists, and resetPivot averages
 * the selection into the pivot. Move, rotate and scale compute new positions from the snapshot in
 * savedPolylines, not from the current positions, so a snapshot must be taken before a drag and
 * repeated updates do not add up. Since selections hold plain indices, these are checked against
 * the lists before each use.
 */
#include "lton_lineeditutils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace LTOVNodes {

namespace {

using Polyline = Facetry::PolylineT<Facetry::Vec3>;
using Polylines = std::vector<Polyline>;

// Where every search starts: farther than anything the editor handles.
const float FarAway = 1000000.0f;
// A segment whose cross product with the pick direction is shorter than this runs parallel to
// the ray.
const float ParallelLimit = 0.0001f;
// Edges this short along the crossing axis do not cross anything.
const float CrossingLimit = 0.0000001f;
// Below this squared sine of the angle between a segment and the pick direction, the two are
// parallel to float rounding: the segment's nearest point to the ray is not defined.
const float ParallelSine2 = 0.000001f;
// A region normal shorter than this (squared) is left unnormalised.
const float NormalLimit = 0.0001f;
// Region lists are searched this far for their end mark.
const int MaximumRegionPoints = 1024;
// Found by exact comparison in samePosition, so a region list has to end with precisely these
// values.
const VAZevir::Point RegionEndMark(1000000.0f, 1000000.0f, 1000000.0f);
const float DegreesToRadians = 0.017453292f;

VAZevir::Point toPoint(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v[0], v[1], v[2]);
}

Facetry::Vec3 toVec3(const VAZevir::Point &p)
{
    return Facetry::Vec3(p.x(), p.y(), p.z());
}

Facetry::Vec3 toVec3(const VAZevir::Vector &v)
{
    return Facetry::Vec3(v.x(), v.y(), v.z());
}

// Guards every vertex index taken from a selection, which may name a vertex that the list does not
// hold. The polyline index is tested first because the vertex test reads that polyline.
bool holdsVertex(const Polylines &polylines, int polyline, int vertex)
{
    return polyline >= 0 && polyline < int(polylines.size()) && vertex >= 0
        && vertex < int(polylines[std::size_t(polyline)].size());
}

bool holdsPolyline(const Polylines &polylines, int polyline)
{
    return polyline >= 0 && polyline < int(polylines.size());
}

// Visits the candidate vertices of every polyline in list order: all of them, or the first and
// the last of each.
template<typename Visit>
void forEachCandidate(Polylines &polylines, LineEditUtils::Position position, Visit visit)
{
    // An empty polyline gives no visit, and one with a single vertex gives one visit even for
    // EndPoints, since its first and last vertex are the same. With five vertices, EndPoints
    // visits 0 and 4.
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        const std::vector<Facetry::Vec3> &points = polylines[i].data();
        const int count = int(points.size());
        for (int j = 0; j < count; ++j) {
            if (position == LineEditUtils::EndPoints && j != 0 && j != count - 1)
                continue;
            visit(int(i), j, points[std::size_t(j)]);
        }
    }
}

bool samePosition(const VAZevir::Point &a, const VAZevir::Point &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

// v rotated by the angle (cosine c, sine s) about the axis (Rodrigues).
VAZevir::Vector rotated(const VAZevir::Vector &v, const VAZevir::Vector &axis, float c, float s)
{
    // Holds only for an axis of length 1. For example, v = (1, 0, 0) about (0, 0, 1) by 90 degrees
    // has c = 0 and s = 1: the first and last terms vanish and the cross product gives (0, 1, 0).
    return v * c + VAZevir::crossProduct(axis, v) * s
        + axis * (VAZevir::dotProduct(axis, v) * (1.0f - c));
}

// Within the box along the two axes the region spans most. The third is left out: the point is
// on the region's plane already, and along a flat box's empty axis the rounding of the projection
// alone would put it just outside.
bool withinSpannedBox(
    const VAZevir::Point &p, const VAZevir::Point &min, const VAZevir::Point &max, int axes[2])
{
    for (int k = 0; k < 2; ++k) {
        // Written as a negated "inside" so that a NaN coordinate counts as outside. The projection
        // yields NaN or infinity for a vertex whose line of sight runs parallel to the region's
        // plane.
        if (!(p[axes[k]] >= min[axes[k]] && p[axes[k]] <= max[axes[k]]))
            return false;
    }
    return true;
}

} // namespace

// The square root is left out because the results are compared with squared limits: a reach of
// about 0.141 units corresponds to a limit of 0.02.
float dist2(const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

void add_unique(std::vector<int> &list, int value)
{
    // Keeps the order in which values were first added. The search is linear, so the cost grows
    // with the length of the list.
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

void add_unique(std::vector<LinePoint> &list, const LinePoint &value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

VAZevir::Point project(const VAZevir::Point &p, const VAZevir::Point &planePoint,
    const VAZevir::Point &eye, const VAZevir::Vector &normal, bool orthographic)
{
    // Along the normal, which must have length 1 here; with a zero normal the point comes back
    // unchanged.
    if (orthographic)
        return p + normal * VAZevir::dotProduct(VAZevir::Vector(p, planePoint), normal);
    // The normal's length and sign cancel in the quotient, so they do not matter here. With the
    // eye at (0, 0, 10), p at (2, 0, 0) and the plane z = 5, the quotient is -5 / -10 = 0.5 and
    // the result is (1, 0, 5).
    const VAZevir::Vector sight(eye, p);
    return eye
        + sight
        * (VAZevir::dotProduct(VAZevir::Vector(eye, planePoint), normal)
            / VAZevir::dotProduct(sight, normal));
}

bool is_inside(const VAZevir::Point &p, const VAZevir::Point &min, const VAZevir::Point &max)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (!(p[axis] >= min[axis] && p[axis] <= max[axis]))
            return false;
    }
    return true;
}

// Follows the line through p parallel to the second axis and counts the edges it crosses above and
// below p; inside means an odd number on both sides. In the square from (0, 0) to (4, 4), the
// point (1, 1) has one edge above and one below and is inside, while (1, 5) has two below and none
// above and is outside.
bool is_inside(const VAZevir::Point &p, int count, const VAZevir::Point *polygon, int axes[2])
{
    const int a0 = axes[0];
    const int a1 = axes[1];
    int above = 0;
    int below = 0;
    for (int k = 0; k < count; ++k) {
        const VAZevir::Point &from = polygon[k];
        // The modulo joins the last point to the first, so callers pass the polygon without
        // repeating its first point.
        const VAZevir::Point &to = polygon[(k + 1) % count];
        // This also keeps the division below from having a zero divisor.
        if (!(std::fabs(to[a0] - from[a0]) > CrossingLimit))
            continue;
        const float t = (p[a0] - from[a0]) / (to[a0] - from[a0]);
        // Half open, so that a corner where the outline carries on in the same direction counts
        // for one of its two edges and not for both.
        if (t >= 0.0f && t < 1.0f) {
            const float crossing = from[a1] + t * (to[a1] - from[a1]);
            if (p[a1] < crossing)
                ++above;
            else
                ++below;
        }
    }
    return (above % 2) == 1 && (below % 2) == 1;
}

// Starts with no accumulated scale or rotation. The snapshot is empty, and movePoint, movePoly,
// rotate and scale change no vertex until one is taken.
LineEditUtils::LineEditUtils()
    : pivot(0.0f, 0.0f, 0.0f)
    , savedPivot(0.0f, 0.0f, 0.0f)
    , scaleState(1.0f, 1.0f, 1.0f)
    , scaleStart(1.0f, 1.0f, 1.0f)
    , rotationAngles(0.0f, 0.0f, 0.0f)
    , rotation(1.0f, 0.0f, 0.0f, 0.0f)
    , rotationStart(1.0f, 0.0f, 0.0f, 0.0f)
{ }

// Measures from each vertex to the whole line of the ray, since t is not clamped. A ray with a
// zero direction makes t NaN, every comparison then fails, and the result has no vertices.
LinePoint LineEditUtils::closestPoint(const LineEditData *data, const VAZevir::Ray &ray,
    Position position, Distance limit, Facetry::Vec3 *out) const
{
    LinePoint result;
    result.distance = FarAway;
    if (!data || !data->polylines)
        return result;
    // A squared distance, like the value of distTo2 it is compared with.
    const float maximum = distances[limit];
    const VAZevir::Vector &direction = ray.direction;
    const float length2 = VAZevir::dotProduct(direction, direction);
    forEachCandidate(*data->polylines, position, [&](int i, int j, const Facetry::Vec3 &v) {
        // Vertices at exactly the same position are gathered into one result, so that lines
        // meeting there can be handled as one point: if polyline 0 ends with vertex 3 where
        // polyline 1 begins, the result holds (0, 3) and (1, 0). A strictly nearer vertex replaces
        // the whole group.
        if (!result.vertices.empty() && v == result.position) {
            result.vertices.emplace_back(i, j);
            return;
        }
        const VAZevir::Vector fromOrigin(ray.origin, toPoint(v));
        const float t = VAZevir::dotProduct(direction, fromOrigin) / length2;
        const VAZevir::Point foot = ray(t);
        const float d = foot.distTo2(toPoint(v));
        if (d < result.distance && d < maximum) {
            result.position = v;
            result.distance = d;
            result.vertices.assign(1, std::make_pair(i, j));
        }
    });
    // Left untouched when nothing is near enough. The editor's commonEvent relies on this: it
    // passes in the hit on the main plane, which then stays the current point.
    if (out && !result.vertices.empty())
        *out = result.position;
    return result;
}

// Has no reach limit beyond the starting distance and does not fill in the result's distance; the
// overload below measures again for that reason.
LinePoint LineEditUtils::closestPoint(
    const LineEditData *data, const Facetry::Vec3 &p, Position position) const
{
    LinePoint result;
    if (!data || !data->polylines)
        return result;
    float best = FarAway;
    forEachCandidate(*data->polylines, position, [&](int i, int j, const Facetry::Vec3 &v) {
        if (!result.vertices.empty() && v == result.position) {
            result.vertices.emplace_back(i, j);
            return;
        }
        const float d = dist2(p, v);
        if (d < best) {
            best = d;
            result.position = v;
            result.vertices.assign(1, std::make_pair(i, j));
        }
    });
    return result;
}

bool LineEditUtils::closestPoint(const LineEditData *data, const Facetry::Vec3 &p,
    Position position, Distance limit, LinePoint *out) const
{
    const LinePoint found = closestPoint(data, p, position);
    // Written even when the nearest vertex is out of reach, so callers must check the answer
    // before using it.
    if (out)
        *out = found;
    return !found.vertices.empty() && dist2(found.position, p) < distances[limit];
}

// Takes the distance between the ray's line and the line of each segment, and accepts it only if
// the nearest point lies on the segment. A ray passing beyond a segment's end is not measured to
// that end; selectBrush searches the vertices separately.
int LineEditUtils::closestPoly(
    const LineEditData *data, const VAZevir::Ray &ray, float limit) const
{
    if (!data || !data->polylines)
        return -1;
    const VAZevir::Vector &direction = ray.direction;
    const float directionLength = direction.magnitude();
    float best = FarAway;
    int answer = -1;
    Polylines &polylines = *data->polylines;
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        const std::vector<Facetry::Vec3> &points = polylines[i].data();
        // Adding 1 on the left avoids the unsigned wrap that size() - 1 would give for an empty
        // polyline. A polyline with one vertex has no segment and is never found here.
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const VAZevir::Point a = toPoint(points[k]);
            const VAZevir::Point b = toPoint(points[k + 1]);
            const VAZevir::Vector w(a, b);
            const VAZevir::Vector fromOrigin(ray.origin, a);
            const VAZevir::Vector c = VAZevir::crossProduct(direction, w);
            const float cLength = c.magnitude();
            float d;
            // A near-zero cross product cannot serve as divisor, so the distance of the segment's
            // first vertex from the ray is used instead.
            if (cLength < ParallelLimit)
                d = VAZevir::crossProduct(fromOrigin, direction).magnitude() / directionLength;
            else
                d = std::fabs(VAZevir::dotProduct(fromOrigin, c)) / cLength;
            // Only tests; best is stored after the segment check further down. Stored here, a
            // segment whose mere extension passes close to the ray would hide a real hit.
            if (!(d < best))
                continue;
            // The segment's point nearest to the ray's line must lie within the segment. A
            // segment parallel to the ray (or of no length) has no single nearest point, the
            // denominator being zero up to rounding: all of it is as near, so it is kept with the
            // distance of its first vertex.
            const float ww = VAZevir::dotProduct(w, w);
            const float wd = VAZevir::dotProduct(w, direction);
            const float dd = VAZevir::dotProduct(direction, direction);
            const float denominator = ww * dd - wd * wd;
            if (denominator > ParallelSine2 * ww * dd) {
                // The position along the segment, 0 at its first vertex and 1 at its second. For a
                // ray from the origin along (0, 0, 1) and a segment from (-1, 3, 5) to (1, 3, 5),
                // d is 3, ww is 4, wd is 0 and dd is 1, so s = (0 + 2) / 4 = 0.5 and the segment
                // counts.
                const float s = (wd * VAZevir::dotProduct(direction, fromOrigin)
                                    - dd * VAZevir::dotProduct(w, fromOrigin))
                    / denominator;
                if (s < 0.0f || s > 1.0f)
                    continue;
            }
            best = d;
            answer = int(i);
        }
    }
    return best < limit ? answer : -1;
}

// Here the table entry serves as a plain distance, since closestPoly does not square its
// distances.
int LineEditUtils::closestPoly(
    const LineEditData *data, const VAZevir::Ray &ray, Distance limit) const
{
    return closestPoly(data, ray, distances[limit]);
}

// The answer tells only that the index is not negative: it is also true when the polyline was
// selected already or when there is no list. An index beyond the polylines is not refused here.
bool LineEditUtils::selectPolyline(LineEditData *data, int index, bool deselect)
{
    if (index < 0)
        return false;
    if (!data || !data->selectedPolylines)
        return true;
    std::vector<int> &selected = *data->selectedPolylines;
    if (deselect)
        selected.erase(std::remove(selected.begin(), selected.end(), index), selected.end());
    else
        add_unique(selected, index);
    return true;
}

// A polyline takes precedence, and the vertex is selected only when no polyline is near enough. A
// vertex 0.1 units from the ray has the distance 0.01, so a polyline must pass within 0.01 units
// to win over it.
bool LineEditUtils::selectBrush(LineEditData *data, const VAZevir::Ray &ray, bool deselect)
{
    const LinePoint point = closestPoint(data, ray, AllPoints, Large, nullptr);
    // The vertex's squared pick distance is the limit of the segments' unsquared distances.
    const int polyline = closestPoly(data, ray, point.distance);
    if (polyline >= 0) {
        selectPolyline(data, polyline, deselect);
    } else if (!point.vertices.empty() && data && data->selectedPoints) {
        std::vector<LinePoint> &points = *data->selectedPoints;
        if (deselect)
            points.erase(std::remove(points.begin(), points.end(), point), points.end());
        else
            add_unique(points, point);
    }
    // When a subtracting stroke removes the last selected item, the pivot and the accumulated
    // scale and rotation stay as they were.
    if (data && ((data->selectedPoints && !data->selectedPoints->empty())
                    || (data->selectedPolylines && !data->selectedPolylines->empty())))
        resetPivot(data);
    // Renews the base for the transforms, so that it matches the pivot just set.
    savedPivot = pivot;
    if (data && data->polylines)
        savedPolylines = *data->polylines;
    return true;
}

// Projects every vertex onto the region's plane and tests it there in two dimensions. The answer
// is true when at least one polyline had a vertex inside, even if its selection state was already
// the wanted one.
bool LineEditUtils::selectPolylines(LineEditData *data, const VAZevir::Point &eye,
    const VAZevir::Point *polygon, bool orthographic, bool deselect)
{
    if (!data || !data->polylines || !polygon)
        return false;
    int counted = 0;
    // A list without the end mark must hold at least this many readable points. Four corners, the
    // axis point and the mark give counted = 5 and n = 4.
    while (counted < MaximumRegionPoints && !samePosition(polygon[counted], RegionEndMark))
        ++counted;
    // The last point before the end mark lies on the view axis; the region is what comes before.
    const int n = counted - 1;
    if (n < 1)
        return false;
    const VAZevir::Point *region = polygon;

    VAZevir::Point min = region[0];
    VAZevir::Point max = region[0];
    for (int k = 1; k < n; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], region[k][axis]);
            max[axis] = std::max(max[axis], region[k][axis]);
        }
    }
    const float ex = max[0] - min[0];
    const float ey = max[1] - min[1];
    const float ez = max[2] - min[2];
    int axes[2];
    // Picks the axes with the largest and second largest extent, in that order. Extents of 4, 1
    // and 3 give axes 0 and 2. Dropping the smallest extent keeps a region that lies in the xz
    // plane, for example, from collapsing to a line in the test.
    if (ex > ey) {
        axes[0] = ex > ez ? 0 : 2;
        axes[1] = ey > ez ? 1 : (ex > ez ? 2 : 0);
    } else {
        axes[0] = ey > ez ? 1 : 2;
        axes[1] = ey > ez ? (ex > ez ? 0 : 2) : 1;
    }

    // Three points spread over the region span its plane; fewer than three give no normal.
    VAZevir::Vector normal(0.0f, 0.0f, 0.0f);
    if (n >= 3) {
        // The points used are 0, m and 2m, and 2m never goes past n - 1: n = 4 gives 0, 1 and 2,
        // and n = 9 gives 0, 4 and 8.
        const int m = (n + 1) / 2 - 1;
        normal = VAZevir::crossProduct(
            VAZevir::Vector(region[0], region[m]), VAZevir::Vector(region[0], region[2 * m]));
        if (normal.magnitude2() > NormalLimit)
            normal.normalize();
    }

    bool changed = false;
    Polylines &polylines = *data->polylines;
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        const std::vector<Facetry::Vec3> &points = polylines[i].data();
        for (const Facetry::Vec3 &vertex : points) {
            const VAZevir::Point q = project(toPoint(vertex), region[0], eye, normal, orthographic);
            // The box is the cheap test and spares most of the walk around the outline for
            // vertices far from the region.
            if (withinSpannedBox(q, min, max, axes) && is_inside(q, n, region, axes)) {
                if (selectPolyline(data, int(i), deselect))
                    changed = true;
                // One vertex inside is enough for the whole polyline. A line that only crosses the
                // region between two vertices is not taken.
                break;
            }
        }
    }
    return changed;
}

// The pivot becomes the mean of all selected points and all vertices of the selected polylines. A
// point at x = 0 and a polyline with x = 3 and x = 6 give x = 3. A vertex selected both ways
// counts twice.
void LineEditUtils::resetPivot(const LineEditData *data)
{
    VAZevir::Point sum(0.0f, 0.0f, 0.0f);
    int count = 0;
    if (data && data->polylines) {
        Polylines &polylines = *data->polylines;
        if (data->selectedPoints) {
            for (const LinePoint &point : *data->selectedPoints) {
                // A selected point is skipped once none of its vertices exists any more; one that
                // remains is enough for its position to count.
                const bool exists = std::any_of(point.vertices.begin(), point.vertices.end(),
                    [&](const std::pair<int, int> &v) {
                        return holdsVertex(polylines, v.first, v.second);
                    });
                if (!exists)
                    continue;
                sum += toPoint(point.position);
                ++count;
            }
        }
        if (data->selectedPolylines) {
            for (int index : *data->selectedPolylines) {
                if (!holdsPolyline(polylines, index))
                    continue;
                for (const Facetry::Vec3 &vertex :
                    polylines[std::size_t(index)].data()) {
                    sum += toPoint(vertex);
                    ++count;
                }
            }
        }
    }
    // With nothing valid selected the pivot keeps its place, which also avoids a division by zero.
    if (count > 0)
        pivot = sum / float(count);
    // Typed handle values are applied relative to these, so they start afresh with the new pivot:
    // after this, a typed scale of 2 really doubles the selection.
    scaleState.set(1.0f, 1.0f, 1.0f);
    scaleStart.set(1.0f, 1.0f, 1.0f);
    rotationAngles.set(0.0f, 0.0f, 0.0f);
    rotation.set(1.0f, 0.0f, 0.0f, 0.0f);
    rotationStart.set(1.0f, 0.0f, 0.0f, 0.0f);
}

// The delta counts from the snapshot and from savedPivot: updates of 1 and then 3 leave the
// selection 3 away, not 4. The caller has to set both before the first update. When nothing is
// selected the answer is false and the pivot stays.
bool LineEditUtils::move(LineEditData *data, const VAZevir::Vector &delta)
{
    if (!data)
        return false;
    const Facetry::Vec3 offset = toVec3(delta);
    // Selected points come first; selected polylines are moved only when no point is selected.
    if (data->selectedPoints && !data->selectedPoints->empty()) {
        for (LinePoint &point : *data->selectedPoints)
            movePoint(data, point, offset);
    } else if (data->selectedPolylines && !data->selectedPolylines->empty()) {
        for (int index : *data->selectedPolylines)
            movePoly(data, index, offset);
    } else {
        return false;
    }
    pivot = savedPivot + delta;
    return true;
}

// Moves every vertex gathered in the point, so that lines joined there stay joined.
void LineEditUtils::movePoint(LineEditData *data, LinePoint &point, const Facetry::Vec3 &delta)
{
    if (!data || !data->polylines || point.vertices.empty() || savedPolylines.empty())
        return;
    Polylines &polylines = *data->polylines;
    bool first = true;
    for (const std::pair<int, int> &v : point.vertices) {
        // Both lists are checked, because the polylines may have changed in number or length since
        // the snapshot.
        if (!holdsVertex(savedPolylines, v.first, v.second)
            || !holdsVertex(polylines, v.first, v.second))
            continue;
        const Facetry::Vec3 moved
            = savedPolylines[std::size_t(v.first)].getPoint(v.second) + delta;
        polylines[std::size_t(v.first)].data()[std::size_t(v.second)] = moved;
        // The stored position follows the first vertex that still exists, keeping the selected
        // point in step with the line.
        if (first) {
            point.position = moved;
            first = false;
        }
    }
}

void LineEditUtils::movePoly(LineEditData *data, int index, const Facetry::Vec3 &delta)
{
    if (!data || !data->polylines || savedPolylines.empty())
        return;
    Polylines &polylines = *data->polylines;
    if (!holdsPolyline(polylines, index) || !holdsPolyline(savedPolylines, index))
        return;
    std::vector<Facetry::Vec3> &points = polylines[std::size_t(index)].data();
    const std::vector<Facetry::Vec3> &saved = savedPolylines[std::size_t(index)].data();
    // Vertices without a counterpart in the snapshot are left where they are.
    const std::size_t count = std::min(points.size(), saved.size());
    for (std::size_t j = 0; j < count; ++j)
        points[j] = saved[j] + delta;
}

// Turns the selected polylines about the pivot; selected points are not affected. Because each
// call starts from the snapshot, turns about several axes add up only if a new snapshot is taken
// between them, as paramChanged does.
bool LineEditUtils::rotate(LineEditData *data, const float axis[3], float degrees)
{
    if (!data || !data->polylines || !data->selectedPolylines)
        return true;
    const float angle = degrees * DegreesToRadians;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const VAZevir::Vector unit(axis);
    Polylines &polylines = *data->polylines;
    for (int index : *data->selectedPolylines) {
        if (!holdsPolyline(polylines, index) || !holdsPolyline(savedPolylines, index))
            continue;
        std::vector<Facetry::Vec3> &points = polylines[std::size_t(index)].data();
        const std::vector<Facetry::Vec3> &saved = savedPolylines[std::size_t(index)].data();
        const std::size_t count = std::min(points.size(), saved.size());
        for (std::size_t j = 0; j < count; ++j) {
            // The offset from the pivot is what turns. With the pivot at (1, 0, 0), a saved vertex
            // at (2, 0, 0) turned by 90 degrees about z lands on (1, 1, 0).
            const VAZevir::Vector v(pivot, toPoint(saved[j]));
            points[j] = toVec3(pivot + rotated(v, unit, c, s));
        }
    }
    return true;
}

// Scales the selected polylines away from the pivot, axis by axis, with factors relative to the
// snapshot. With the pivot at x = 1, a saved x of 3 and a factor of 2 give 1 + 2 * 2 = 5. The
// pivot itself does not move, and the answer is true even when there was nothing to scale.
bool LineEditUtils::scale(LineEditData *data, const VAZevir::Point &factors)
{
    if (!data || !data->polylines || !data->selectedPolylines)
        return true;
    Polylines &polylines = *data->polylines;
    for (int index : *data->selectedPolylines) {
        if (!holdsPolyline(polylines, index) || !holdsPolyline(savedPolylines, index))
            continue;
        std::vector<Facetry::Vec3> &points = polylines[std::size_t(index)].data();
        const std::vector<Facetry::Vec3> &saved = savedPolylines[std::size_t(index)].data();
        const std::size_t count = std::min(points.size(), saved.size());
        for (std::size_t j = 0; j < count; ++j)
            points[j] = toVec3(pivot + (toPoint(saved[j]) - pivot) * factors);
    }
    return true;
}

} // namespace LTOVNodes
