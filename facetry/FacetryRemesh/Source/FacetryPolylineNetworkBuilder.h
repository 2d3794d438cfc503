#pragma once

// The polyline network builder: the editable description of a lofted object.

#include "FacetryPolyline.h"
#include "FacetryPolylineNetwork.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// The control polylines a user draws for a lofted object, a crease flag per polyline (1 creased,
// 0 smooth) and the topological faces, each the indices of the polylines that bound one patch.
// A polyline's position in the list is its index, by which flags and faces refer to it. Shared
// through SharedPointer<PolylineNetworkBuilder>; the builder owns its three lists and hands out
// copies. The polylines are fixed at construction; faces and flags change only through the
// operations below, which ignore indices out of range.
//
// Points are the same network node only when their three coordinates are exactly equal. Faces
// come from outside (scene files, tools) and are not trusted: a face without polylines, one that
// names a polyline outside the list, or one whose first polyline has no points, is an unusable
// face, as is a face of several polylines that do not chain into a closed loop. Unusable faces
// keep their positions: an empty loop in the network (the lofting engine skips it, and it turns
// no other face) and a null preview. Any number of polylines works.
//
// No locks: the builder is read and edited on the caller's thread.
class PolylineNetworkBuilder : public RefCountedItem
{
public:
    PolylineNetworkBuilder();
    // The polylines, each smooth; no faces.
    explicit PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines);
    // The three lists as given; nothing is checked.
    PolylineNetworkBuilder(const std::vector<PolylineT<Vec3>> &polylines,
        const std::vector<int> &creasedPolylines, const std::vector<std::vector<int>> &faces);
    // A new shared object (no holders yet) with copies of the other's lists.
    PolylineNetworkBuilder(const PolylineNetworkBuilder &other);
    ~PolylineNetworkBuilder() override;

    PolylineNetworkBuilder &operator=(const PolylineNetworkBuilder &) = delete;

    std::vector<PolylineT<Vec3>> controlPolylines() const;
    std::vector<int> creasedPolylines() const;
    std::vector<std::vector<int>> faces() const;

    // The indexed network the lofting engine consumes, rebuilt from the three lists on every call.
    // Control points in order of first appearance (exactly equal points merged); each polyline
    // as its point indices; at each polyline end, the polylines through that point (the lowest
    // polyline that ends there first, then the others ascending); one loop per face in face
    // order, each walked from the first point of the face's first polyline, and reversed where
    // the face runs a polyline it shares with another face the same way round (one pass in face
    // order); the crease flags as sharp edges.
    PolylineNetwork getPolylineNetwork() const;
    // One preview surface per face in face order, each face lofted on its own with two levels;
    // null for an unusable face.
    std::vector<SharedPointer<Mesh>> generateTopologicalFaces() const;

    // Stores a copy sorted into descending order, unless an equal face is already stored.
    void addTopologicalFace(const std::vector<int> &polylines);
    // A copy of the face; empty when the index is not below the face count.
    std::vector<int> getTopologicalFace(unsigned long index) const;
    void deleteTopologicalFace(unsigned long index);
    void clearTopologicalFaces();

    // True when the index is below the flag count and its flag is not 0.
    bool isPolylineCreased(unsigned int index) const;
    void markPolylineAsCreased(unsigned int index);
    void markPolylineAsSmooth(unsigned int index);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
