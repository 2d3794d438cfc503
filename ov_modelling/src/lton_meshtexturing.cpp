/*
 * Picks the mesh that carries a node's UVs and links the atlas to the node's shared drawer state,
 * from which the face selection is read and into which the highlight is written.
 */
#include "lton_meshtexturing.h"

#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "lton_drawershareddata.h"

#include "FacetryMesh.h"

#include <vector>

namespace LTOVNodes {

namespace {

MeshEditorDrawer::MeshEditorShared *sharedOf(const NodeMeshEditor *node)
{
    return DrawerSingleton::instance()
        .getSharedData<MeshEditorDrawer::MeshEditorShared>(node)
        .data();
}

} // namespace

Facetry::SharedPointer<Facetry::Mesh> mesh_for_texturing(const NodeMeshEditor *node)
{
    if (!node)
        return Facetry::SharedPointer<Facetry::Mesh>();
    const Facetry::SharedPointer<Facetry::Mesh> base = node->base_mesh();
    return base ? base : node->mesh();
}

Facetry::SharedPointer<Facetry::Mesh> MeshEditorAtlasAccess::textureMesh(
    const NodeMeshEditor *node) const
{
    return mesh_for_texturing(node);
}

QVector<int> MeshEditorAtlasAccess::selectedFaces(const NodeMeshEditor *node) const
{
    const MeshEditorDrawer::MeshEditorShared *shared = node ? sharedOf(node) : nullptr;
    if (!shared)
        return QVector<int>();
    // The caller gets its own copy, so later selection changes do not reach it.
    return QVector<int>(shared->selection.faces.begin(), shared->selection.faces.end());
}

void MeshEditorAtlasAccess::setHighlightedFaces(
    NodeMeshEditor *node, const QVector<int> &faces) const
{
    MeshEditorDrawer::MeshEditorShared *shared = node ? sharedOf(node) : nullptr;
    // Replaces the former list as a whole, so an empty faces clears the highlight; no redraw is
    // requested here.
    if (shared)
        shared->highlightedFaces = std::vector<int>(faces.begin(), faces.end());
}

const MeshEditorAtlasAccess &MeshEditorAtlasAccess::instance()
{
    // Constructed on the first call and kept until the process exits, so the returned reference
    // can be held.
    static const MeshEditorAtlasAccess access;
    return access;
}

} // namespace LTOVNodes
