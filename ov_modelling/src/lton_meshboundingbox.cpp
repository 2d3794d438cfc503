/*
 * Finds the axis-aligned box of a set of points in one pass: both corners are seeded from the
 * first usable point, then widened by the rest. The seed matters because the members start at
 * zero, so x values 5 and 7 would otherwise give 0 to 7 and not 5 to 7. The two constructors
 * differ in where points and deleted marks come from.
 */
#include "lton_meshboundingbox.h"

#include "FacetryMesh.h"

namespace LTOVNodes {

MeshBoundingBox::MeshBoundingBox(Facetry::SharedPointer<Facetry::Mesh> mesh)
{
    // A null mesh counts as zero vertices, so the return below leaves the corners at zero.
    const int count = mesh ? mesh->vertexCount() : 0;
    int first = 0;
    while (first < count && mesh->vertexStatus(first).deleted())
        ++first;
    if (first == count)
        return;
    setMaxXYZ(mesh->vertex(first));
    setMinXYZ(mesh->vertex(first));
    for (int index = first + 1; index < count; ++index) {
        if (!mesh->vertexStatus(index).deleted())
            extend(mesh->vertex(index));
    }
}

MeshBoundingBox::MeshBoundingBox(
    const std::vector<Facetry::Vec3> &positions, const std::vector<unsigned char> &live)
{
    const std::size_t count = positions.size();
    const bool all = live.empty();
    std::size_t first = 0;
    // all is tested before live[first], because an empty live has no element to index.
    while (first < count && !all && !live[first])
        ++first;
    if (first == count)
        return;
    // The corners grow as extend grows them, held apart from the members so that they can stay
    // in registers over the whole pass.
    float high[3] = {positions[first][0], positions[first][1], positions[first][2]};
    float low[3] = {high[0], high[1], high[2]};
    for (std::size_t index = first + 1; index < count; ++index) {
        if (!all && !live[index])
            continue;
        const Facetry::Vec3 &p = positions[index];
        for (int k = 0; k < 3; ++k) {
            // A NaN coordinate fails both comparisons and leaves the corners alone, unless it came
            // from the seeding point.
            if (p[k] > high[k])
                high[k] = p[k];
            if (p[k] < low[k])
                low[k] = p[k];
        }
    }
    setMaxXYZ(Facetry::Vec3(high[0], high[1], high[2]));
    setMinXYZ(Facetry::Vec3(low[0], low[1], low[2]));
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
    // On a default box the zeros count as a corner: extending it by (5, 5, 5) gives 0 to 5 on each
    // axis.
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
