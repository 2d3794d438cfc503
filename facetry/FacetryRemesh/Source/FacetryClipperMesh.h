#pragma once

#include "FacetryMatrix.h"
#include "FacetryShared.h"

#include <memory>
#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

namespace Facetry {

class FaceBuildRecord;
class Mesh;
struct ClipCut;
struct ClipReflection;

// The formulas of a clip, for code that repeats a clip's arithmetic: a point's signed distance to
// the plane, the side of the plane a distance puts a vertex on (1: at least the tolerance on the
// side kept, -1: at least that far on the other, 0: on the plane), the parameter of the point
// where the plane crosses an edge whose ends lie at distances a and b (of opposite signs), and
// the blend of the ends' values (positions, texture coordinates) at that parameter.
struct ClipPlaneTerms
{
    explicit ClipPlaneTerms(const PlaneT<float> &plane)
        : normal(plane.getNormal())
        , constant(plane.getConstant())
    { }

    float distance(float x, float y, float z) const
    {
        return normal[0] * x + normal[1] * y + normal[2] * z - constant;
    }

    Vec3 normal;
    float constant;
};

inline int clipSide(float distance, double tolerance)
{
    if (double(distance) >= tolerance)
        return 1;
    if (double(distance) <= -tolerance)
        return -1;
    return 0;
}

inline float crossingParameter(float a, float b)
{
    return a / (a - b);
}

template<typename V>
V crossingBlend(const V &a, const V &b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The working mesh of FacetryMeshClipper: what the clip decides about a mesh's elements, kept
// beside the mesh's own kernel, whose connectivity, positions and corner texture coordinates it
// reads: per vertex its signed distance to the plane and whether it stays, per edge whether it is
// whole, dropped or crossed (and the vertex made on it, with that vertex's position and texture
// coordinate in the face on either side), per face whether it stays and its closing edge. Vertex,
// edge and face indices are those of the mesh; vertices made on crossed edges are appended.
//
// The mesh must not change from construction until convertToFacetryMesh writes the result, back
// over it or over another mesh; after writing over it the working mesh describes a mesh that is
// gone and is only destroyed. It shares ownership of the mesh. Not thread-safe; used by one
// clipper at a time.
class CMesh : public NonCopyable
{
public:
    // Copies the live (not deleted) elements of the mesh. Status "Creating mesh...".
    CMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer);
    ~CMesh();

    // Stores every live vertex's signed distance to the plane: at least the tolerance is kept, at
    // most minus the tolerance is removed, anything between lies on the plane (distance 0).
    // Returns 2 when nothing is removed, 1 when nothing is kept (also when both counts are 0),
    // else 0. Status "Processing vertices...".
    int processVertices(
        const PlaneT<float> &plane, double tolerance, VAZevir::StatusObserver *observer);
    // Drops the edges that have no end on the kept side (edges lying in the plane included) and
    // shortens every crossed edge to the plane with a new vertex, whose texture coordinate in
    // each face of the edge is the same blend as its position. Status "Processing edges...".
    void processEdges(VAZevir::StatusObserver *observer);
    // What the vertices and edges were made: each vertex's side and each crossing (ClipCut; the
    // face origins are left to convertToFacetryMesh). After processEdges, while the mesh is
    // still as it was read.
    void describeCut(ClipCut &cut) const;
    // Gives every face that lost edges a closing edge between the first two open ends of what is
    // left of it (walking its edges in index order, each edge's first end before its second);
    // faces left without edges are dropped. Status "Processing faces...".
    void processFaces(VAZevir::StatusObserver *observer);

    // The polygons of the faces that are left, in face order: appends to `polygons`, per face,
    // the corner count and then the corner vertex indices, in the face's own winding. Returns the
    // indices of those faces.
    std::vector<int> getOrderedFaces(std::vector<int> &polygons) const;

    // Replaces the contents of mesh (the mesh read, or another one whose properties and
    // mesh-wide values are those of the mesh read, which then stays as it was) by the kept
    // vertices (in index order, also those without faces) and the polygons (a polygon the kernel
    // refuses in either order is dropped), with their texture coordinates, texture and material
    // ids; then recomputes face and vertex normals unless updateNormals is false. With a record,
    // the faces are added through it (FaceBuildRecord::addFaces: the same result, from the record
    // when it holds the same faces). The mesh's arrays get room for roomFactor times the result
    // (at least once). With faceOrigins, writes there the index of each result face's face in
    // the mesh read. With a reflection, appends it where the faces' links are worked out from
    // the polygons (see ClipReflection; the face origins then cover the result's own faces);
    // the reflection tells the result's box and counts without it either way. Status
    // "Converting mesh...".
    void convertToFacetryMesh(SharedPointer<Mesh> mesh, VAZevir::StatusObserver *observer,
        bool updateNormals = true, FaceBuildRecord *record = nullptr, int roomFactor = 1,
        std::vector<int> *faceOrigins = nullptr, ClipReflection *reflection = nullptr);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
