#pragma once

// Fairing of the base mesh of a lofted surface: every vertex moves at once to the minimiser of a
// quadratic fairness energy, while the subdivision limit at each network vertex stays where the
// vertex was.

#include "FacetryShared.h"

namespace Facetry {

class Mesh;

// Smooths a lofted base mesh in place before it is subdivided. The lofting engine marks the
// network on the mesh ("network_control", "network_corner", "network_edge", "edge_sharpness" and
// "multi_faces"); fairing reads those marks and acts only when "multi_faces" is true. Each network
// vertex keeps a limit-position mask of its ring equal to its old position; a network vertex with
// two or more creases stays exactly where it is. The energy is minimised by one sparse direct
// solve of the Lagrange system.
//
// Vertices without edges and deleted ones are not part of the system and keep their positions.
// When the solve fails (a singular system, or a solution that is not finite everywhere) no vertex
// moves and nothing is reported. Missing face and vertex normals are computed; the five properties
// stay on the mesh, added all false where missing.
//
// The object holds no state: each call works on a private part of its own, bound to the call's
// mesh, which must not be used elsewhere during the call. Nothing is thrown.
class Fairing : public NonCopyable
{
public:
    Fairing();
    ~Fairing();

    void fairMesh(SharedPointer<Mesh> mesh);

private:
    // The tests and the benchmark reach the private part (its assembly and solve) through this.
    friend struct FairingInternalAccess;
    class Impl;
};

} // namespace Facetry
