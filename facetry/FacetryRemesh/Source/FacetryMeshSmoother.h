#pragma once

#include "FacetryShared.h"

#include <memory>

namespace Facetry {

class Mesh;

// Laplacian fairing of a mesh: OpenMesh's Jacobi Laplace smoother moving vertices both along and
// across the surface with C1 continuity (uniform weights). A vertex moves only when it is neither
// locked nor on a boundary nor next to a boundary vertex and, while any vertex of the mesh is
// selected, only when it is selected too. Smoothing recomputes every stored face and vertex
// normal of the mesh; callers that must keep normals back them up first.
//
// Works in place on the caller's thread and takes no locks; holds no mesh between calls.
class MeshSmoother : public NonCopyable
{
public:
    // 20 iterations.
    MeshSmoother();
    ~MeshSmoother();

    void smooth(SharedPointer<Mesh> mesh);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
