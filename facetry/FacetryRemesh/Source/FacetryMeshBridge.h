#pragma once

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// Joins two separate patches of a surface by a tube. The given faces must form exactly two
// edge-connected areas, none of them touching the mesh boundary; both areas are cut out and a
// ring of quadrilaterals is built between the two hole borders, starting at the closest pair of
// border positions whose ring is not twisted. Only faces are deleted: every vertex of the two
// areas stays in the mesh (interior ones without faces), which the bridge command relies on to
// rebuild the areas on undo.
//
// One tool serves one bridge on the mesh it was built for; it edits the mesh's kernel in place on
// the caller's thread and takes no locks. It shares ownership of the mesh while it lives.
class MeshBridge : public NonCopyable
{
public:
    explicit MeshBridge(SharedPointer<Mesh> mesh);
    ~MeshBridge();

    // Bridges the two areas of the faces. Handles that are invalid, out of range, deleted or
    // repeated are left out. A selection that is not two areas away from the boundary leaves the
    // mesh as it was. Quadrilaterals the kernel refuses are skipped; when it accepts none, the cut
    // faces are put back with their states, corner texture coordinates, texture and material ids
    // and the data of their edges, so the mesh holds the same elements as before. Garbage is
    // collected whenever the areas were cut out.
    void bridge(const std::vector<FaceHandle> &faces);

    // The ids of the bridge faces created, in creation order; empty when nothing was bridged.
    std::vector<FaceDynHandle> getUndoInfo() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
