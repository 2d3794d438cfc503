#pragma once

// Commands that change a geometry object as a whole rather than single elements: here the
// orientation of a mesh's normals.

#include "FacetryCommand.h"
#include "FacetryReplaceMeshCmd.h"
#include "FacetryTypes.h"

#include <string>

namespace Facetry {

class Mesh;

// Negates the face and/or vertex normals of the mesh (those the mesh has). Inversion is its own
// inverse, so undo and redo run the same inversion again; no record is kept, and element
// renumbering by other commands does not matter.
class InvertNormalsCmd : public Command
{
public:
    InvertNormalsCmd(
        SharedPointer<Mesh> mesh, bool faceNormals, bool vertexNormals, const std::string &text);
    ~InvertNormalsCmd() override;

    void execute(VAZevir::StatusObserver *observer) override;
    void undo(VAZevir::StatusObserver *observer) override;
    void redo(VAZevir::StatusObserver *observer) override;
    bool isUndoAble() const override;
    // Replaces the target mesh.
    void setMeshPtr(SharedPointer<Mesh> mesh) override;

private:
    SharedPointer<Mesh> m_mesh;
    bool m_faceNormals;
    bool m_vertexNormals;
};

// Recomputes every face normal from its corners, all turned so that the given face's normal
// points along the direction, then every vertex normal (Mesh::setOrientation). Undo and redo
// write back the recorded face and vertex normals (by element id). The face is named by index
// and used by execute, right after construction; an index that names no live face by then is not
// used, and every face keeps its own winding.
class SetOrientationCmd : public ReplaceMeshNormalsCmd
{
public:
    SetOrientationCmd(SharedPointer<Mesh> mesh, const FaceHandle &face, const Vec3 &direction,
        const std::string &text);
    ~SetOrientationCmd() override;

protected:
    void doOperation(VAZevir::StatusObserver *observer) override;

private:
    FaceHandle m_face;
    Vec3 m_direction;
};

} // namespace Facetry
