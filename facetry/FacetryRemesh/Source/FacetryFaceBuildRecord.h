#pragma once

// Faces added one by one to a mesh whose vertices have no faces yet, or to the mesh another
// record has just built, with what the kernel made of them, so that the same additions to an
// equal start can be made again by writing the kernel's links directly instead of adding face by
// face; and the links of such an addition to vertices without faces worked out from the lists
// themselves, when they follow from them, and written at once.

#include "FacetryTypes.h"

#include <cstddef>
#include <vector>

namespace Facetry {

class Mesh;

// What a build writes besides the links, in the runs of the workers that write them, where it
// works the links out from the lists and writes them at once (FaceBuildRecord::addAll, and
// addFaces without a matching record); and whether it appends there the mirror image of what it
// builds as well: every vertex again after the vertices, every face again over the new vertices
// turned the other way round, as writeKernelLinks<true> copies a built mesh onto itself behind
// its own elements (the new edges in the order of the edges they copy), the new elements with
// zero normals and zero coordinates at their boundary halfedges. Each call writes the values of
// the elements it is given only, and may run on any thread, beside the others.
class FaceBuildValues
{
public:
    virtual ~FaceBuildValues() = default;

    // Whether the build appends the mirror image.
    virtual bool reflected() const = 0;
    // Corner `corner` of the lists got the halfedge `halfedge`, which leads from it to the next
    // corner of its face, `next`; with the mirror image, `reflected` is the new halfedge that
    // copies it (leading from the copy of corner `next` to the copy of `corner`), else -1.
    virtual void corner(int corner, int next, int halfedge, int reflected) const = 0;
    // Faces begin to end - 1 (those of the same lists), and with the mirror image their copies,
    // shifted by the number of lists.
    virtual void faces(int begin, int end) const = 0;
    // With the mirror image: the copies of vertices begin to end - 1, shifted by the vertex count
    // (the build writes their links alone).
    virtual void vertices(int begin, int end) const = 0;
};

// The kernel's face addition reads and writes nothing but its links (vertex, halfedge and face
// connectivity) and the corner lists it is given: from equal links (here: vertices without
// halfedges, no edge, no face; or the links another record's run left) the same lists in the same
// order give the same links, the same elements and the same refusals. A record keeps one such
// run: its vertex count, its corner lists and the links it left. A tool whose steps rebuild the
// same faces over new positions (a drag) keeps one record for each build of its steps. Not
// thread-safe.
//
// On vertices without faces, the links of most lists follow from the lists alone (addAll): when
// every face after the first at each of its corners shares an edge at that corner with a face
// before it (each vertex's faces grow one fan, open or closed), no face is refused or taken
// reversed, no boundary is relinked, and face-by-face adding leaves: the edges in the order the
// faces first name them, each edge's first halfedge running as that first face names it; each
// face's halfedge the one from its last corner to its first; each halfedge on the boundary
// followed by the vertex's one halfedge out on the boundary, which is also the vertex's
// halfedge; and a vertex inside the faces leaving by the halfedge to the next corner of its
// last face (the one that closed its fan).
class FaceBuildRecord
{
public:
    // Adds the faces as Mesh::addFace(list) for each list in order (face i has the corners
    // [starts[i], starts[i + 1]) of corners; starts has one entry more than there are faces) and
    // answers the face each made (invalid when refused). When the mesh's vertices have no
    // halfedge and it has no edge and no face, the run is recorded; when the record holds a run
    // over as many vertices with the same lists, the links are written from it instead, the new
    // elements getting what face-by-face adding gives them (zero face normals and corner
    // coordinates, default flags and ids; zero corner normals and boundary coordinates, which
    // face-by-face adding leaves unset); else they are written as addAll writes them where they
    // follow from the lists. Any other start adds face by face and keeps the record.
    std::vector<FaceHandle> addFaces(Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts);

    // The same additions onto the mesh that `base` built last (through addFaces or this call,
    // recorded or from its record, and changed since by new vertices without halfedges at most):
    // a run on such a start is recorded; when the record holds a run after the same run of base,
    // over as many vertices and elements with the same lists, the links of the whole mesh are
    // written from it instead, the elements added getting what face-by-face adding gives them
    // (as addFaces; and the corner coordinates of every new face zero, also at halfedges that
    // were there before). Any other start adds face by face and keeps the record.
    std::vector<FaceHandle> addFacesAfter(const FaceBuildRecord &base, Mesh &mesh,
        const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts);

    // The same additions face by face, without a record.
    static std::vector<FaceHandle> addOneByOne(Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts);
    // The same additions without a record: on a mesh whose vertices have no halfedge, with no
    // edge and no face, and lists whose links follow from them (see the class comment), the
    // links are worked out from the lists and written at once, with what face-by-face adding
    // gives the new elements (as a replay of addFaces); any other start or lists add face by face.
    static std::vector<FaceHandle> addAll(Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts);
    // Whether addAll (and addFaces without a matching record) would write the links of these
    // additions to the mesh at once; the mesh is only read.
    static bool linksFollowFromLists(const Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts);
    // record->addFaces, or addAll without a record (null).
    static std::vector<FaceHandle> add(FaceBuildRecord *record, Mesh &mesh,
        const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts);
    // As add; where the links are worked out from the lists (then the faces are those of the
    // lists, in their order), `values` writes its values in the same runs (and the mirror image
    // goes on when it asks for it), and *written is set to true; else it is set to false and the
    // values are the caller's to write, the mirror image made by no one.
    static std::vector<FaceHandle> add(FaceBuildRecord *record, Mesh &mesh,
        const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts,
        const FaceBuildValues &values, bool *written);

    // Whether the last addFaces or addFacesAfter wrote the links from the record.
    bool replayed() const { return m_replayed; }

private:
    // The links: per vertex its outgoing halfedge, per halfedge its target, next halfedge and
    // face, per face its halfedge (-1 for none).
    struct Links
    {
        std::vector<int> vertexHalfedges;
        std::vector<int> halfedgeTargets;
        std::vector<int> halfedgeNexts;
        std::vector<int> halfedgeFaces;
        std::vector<int> faceHalfedges;
    };

    // The links face-by-face adding of the lists to the mesh's vertices (which have no
    // halfedge; no edge and no face) leaves, worked out from the lists; false, with links
    // unspecified, when they do not follow from them (see the class comment) or a face would be
    // refused. With `into` (the mesh itself), the links that follow are also written there as
    // writeLinks(mesh, links, 0, 0) writes them, in the pass that works them out; on false it is
    // left as it was.
    // With values as well (into a mesh only), those are written along, and with its mirror image
    // the kernel is sized for both and the image's links written in the same runs; the links
    // kept are those of the faces of the lists alone.
    static bool deriveLinks(const Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts, Links &links, Mesh *into = nullptr,
        const FaceBuildValues *values = nullptr);
    // addFaces, with the values written along where the links are worked out (*written tells).
    std::vector<FaceHandle> addFacesWith(Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts, const FaceBuildValues *values, bool *written);
    // addAll, likewise.
    static std::vector<FaceHandle> addAllWith(Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts, const FaceBuildValues *values, bool *written);
    // Writes the links of the whole mesh, and the values of the elements from firstHalfedge and
    // firstFace on (those the run added), as face-by-face adding leaves them.
    static void writeLinks(
        Mesh &mesh, const Links &links, std::size_t firstHalfedge, std::size_t firstFace);
    // Writes the recorded links (writeLinks) and marks the record as replayed.
    void replay(Mesh &mesh, std::size_t firstHalfedge, std::size_t firstFace);
    // Keeps the run that left the kernel as it is.
    void store(const Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts, const std::vector<FaceHandle> &faces);
    // Keeps a run whose links were derived (and written): the kernel holds them.
    void keep(const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts,
        Links &&links);

    bool m_valid = false;
    bool m_replayed = false;
    // Whether the mesh of the last call holds the links of the record (recorded or replayed).
    bool m_holdsMesh = false;
    // Counts the runs recorded, so that a record made after one of them knows it.
    unsigned long long m_run = 0;
    // For a run after another record's: that record, its run and the elements there before.
    const FaceBuildRecord *m_base = nullptr;
    unsigned long long m_baseRun = 0;
    std::size_t m_halfedgesBefore = 0;
    std::size_t m_facesBefore = 0;
    std::size_t m_vertexCount = 0;
    std::vector<VertexHandle> m_corners;
    std::vector<std::size_t> m_starts;
    std::vector<FaceHandle> m_faces;
    Links m_links;
};

} // namespace Facetry
