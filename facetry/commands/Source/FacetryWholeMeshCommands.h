#pragma once

// Commands that apply a whole-mesh operation and leave the undo bookkeeping to the replacing
// bases.

#include "FacetryReplaceMeshCmd.h"

#include <string>

namespace Facetry {

// Splits every polygon face of the mesh into triangles; undo and redo swap whole mesh copies.
class TriangulateMeshCmd : public ReplaceMeshCmd
{
public:
    TriangulateMeshCmd(SharedPointer<Mesh> mesh, const std::string &text);
    ~TriangulateMeshCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;
};

// Recomputes the face and/or the vertex normals of the mesh; undo and redo write back the
// recorded normals of the kinds the flags name. Halfedge normals, which the mesh recomputes with
// the vertex normals, are not recorded and keep their latest values.
class UpdateNormalsCmd : public ReplaceMeshNormalsCmd
{
public:
    UpdateNormalsCmd(
        SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text);
    ~UpdateNormalsCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    bool m_faceNormals;
    bool m_vertexNormals;
};

} // namespace Facetry
