#pragma once

// The private part of PolylineExtrusion, declared here so that the tests can reach its
// point-in-polygon test. Nothing outside the extrusion and its tests includes this header.

#include "FacetryPolylineExtrusion.h"
#include "FacetryTypes.h"

#include <vector>

namespace Facetry {

class PolylineExtrusion::Impl
{
public:
    // Whether the point lies in one of the stored triangles (edges and corners included); false
    // for an empty list.
    bool isPointInsideOfPolygon(const Vec3 &point) const;
    // Whether p1 and p2 lie on the same side of the line through a and b, judged by the two
    // cross products with the line's direction; a point on the line counts as on both sides.
    bool sameSide(const Vec3 &p1, const Vec3 &p2, const Vec3 &a, const Vec3 &b) const;

    // Consecutive triples (a, b, c), one triangle each, read by the point-in-polygon test. The
    // extrusion neither fills nor reads it.
    std::vector<Vec3> triangles;
};

} // namespace Facetry
