#pragma once

// Booleans of two closed surface meshes, computed by VTK's poly-data boolean filter. VTK stays
// behind this library's sources: nothing of it is seen here.

#include "FacetryShared.h"

#include <memory>

namespace Facetry {

class Mesh;

// The union, intersection or difference of two closed triangle meshes as a new mesh. Both meshes
// are converted to poly data (MeshConverter), run through VTK's boolean filter (first mesh as
// input 0, second as input 1) and the filter's first output is converted back into a new mesh,
// which holds positions and faces only.
//
// The boolean shares ownership of both meshes and only reads them; every perform converts and
// filters anew and returns a mesh of its own. Until set, the operation is a union, the tolerance
// 1e-6 and reorientation on (the filter's own defaults). It runs on the caller's thread and takes
// no locks; the meshes must not change while perform runs.
//
// The filter's warnings and errors go to the library log (VTK's output window stays silent).
class Boolean
{
public:
    // The filter's numbering; the filter clamps other values into this range (below 0 acts as
    // Union, above 2 as Difference).
    enum Operation : int { Union = 0, Intersection = 1, Difference = 2 };

    Boolean(SharedPointer<Mesh> first, SharedPointer<Mesh> second);
    ~Boolean();
    Boolean(const Boolean &) = delete;
    Boolean &operator=(const Boolean &) = delete;

    void setOperation(Operation operation);
    // The filter's tolerance for points of the intersection.
    void setTolerance(double tolerance);
    // Whether a difference turns the faces it takes from the second mesh to face out of the
    // result; off, they keep their own winding.
    void setReorient(bool reorient);

    // A new mesh with the result, or null: when either mesh is null, when a conversion or the
    // filter throws, when the filter reports an error, or when two closed meshes give a result
    // with open edges. Warnings of the filter (such as meshes that do not intersect) keep its
    // output, which may be empty (the intersection of disjoint meshes).
    SharedPointer<Mesh> perform();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
