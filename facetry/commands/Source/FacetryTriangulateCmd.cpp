/*
 * Works in three stages: compute the triangles while the mesh is untouched, swap the faces for
 * them, then record the result. The constructor notes the faces by id, and execute prunes those
 * notes to what is still in the mesh, so that undo, which walks them by index, restores just what
 * execute removed. Undo and redo delete one set by id and rebuild the other from its records; they
 * keep using the ids first recorded, so they depend on rebuilt faces carrying their old ids. Face
 * handles are used within one call only, and garbage is collected last because that renumbers
 * elements.
 */
#include "FacetryTriangulateCmd.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"
#include "FacetryMeshRecords.h"
#include "FacetryMeshTriangulator.h"

#include <cstddef>
#include <set>

namespace Facetry {

using namespace MeshRecords;

namespace {

// Searches by vertex because a triangle's corner 0 can be any corner of the polygon. In face (7,
// 8, 9, 4), vertex 9 gives 2 and vertex 5 gives -1, so the result needs a check, or a known match,
// before it serves as an index.
int cornerPosition(const FaceT<VertexHandle> &face, const VertexHandle &vertex)
{
    for (int i = 0; i < face.vertexCount(); ++i) {
        if (face.v(i) == vertex)
            return i;
    }
    return -1;
}

// Tests membership only; corner order and winding do not count. For face (7, 8, 9, 4) both (7, 9,
// 4) and (9, 7, 4) pass.
bool isTriangleOf(const FaceT<VertexHandle> &triangle, const FaceT<VertexHandle> &face)
{
    for (int i = 0; i < triangle.vertexCount(); ++i) {
        if (cornerPosition(face, triangle.v(i)) < 0)
            return false;
    }
    return true;
}

// The input face each triangle was cut from (-1 for none). The triangulator appends the
// triangles of the faces in list order, at most (corners - 2) per face, each made of the face's
// own vertices.
std::vector<int> sourceFaces(const std::vector<FaceT<VertexHandle>> &triangles,
    const std::vector<FaceT<VertexHandle>> &faces)
{
    std::vector<int> sources(triangles.size(), -1);
    // One cursor runs through the triangles across all faces. For a quad (0, 1, 2, 3) followed by
    // a face (2, 3, 4), the list (0, 1, 2), (0, 2, 3), (2, 3, 4) gives the sources 0, 0, 1.
    size_t next = 0;
    for (size_t f = 0; f < faces.size(); ++f) {
        const int most = faces[f].vertexCount() - 2;
        for (int taken = 0; taken < most && next < triangles.size(); ++taken, ++next) {
            // A face that yielded fewer triangles than its limit ends here without moving the
            // cursor, so the next face tests this same triangle.
            if (!isTriangleOf(triangles[next], faces[f]))
                break;
            sources[next] = static_cast<int>(f);
        }
    }
    return sources;
}

// The triangles of the face's own quad split along the diagonal from corner 1 to corner 3.
std::vector<FaceT<VertexHandle>> otherDiagonal(const FaceT<VertexHandle> &quad)
{
    // Both triangles keep the quad's winding: (7, 8, 9, 4) becomes (7, 8, 4) and (8, 9, 4), which
    // share the edge between 8 and 4.
    return {FaceT<VertexHandle>(quad.v(0), quad.v(1), quad.v(3)),
        FaceT<VertexHandle>(quad.v(1), quad.v(2), quad.v(3))};
}

// Adds the triangles the kernel accepts; the faces added, in order.
std::vector<FaceHandle> addTriangles(Mesh &mesh, const std::vector<FaceT<VertexHandle>> &triangles)
{
    std::vector<FaceHandle> added;
    for (const FaceT<VertexHandle> &triangle : triangles) {
        const FaceHandle face = mesh.addFace({triangle.v(0), triangle.v(1), triangle.v(2)});
        // A refused triangle is left out, so a result shorter than the input is how execute
        // notices the refusal.
        if (face.isValid())
            added.push_back(face);
    }
    return added;
}

// Applying one index list to every parallel list keeps their entries matched. Each index must be
// below the size of the values; {a, b, c} with kept {0, 2} becomes {a, c}.
template<typename T>
void keepEntries(std::vector<T> &values, const std::vector<size_t> &kept)
{
    std::vector<T> result;
    result.reserve(kept.size());
    for (size_t i : kept)
        result.push_back(values[i]);
    values.swap(result);
}

} // namespace

TriangulateFaceCmd::TriangulateFaceCmd(
    SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces, const std::string &text)
    : Command(text)
    , m_mesh(mesh)
{
    // The mesh must be set and the handles valid in it, since nothing is filtered here; repeated
    // faces are dropped later, by execute. What is read here is what undo writes back, whereas the
    // triangles inherit the surface data that execute reads.
    const Mesh &target = m_mesh.reference();
    for (const FaceHandle &face : faces) {
        m_inputLoops.push_back(target.dynamicFace(face));
        m_inputStates.push_back(target.faceState(face));
        m_inputTextureIds.push_back(target.textureId(face.idx()));
        m_inputMaterialIds.push_back(target.materialId(face.idx()));
        m_inputCornerUVs.push_back(cornerTexCoords(target, face));
    }
    for (const FaceHandle &face : faces)
        m_inputIds.push_back(target.faceDynHandle(face));
}

TriangulateFaceCmd::~TriangulateFaceCmd() = default;

void TriangulateFaceCmd::execute(VAZevir::StatusObserver *observer)
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceHandle> found;
    mesh.getFaceHandles(m_inputIds, found);

    // Only the faces present now take part, each once; undo restores exactly those.
    std::vector<FaceHandle> inputs;
    std::vector<size_t> kept;
    std::set<int> seen;
    for (size_t i = 0; i < found.size(); ++i) {
        const FaceHandle &face = found[i];
        // The validity test comes first because the status lookup needs a usable handle, and the
        // set is reached only by live faces. If three ids resolve to face 5, face 5 again and a
        // deleted face, kept becomes {0}.
        if (!face.isValid() || mesh.faceStatus(face).deleted() || !seen.insert(face.idx()).second)
            continue;
        inputs.push_back(face);
        kept.push_back(i);
    }
    keepEntries(m_inputIds, kept);
    keepEntries(m_inputStates, kept);
    keepEntries(m_inputLoops, kept);
    keepEntries(m_inputTextureIds, kept);
    keepEntries(m_inputMaterialIds, kept);
    keepEntries(m_inputCornerUVs, kept);

    std::vector<FaceT<VertexHandle>> triangles;
    MeshTriangulator().triangulate2(m_mesh, inputs, triangles, observer);

    // What the triangles inherit, read before the faces go.
    std::vector<FaceT<VertexHandle>> inputCorners;
    std::vector<std::vector<Vec3>> inputUVs;
    std::vector<int> inputTextureIds;
    std::vector<int> inputMaterialIds;
    for (const FaceHandle &face : inputs) {
        inputCorners.push_back(mesh.face(face));
        inputUVs.push_back(cornerTexCoords(mesh, face));
        inputTextureIds.push_back(mesh.textureId(face.idx()));
        inputMaterialIds.push_back(mesh.materialId(face.idx()));
    }
    const std::vector<int> sources = sourceFaces(triangles, inputCorners);

    m_inputEdges.clear();
    // The edges of all inputs are noted before the first deletion, because an edge goes away with
    // its last face and two inputs may share one.
    for (const FaceHandle &face : inputs)
        appendFaceEdges(mesh, face, m_inputEdges);
    for (const FaceHandle &face : inputs)
        mesh.deleteFace(face, false);

    const MeshKernel &kernel = mesh.getMeshData();
    std::vector<FaceHandle> added;
    for (size_t t = 0; t < triangles.size();) {
        // With sources 0, 0, 1 and face 0 a quad, the first pass takes triangles 0 and 1 together
        // and the second takes triangle 2 alone. A quad that yielded a single triangle is added as
        // it is, without trying the other diagonal.
        const int source = sources[t];
        // A quad's two triangles are added together: when the kernel refuses one of those along
        // the diagonal from corner 0 to corner 2 (as when that edge has faces on both sides), the
        // other diagonal is tried, and the split that keeps more of the quad stays.
        const bool quad = source >= 0
            && inputCorners[static_cast<size_t>(source)].vertexCount() == 4
            && t + 1 < triangles.size() && sources[t + 1] == source;
        const std::vector<FaceT<VertexHandle>> first(
            triangles.begin() + static_cast<std::ptrdiff_t>(t),
            triangles.begin() + static_cast<std::ptrdiff_t>(t + (quad ? 2 : 1)));
        t += first.size();
        std::vector<FaceHandle> faces = addTriangles(mesh, first);
        if (quad && faces.size() < first.size()) {
            // The half that was accepted has to go first, as it covers part of the area the other
            // split needs. The list keeps its now dead handles, of which only the number is used
            // below.
            for (const FaceHandle &face : faces)
                mesh.deleteFace(face, false);
            std::vector<FaceHandle> other
                = addTriangles(mesh, otherDiagonal(inputCorners[static_cast<size_t>(source)]));
            // On a tie the other diagonal stays. If the first split kept 1 triangle, an other
            // split of 1 or 2 is accepted, while one of 0 makes the first split be added again.
            if (other.size() < faces.size()) {
                for (const FaceHandle &face : other)
                    mesh.deleteFace(face, false);
                other = addTriangles(mesh, first);
            }
            faces.swap(other);
        }

        for (const FaceHandle &face : faces) {
            added.push_back(face);
            mesh.setFaceNormal(face, cvt(kernel.calc_face_normal(cvt(face))));
            // A triangle without a source face gets its normal but no inherited ids or texture
            // coordinates.
            if (source < 0)
                continue;
            mesh.setTextureId(face.idx(), inputTextureIds[static_cast<size_t>(source)]);
            mesh.setMaterialId(face.idx(), inputMaterialIds[static_cast<size_t>(source)]);
            const FaceT<VertexHandle> &sourceCorners = inputCorners[static_cast<size_t>(source)];
            const FaceT<VertexHandle> corners = mesh.face(face);
            for (int c = 0; c < corners.vertexCount(); ++c) {
                // The new face's corners are matched to the source by vertex. The lookup succeeds
                // because both splits use the source's own corners, so the position is a usable
                // index.
                const int position = cornerPosition(sourceCorners, corners.v(c));
                mesh.setVertexTexCoord(corners.v(c).idx(), face.idx(),
                    inputUVs[static_cast<size_t>(source)][static_cast<size_t>(position)]);
            }
        }
    }

    // Border edges that went with the input faces come back with their data.
    restoreEdges(mesh, m_inputEdges);

    // Recorded after the surface data and edges are in place, so that redo can rebuild the
    // finished triangles without running the triangulator. Clearing first drops the records of an
    // earlier execute.
    m_triangleIds.clear();
    m_triangleStates.clear();
    m_triangleLoops.clear();
    m_triangleTextureIds.clear();
    m_triangleMaterialIds.clear();
    m_triangleCornerUVs.clear();
    for (const FaceHandle &face : added) {
        m_triangleStates.push_back(mesh.faceState(face));
        m_triangleLoops.push_back(mesh.dynamicFace(face));
        m_triangleTextureIds.push_back(mesh.textureId(face.idx()));
        m_triangleMaterialIds.push_back(mesh.materialId(face.idx()));
        m_triangleCornerUVs.push_back(cornerTexCoords(mesh, face));
    }
    for (const FaceHandle &face : added)
        m_triangleIds.push_back(mesh.faceDynHandle(face));

    mesh.collectGarbage();
}

void TriangulateFaceCmd::undo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceHandle> triangles;
    mesh.getFaceHandles(m_triangleIds, triangles);
    m_triangleEdges.clear();
    // Edge data is collected in a loop of its own, ahead of the deletions, since neighbouring
    // triangles share edges. Redo writes it back, which preserves changes made to those edges
    // after execute.
    for (const FaceHandle &face : triangles) {
        if (face.isValid() && !mesh.faceStatus(face).deleted())
            appendFaceEdges(mesh, face, m_triangleEdges);
    }
    for (const FaceHandle &face : triangles) {
        if (face.isValid() && !mesh.faceStatus(face).deleted())
            mesh.deleteFace(face, false);
    }

    std::vector<FaceT<VertexHandle>> loops;
    mesh.convertDynamicFaces(m_inputLoops, loops);
    // Entry i of the loops belongs to entry i of the recorded lists; the pruning in execute keeps
    // that true. The corners resolve after the deletion because the triangles were removed without
    // their vertices.
    for (size_t i = 0; i < loops.size(); ++i) {
        restoreFace(mesh, loops[i], m_inputStates[i], m_inputTextureIds[i], m_inputMaterialIds[i],
            m_inputCornerUVs[i]);
    }
    restoreEdges(mesh, m_inputEdges);
    mesh.collectGarbage();
}

// Mirrors undo from the records and does not choose diagonals again, so the triangles are those
// execute settled on. The input edge records stay as execute took them.
void TriangulateFaceCmd::redo(VAZevir::StatusObserver *)
{
    Mesh &mesh = m_mesh.reference();
    std::vector<FaceHandle> inputs;
    mesh.getFaceHandles(m_inputIds, inputs);
    for (const FaceHandle &face : inputs) {
        if (face.isValid() && !mesh.faceStatus(face).deleted())
            mesh.deleteFace(face, false);
    }

    std::vector<FaceT<VertexHandle>> loops;
    mesh.convertDynamicFaces(m_triangleLoops, loops);
    for (size_t i = 0; i < loops.size(); ++i) {
        restoreFace(mesh, loops[i], m_triangleStates[i], m_triangleTextureIds[i],
            m_triangleMaterialIds[i], m_triangleCornerUVs[i]);
    }
    restoreEdges(mesh, m_triangleEdges);
    mesh.collectGarbage();
}

bool TriangulateFaceCmd::isUndoAble() const
{
    return true;
}

// Only the target changes. The records name elements by id, so the new mesh has to hold elements
// with the same ids for undo and redo to find them.
void TriangulateFaceCmd::setMeshPtr(const SharedPointer<Mesh> &mesh)
{
    m_mesh = mesh;
}

} // namespace Facetry
