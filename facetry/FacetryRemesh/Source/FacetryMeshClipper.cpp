/*
 * Runs a plane clip as a fixed sequence over a working copy: classify vertices, split crossed
 * edges, cut faces, write the kept part back. Both entry points pack the meshes and the current
 * settings into a fresh Impl and run the same stages. The classification decides whether the later
 * stages run at all, so the target mesh is written only by the final conversion.
 */
#include "FacetryMeshClipper.h"

#include "FacetryClipperMesh.h"
#include "FacetryMesh.h"

namespace Facetry {

class FacetryMeshClipper::Impl
{
public:
    Impl(SharedPointer<Mesh> source, SharedPointer<Mesh> target, const PlaneT<float> &cutPlane,
        double distanceTolerance, bool updateNormals, FaceBuildRecord *faceRecord, int factor,
        ClipCut *cutRecord, ClipReflection *appendedReflection)
        : mesh(source)
        , result(target)
        , plane(cutPlane)
        , tolerance(distanceTolerance)
        , normalsUpdate(updateNormals)
        , record(faceRecord)
        , roomFactor(factor)
        , cut(cutRecord)
        , reflection(appendedReflection)
    { }

    // Builds the working mesh when there is none, classifies the vertices and, when the plane
    // cuts, clips and writes the result back.
    int clipMesh(VAZevir::StatusObserver *observer);

    // The mesh read and the mesh the result is written over (the same one for clipMesh).
    SharedPointer<Mesh> mesh;
    SharedPointer<Mesh> result;
    PlaneT<float> plane;
    int clipResult = 0;
    std::unique_ptr<CMesh> workingMesh;
    double tolerance;
    bool normalsUpdate;
    FaceBuildRecord *record;
    int roomFactor;
    ClipCut *cut;
    ClipReflection *reflection;
};

FacetryMeshClipper::FacetryMeshClipper() = default;

FacetryMeshClipper::~FacetryMeshClipper() = default;

int FacetryMeshClipper::clipMesh(SharedPointer<Mesh> mesh, const PlaneT<float> &plane,
    double tolerance, VAZevir::StatusObserver *observer)
{
    // Replacing the Impl frees the previous clip's working mesh before the new one is built. The
    // settings are copied here, so a setter called later affects only the next clip.
    m_impl.reset(new Impl(mesh, mesh, plane, tolerance, m_normalsUpdate, m_record, m_roomFactor,
        m_cut, m_reflection));
    return m_impl->clipMesh(observer);
}

int FacetryMeshClipper::clipMeshInto(SharedPointer<Mesh> source, SharedPointer<Mesh> result,
    const PlaneT<float> &plane, double tolerance, VAZevir::StatusObserver *observer)
{
    if (!result || result == source)
        return clipMesh(source, plane, tolerance, observer);
    m_impl.reset(new Impl(source, result, plane, tolerance, m_normalsUpdate, m_record, m_roomFactor,
        m_cut, m_reflection));
    return m_impl->clipMesh(observer);
}

int FacetryMeshClipper::Impl::clipMesh(VAZevir::StatusObserver *observer)
{
    // Nothing to keep in no mesh.
    if (!mesh || !result) {
        clipResult = 1;
        return clipResult;
    }
    if (!workingMesh)
        workingMesh.reset(new CMesh(mesh, observer));
    clipResult = workingMesh->processVertices(plane, tolerance, observer);
    // Reset before the early return below, so a plane that misses the mesh does not leave the
    // previous clip's record behind.
    if (cut)
        *cut = ClipCut();
    if (reflection)
        reflection->appended = false;
    // With tolerance 0.1 and vertices at signed distances 0.05 and 2, none lies 0.1 or more on the
    // removed side: the result is 2 and the mesh stays as it is.
    if (clipResult != 0)
        return clipResult;
    workingMesh->processEdges(observer);
    if (cut)
        workingMesh->describeCut(*cut);
    workingMesh->processFaces(observer);
    // A reflection that is set turns the normals off even if it ends up not appended, so the
    // caller has to compute them either way. The cut record is complete only after this call,
    // which receives its faceOrigins.
    workingMesh->convertToFacetryMesh(result, observer, normalsUpdate && !reflection, record,
        roomFactor, cut ? &cut->faceOrigins : nullptr, reflection);
    return clipResult;
}

void FacetryMeshClipper::setNormalsUpdate(bool update)
{
    m_normalsUpdate = update;
}

void FacetryMeshClipper::setFaceBuildRecord(FaceBuildRecord *record)
{
    m_record = record;
}

void FacetryMeshClipper::setRoomFactor(int factor)
{
    m_roomFactor = factor;
}

void FacetryMeshClipper::setCutRecord(ClipCut *cut)
{
    m_cut = cut;
}

void FacetryMeshClipper::setReflection(ClipReflection *reflection)
{
    // Only the pointer is kept, and it stays set for later clips: pass null before clipping again
    // once the object is gone.
    m_reflection = reflection;
}

} // namespace Facetry
