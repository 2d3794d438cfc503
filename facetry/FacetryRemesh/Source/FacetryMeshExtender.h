#pragma once

#include "FacetryElementState.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// Grows an open mesh at its border: every given boundary edge gets a copy moved by a
// displacement and a quadrilateral between the edge and its copy. Copies of neighbouring edges
// share their moved vertices, so a run of boundary edges becomes a strip and a whole boundary
// loop a band. Afterwards exactly the outer edges of the new strip are selected, so that the user
// can extend again from them. It also proposes a direction for a boundary loop.
//
// One tool serves one extension on the mesh it was built for: the undo lists only grow, and the
// map of copies lives for one `extend` call. It edits the mesh in place on the caller's thread
// and takes no locks; it shares ownership of the mesh while it lives.
class MeshExtender : public NonCopyable
{
public:
    explicit MeshExtender(SharedPointer<Mesh> mesh);
    ~MeshExtender();

    // Extends the edges in list order by the displacement. Handles that are invalid, out of
    // range, deleted or not on the boundary are skipped. A strip face that the kernel refuses is
    // left out (its copied vertices stay), and then no outer edge is selected for it. Every edge
    // selection of the mesh is cleared first, also when nothing is extended.
    void extend(const std::vector<EdgeHandle> &edges, const Vec3 &displacement);
    // Extends by `distance` along getExtendDir of the first edge; `unused` has no effect. An
    // empty list does nothing.
    void extend(const std::vector<EdgeHandle> &edges, float distance, float unused);

    // Fills the first two lists with the ids of the strip faces and of the moved copies, in
    // creation order; the vertex-state list is cleared and stays empty (nothing is removed).
    void getUndoInfo(std::vector<FaceDynHandle> &faces, std::vector<VertexDynHandle> &vertices,
        std::vector<VertexState> &states) const;

    // The unit direction in which the boundary loop through the edge continues the surface:
    // out of the end of an outward-facing tube, against the normal of a flat sheet. (0, 0, 0)
    // for an edge that is not a live boundary edge, or a loop whose corners are all straight.
    Vec3 getExtendDir(const EdgeHandle &edge) const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
