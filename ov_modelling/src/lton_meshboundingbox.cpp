#include "lton_meshboundingbox.h"

#include "FacetryMesh.h"

namespace LTOVNodes {

MeshBoundingBox::MeshBoundingBox(Facetry::SharedPointer<Facetry::Mesh> mesh)
{
    const int count = mesh ? mesh->vertexCount() : 0;
    if (count == 0)
        return;
    const Facetry::Vec3 first = mesh->vertex(0);
    setMaxXYZ(first);
    setMinXYZ(first);
    for (int index = 1; index < count; ++index)
        extend(mesh->vertex(index));
}

Facetry::Vec3 MeshBoundingBox::center() const
{
    return Facetry::Vec3((minX + maxX) / 2.0f, (minY + maxY) / 2.0f, (minZ + maxZ) / 2.0f);
}

float MeshBoundingBox::dz() const
{
    return maxZ - minZ;
}

void MeshBoundingBox::setMaxXYZ(const Facetry::Vec3 &p)
{
    maxX = p[0];
    maxY = p[1];
    maxZ = p[2];
}

void MeshBoundingBox::setMinXYZ(const Facetry::Vec3 &p)
{
    minX = p[0];
    minY = p[1];
    minZ = p[2];
}

void MeshBoundingBox::extend(const Facetry::Vec3 &p)
{
    if (p[0] > maxX)
        maxX = p[0];
    if (p[0] < minX)
        minX = p[0];
    if (p[1] > maxY)
        maxY = p[1];
    if (p[1] < minY)
        minY = p[1];
    if (p[2] > maxZ)
        maxZ = p[2];
    if (p[2] < minZ)
        minZ = p[2];
}

} // namespace LTOVNodes
