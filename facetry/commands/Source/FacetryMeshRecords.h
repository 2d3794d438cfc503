#pragma once

// Helpers of the command implementations for taking faces and vertices out of a mesh and putting
// them back: a face's surface data (texture and material ids, corner texture coordinates), the
// data of its edges, and the re-creation of vertices and faces from their snapshots.

#include "FacetryElementState.h"
#include "FacetryTypes.h"

#include <vector>

namespace Facetry {

class Mesh;

namespace MeshRecords {

// The texture coordinates of the face's corners, in the face's corner order.
std::vector<Vec3> cornerTexCoords(const Mesh &mesh, const FaceHandle &face);

// An edge of a face that a command takes out of the mesh. The kernel deletes the edges that are
// left without faces and makes new ones when the face comes back; the record gives the new edge
// the old one's data, so that commands that name the edge by its id still find it.
struct EdgeRecord
{
    // The end vertices.
    VertexDynHandle from;
    VertexDynHandle to;
    // The id as stored: -1 when none was issued, and then none is issued by recording.
    EdgeDynHandle id;
    // The kernel's status word.
    unsigned int status = 0;
    bool crease = false;
};

// Appends a record of every edge of the face.
void appendFaceEdges(const Mesh &mesh, const FaceHandle &face, std::vector<EdgeRecord> &records);

// Gives each recorded edge that exists again between its two vertices its recorded data.
void restoreEdges(Mesh &mesh, const std::vector<EdgeRecord> &records);

// Whether every corner names a vertex (an id that no longer resolves gives an invalid corner).
bool allCornersValid(const FaceT<VertexHandle> &corners);

// Whether the vertex is a corner of no face.
bool hasNoFace(const Mesh &mesh, const VertexHandle &vertex);

// A new vertex that takes everything, its id included, from the snapshot.
VertexHandle restoreVertex(Mesh &mesh, const VertexState &state);

// Adds a face on the corners and gives it the texture id, the material id, the corner texture
// coordinates (one per corner, in corner order; ignored when the count differs) and the snapshot.
// Returns the invalid handle, with nothing added, when a corner is invalid or the face is
// refused.
FaceHandle restoreFace(Mesh &mesh, const FaceT<VertexHandle> &corners, const FaceState &state,
    int textureId, int materialId, const std::vector<Vec3> &cornerUVs);

} // namespace MeshRecords
} // namespace Facetry
