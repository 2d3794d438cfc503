/*
 * Builds and edits a polygon mesh through plain integer indices, turning tracer points and vectors
 * into the mesh library's own types and back. The geometry lives in the shared mesh alone, so
 * copies of a builder see each other's edits until one of them calls init. Vertices have to be
 * added before the faces that name them, and fillNormals belongs after the last change of shape.
 * Indices kept by a caller can go stale when reduceToTriangles or collectGarbage runs.
 */
#include "meshdata.h"

#include <GL/gl.h>

namespace LTTracer {

MeshData::MeshData()
    : m_mesh(new Facetry::Mesh)
{ }

MeshData::~MeshData() = default;

// Moves this builder alone to the new mesh: a copy made earlier goes on with the old one.
void MeshData::init(int vertices, int faces)
{
    Q_UNUSED(vertices)
    Q_UNUSED(faces)
    m_mesh = new Facetry::Mesh;
}

void MeshData::clear()
{
    init(0, 0);
}

void MeshData::reallocate() { }

int MeshData::addVertex(const VAZevir::Point &p)
{
    return m_mesh->addVertex(Facetry::Vec3(p.x(), p.y(), p.z())).idx();
}

int MeshData::addVertex(float x, float y, float z)
{
    return m_mesh->addVertex(Facetry::Vec3(x, y, z)).idx();
}

int MeshData::addTriangle(const int *corners)
{
    return addTriangle(corners[0], corners[1], corners[2]);
}

int MeshData::addTriangle(int a, int b, int c)
{
    const Facetry::VertexHandle corners[3]
        = {Facetry::VertexHandle(a), Facetry::VertexHandle(b), Facetry::VertexHandle(c)};
    return m_mesh->addFace(corners, 3).idx();
}

int MeshData::addQuad(const int *corners)
{
    return addQuad(corners[0], corners[1], corners[2], corners[3]);
}

int MeshData::addQuad(int a, int b, int c, int d)
{
    const Facetry::VertexHandle corners[4] = {Facetry::VertexHandle(a), Facetry::VertexHandle(b),
        Facetry::VertexHandle(c), Facetry::VertexHandle(d)};
    return m_mesh->addFace(corners, 4).idx();
}

void MeshData::addFace(bool quads, int a, int b, int c, int d)
{
    if (quads) {
        addQuad(a, b, c, d);
    } else {
        // Corners 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3). The diagonal runs 2 to 0 in the first
        // and 0 to 2 in the second, so both halves face the same way.
        addTriangle(a, b, c);
        addTriangle(a, c, d);
    }
}

void MeshData::setVertex(int index, const VAZevir::Point &p)
{
    m_mesh->setVertex(Facetry::VertexHandle(index), Facetry::Vec3(p.x(), p.y(), p.z()));
}

void MeshData::setNormal(int index, const VAZevir::Vector &n)
{
    m_mesh->setVertexNormal(Facetry::VertexHandle(index), Facetry::Vec3(n.x(), n.y(), n.z()));
}

// Replaces vertex normals given through setNormal, so custom normals have to be set after this
// call.
void MeshData::fillNormals()
{
    m_mesh->updateNormals(true, true);
}

void MeshData::reduceToTriangles()
{
    // Faces added here get indices from count on and are not visited; deleted faces keep their
    // indices until the garbage collection at the end (and have no corners to split).
    const int count = m_mesh->faceCount();
    for (int k = 0; k < count; ++k) {
        const Facetry::FaceT<Facetry::VertexHandle> face = m_mesh->face(k);
        const int corners = face.vertexCount();
        if (corners <= 3)
            continue;
        // The old face has to go first: the fan reuses its border half-edges, and a half-edge can
        // carry one face. Passing false keeps vertices that lose their last face, since the fan
        // still needs them.
        m_mesh->deleteFace(Facetry::FaceHandle(k), false);
        // Five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
        for (int i = 1; i + 1 < corners; ++i) {
            const Facetry::VertexHandle triangle[3] = {face.v(0), face.v(i), face.v(i + 1)};
            m_mesh->addFace(triangle, 3);
        }
    }
    // Collected once after the loop, because renumbering inside it would shift the indices that k
    // runs over.
    m_mesh->collectGarbage();
}

void MeshData::collectGarbage()
{
    m_mesh->collectGarbage();
}

int MeshData::numVerts() const
{
    return m_mesh->vertexCount();
}

int MeshData::numTris() const
{
    return m_mesh->faceCount();
}

VAZevir::Point MeshData::vertex(int index) const
{
    const Facetry::Vec3 p = m_mesh->vertex(index);
    return VAZevir::Point(p[0], p[1], p[2]);
}

VAZevir::Vector MeshData::normal(int index) const
{
    const Facetry::Vec3 n = m_mesh->vertexNormal(index);
    return VAZevir::Vector(n[0], n[1], n[2]);
}

int MeshData::face_vertices_count(int face) const
{
    return m_mesh->face(face).vertexCount();
}

VAZevir::Point MeshData::face_vertex(int face, int corner) const
{
    const Facetry::Vec3 p = m_mesh->vertex(m_mesh->face(face).v(corner));
    return VAZevir::Point(p[0], p[1], p[2]);
}

void MeshData::adjacentFaces(int face, int corner, std::vector<Facetry::FaceHandle> &out) const
{
    m_mesh->facesForVertex(m_mesh->face(face).v(corner), out);
}

void MeshData::adjacentFaces(
    Facetry::VertexHandle vertex, std::vector<Facetry::FaceHandle> &out) const
{
    m_mesh->facesForVertex(vertex, out);
}

void MeshData::adjacentVertices(int index, std::vector<Facetry::VertexHandle> &out) const
{
    m_mesh->verticesForVertex(Facetry::VertexHandle(index), out);
}

void MeshData::adjacentEdges(int index, std::vector<Facetry::EdgeHandle> &out) const
{
    m_mesh->edgesForVertex(Facetry::VertexHandle(index), out);
}

void MeshData::oglNormals() const
{
    const int count = m_mesh->vertexCount();
    glBegin(GL_LINES);
    for (int i = 0; i < count; ++i) {
        // Skips before either end point is sent: GL_LINES pairs vertices in sequence, so a lone
        // one would mispair the lines after it.
        if (m_mesh->vertexStatus(i).deleted())
            continue;
        const Facetry::Vec3 p = m_mesh->vertex(i);
        const Facetry::Vec3 n = m_mesh->vertexNormal(i);
        glVertex3f(p[0], p[1], p[2]);
        glVertex3f(p[0] + n[0], p[1] + n[1], p[2] + n[2]);
    }
    glEnd();
}

} // namespace LTTracer
