#pragma once

#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// What one shell run added to a mesh, for shelling the same mesh again with another thickness or
// direction without building the faces again (MeshShell::reshell): the element counts before and
// after the run, each source vertex's copy (-1: none) and the boundary halfedges the joining
// quadrilaterals took over. Empty (valid false) when the run left the mesh unchanged.
struct MeshShellLayout
{
    bool valid = false;
    std::size_t sourceVertices = 0;
    std::size_t sourceHalfedges = 0;
    std::size_t sourceFaces = 0;
    std::size_t vertices = 0;
    std::size_t halfedges = 0;
    std::size_t faces = 0;
    std::vector<int> copies;
    std::vector<int> rimHalfedges;
};

// Gives a surface a thickness. Every face gets a reversed copy on copies of its corners (the copy
// layer); every boundary edge gets a quadrilateral that joins the source layer to the copy layer;
// then one layer moves, by the stored vertex normals times a thickness or by a fixed direction,
// chosen so that the shell's faces point outward. A closed surface gets no joining quadrilaterals
// and becomes two nested surfaces of opposite orientation.
//
// The tool is bound to one mesh for its life and shares ownership of it; it edits the mesh's
// kernel in place on the caller's thread and takes no locks. Every doShell works on the mesh as it
// is then, so a second call shells the shelled mesh again.
class MeshShell : public NonCopyable
{
public:
    explicit MeshShell(SharedPointer<Mesh> mesh);
    ~MeshShell();

    // Builds the shell. With a zero direction the source layer moves along its stored vertex
    // normals by the thickness when it is positive, and otherwise the copy layer does (each copy
    // along its source vertex's normal); with any other direction the layer whose stored normal
    // at the lowest vertex of a face points along the direction moves by the direction, and the
    // thickness is not used.
    //
    // Only positions are written: the new vertices and faces carry no normals, texture
    // coordinates, texture or material ids or element ids of their sources (normals and corner
    // coordinates start at zero, as for elements the mesh adds itself), and no normals are
    // recomputed. Vertices in no face get no copy. Copies and quadrilaterals that the kernel
    // refuses are left out. Deleted elements are skipped and nothing is compacted.
    //
    // Left unchanged: a mesh without faces, a direction that is not finite, and a thickness that
    // is not finite where it is used (zero direction). A vertex whose moved position would not be
    // finite (a stored normal that is no number) stays where it is.
    void doShell(float thickness, const Vec3 &direction);
    // As doShell; with layout given, *layout then describes what the run added (invalid when it
    // changed nothing).
    void doShell(float thickness, const Vec3 &direction, MeshShellLayout *layout);

    // Gives `shelled` exactly the contents doShell(thickness, direction) would give `source`,
    // where `shelled` is a mesh that an earlier doShell with the layout made out of a mesh equal
    // to `source`, whose faces have not changed since (any other value may have: positions,
    // normals, flags, ids, coordinates and mesh-wide values are all written again from `source`
    // or to what a new element gets). Only the connectivity is kept, so no face is built again.
    // Returns false and changes nothing when the counts do not fit the layout, when the two
    // meshes do not carry the same properties, when a property is of a kind this does not know
    // how to write again, or when doShell would leave the mesh unchanged (inputs that are not
    // finite); the caller then shells a copy of the source instead. The source's id generator is
    // read by taking an id and putting the counter back.
    static bool reshell(Mesh &source, Mesh &shelled, const MeshShellLayout &layout, float thickness,
        const Vec3 &direction);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Facetry
