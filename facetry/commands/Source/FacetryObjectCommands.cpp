#include "FacetryObjectCommands.h"

#include "FacetryMesh.h"

namespace Facetry {

// --- InvertNormalsCmd

InvertNormalsCmd::InvertNormalsCmd(
    SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
    , m_faceNormals(faceNormals)
    , m_vertexNormals(vertexNormals)
{ }

InvertNormalsCmd::~InvertNormalsCmd() = default;

void InvertNormalsCmd::execute(VAZevir::StatusObserver *)
{
    if (m_mesh)
        m_mesh->invertNormals(m_faceNormals, m_vertexNormals);
}

void InvertNormalsCmd::undo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

void InvertNormalsCmd::redo(VAZevir::StatusObserver *observer)
{
    execute(observer);
}

bool InvertNormalsCmd::isUndoAble() const
{
    return true;
}

void InvertNormalsCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_mesh = mesh;
}

// --- SetOrientationCmd

SetOrientationCmd::SetOrientationCmd(SharedPointer<Mesh> mesh, const FaceHandle &face,
    const Vec3 &direction, const std::string &text)
    : ReplaceMeshNormalsCmd(mesh, true, true, text)
    , m_face(face)
    , m_direction(direction)
{ }

SetOrientationCmd::~SetOrientationCmd() = default;

void SetOrientationCmd::doOperation(VAZevir::StatusObserver *observer)
{
    const SharedPointer<Mesh> mesh = destMesh();
    if (!mesh)
        return;
    // The mesh reads the face's corners unchecked; an index that names no live face gives no
    // reference, which keeps every winding.
    const bool live = m_face.isValid() && m_face.idx() < mesh->faceCount()
        && !mesh->faceStatus(m_face).deleted();
    mesh->setOrientation(live ? m_face : FaceHandle(), m_direction, observer);
}

} // namespace Facetry
