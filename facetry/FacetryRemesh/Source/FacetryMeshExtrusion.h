#pragma once

#include "FacetryElementState.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// Extrudes faces of a mesh: the faces are lifted off the surface along the vertex normals of the
// region they form, quadrilateral walls join the old border to the lifted one wherever the region
// meets faces that stay, the lifted copies (top faces) replace the faces, and a non-zero bevel
// then moves every closed border of the lifted region inward (outward when negative) in its own
// surface by that width.
//
// One object performs one extrusion: it accumulates what it made and hands it back through
// getUndoInfo (ids of the created faces and vertices, snapshots of the vertices that went with
// the faces), so callers build a fresh object for each extrusion. The object shares the mesh and
// edits its kernel in place on the caller's thread, taking no locks; nobody else may use the mesh
// meanwhile.
//
// Faces that are invalid, out of range, marked deleted or given twice are skipped. A non-finite
// extrusion or bevel changes nothing. Faces that the kernel refuses are not created: a refused
// wall is retried once on split copies of its lifted corners; whatever is still refused is left
// out. Nothing is reported.
class MeshExtrusion : public NonCopyable
{
public:
    explicit MeshExtrusion(SharedPointer<Mesh> mesh);
    ~MeshExtrusion();

    // Extrudes the faces by `extrusion` along the region's vertex normals and bevels the result by
    // `bevel`; then recomputes the normals of what it created, records the created elements' ids,
    // deletes every vertex of the mesh that has no face (also ones unrelated to the faces) and
    // collects garbage, which renumbers the mesh. Runs those final steps for an empty list too.
    void extrude(const std::vector<FaceHandle> &faces, float extrusion, float bevel);
    // Extrudes and bevels one face alone, without the final steps: no normals are recomputed, no
    // ids recorded, vertices left without faces stay, and only edges and faces are compacted.
    void extrude(const FaceHandle &face, float extrusion, float bevel);

    // Replaces the lists' contents by the ids of the created faces (walls and top faces in the
    // order they were made) and vertices (in creation order), and by the snapshots of the source
    // vertices that the extrusion left without faces.
    void getUndoInfo(std::vector<FaceDynHandle> &faceIds, std::vector<VertexDynHandle> &vertexIds,
        std::vector<VertexState> &removedVertexStates) const;

private:
    // Queries that no step of the extrusion uses; reached by the tests alone.
    friend struct MeshExtrusionTestAccess;

    // Whether both faces of the edge are in the list; false for a boundary or invalid edge.
    bool isSharedEdge(const std::vector<FaceHandle> &faces, const EdgeHandle &edge) const;
    // How far points[index] lies along `direction` from the polyline through `points`: over the
    // segments that do not touch that point, the hit in front of it with the smallest squared
    // distance (along plus across), as the distance along; 1e10 when there is none.
    float distToContour(int index, const Vec3 &direction, const std::vector<Vec3> &points) const;
    // The same against the edges of the face that do not touch the vertex, without the segment
    // bound; 1e10 when there is no hit or a handle does not name a live element.
    float distToEdges(
        const VertexHandle &vertex, const FaceHandle &face, const Vec3 &direction) const;

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
