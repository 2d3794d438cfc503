#pragma once

// The curve network: the raw form of a lofting input as read from its binary file.

#include "FacetryPolylineNetwork.h"
#include "FacetryTypes.h"

#include <cstddef>
#include <memory>

namespace Facetry {

// A corner of the network, where curves meet. The two index lists are kept as read and handed
// out; nothing interprets them. A list whose count is 0 has no array.
struct Corner
{
    int numListA = 0;
    std::shared_ptr<const int[]> listA;
    int numListB = 0;
    std::shared_ptr<const int[]> listB;
    Vec3 position = Vec3(0.0f, 0.0f, 0.0f);
    // Pairs of curve indices that continue each other through this corner.
    int numColinearPairs = 0;
    std::shared_ptr<const CurvePair[]> colinearPairs;
};

// A curve from one corner to another through its interior points (the corners' own positions
// are not repeated among them). `sharp` is 1 for a crease and 0 for a smooth curve.
struct NetworkCurve
{
    int sharp = 0;
    int startCorner = 0;
    int endCorner = 0;
    int numPoints = 0;
    std::shared_ptr<const Vec3[]> points;
};

// A loop of corners in cyclic order; each two consecutive corners (the last followed by the
// first) are joined by a curve of the network in either direction.
struct Patch
{
    int numCorners = 0;
    std::shared_ptr<const int[]> cornerIndices;
};

// Corners, curves and patches read from a curve-network file. The records are plain values whose
// arrays are held by shared ownership: a copy of a network or of a record refers to the same
// arrays, and the arrays live as long as any copy does. The arrays are never changed once read.
//
// What a network holds has been checked when it was read: every count is non-negative and
// matches its array, curve and patch corners lie within the corner count, and the curves of the
// colinear pairs within the curve count. A failed read leaves the network as it was.
//
// The file (no header, version or padding; little-endian int32 and float32): the corner, curve
// and patch counts; per corner numListA, listA, numListB, listB, the position x y z,
// numColinearPairs and the pairs (first, second); per curve sharp, startCorner, endCorner,
// numPoints and the points x y z; per patch numCorners and the corner indices. Bytes after the
// last patch are ignored.
class CurveNetwork
{
public:
    // An empty network: all counts 0 and no arrays.
    CurveNetwork() = default;

    // Reads the regular file at fileName (relative to the working directory). When it cannot be
    // opened, or is not a regular file, writes "Unable to open file" to standard output (no line
    // end) and returns false. A file that does not hold a well-formed network gives false too.
    // On false the network is unchanged; on true its counts and arrays are the file's.
    bool constructCurveNetwork(const char *fileName);
    // The same reading on the file's bytes, without the message.
    bool constructCurveNetworkFromBytes(const char *bytes, std::size_t size);

    int getNumCorners() const { return m_numCorners; }
    // The number of curves.
    int getNumEdges() const { return m_numEdges; }
    int getNumPatches() const { return m_numPatches; }
    // The first record of each array, or null when its count is 0.
    const Corner *getCorners() const { return m_corners.get(); }
    const NetworkCurve *getCurves() const { return m_curves.get(); }
    const Patch *getPatches() const { return m_patches.get(); }

private:
    int m_numCorners = 0;
    int m_numEdges = 0;
    int m_numPatches = 0;
    std::shared_ptr<const Corner[]> m_corners;
    std::shared_ptr<const NetworkCurve[]> m_curves;
    std::shared_ptr<const Patch[]> m_patches;
};

} // namespace Facetry
