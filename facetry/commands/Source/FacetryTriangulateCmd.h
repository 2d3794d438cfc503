#pragma once

#include "FacetryCommand.h"
#include "FacetryElementState.h"
#include "FacetryMeshRecords.h"
#include "FacetryTypes.h"

#include <string>
#include <vector>

namespace Facetry {

// Replaces given polygon faces by triangles and undoes the change exactly. The triangles come
// from the mesh triangulator, which only computes them; this command edits the mesh. Each
// triangle takes the material id, texture id and corner texture coordinates of the face it was
// cut from. A quad whose triangles along the diagonal from corner 0 to corner 2 the kernel refuses
// (that edge has faces on both sides already) is split along the other diagonal. The input faces
// are recorded at construction and the triangles in execute, each by id, corner ids, snapshot and
// surface data; undo and redo swap the two sets and collect garbage. Edges that the kernel
// re-creates with the faces (the faces' borders) keep their ids, status and creases. Vertices are
// never created or deleted.
class TriangulateFaceCmd : public Command
{
public:
    TriangulateFaceCmd(
        SharedPointer<Mesh> mesh, const std::vector<FaceHandle> &faces, const std::string &text);
    ~TriangulateFaceCmd() override;

    // The observer receives the triangulator's progress.
    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    void setMeshPtr(const SharedPointer<Mesh> &mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    // The input faces, parallel lists; execute drops the entries of faces it does not find.
    std::vector<FaceDynHandle> m_inputIds;
    std::vector<FaceState> m_inputStates;
    std::vector<FaceT<VertexDynHandle>> m_inputLoops;
    std::vector<int> m_inputTextureIds;
    std::vector<int> m_inputMaterialIds;
    std::vector<std::vector<Vec3>> m_inputCornerUVs;
    // The edges of the input faces, as execute found them.
    std::vector<MeshRecords::EdgeRecord> m_inputEdges;
    // The triangles made by execute, parallel lists.
    std::vector<FaceDynHandle> m_triangleIds;
    std::vector<FaceState> m_triangleStates;
    std::vector<FaceT<VertexDynHandle>> m_triangleLoops;
    std::vector<int> m_triangleTextureIds;
    std::vector<int> m_triangleMaterialIds;
    std::vector<std::vector<Vec3>> m_triangleCornerUVs;
    // The edges of the triangles, as the last undo found them.
    std::vector<MeshRecords::EdgeRecord> m_triangleEdges;
};

} // namespace Facetry
