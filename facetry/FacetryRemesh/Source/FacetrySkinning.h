#pragma once

// Skinning: fills one face of a polyline network (a region bounded by a closed cycle of
// polylines) with quadrilaterals, the first stage of lofting.

#include "FacetryPolyline.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// Fills the region bounded by a cycle of polylines (the sides) with quads and writes them into a
// mesh, as an advancing front: it repeatedly pushes one side a row inwards, joins old and new row
// by a strip of quads and lets the new row become the side, until a quad or a pentagon is left,
// which becomes the last face.
//
// Every point that goes into a face is looked up by its exact position (three floats, no
// tolerance) among the vertices the mesh already holds: the first such vertex in vertex order is
// used, else a new vertex is added. That is how the faces of a network, filled one after another
// into one mesh, share the vertices of their common polylines.
//
// The lofting engine keeps one skinning and calls it once per face. Nothing survives from one
// call to the next: each evaluate makes its private part, runs it and drops it. The mesh is
// edited in place on the caller's thread, without locks; nobody else may use it meanwhile.
class Skinning : public NonCopyable
{
public:
    class Impl;

    Skinning();
    ~Skinning();

    // Fills the region bounded by the sides and adds its vertices and faces to the mesh. The
    // sides come in cycle order, each starting exactly where the previous one ends and the last
    // ending where the first starts; a single side is a closed polyline. With flip set every face
    // comes out with the opposite orientation.
    //
    // Sides that do not form such a cycle (a side of fewer than two points, a gap between two
    // sides, a point that is not finite) leave the mesh unchanged. A face the mesh refuses (one
    // that runs against the winding of faces already there) is left out; each call that left
    // faces out writes one warning line "Skinning: <n> face(s) refused by the mesh" to the
    // library log.
    void evaluate(SharedPointer<Mesh> mesh, std::vector<PolylineT<Vec3>> sides, bool flip);

private:
    // Empty between calls.
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
