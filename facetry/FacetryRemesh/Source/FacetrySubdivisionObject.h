#pragma once

// The subdivision object: a control mesh and the settings of its subdivision.

#include "FacetryShared.h"

#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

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
//
// Subdividing starts from a fresh copy of the control mesh. Without pushing it applies exactly the
// requested Catmull-Clark levels. With pushing it applies the requested levels, then more while the
// limit-surface evaluator does not accept the mesh, as long as fewer than two levels have been
// applied in all (a mesh with a boundary may never be accepted; two levels make every interior
// quad evaluable), and finally replaces the mesh by the evaluated limit surface.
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

    // Recomputes the subdivided mesh as a new mesh object from the control mesh and the settings
    // (meshes handed out before keep their content). Each level is a separate subdivider run, and
    // the evaluation one more, each reported to the observer, which may be null. Without a control
    // mesh nothing happens.
    void subdivide(VAZevir::StatusObserver *observer);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Subdivides a mesh in place one Catmull-Clark level at a time until the limit-surface evaluator
// accepts it, at most two levels (a mesh with a boundary may never be accepted), then replaces it
// by its limit surface evaluated at the given grid resolution. A mesh the evaluator accepts from
// the start is only evaluated. Each level and the evaluation are separate runs for the observer.
class SmartMeshSubdivider : public NonCopyable
{
public:
    SmartMeshSubdivider();
    ~SmartMeshSubdivider();

    // A null mesh is left alone.
    void subdivide(
        SharedPointer<Mesh> mesh, unsigned int resolution, VAZevir::StatusObserver *observer);
};

} // namespace Facetry
