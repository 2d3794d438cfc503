/*
 * Joins drawn polylines into one shared index structure and derives its corners and triangular
 * faces. Data moves one way: points become indexed polylines, vertices shared between polylines
 * become corners, walks between corners become arcs, and three mutually linked corners become a
 * face. Each stage reads the lists the previous one left in the members, so corners have to be
 * extracted before faces. The arc queries at the end read the neighbour records of the last
 * derivation, and the face search itself uses them too.
 */
#include "FacetryPolylineNetwork.h"

#include "FacetryMatrix.h"
#include "FacetryPolyline.h"

#include <algorithm>
#include <utility>

namespace Facetry {

namespace {

bool contains(const std::vector<int> &list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// One walk of the derivation along a polyline read as a closed loop, from the first occurrence
// of the corner (position `start`) in the given direction (+1 or -1) to the next other corner.
// Fills the arc (the points passed, without the start corner, ending with the corner reached)
// and the corner reached; false when the walk comes back to its start without finding one.
bool walkToNextCorner(const std::vector<int> &polyline, int start, int direction, int corner,
    const PolylineNetwork::CornerVertexMap &corners, std::vector<int> &arc, int &reached)
{
    // The caller has already found the corner in this polyline, so count is at least 1 and the
    // modulo below never divides by zero.
    const int count = static_cast<int>(polyline.size());
    int position = start;
    for (;;) {
        // The remainder of a negative number is negative in C++, so count is added and the modulo
        // taken again. With 4 points, stepping back from position 0 gives -1, then 3.
        position = ((position + direction) % count + count) % count;
        if (position == start)
            return false;
        const int vertex = polyline[static_cast<size_t>(position)];
        // A closed polyline repeats its first point as its last, so crossing the seam would
        // otherwise record the same vertex twice in a row.
        if (arc.empty() || arc.back() != vertex)
            arc.push_back(vertex);
        // The start corner may occur at a second position of the polyline; meeting it there does
        // not end the walk, so an arc never leads from a corner to itself.
        if (vertex != corner && corners.count(vertex)) {
            reached = vertex;
            return true;
        }
    }
}

} // namespace

PolylineNetwork::PolylineNetwork(std::vector<Vec3> controlPoints, IndexLists indexedPolylines)
    : m_controlPoints(std::move(controlPoints))
    , m_indexedPolylines(std::move(indexedPolylines))
{
    // The face derivation walks between entries of the corner map, so the map has to be filled
    // first.
    extractCornerVerticeMap();
    extractTopologicalFaces();
    setSharpEdges(false);
}

PolylineNetwork::PolylineNetwork(std::vector<Vec3> controlPoints, CornerVertexMap cornerVertexMap,
    IndexLists indexedPolylines, IndexLists indexedFaces)
    : m_controlPoints(std::move(controlPoints))
    , m_cornerVertexMap(std::move(cornerVertexMap))
    , m_indexedPolylines(std::move(indexedPolylines))
    , m_indexedFaces(std::move(indexedFaces))
{
    // The flags are keyed by polyline index, so this has to run after the polylines are stored.
    setSharpEdges(false);
}

// Unlike the other constructors taking lists, this one does not call setSharpEdges, which would
// overwrite the supplied flags.
PolylineNetwork::PolylineNetwork(std::vector<Vec3> controlPoints, CornerVertexMap cornerVertexMap,
    IndexLists indexedPolylines, IndexLists indexedFaces, ColinearEdgeMap cornerColinearEdges,
    SharpEdgeMap sharpEdges)
    : m_controlPoints(std::move(controlPoints))
    , m_cornerVertexMap(std::move(cornerVertexMap))
    , m_indexedPolylines(std::move(indexedPolylines))
    , m_indexedFaces(std::move(indexedFaces))
    , m_cornerColinearEdges(std::move(cornerColinearEdges))
    , m_sharpEdges(std::move(sharpEdges))
{ }

void PolylineNetwork::createPolylineNetwork(
    const std::vector<SharedPointer<PolylineOnPlane>> &polylines)
{
    // Work copies of the polylines and their planes; the longest segment sets the tolerance.
    std::vector<PolylineT<Vec3>> work;
    // Filled in step with the work list, so planes[i] belongs to work[i]. Null entries are left
    // out of both, which makes later polyline numbers count only the non-null inputs.
    std::vector<PlaneT<float>> planes;
    float longest = 0.0f;
    for (const SharedPointer<PolylineOnPlane> &item : polylines) {
        if (!item)
            continue;
        work.push_back(item->getPolyline());
        planes.push_back(item->getSupportPlane());
        const std::vector<Vec3> &points = work.back().data();
        for (size_t k = 0; k + 1 < points.size(); ++k)
            longest = std::max(longest, Vec3(points[k + 1] - points[k]).length());
    }
    // Two crossings count as one meeting point when they are closer than a tenth of the longest
    // segment of all the polylines: a longest segment of 5 gives 0.5. The comparison is strict, so
    // if every segment has zero length nothing is joined.
    const float tolerance = longest / 10.0f;

    using Crossing = std::pair<Vec3, size_t>;
    // Pairs each hit with the index k of the segment's first point, so that inserting at k + 1
    // puts a new point between the two ends of that segment.
    const auto crossings = [](const std::vector<Vec3> &points, const PlaneT<float> &plane) {
        std::vector<Crossing> result;
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            Vec3 hit(0.0f, 0.0f, 0.0f);
            if (MathUtilsT<float>::segmentPlaneIntersection(hit, plane, points[k], points[k + 1]))
                result.emplace_back(hit, k);
        }
        return result;
    };

    for (size_t i = 0; i < work.size(); ++i) {
        for (size_t j = i + 1; j < work.size(); ++j) {
            // These are copies that include points inserted for earlier pairs. Insertions for the
            // current pair go only into the work lists, so the crossing indices must be kept up to
            // date by hand below.
            const std::vector<Vec3> pointsI = work[i].getData();
            const std::vector<Vec3> pointsJ = work[j].getData();
            std::vector<Crossing> crossingsI = crossings(pointsI, planes[j]);
            std::vector<Crossing> crossingsJ = crossings(pointsJ, planes[i]);
            if (crossingsI.empty() || crossingsJ.empty())
                continue;
            for (size_t a = 0; a < crossingsI.size(); ++a) {
                for (size_t b = 0; b < crossingsJ.size(); ++b) {
                    const Vec3 x = crossingsI[a].first;
                    const Vec3 y = crossingsJ[b].first;
                    if (!(Vec3(x - y).length() < tolerance))
                        continue;
                    const size_t k = crossingsI[a].second;
                    const size_t m = crossingsJ[b].second;
                    // The same midpoint goes into both polylines. Because both copies are exactly
                    // equal, the indexing step further down merges them into one control point,
                    // and that shared index is what makes the meeting a corner.
                    const Vec3 joined = Vec3(x + y) * 0.5f;
                    std::vector<Vec3> &lineI = work[i].data();
                    std::vector<Vec3> &lineJ = work[j].data();
                    lineI.insert(lineI.begin() + static_cast<std::ptrdiff_t>(k + 1), joined);
                    lineJ.insert(lineJ.begin() + static_cast<std::ptrdiff_t>(m + 1), joined);
                    // The insertion moves every later segment up by one: with k = 2, a crossing
                    // recorded in segment 5 is now in segment 6. Without this, later joins would
                    // land in the wrong segment.
                    for (Crossing &crossing : crossingsI) {
                        if (crossing.second > k)
                            ++crossing.second;
                    }
                    for (Crossing &crossing : crossingsJ) {
                        if (crossing.second > m)
                            ++crossing.second;
                    }
                }
            }
        }
    }

    // Points to indices: exactly equal points become one control point.
    for (const PolylineT<Vec3> &line : work) {
        std::vector<int> indices;
        for (const Vec3 &point : line.getData()) {
            // The search covers the whole pool, including points that were in the network before
            // this call, so new polylines can connect to existing ones.
            const auto found = std::find(m_controlPoints.begin(), m_controlPoints.end(), point);
            if (found != m_controlPoints.end()) {
                indices.push_back(static_cast<int>(found - m_controlPoints.begin()));
            } else {
                indices.push_back(static_cast<int>(m_controlPoints.size()));
                m_controlPoints.push_back(point);
            }
        }
        m_indexedPolylines.push_back(indices);
    }

    extractCornerVerticeMap();
    extractTopologicalFaces();
}

void PolylineNetwork::extractCornerVerticeMap()
{
    m_cornerVertexMap.clear();
    const int polylineCount = static_cast<int>(m_indexedPolylines.size());
    for (int i = 0; i < polylineCount; ++i) {
        for (int vertex : m_indexedPolylines[static_cast<size_t>(i)]) {
            // Skips a vertex already recorded from a lower-numbered polyline, or from an earlier
            // position of this one.
            if (m_cornerVertexMap.count(vertex))
                continue;
            // No lower-numbered polyline can hold this vertex, or it would already be in the map,
            // so starting with i keeps the list ascending. A vertex on polylines 0 and 2 gives {0,
            // 2}; one that is merely repeated within a single polyline is no corner.
            std::vector<int> lines {i};
            for (int j = 0; j < polylineCount; ++j) {
                if (j != i && contains(m_indexedPolylines[static_cast<size_t>(j)], vertex))
                    lines.push_back(j);
            }
            if (lines.size() > 1)
                m_cornerVertexMap.emplace(vertex, lines);
        }
    }
}

void PolylineNetwork::extractTopologicalFaces()
{
    m_cornerNeighbors.clear();
    m_arcs.clear();
    m_faceArcs.clear();
    m_faceFlipFlags.clear();

    // Neighbours and arcs: from every corner along each of its polylines, forward then backward.
    for (const auto &entry : m_cornerVertexMap) {
        const int corner = entry.first;
        std::vector<Neighbor> neighbors;
        for (int line : entry.second) {
            // The corner map may have been supplied to a constructor instead of derived, so its
            // polyline numbers, and below the presence of the corner, are checked before use.
            if (line < 0 || static_cast<size_t>(line) >= m_indexedPolylines.size())
                return;
            const std::vector<int> &polyline = m_indexedPolylines[static_cast<size_t>(line)];
            const auto found = std::find(polyline.begin(), polyline.end(), corner);
            if (found == polyline.end())
                return;
            const int start = static_cast<int>(found - polyline.begin());
            for (int direction : {1, -1}) {
                std::vector<int> arc;
                int reached = -1;
                if (!walkToNextCorner(
                        polyline, start, direction, corner, m_cornerVertexMap, arc, reached))
                    return;
                // Every walk gets its own index, so the stretch between two corners is stored once
                // from each end, under different arc numbers.
                m_arcs.push_back(arc);
                neighbors.push_back({line, static_cast<int>(m_arcs.size()) - 1, reached});
            }
        }
        m_cornerNeighbors[corner] = neighbors;
    }

    // Faces bounded by three corners c0 < c1, c2, found from their smallest corner. Each corner
    // pair is tried once per c0 whichever order its two records come in: the pair itself is the
    // key, so that two different pairs never hide each other's face.
    m_indexedFaces.clear();
    // Corners already used as c0. The map is visited in ascending order, so excluding them finds
    // each face from its smallest corner only: corners 0, 3 and 5 are tried from 0, and not again
    // from 3 or 5.
    std::vector<int> finished;
    for (const auto &entry : m_cornerNeighbors) {
        const int c0 = entry.first;
        const std::vector<Neighbor> &neighbors = entry.second;
        if (neighbors.empty())
            continue;
        std::vector<std::pair<int, int>> keys;
        for (size_t r1 = 0; r1 < neighbors.size(); ++r1) {
            const int c1 = neighbors[r1].corner;
            if (contains(finished, c1))
                continue;
            for (size_t r2 = 0; r2 < neighbors.size(); ++r2) {
                if (r2 == r1)
                    continue;
                const int c2 = neighbors[r2].corner;
                if (contains(finished, c2))
                    continue;
                const std::pair<int, int> key(std::min(c1, c2), std::max(c1, c2));
                if (std::find(keys.begin(), keys.end(), key) != keys.end())
                    continue;
                // The third side must exist as well. This also rejects c1 == c2, since no corner
                // has a neighbour record leading to itself.
                const Neighbor *r3 = findNeighbor(c2, c1);
                if (!r3)
                    continue;
                std::vector<int> loop {c0};
                const std::vector<int> first = getArcFromCornerToCorner(c0, c1);
                const std::vector<int> second = getArcFromCornerToCorner(c1, c2);
                std::vector<int> third = getArcFromCornerToCorner(c2, c0);
                // Each arc leaves out its start and ends with the corner reached, so only the
                // final return to c0 is a repeat. Arcs {1, 3}, {4, 5} and {6, 0} from corner 0
                // give the loop 0, 1, 3, 4, 5, 6.
                if (!third.empty())
                    third.pop_back();
                loop.insert(loop.end(), first.begin(), first.end());
                loop.insert(loop.end(), second.begin(), second.end());
                loop.insert(loop.end(), third.begin(), third.end());
                m_indexedFaces.push_back(loop);
                m_faceArcs.push_back({neighbors[r1].arc, r3->arc, neighbors[r2].arc});
                m_faceFlipFlags.push_back(0);
                keys.push_back(key);
            }
        }
        finished.push_back(c0);
    }

    // Orientation: a face that shares an arc with an unflipped face is flipped.
    const size_t faceCount = m_indexedFaces.size();
    // Flags are set but never cleared, and flagged faces mark no others, so the result depends on
    // face order. If face 1 shares arcs with faces 0 and 2, face 0 flags it, its own turn is
    // skipped and face 2 stays as it is. No two unflipped faces share an arc afterwards.
    for (size_t i = 0; i < faceCount; ++i) {
        if (m_faceFlipFlags[i] != 0)
            continue;
        for (int arc : m_faceArcs[i]) {
            for (size_t j = 0; j < faceCount; ++j) {
                if (j != i && contains(m_faceArcs[j], arc))
                    m_faceFlipFlags[j] = 1;
            }
        }
    }
    // Reversal waits until all flags are settled. A reversed loop starts with its former last
    // point and ends with its smallest corner.
    for (size_t i = 0; i < faceCount; ++i) {
        if (m_faceFlipFlags[i] == 1)
            std::reverse(m_indexedFaces[i].begin(), m_indexedFaces[i].end());
    }
}

void PolylineNetwork::setSharpEdges(bool sharp)
{
    const int polylineCount = static_cast<int>(m_indexedPolylines.size());
    for (int i = 0; i < polylineCount; ++i)
        m_sharpEdges[i] = sharp ? 1 : 0;
}

void PolylineNetwork::setSharpEdge(unsigned int polyline, bool sharp)
{
    // Creates the entry if it is absent; the index is not compared with the polyline count.
    m_sharpEdges[static_cast<int>(polyline)] = sharp ? 1 : 0;
}

std::vector<Vec3> PolylineNetwork::getControlPoints() const
{
    return m_controlPoints;
}

PolylineNetwork::CornerVertexMap PolylineNetwork::getIndexedCornerVertices() const
{
    return m_cornerVertexMap;
}

PolylineNetwork::IndexLists PolylineNetwork::getIndexedPolylines() const
{
    return m_indexedPolylines;
}

PolylineNetwork::IndexLists PolylineNetwork::getIndexedFaces() const
{
    return m_indexedFaces;
}

PolylineNetwork::ColinearEdgeMap PolylineNetwork::getCornerColinearEdges() const
{
    return m_cornerColinearEdges;
}

PolylineNetwork::SharpEdgeMap PolylineNetwork::getSharpEdges() const
{
    return m_sharpEdges;
}

// Records are searched in the order they were derived, by polyline and forward before backward, so
// the first match wins when several arcs join the same corners. The pointer refers into the
// neighbour map and is valid only until the next derivation.
const Neighbor *PolylineNetwork::findNeighbor(int from, int to) const
{
    const auto found = m_cornerNeighbors.find(from);
    if (found == m_cornerNeighbors.end())
        return nullptr;
    for (const Neighbor &neighbor : found->second) {
        if (neighbor.corner == to)
            return &neighbor;
    }
    return nullptr;
}

std::vector<int> PolylineNetwork::getArcFromCornerToCorner(int from, int to) const
{
    const Neighbor *neighbor = findNeighbor(from, to);
    if (!neighbor)
        return {};
    return m_arcs[static_cast<size_t>(neighbor->arc)];
}

// Uses the same lookup as getArcFromCornerToCorner, so both describe the same arc. Swapping the
// two corners yields a different index, because each direction is stored separately.
int PolylineNetwork::getArcIndexFromCornerToCorner(int from, int to) const
{
    const Neighbor *neighbor = findNeighbor(from, to);
    return neighbor ? neighbor->arc : -1;
}

} // namespace Facetry
