/*
 * Creases a mesh's open borders ahead of subdivision and estimates whether a level count stays
 * affordable, without subdividing anything itself.
 */
#include "lton_meshsubdivision.h"

#include "FacetryBlobLimits.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

namespace LTOVNodes {

void setBoundariesSharp(const Facetry::SharedPointer<Facetry::Mesh> &mesh)
{
    if (!mesh)
        return;
    const Facetry::MeshKernel &kernel = mesh->getMeshData().data();
    const int count = mesh->edgeCount();
    for (int index = 0; index < count; ++index) {
        const OpenMesh::EdgeHandle edge(index);
        // Deleted edges keep their index until garbage collection, so the loop meets them too.
        if (!kernel.status(edge).deleted() && kernel.is_boundary(edge))
            mesh->setEdgeSharpness(index, true);
    }
}

bool subdivisionFits(int faceCount, qint64 levels)
{
    if (levels < 1 || levels > qint64(Facetry::BlobLimits::maxSubdivisionLevels))
        return false;
    qint64 faces = qMax(faceCount, 0);
    for (qint64 level = 0; level < levels; ++level) {
        faces *= 4;
        // Tested after each level: 1,000,000 faces give 4,000,000, then 16,000,000, and a third
        // level would exceed 16,777,216.
        if (faces > maxSubdividedFaces)
            return false;
    }
    return true;
}

} // namespace LTOVNodes
