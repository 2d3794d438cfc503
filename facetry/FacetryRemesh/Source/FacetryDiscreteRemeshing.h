#pragma once

#include "FacetryMesh.h"
#include "FacetryShared.h"

class vtkPolyData;

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {
namespace Remesh {

class Surface;

// What the remeshing driver hands to the clustering remesher.
struct RemeshingParams
{
    // Number of clusters: the output's vertex count (plus the fixed boundary vertices of a local
    // remesh with boundary fixing).
    int numVerts = 0;
    // 0: uniform density; larger values put more vertices where the curvature is high.
    double gradation = 0.0;
    // The input is subdivided until it holds at least this many times numVerts points.
    int subsamplingThreshold = 10;
    bool localRemeshing = false;
    // Keep the output's open boundary on the input's boundary.
    bool boundaryFixing = false;
};

// Remeshes a kernel in place with the clustering remesher (IsotropicDiscreteRemeshing): the kernel
// goes to the remesher's surface through MeshConverter, the remesher's output comes back as
// triangles. The driver holds no data; one object runs any number of remeshes on the caller's
// thread, and the kernel must not be used elsewhere meanwhile.
class DiscreteRemeshing : public NonCopyable
{
public:
    DiscreteRemeshing();
    virtual ~DiscreteRemeshing();

    // Replaces the kernel's content by the remeshed triangles: positions and faces only, every
    // element with the kernel's default data (no ids, status bits, normals or texture data).
    // The output is read into a scratch kernel first and put in place only when that succeeded.
    // A conversion that fails in either direction raises Exception "convention failed" from
    // function "remesh" and leaves the kernel as it was. Fewer than 3 vertices requested (no
    // triangle can come out) change nothing. The observer may be null.
    void remesh(
        MeshKernel &kernel, const RemeshingParams &params, VAZevir::StatusObserver *observer) const;

protected:
    // The two conversions, overridable so that tests can make them fail.
    virtual void convertToSurface(const MeshKernel &kernel, Surface *surface) const;
    virtual void convertFromPolyData(vtkPolyData *polyData, MeshKernel &kernel) const;
};

} // namespace Remesh
} // namespace Facetry
