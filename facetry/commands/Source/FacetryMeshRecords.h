#pragma once

// Helpers of the command implementations for taking faces and vertices out of a mesh and putting
// them back: a face's surface data (texture and material ids, corner texture coordinates), the
// data of its edges, the re-creation of vertices and faces from their snapshots, and the faces a
// command appended taken out and put back in one piece.

#include "FacetryElementState.h"
#include "FacetryTypes.h"

#include <cstddef>
#include <memory>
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

// Appends a record of every edge of the face; nothing for a face that is out of range or marked
// deleted.
void appendFaceEdges(const Mesh &mesh, const FaceHandle &face, std::vector<EdgeRecord> &records);

// Gives each recorded edge that exists again between its two vertices its recorded data.
void restoreEdges(Mesh &mesh, const std::vector<EdgeRecord> &records);

// Whether every corner names a vertex (an id that no longer resolves gives an invalid corner).
bool allCornersValid(const FaceT<VertexHandle> &corners);

// Whether the vertex is a corner of no face.
bool hasNoFace(const Mesh &mesh, const VertexHandle &vertex);

// A new vertex that takes everything, its id included, from the snapshot.
VertexHandle restoreVertex(Mesh &mesh, const VertexState &state);

// The live vertices that are corners of no face, by id and snapshot: what a command that deletes
// every such vertex takes with it, also ones the user left without faces on purpose or that an
// earlier command keeps for its undo.
struct LooseVertices
{
    std::vector<VertexDynHandle> ids;
    std::vector<VertexState> states;
};

// Records the mesh's loose vertices as they are now; issues ids to those without one.
LooseVertices recordLooseVertices(const Mesh &mesh);

// Re-creates each recorded vertex whose id names no vertex of the mesh, with its id, so that
// records of older commands resolve it again.
void restoreMissingVertices(Mesh &mesh, const LooseVertices &loose);

// Adds a face on the corners and gives it the texture id, the material id, the corner texture
// coordinates (one per corner, in corner order; ignored when the count differs) and the snapshot.
// Returns the invalid handle, with nothing added, when a corner is invalid or the face is
// refused.
FaceHandle restoreFace(Mesh &mesh, const FaceT<VertexHandle> &corners, const FaceState &state,
    int textureId, int materialId, const std::vector<Vec3> &cornerUVs);

// The faces at the end of a mesh's face array, with the edges and vertices that only they use at
// the ends of theirs, taken out of the mesh in one piece and put back in one piece: for a command
// that appended faces (filling holes), an undo and a redo at the cost of a copy of what they added
// instead of a face-by-face rebuild.
//
// Taking out gives the mesh exactly what deleting those faces one by one (with the vertices they
// leave without faces) and collecting garbage gives it: the same kept elements in the same slots
// with the same links and values. It is refused, with the mesh unchanged, unless that is certain
// from the mesh as it is: nothing in the mesh is marked deleted; every edge of the last `edges`
// has one of the last `faces` faces on either side, and every other edge of those faces has an
// earlier face on its other side (they stay, with the new boundary on that side); every vertex of
// the last `vertices` leaves by one of those edges and only by those (the vertices that go), and
// every earlier corner of those faces keeps an earlier edge; each kept corner has one boundary
// gap around it once they are out (the boundary links are then the only ones the kernel can
// give); every corner of those faces has an id; and every property of the kernel has a value type
// the record can hold. Putting back, onto the mesh exactly as taking out left it (the same mesh
// object, not edited through its interface since: the same edit generation, and the same element
// counts and properties), gives the mesh exactly as it was before taking out, every value and
// link included; the kept edges along the patch's border get their ids, status bits and creases
// as taking out found them, as restoreEdges would give them. What is out is held here until
// putBack or clear, and nothing else.
class AppendedPatch
{
public:
    AppendedPatch();
    ~AppendedPatch();
    AppendedPatch(const AppendedPatch &) = delete;
    AppendedPatch &operator=(const AppendedPatch &) = delete;

    // Takes the last faces, edges and vertices of the counts given out of the mesh (see the class
    // comment); false, with the mesh and this record unchanged, when refused. An earlier record
    // is dropped first.
    bool takeOut(Mesh &mesh, std::size_t faces, std::size_t edges, std::size_t vertices);
    // Whether putBack applies to the mesh: something is out, and the mesh is the one it was taken
    // from, as taking out left it.
    bool canPutBack(const Mesh &mesh) const;
    // Puts back what is out and empties the record; only when canPutBack.
    void putBack(Mesh &mesh);
    // Appends the records appendFaceEdges gives for the faces that are out as they were in the
    // mesh, the last face first, each from its stored halfedge on: every edge of those faces.
    void appendEdgeRecords(std::vector<EdgeRecord> &records) const;

    bool empty() const;
    // Drops what is out.
    void clear();

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace MeshRecords
} // namespace Facetry
