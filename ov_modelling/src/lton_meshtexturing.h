#pragma once

// The mesh that texturing addresses on a mesh editor node, and the UV atlas's access to the node
// (the scene graph's atlas cannot see the node's class), which registerModellingTypes() installs.

#include "lton_uvpainter.h"

#include "FacetryShared.h"

namespace Facetry {
class Mesh;
} // namespace Facetry

namespace LTOVNodes {

class NodeMeshEditor;

// The node's base mesh while a subdivision is applied, else its own mesh (mesh()); null for a
// null node. UV reads and writes of the atlas, the UV tools and their undo all address this mesh.
Facetry::SharedPointer<Facetry::Mesh> mesh_for_texturing(const NodeMeshEditor *node);

// The atlas's access to mesh editor nodes: the texturing mesh, the faces of the element selection
// and the highlighted faces of the node's shared drawer state (made on first use). Holds no data;
// one instance serves the process.
class MeshEditorAtlasAccess : public UvAtlasMeshAccess
{
public:
    Facetry::SharedPointer<Facetry::Mesh> textureMesh(const NodeMeshEditor *node) const override;
    QVector<int> selectedFaces(const NodeMeshEditor *node) const override;
    void setHighlightedFaces(NodeMeshEditor *node, const QVector<int> &faces) const override;

    // The process's instance, which registerModellingTypes() installs.
    static const MeshEditorAtlasAccess &instance();
};

} // namespace LTOVNodes
