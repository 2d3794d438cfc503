#pragma once

// The subdivision object: a control mesh and the settings of its subdivision.

#include "FacetryShared.h"

#include <memory>

namespace Facetry {

class Mesh;

// A control mesh plus the settings of its Catmull-Clark subdivision (level count, whether the
// vertices are pushed onto the limit surface, the grid resolution of that evaluation) and the
// subdivided mesh computed from them. Shared through SharedPointer<SubdivisionObject>; not
// copyable.
//
// Ownership: the control mesh is the caller's, shared and never changed here; the subdivided mesh
// is the object's own, handed out shared, and replaced by a new mesh object whenever it is
// rebuilt. Setters only store; nothing is recomputed until the next subdivision. The geometry
// file stores the control mesh and the three settings, not the subdivided mesh.
class SubdivisionObject : public RefCountedItem
{
public:
    // No meshes, 0 levels, no pushing, grid resolution 1.
    SubdivisionObject();
    // The defaults, then as setControlMesh.
    explicit SubdivisionObject(SharedPointer<Mesh> controlMesh);
    ~SubdivisionObject() override;

    SubdivisionObject(const SubdivisionObject &) = delete;
    SubdivisionObject &operator=(const SubdivisionObject &) = delete;

    // Holds the mesh as control mesh and makes the subdivided mesh a new copy of it (an
    // unsubdivided result); a null mesh leaves both null.
    void setControlMesh(SharedPointer<Mesh> controlMesh);
    SharedPointer<Mesh> controlMesh() const;
    SharedPointer<Mesh> subdividedMesh() const;

    void setSubdivInterCount(unsigned int count);
    unsigned int subdivInterCount() const;
    void setPushVerticesToLimit(bool push);
    bool pushVerticesToLimit() const;
    void setLimitSurfaceGridResolution(unsigned int resolution);
    unsigned int limitSurfaceGridResolution() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
