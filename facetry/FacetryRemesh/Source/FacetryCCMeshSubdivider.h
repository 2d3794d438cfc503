#pragma once

// Catmull-Clark subdivision of a mesh in place, with crease edges ("edge_sharpness").

#include "FacetryShared.h"

#include <OpenMesh/Core/Mesh/Handles.hh>

#include <memory>
#include <vector>

namespace VAZevir {
class StatusObserver;
} // namespace VAZevir

// The crease edges around one vertex, as the Catmull-Clark subdividers classify it: the vertex's
// edges whose "edge_sharpness" is set, in the order the kernel's vertex-edge circulator meets them.
// Shared by the plain and the modified subdivision.
class VertexTypeContainer
{
public:
    VertexTypeContainer();
    ~VertexTypeContainer();

    // min(number of sharp edges, 3): 0 or 1 select the smooth vertex rule, 2 the crease rule, 3
    // (three or more creases) the corner rule.
    unsigned int vertexType() const;

    std::vector<OpenMesh::EdgeHandle> sharpEdges;
    // Set by the routine that fills sharpEdges.
    bool collected = false;
};

namespace Facetry {

class Mesh;

// Applies Catmull-Clark subdivision levels to a mesh in place, working on its kernel. Faces of any
// number of sides become as many quads per level. Edges flagged in "edge_sharpness" are creases:
// their edge points stay on the edge, a vertex on two creases follows the crease rule, a vertex on
// three or more keeps its place, and both halves of a crease stay flagged. A boundary edge that is
// not flagged takes the smooth rules with its one face, so callers that want boundaries kept flag
// them first. Corner texture coordinates and material and texture ids pass from each face to its
// children; the normals afterwards are recomputed from the new geometry.
//
// Each level adds new vertices for every point, replaces every face and compacts the kernel, so no
// handle of the input survives a level, vertex numbering follows the compaction, and new elements
// carry no id (-1) until the mesh issues one. Deleted but not yet collected faces, edges and
// vertices of the input are skipped. Isolated vertices stay as they are. A child face that the
// kernel refuses (input that is not a manifold) is left out. Holds nothing between calls; the mesh
// must not be used elsewhere during a call. Nothing is thrown or reported but progress.
class CCMeshSubdivider : public NonCopyable
{
public:
    CCMeshSubdivider();
    ~CCMeshSubdivider();

    // Applies `levels` levels to the mesh. The mesh keeps (or gains) "edge_sharpness", also for 0
    // levels, and its normals are recomputed. The observer, when not null, receives started,
    // operationStarted(1), completePercentChanged(0, 0), the status text, progress fractions that
    // reach 1 at the end of the last level, and completed.
    void subdivide(
        SharedPointer<Mesh> mesh, unsigned int levels, VAZevir::StatusObserver *observer);

private:
    class Impl;
};

} // namespace Facetry
