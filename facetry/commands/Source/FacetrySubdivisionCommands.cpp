#include "FacetrySubdivisionCommands.h"

#include "FacetryElementState.h"
#include "FacetryMesh.h"
#include "FacetryMeshRecords.h"

#include <unordered_set>

namespace Facetry {

class FillHolesCmd::Impl
{
public:
    SharedPointer<Mesh> mesh;
    // What the filler reported; plain handles, valid only until the mesh next collects garbage.
    std::vector<VertexHandle> newVertices;
    std::vector<FaceT<VertexHandle>> newFaceCorners;
    std::vector<FaceHandle> newFaces;
    // What undo and redo work from.
    std::vector<FaceDynHandle> faces;
    std::vector<VertexState> vertexStates;
    std::vector<FaceState> faceStates;
    std::vector<FaceT<VertexDynHandle>> faceCorners;
    std::vector<MeshHoleFiller::Hole> holes;
    bool allHoles = true;
    bool smooth = false;
};

FillHolesCmd::FillHolesCmd(SharedPointer<Mesh> mesh, bool smooth, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->smooth = smooth;
}

FillHolesCmd::FillHolesCmd(SharedPointer<Mesh> mesh, const std::vector<MeshHoleFiller::Hole> &holes,
    bool smooth, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->holes = holes;
    m_impl->allHoles = false;
    m_impl->smooth = smooth;
}

FillHolesCmd::~FillHolesCmd() = default;

void FillHolesCmd::execute(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    if (!d.mesh)
        return;
    d.newVertices.clear();
    d.newFaceCorners.clear();
    d.newFaces.clear();
    d.faces.clear();
    d.vertexStates.clear();
    d.faceStates.clear();
    d.faceCorners.clear();

    Mesh &mesh = d.mesh.reference();
    {
        MeshHoleFiller filler(d.mesh);
        if (d.allHoles)
            filler.fillHoles(d.newVertices, d.newFaceCorners, d.newFaces, d.smooth, observer);
        else
            filler.fillHoles(
                d.newVertices, d.newFaceCorners, d.newFaces, d.holes, d.smooth, observer);
    }
    // The filler is gone: the snapshots carry the status bits the elements keep.
    d.vertexStates.reserve(d.newVertices.size());
    for (const VertexHandle &vertex : d.newVertices)
        d.vertexStates.push_back(mesh.vertexState(vertex));
    d.faceCorners.reserve(d.newFaces.size());
    d.faceStates.reserve(d.newFaces.size());
    d.faces.reserve(d.newFaces.size());
    for (const FaceHandle &face : d.newFaces) {
        d.faceCorners.push_back(mesh.dynamicFace(face));
        d.faceStates.push_back(mesh.faceState(face));
        d.faces.push_back(mesh.faceDynHandle(face));
    }
}

void FillHolesCmd::undo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.mesh || d.faces.empty())
        return;
    Mesh &mesh = d.mesh.reference();
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(d.faces, found);
    std::unordered_set<int> deleted;
    for (const FaceHandle &face : found) {
        if (!face.isValid() || face.idx() >= mesh.faceCount() || mesh.faceStatus(face).deleted()
            || !deleted.insert(face.idx()).second)
            continue;
        mesh.deleteFace(face, true);
    }
    mesh.collectGarbage();
}

void FillHolesCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.mesh || (d.vertexStates.empty() && d.faceCorners.empty()))
        return;
    Mesh &mesh = d.mesh.reference();
    for (const VertexState &state : d.vertexStates)
        MeshRecords::restoreVertex(mesh, state);

    std::vector<FaceT<VertexHandle>> corners;
    mesh.convertDynamicFaces(d.faceCorners, corners);
    for (size_t i = 0; i < corners.size(); ++i) {
        if (!MeshRecords::allCornersValid(corners[i]))
            continue;
        std::vector<VertexHandle> vertices;
        vertices.reserve(static_cast<size_t>(corners[i].vertexCount()));
        for (int c = 0; c < corners[i].vertexCount(); ++c)
            vertices.push_back(corners[i].v(c));
        const FaceHandle face = mesh.addFace(vertices);
        if (face.isValid())
            mesh.setFaceState(face, d.faceStates[i]);
    }
}

bool FillHolesCmd::isUndoAble() const
{
    return true;
}

void FillHolesCmd::setMeshPtr(SharedPointer<Mesh> mesh)
{
    m_impl->mesh = mesh;
}

} // namespace Facetry
