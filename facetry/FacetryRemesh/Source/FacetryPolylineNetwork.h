#pragma once

// The polyline network: the control structure of a lofted surface.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <map>
#include <vector>

namespace Facetry {

class PolylineOnPlane;

// Two polylines that are colinear at a corner (one continues the other through it).
struct CurvePair
{
    int first = 0;
    int second = 0;

    bool operator==(const CurvePair &other) const
    {
        return first == other.first && second == other.second;
    }
};

// One walk from a corner along a polyline to the next corner: the polyline walked, the walk's
// index in the network's arc list and the corner reached.
struct Neighbor
{
    int polyline = -1;
    int arc = -1;
    int corner = -1;
};

// A pool of control points, polylines that run through them (as point indices) and meet at
// corners, and faces that are closed loops of control points bounded by those polylines. A plain
// value: copies own all their lists. The lofting object keeps one as its control network; the
// geometry file stores the control points, corner map, polylines, faces, colinear edges and sharp
// flags, and reads them back through the six-list constructor.
//
// The network can derive its own topology: corners from the polylines, and from the corners the
// arcs between neighbouring corners and every face bounded by three corners. The derived lists
// (neighbours, arcs, face arcs and flip flags) describe the topology as of the last
// extractTopologicalFaces and are empty in a network built from given lists.
//
// Indices in supplied lists are not checked against the control points; every derivation reads
// polylines only by position within the polyline, so bad indices give a wrong topology but never
// reach outside a list.
class PolylineNetwork
{
public:
    using CornerVertexMap = std::map<int, std::vector<int>>;
    using IndexLists = std::vector<std::vector<int>>;
    using ColinearEdgeMap = std::map<int, std::vector<CurvePair>>;
    using SharpEdgeMap = std::map<int, int>;

    PolylineNetwork() = default;
    // Stores both lists, then derives the corners and the faces and marks every polyline smooth.
    PolylineNetwork(std::vector<Vec3> controlPoints, IndexLists indexedPolylines);
    // Stores the four lists and marks every polyline smooth; nothing is derived.
    PolylineNetwork(std::vector<Vec3> controlPoints, CornerVertexMap cornerVertexMap,
        IndexLists indexedPolylines, IndexLists indexedFaces);
    // Stores the six lists exactly as given; nothing is derived.
    PolylineNetwork(std::vector<Vec3> controlPoints, CornerVertexMap cornerVertexMap,
        IndexLists indexedPolylines, IndexLists indexedFaces, ColinearEdgeMap cornerColinearEdges,
        SharpEdgeMap sharpEdges);

    // Joins polylines drawn on planes where they cross each other's planes, appends their points
    // and index lists to this network and derives corners and faces. Null entries are skipped.
    void createPolylineNetwork(const std::vector<SharedPointer<PolylineOnPlane>> &polylines);
    // Rebuilds the corner map: every control point on two or more polylines, with those
    // polylines in ascending order.
    void extractCornerVerticeMap();
    // Rebuilds the neighbours, arcs and faces from the corner map and the polylines. When a walk
    // from a corner finds no other corner, it stops there and leaves the faces as they were.
    void extractTopologicalFaces();

    // Sets the flag of every polyline index 0 .. polyline count - 1 (1 sharp, 0 smooth); entries
    // with larger keys stay.
    void setSharpEdges(bool sharp);
    void setSharpEdge(unsigned int polyline, bool sharp);

    std::vector<Vec3> getControlPoints() const;
    CornerVertexMap getIndexedCornerVertices() const;
    IndexLists getIndexedPolylines() const;
    IndexLists getIndexedFaces() const;
    ColinearEdgeMap getCornerColinearEdges() const;
    SharpEdgeMap getSharpEdges() const;

    // The control points of the first arc from corner `from` that reaches corner `to` (without
    // `from`, ending with `to`); empty when there is none or nothing has been derived.
    std::vector<int> getArcFromCornerToCorner(int from, int to) const;
    // The index of that arc, or -1.
    int getArcIndexFromCornerToCorner(int from, int to) const;

private:
    const Neighbor *findNeighbor(int from, int to) const;

    std::vector<Vec3> m_controlPoints;
    CornerVertexMap m_cornerVertexMap;
    IndexLists m_indexedPolylines;
    IndexLists m_indexedFaces;
    std::map<int, std::vector<Neighbor>> m_cornerNeighbors;
    IndexLists m_arcs;
    IndexLists m_faceArcs;
    std::vector<int> m_faceFlipFlags;
    ColinearEdgeMap m_cornerColinearEdges;
    SharpEdgeMap m_sharpEdges;
};

} // namespace Facetry
