#pragma once

// Faces added one by one to a mesh whose vertices have no faces yet, or to the mesh another
// record has just built, with what the kernel made of them, so that the same additions to an
// equal start can be made again by writing the kernel's links directly instead of adding face by
// face.

#include "FacetryTypes.h"

#include <cstddef>
#include <vector>

namespace Facetry {

class Mesh;

// The kernel's face addition reads and writes nothing but its links (vertex, halfedge and face
// connectivity) and the corner lists it is given: from equal links (here: vertices without
// halfedges, no edge, no face; or the links another record's run left) the same lists in the same
// order give the same links, the same elements and the same refusals. A record keeps one such
// run: its vertex count, its corner lists and the links it left. A tool whose steps rebuild the
// same faces over new positions (a drag) keeps one record for each build of its steps. Not
// thread-safe.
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
    // face-by-face adding leaves unset). Any other start adds face by face and keeps the record.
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
    // record->addFaces, or addOneByOne without a record (null).
    static std::vector<FaceHandle> add(FaceBuildRecord *record, Mesh &mesh,
        const std::vector<VertexHandle> &corners, const std::vector<std::size_t> &starts);

    // Whether the last addFaces or addFacesAfter wrote the links from the record.
    bool replayed() const { return m_replayed; }

private:
    // Writes the recorded links of the whole mesh, and the values of the elements from
    // firstHalfedge and firstFace on (those the run added).
    void replay(Mesh &mesh, std::size_t firstHalfedge, std::size_t firstFace);
    // Keeps the run that left the kernel as it is.
    void store(const Mesh &mesh, const std::vector<VertexHandle> &corners,
        const std::vector<std::size_t> &starts, const std::vector<FaceHandle> &faces);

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
    // The links: per vertex its outgoing halfedge, per halfedge its target, next halfedge and
    // face, per face its halfedge (-1 for none).
    std::vector<int> m_vertexHalfedges;
    std::vector<int> m_halfedgeTargets;
    std::vector<int> m_halfedgeNexts;
    std::vector<int> m_halfedgeFaces;
    std::vector<int> m_faceHalfedges;
};

} // namespace Facetry
