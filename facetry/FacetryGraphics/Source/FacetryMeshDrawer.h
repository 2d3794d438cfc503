#pragma once

// Drawing of a Facetry::Mesh in OpenGL: immediately, vertex by vertex, or through a draw object of
// vertex buffers that the caller keeps and draws many times.

#include "FacetryMeshDrawObject.h"
#include "FacetryShared.h"
#include "FacetryTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Facetry {

class Mesh;

// How a mesh is drawn: the shading mode, the six element colours (RGBA, 0..1) and the edge angle
// of the edge-angle mode. A plain value.
class MeshDrawParams
{
public:
    enum ShadingMode : std::int32_t {
        Wireframe = 0, // edges and vertices, no faces
        Flat = 1, // faces with face normals
        Smooth = 2, // faces with vertex normals
        EdgeAngle = 3, // faces with the mesh's crease-aware corner normals
    };

    MeshDrawParams();
    MeshDrawParams(const MeshDrawParams &other) = default;
    MeshDrawParams &operator=(const MeshDrawParams &other) = default;

    ShadingMode getShadingMode() const { return m_shadingMode; }
    void setShadingMode(ShadingMode mode) { m_shadingMode = mode; }
    Vec4T<float> getFaceColor() const { return m_faceColor; }
    void setFaceColor(const Vec4T<float> &color) { m_faceColor = color; }
    Vec4T<float> getSelFaceColor() const { return m_selFaceColor; }
    Vec4T<float> getEdgeColor() const { return m_edgeColor; }
    Vec4T<float> getSelEdgeColor() const { return m_selEdgeColor; }
    Vec4T<float> getVertexColor() const { return m_vertexColor; }
    Vec4T<float> getSelVertexColor() const { return m_selVertexColor; }
    float getEdgeAngle() const { return m_edgeAngle; }
    void setEdgeAngle(float angle) { m_edgeAngle = angle; }

private:
    ShadingMode m_shadingMode = Smooth;
    Vec4T<float> m_faceColor;
    Vec4T<float> m_selFaceColor;
    Vec4T<float> m_edgeColor;
    Vec4T<float> m_selEdgeColor;
    Vec4T<float> m_vertexColor;
    Vec4T<float> m_selVertexColor;
    float m_edgeAngle = 0.0f;
};

// Turns one mesh into OpenGL drawing. Owned by its caller; holds a share of the mesh and caches
// nothing, so every call reads the mesh's current state. Elements marked deleted are never drawn
// nor gathered into index lists. Every drawing and buffer operation runs on the thread whose GL
// context is current; the mesh must not change meanwhile (flat and edge-angle gathering may raise
// the mesh's material count, see Mesh::materialId). Draw objects own their buffers and stay valid
// after the drawer is gone, while their GL context exists.
class MeshDrawer : public NonCopyable
{
public:
    using IndexList = std::vector<std::uint32_t>;

    explicit MeshDrawer(SharedPointer<Mesh> mesh);
    virtual ~MeshDrawer();

    // The drawer's own parameters, for change in place.
    MeshDrawParams &drawParams() const;
    MeshDrawParams getDrawParams() const;
    void setDrawParams(const MeshDrawParams &params);
    // RGB triples by material id: floats 3m to 3m + 2 colour material m.
    void setMaterialColors(const std::vector<float> &colors);

    // Immediate-mode drawing by shading mode: Wireframe shows every edge and vertex; Flat and
    // EdgeAngle show faces, every edge and the selected vertices; Smooth shows faces and only the
    // selected edges and vertices.
    void draw() const;
    void drawEdges(bool selectedOnly) const;
    // Points of size 5; the caller's point size is restored afterwards.
    void drawVertices(bool selectedOnly) const;

    // A new draw object: the wireframe object in Wireframe mode, the fill object otherwise.
    SharedPointer<MeshDrawObject> generateVBO() const;
    // Vertices, edges and selected edges as lines, vertices and selected vertices as points.
    SharedPointer<MeshDrawObject> generateWireframeVBO() const;
    // Triangles and quads (each also selected) over positions, normals, texture coordinates and
    // colours gathered by the shading mode, with the faces' edges as the object's edge lines.
    SharedPointer<MeshDrawObject> generateFillVBO() const;

    // Gatherers. Each replaces the contents of its output arrays. Faces of five or more corners
    // are split into triangles of their own corners; faces of four corners go to the quad lists,
    // the others to the triangle lists, the selected ones to the selected lists.
    //
    // Smooth: buffer vertex k is mesh vertex k (position, vertex normal, texture coordinate
    // (0, 0)); no colours. The optional edge and vertex lists are filled where given.
    void getDataForSmoothVBO(std::vector<float> &positions, std::vector<float> &normals,
        std::vector<float> &texCoords, std::vector<float> &colors, IndexList &selectedTriangles,
        IndexList &triangles, IndexList &selectedQuads, IndexList &quads,
        IndexList *selectedEdges = nullptr, IndexList *edges = nullptr,
        IndexList *selectedVertices = nullptr, IndexList *vertices = nullptr) const;
    // Flat: one buffer vertex per face corner with the face normal, the face's material colour
    // (white without a colour for it) and the corner's UV moved into its texture's slot of one
    // horizontal strip. The optional edge list takes every edge of the drawn faces once, as a
    // pair of buffer vertices of one face that has it (a face's sides, not the inner edges of
    // its split).
    void getDataForFlatVBO(std::vector<float> &positions, std::vector<float> &normals,
        std::vector<float> &texCoords, std::vector<float> &colors, IndexList &selectedTriangles,
        IndexList &triangles, IndexList &selectedQuads, IndexList &quads,
        IndexList *edges = nullptr) const;
    // As flat, with the mesh's halfedge normal of each corner. The crease decision lives in those
    // normals (Mesh::setSmoothShadingAngle); the edge angle is not used here.
    void getDataForEdgeAngleVBO(float edgeAngle, std::vector<float> &positions,
        std::vector<float> &normals, std::vector<float> &texCoords, std::vector<float> &colors,
        IndexList &selectedTriangles, IndexList &triangles, IndexList &selectedQuads,
        IndexList &quads, IndexList *edges = nullptr) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Facetry
