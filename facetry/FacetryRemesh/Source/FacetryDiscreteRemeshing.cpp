/*
 * Runs a mesh kernel through the clustering remesher and rebuilds it from the result. The data
 * goes from the kernel to a Surface, through the remesher, into a scratch kernel and from there
 * element by element back into the caller's kernel, which is cleared only after both conversions
 * have succeeded.
 */
#include "FacetryDiscreteRemeshing.h"

#include "FacetryException.h"
#include "FacetryIsotropicDiscreteRemeshing.h"
#include "FacetryMeshConverter.h"
#include "FacetryMeshImpl.h"
#include "FacetryQEMetricForClustering.h"
#include "FacetryRemeshSurface.h"

#include <vector>

namespace Facetry {
namespace Remesh {

DiscreteRemeshing::DiscreteRemeshing() = default;

DiscreteRemeshing::~DiscreteRemeshing() = default;

void DiscreteRemeshing::convertToSurface(const MeshKernel &kernel, Surface *surface) const
{
    MeshConverter().convertOpenMeshToVTK(kernel, surface);
}

void DiscreteRemeshing::convertFromPolyData(vtkPolyData *polyData, MeshKernel &kernel) const
{
    MeshConverter().convertVTKToOpenMesh(polyData, kernel);
}

void DiscreteRemeshing::remesh(
    MeshKernel &kernel, const RemeshingParams &params, VAZevir::StatusObserver *observer) const
{
    if (params.numVerts < 3)
        return;

    // Declared before the remesher and so destroyed after it, which keeps the pointer passed to
    // setInput valid for the remesher's whole life.
    Surface surface;
    try {
        convertToSurface(kernel, &surface);
    } catch (...) {
        throw Exception("convention failed", "remesh", __FILE__, __LINE__);
    }

    IsotropicDiscreteRemeshing remesher;
    remesher.setStatusObserver(observer);
    remesher.setInput(&surface);
    remesher.setNumberOfClusters(params.numVerts);
    remesher.setSubsamplingThreshold(params.subsamplingThreshold);
    remesher.getMetric()->setGradation(params.gradation);
    remesher.setLocalRemeshing(params.localRemeshing ? 1 : 0);
    remesher.setBoundaryFixing(params.boundaryFixing ? 1 : 0);
    // Runs outside both try blocks, so an exception thrown here reaches the caller unchanged, with
    // the kernel not yet modified.
    remesher.remesh();

    // The output goes into a scratch kernel, so that a failed conversion leaves the caller's
    // kernel as it was.
    MeshKernel scratch;
    try {
        convertFromPolyData(remesher.getOutput(), scratch);
    } catch (...) {
        throw Exception("convention failed", "remesh", __FILE__, __LINE__);
    }

    kernel.clear();
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    kernel.get_property_handle(uvs, MeshPropertyName::uvCoordinates);
    kernel.reserve(scratch.n_vertices(), scratch.n_edges(), scratch.n_faces());
    // Adding the vertices in index order to the emptied kernel gives each the index it had in
    // scratch; the faces below rely on this.
    for (const OpenMesh::VertexHandle vertex : scratch.vertices())
        kernel.add_vertex(scratch.point(vertex));
    std::vector<OpenMesh::VertexHandle> corners;
    for (const OpenMesh::FaceHandle face : scratch.faces()) {
        corners.clear();
        // Handles are rebuilt from bare indices, so a scratch face 4, 7, 9 becomes kernel face 4,
        // 7, 9 with the same winding.
        for (const OpenMesh::VertexHandle corner : scratch.fv_range(face))
            corners.push_back(OpenMesh::VertexHandle(corner.idx()));
        addKernelFace(kernel, uvs, corners.data(), corners.size());
    }
}

} // namespace Remesh
} // namespace Facetry
