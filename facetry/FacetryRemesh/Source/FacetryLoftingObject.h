#pragma once

// The lofting object: a control polyline network and the settings of its lofted surface.

#include "FacetryPolylineNetwork.h"
#include "FacetryShared.h"

#include <memory>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class Mesh;

// The persistent form of a lofted surface: the control polyline network, the lofting settings
// (subdivision level count, flipped normals, pushing to the limit surface and that evaluation's
// grid resolution) and the lofted mesh made from them. Shared through
// SharedPointer<LoftingObject>; not copyable.
//
// Ownership: the network is the object's own copy and handed out as a copy; the lofted mesh is
// the object's own, handed out shared, and replaced by a new mesh object whenever the surface is
// rebuilt. Setters only store; nothing is recomputed until the next lofting. The geometry file
// stores the network and the level count only.
class LoftingObject : public RefCountedItem
{
public:
    // Empty network, no lofted mesh, 2 levels, no flip, no pushing, grid resolution 1.
    LoftingObject();
    // The defaults with a copy of the network and a new empty lofted mesh.
    explicit LoftingObject(const PolylineNetwork &network);
    ~LoftingObject() override;

    LoftingObject(const LoftingObject &) = delete;
    LoftingObject &operator=(const LoftingObject &) = delete;

    void setControlPolylineNetwork(const PolylineNetwork &network);
    PolylineNetwork controlPolylineNetwork() const;
    SharedPointer<Mesh> loftedMesh() const;

    // Lofts the control network into a new lofted mesh (meshes handed out before keep their
    // content): skinning, fairing and the level count of network-preserving subdivision, with the
    // flip setting. With pushing to the limit, single levels follow while the limit-surface
    // evaluator's quad test fails, as long as fewer than two levels have been applied in all, and
    // the mesh is then replaced by its limit surface at the grid resolution. Face and vertex
    // normals are recomputed at the end. The observer may be null.
    void constructCCSurface(VAZevir::StatusObserver *observer);

    void setSubdivInterCount(unsigned int count);
    unsigned int subdivInterCount() const;
    void setFlipNormals(bool flip);
    bool flipNormals() const;
    // The smooth-shading angle the lofted mesh gets before its normals are computed (0 by
    // default), so that its owner need not recompute the corner normals for its own angle.
    void setSmoothShadingAngle(float degrees);
    float smoothShadingAngle() const;
    void setPushVerticesToLimit(bool push);
    bool pushVerticesToLimit() const;
    void setLimitSurfaceGridResolution(unsigned int resolution);
    unsigned int limitSurfaceGridResolution() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
