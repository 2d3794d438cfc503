/*
 * Fairs a mesh in place by running OpenMesh's smoother directly on its kernel; a null mesh is
 * ignored.
 */
#include "FacetryMeshSmoother.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <OpenMesh/Tools/Smoother/JacobiLaplaceSmootherT.hh>

#include <cstdint>

namespace Facetry {

class MeshSmoother::Impl
{
public:
    std::int32_t iterations = 20;
};

MeshSmoother::MeshSmoother()
    : m_impl(new Impl)
{ }

MeshSmoother::~MeshSmoother() = default;

void MeshSmoother::smooth(SharedPointer<Mesh> mesh)
{
    if (!mesh)
        return;
    using Smoother = OpenMesh::Smoother::JacobiLaplaceSmootherT<MeshKernel>;
    Smoother smoother(mesh->getMeshData().data());
    // Must precede smooth, which reads the weights computed here.
    smoother.initialize(Smoother::Tangential_and_Normal, Smoother::C1);
    smoother.smooth(static_cast<unsigned int>(m_impl->iterations));
    // The smoother wrote to the kernel without going through Mesh, so the edit is reported here.
    mesh->markEdited();
}

} // namespace Facetry
