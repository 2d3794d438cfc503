#pragma once

// Extrusion of a planar outline into a closed (or open) solid mesh.

#include "FacetryShared.h"

#include <memory>

namespace Facetry {

class Mesh;
class PolylineOnPlane;

// Turns an outline drawn on a plane into a new mesh: the outline is swept along its plane's normal
// into quadrilateral side walls; a closed outline (first point repeated as the last) also gets, at
// each end whose cap is switched on, an optional bevel ring and a polygon cap, triangulated on
// request. The extruder tool calls it; the caller owns the returned mesh.
//
// The builder keeps nothing between calls: each call makes an independent mesh, reads no global
// data and takes no locks, so separate builders may run on separate threads. Nothing is reported
// and nothing is thrown. A null or empty outline gives an empty mesh; outlines of fewer than three
// corners (after the repeated closing point is dropped) get their walls only, never caps or bevel
// rings.
class PolylineExtrusion : public NonCopyable
{
public:
    PolylineExtrusion();
    ~PolylineExtrusion();

    // Builds the mesh. `extrusion` is the distance along the plane normal from the outline to the
    // top ring (negative goes the other way). |bevel| is the bevel size: each capped end gets a
    // ring |bevel| beyond the end along the normal and |bevel| to the side in the plane (inward
    // for a counter-clockwise outline and a positive bevel, outward when either is reversed); 0
    // means no bevel rings. `bottomCap` and `topCap` switch the ring and cap of their end;
    // `triangulateCaps` splits each cap into triangles. With a positive extrusion every face
    // points outward, whichever way the outline was drawn. Face and vertex normals are computed.
    SharedPointer<Mesh> extrude(SharedPointer<PolylineOnPlane> outline, float extrusion,
        float bevel, bool bottomCap, bool topCap, bool triangulateCaps);

private:
    friend struct PolylineExtrusionTestAccess;

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
