#pragma once

// The axis-aligned box of a mesh's vertices as the bend tool measures it.

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <vector>

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {

// Six floats, in this order: maxY, minY, maxX, minX, maxZ, minZ. A plain value.
class MeshBoundingBox
{
public:
    // The box of the mesh's vertices not marked deleted: both corners at the first of them, then
    // extended by the others in index order. A mesh without such vertices (or none) gives all
    // zeros.
    explicit MeshBoundingBox(Facetry::SharedPointer<Facetry::Mesh> mesh);
    // The same box over positions held apart from a mesh: those whose flag in live is nonzero
    // (all of them when live is empty; otherwise live has one flag per position) stand for the
    // vertices not marked deleted, in index order.
    MeshBoundingBox(
        const std::vector<Facetry::Vec3> &positions, const std::vector<unsigned char> &live);

    // ((minX + maxX) / 2, (minY + maxY) / 2, (minZ + maxZ) / 2).
    Facetry::Vec3 center() const;
    // maxZ - minZ.
    float dz() const;
    void setMaxXYZ(const Facetry::Vec3 &p);
    void setMinXYZ(const Facetry::Vec3 &p);
    // Raises each maximum that p exceeds and lowers each minimum that p undercuts, axis by axis.
    void extend(const Facetry::Vec3 &p);

    float maxY = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float minX = 0.0f;
    float maxZ = 0.0f;
    float minZ = 0.0f;
};

} // namespace LTOVNodes
