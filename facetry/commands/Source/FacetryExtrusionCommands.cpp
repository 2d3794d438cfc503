#include "FacetryExtrusionCommands.h"

#include "FacetryElementState.h"
#include "FacetryMesh.h"
#include "FacetryMeshExtrusion.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshRecords.h"

#include <cmath>
#include <unordered_set>

namespace Facetry {

using namespace MeshRecords;

namespace {

bool isLiveFace(const Mesh &mesh, const FaceHandle &face)
{
    return face.isValid() && face.idx() < mesh.faceCount() && !mesh.faceStatus(face).deleted();
}

// Faces as a command re-creates them, parallel lists.
struct FaceRecords
{
    std::vector<FaceDynHandle> *ids;
    std::vector<FaceState> *states;
    std::vector<FaceT<VertexDynHandle>> *loops;
    std::vector<std::vector<Vec3>> *cornerUVs;
    std::vector<int> *textureIds;
    std::vector<int> *materialIds;
};

// Appends the records of one live face.
void appendFace(const Mesh &mesh, const FaceHandle &face, const FaceRecords &records)
{
    records.loops->push_back(mesh.dynamicFace(face));
    records.states->push_back(mesh.faceState(face));
    records.ids->push_back(mesh.faceDynHandle(face));
    records.cornerUVs->push_back(cornerTexCoords(mesh, face));
    records.textureIds->push_back(mesh.textureId(face.idx()));
    records.materialIds->push_back(mesh.materialId(face.idx()));
}

// The live faces of the recorded ids, each once. With `records`, the entries of the other ids
// are dropped from the lists.
std::vector<FaceHandle> liveFaces(
    const Mesh &mesh, const std::vector<FaceDynHandle> &ids, const FaceRecords *records = nullptr)
{
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(ids, found);
    std::vector<FaceHandle> live;
    std::vector<size_t> kept;
    std::unordered_set<int> seen;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!isLiveFace(mesh, found[i]) || !seen.insert(found[i].idx()).second)
            continue;
        live.push_back(found[i]);
        kept.push_back(i);
    }
    if (records && kept.size() != ids.size()) {
        auto keep = [&kept](auto &values) {
            std::remove_reference_t<decltype(values)> result;
            result.reserve(kept.size());
            for (size_t i : kept)
                result.push_back(values[i]);
            values.swap(result);
        };
        keep(*records->ids);
        keep(*records->states);
        keep(*records->loops);
        keep(*records->cornerUVs);
        keep(*records->textureIds);
        keep(*records->materialIds);
    }
    return live;
}

// Deletes the live faces of the ids with the vertices they leave without faces.
void deleteFaces(Mesh &mesh, const std::vector<FaceDynHandle> &ids)
{
    for (const FaceHandle &face : liveFaces(mesh, ids))
        mesh.deleteFace(face, true);
}

// Re-creates the recorded faces whose corners all resolve; each vertex of a re-created face then
// gets the normal of the faces around it.
void restoreFaces(Mesh &mesh, const FaceRecords &records)
{
    std::vector<FaceT<VertexHandle>> corners;
    mesh.convertDynamicFaces(*records.loops, corners);

    std::vector<VertexHandle> touched;
    std::unordered_set<int> seen;
    for (size_t i = 0; i < corners.size(); ++i) {
        const FaceHandle face = restoreFace(mesh, corners[i], (*records.states)[i],
            (*records.textureIds)[i], (*records.materialIds)[i], (*records.cornerUVs)[i]);
        if (!face.isValid())
            continue;
        for (int c = 0; c < corners[i].vertexCount(); ++c) {
            if (seen.insert(corners[i].v(c).idx()).second)
                touched.push_back(corners[i].v(c));
        }
    }

    // A vertex's normal, taken when the last of its faces in the list is back, sees all of
    // them: it is computed once, after all faces.
    const MeshKernel &kernel = mesh.getMeshData();
    for (const VertexHandle &vertex : touched)
        mesh.setVertexNormal(vertex, cvt(kernel.calc_vertex_normal(cvt(vertex))));
}

} // namespace

class MeshExtrudeCmd::Impl
{
public:
    FaceRecords inputRecords()
    {
        return {&inputFaceIds, &inputFaceStates, &inputFaceLoops, &inputCornerUVs, &inputTextureIds,
            &inputMaterialIds};
    }
    FaceRecords createdRecords()
    {
        return {&createdFaceIds, &createdFaceStates, &createdFaceLoops, &createdCornerUVs,
            &createdTextureIds, &createdMaterialIds};
    }

    SharedPointer<Mesh> mesh;
    std::vector<FaceHandle> inputFaces;
    std::vector<FaceDynHandle> inputFaceIds;
    float extrusion = 0.0f;
    float bevel = 0.0f;
    std::vector<FaceDynHandle> inputFaceIdsForRedo;
    std::vector<VertexState> removedVertexStates;
    std::vector<FaceState> inputFaceStates;
    std::vector<FaceT<VertexDynHandle>> inputFaceLoops;
    std::vector<std::vector<Vec3>> inputCornerUVs;
    std::vector<FaceDynHandle> createdFaceIds;
    std::vector<VertexState> createdVertexStates;
    std::vector<FaceState> createdFaceStates;
    std::vector<FaceT<VertexDynHandle>> createdFaceLoops;
    std::vector<VertexDynHandle> createdVertexIds;
    std::vector<std::vector<Vec3>> createdCornerUVs;

    // Surface data beside the lists above, parallel to the input and to the created faces, so
    // that faces come back with their materials and textures.
    std::vector<int> inputTextureIds;
    std::vector<int> inputMaterialIds;
    std::vector<int> createdTextureIds;
    std::vector<int> createdMaterialIds;
    // The vertices without faces that the last execute or redo swept along with the extruded
    // faces' own; undo brings them back, since older commands may rely on them (the bridge keeps
    // its areas' inner vertices to rebuild the areas).
    LooseVertices sweptVertices;
    // False when the widths are not finite: the extrusion refuses them, and undo and redo have
    // nothing to do.
    bool extruded = false;
};

MeshExtrudeCmd::MeshExtrudeCmd(SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces,
    float extrusion, float bevel, const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    Impl &d = *m_impl;
    d.mesh = mesh;
    d.extrusion = extrusion;
    d.bevel = bevel;

    const Mesh &target = mesh.reference();
    const FaceRecords records = d.inputRecords();
    std::unordered_set<int> seen;
    for (const FaceHandle &face : faces) {
        if (!isLiveFace(target, face) || !seen.insert(face.idx()).second)
            continue;
        d.inputFaces.push_back(face);
        appendFace(target, face, records);
    }
    d.inputFaceIdsForRedo = d.inputFaceIds;
}

MeshExtrudeCmd::~MeshExtrudeCmd() = default;

void MeshExtrudeCmd::execute(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    Mesh &mesh = d.mesh.reference();

    // Only the faces present now are extruded; undo and redo keep to exactly those.
    const FaceRecords inputs = d.inputRecords();
    d.inputFaces = liveFaces(mesh, d.inputFaceIds, &inputs);
    d.inputFaceIdsForRedo = d.inputFaceIds;
    d.extruded = std::isfinite(d.extrusion) && std::isfinite(d.bevel);
    if (!d.extruded)
        return;

    d.sweptVertices = recordLooseVertices(mesh);
    MeshExtrusion extrusion(d.mesh);
    extrusion.extrude(d.inputFaces, d.extrusion, d.bevel);
    extrusion.getUndoInfo(d.createdFaceIds, d.createdVertexIds, d.removedVertexStates);

    const FaceRecords created = d.createdRecords();
    std::vector<FaceDynHandle> ids;
    ids.swap(d.createdFaceIds);
    d.createdFaceStates.clear();
    d.createdFaceLoops.clear();
    d.createdCornerUVs.clear();
    d.createdTextureIds.clear();
    d.createdMaterialIds.clear();
    for (const FaceHandle &face : liveFaces(mesh, ids))
        appendFace(mesh, face, created);

    std::vector<VertexHandle> vertices;
    mesh.getVertexHandles(d.createdVertexIds, vertices);
    d.createdVertexStates.clear();
    for (const VertexHandle &vertex : vertices) {
        // Lifted vertices that ended without a face were swept by the extrusion.
        if (vertex.isValid())
            d.createdVertexStates.push_back(mesh.vertexState(vertex));
    }
}

void MeshExtrudeCmd::undo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.extruded)
        return;
    Mesh &mesh = d.mesh.reference();

    deleteFaces(mesh, d.createdFaceIds);
    mesh.collectGarbage();

    for (const VertexState &state : d.removedVertexStates)
        restoreVertex(mesh, state);
    restoreMissingVertices(mesh, d.sweptVertices);
    restoreFaces(mesh, d.inputRecords());
}

void MeshExtrudeCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    if (!d.extruded)
        return;
    Mesh &mesh = d.mesh.reference();

    // The vertices that have no face before the inputs go are swept with the inputs' own.
    d.sweptVertices = recordLooseVertices(mesh);
    const std::vector<FaceHandle> inputs = liveFaces(mesh, d.inputFaceIdsForRedo);
    for (const FaceHandle &face : inputs)
        mesh.deleteFace(face, true);
    mesh.deleteIsolatedVertices();
    mesh.collectGarbage();

    for (const VertexState &state : d.createdVertexStates)
        restoreVertex(mesh, state);
    restoreFaces(mesh, d.createdRecords());
}

bool MeshExtrudeCmd::isUndoAble() const
{
    return true;
}

void MeshExtrudeCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_impl->mesh = mesh;
}

MeshOptimizeGlobalCmd::MeshOptimizeGlobalCmd(
    SharedPointer<Mesh> mesh, const MeshOptimizer::RemeshingParams &params, const std::string &text)
    : ReplaceMeshCmd(mesh, text)
    , m_params(params)
{ }

MeshOptimizeGlobalCmd::~MeshOptimizeGlobalCmd() = default;

void MeshOptimizeGlobalCmd::doOperation(VAZevir::StatusObserver *observer)
{
    MeshOptimizer(destMesh()).remesh(m_params, observer);
}

class MeshOptimizeLocalCmd::Impl
{
public:
    // Takes out the faces of one record, noting their edges in removedEdges, and puts in those of
    // the other, whose edges get back what addedEdges noted when they were last taken out.
    void exchange(const MeshOptimizer::RestoreInformation &remove,
        const MeshOptimizer::RestoreInformation &add, std::vector<EdgeRecord> &removedEdges,
        const std::vector<EdgeRecord> &addedEdges);

    SharedPointer<Mesh> mesh;
    std::vector<FaceHandle> faces;
    MeshOptimizer::RemeshingParams params;
    MeshOptimizer::RestoreInformation before;
    MeshOptimizer::RestoreInformation after;
    // The edges of the region and of the patch as they were when each was last taken out: the
    // kernel makes new edges when faces come back, and the records give them the old ids and
    // data, so that commands naming such an edge by its id still find it.
    std::vector<EdgeRecord> beforeEdges;
    std::vector<EdgeRecord> afterEdges;
    // The vertices without faces that the last execute or redo swept with the region's own; undo
    // brings them back, since older commands may rely on them.
    LooseVertices sweptVertices;
    bool merge = true;
};

void MeshOptimizeLocalCmd::Impl::exchange(const MeshOptimizer::RestoreInformation &remove,
    const MeshOptimizer::RestoreInformation &add, std::vector<EdgeRecord> &removedEdges,
    const std::vector<EdgeRecord> &addedEdges)
{
    Mesh &target = mesh.reference();
    const std::vector<FaceHandle> removed = liveFaces(target, remove.faceIds);
    removedEdges.clear();
    for (const FaceHandle &face : removed)
        appendFaceEdges(target, face, removedEdges);
    for (const FaceHandle &face : removed)
        target.deleteFace(face, false);
    target.collectGarbage();

    std::vector<VertexHandle> existing;
    target.getVertexHandles(add.vertexIds, existing);
    for (size_t i = 0; i < existing.size() && i < add.vertexStates.size(); ++i)
        if (!existing[i].isValid())
            restoreVertex(target, add.vertexStates[i]);

    std::vector<FaceT<VertexHandle>> corners;
    target.convertDynamicFaces(add.faces, corners);
    for (size_t i = 0; i < corners.size() && i < add.faceStates.size(); ++i)
        restoreFace(target, corners[i], add.faceStates[i], -1, 0, {});

    target.deleteIsolatedVertices();
    target.collectGarbage();
    restoreEdges(target, addedEdges);
}

MeshOptimizeLocalCmd::MeshOptimizeLocalCmd(SharedPointer<Mesh> mesh,
    const std::vector<FaceHandle> &faces, const MeshOptimizer::RemeshingParams &params, bool merge,
    const std::string &text)
    : Command(text)
    , m_impl(new Impl)
{
    m_impl->mesh = mesh;
    m_impl->faces = faces;
    m_impl->params = params;
    m_impl->merge = merge;
}

MeshOptimizeLocalCmd::~MeshOptimizeLocalCmd() = default;

void MeshOptimizeLocalCmd::execute(VAZevir::StatusObserver *observer)
{
    Impl &d = *m_impl;
    // The region's edges as they are now, for the faces undo brings back.
    d.beforeEdges.clear();
    if (d.mesh) {
        const Mesh &target = d.mesh.reference();
        std::vector<char> seen(std::size_t(target.faceCount()), 0);
        for (const FaceHandle &face : d.faces) {
            if (!face.isValid() || face.idx() >= target.faceCount()
                || seen[std::size_t(face.idx())])
                continue;
            seen[std::size_t(face.idx())] = 1;
            appendFaceEdges(target, face, d.beforeEdges);
        }
        d.sweptVertices = recordLooseVertices(target);
    }
    MeshOptimizer optimizer(d.mesh);
    optimizer.localRemesh(d.faces, d.params, d.merge, observer);
    optimizer.getRestoreInfo(d.before, d.after);
}

void MeshOptimizeLocalCmd::undo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    d.exchange(d.after, d.before, d.afterEdges, d.beforeEdges);
    restoreMissingVertices(d.mesh.reference(), d.sweptVertices);
}

void MeshOptimizeLocalCmd::redo(VAZevir::StatusObserver *)
{
    Impl &d = *m_impl;
    d.sweptVertices = recordLooseVertices(d.mesh.reference());
    d.exchange(d.before, d.after, d.beforeEdges, d.afterEdges);
}

bool MeshOptimizeLocalCmd::isUndoAble() const
{
    return true;
}

void MeshOptimizeLocalCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_impl->mesh = mesh;
}

} // namespace Facetry
