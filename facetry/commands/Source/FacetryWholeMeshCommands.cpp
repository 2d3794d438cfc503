#include "FacetryWholeMeshCommands.h"

#include "FacetryMeshTriangulator.h"

namespace Facetry {

// --- TriangulateMeshCmd

TriangulateMeshCmd::TriangulateMeshCmd(SharedPointer<Mesh> mesh, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
{ }

TriangulateMeshCmd::~TriangulateMeshCmd() = default;

void TriangulateMeshCmd::doOperation(VAZevir::StatusObserver *observer)
{
    MeshTriangulator().triangulate(destMesh(), observer);
}

// --- UpdateNormalsCmd

UpdateNormalsCmd::UpdateNormalsCmd(
    SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text)
    : ReplaceMeshNormalsCmd(mesh, faceNormals, vertexNormals, text)
    , m_faceNormals(faceNormals)
    , m_vertexNormals(vertexNormals)
{ }

UpdateNormalsCmd::~UpdateNormalsCmd() = default;

void UpdateNormalsCmd::doOperation(VAZevir::StatusObserver *)
{
    destMesh()->updateNormals(m_faceNormals, m_vertexNormals);
}

} // namespace Facetry
