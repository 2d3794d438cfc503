#include "ngmesh.h"

#include "nghandleargument.h"
#include "nghandles.h"
#include "ngtransmatrix.h"
#include "ngvector3.h"
#include "vedorirocore.h"
#include "vedoriroregistration_p.h"

#include "lton_mesheditor.h"

#include "FacetryBooleanCmd.h"
#include "FacetryMesh.h"

#include <algorithm>
#include <cmath>

#include <angelscript.h>

using namespace AngelScript;

namespace VEDoriro {

namespace {

NGVector3 *newVector(const Facetry::Vec3 &value)
{
    return new NGVector3(value[0], value[1], value[2]);
}

Facetry::Vec3 toVec3(const NGVector3 &value)
{
    return Facetry::Vec3(value.x(), value.y(), value.z());
}

// The index a handle argument names; -1 (never an element) for a null handle.
template<class Handle>
int indexOf(const Handle *handle)
{
    return handle ? handle->handle().idx() : -1;
}

} // namespace

NGMesh::NGMesh()
    : m_mesh(new Facetry::Mesh)
{ }

NGMesh::NGMesh(LTOVNodes::NodeMeshEditor *node)
    : m_node(node)
    , m_watch(node)
{
    m_mesh = node ? node->mesh() : Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh);
}

NGMesh::~NGMesh() = default;

void NGMesh::setMesh(Facetry::SharedPointer<Facetry::Mesh> mesh)
{
    m_mesh = mesh ? mesh : Facetry::SharedPointer<Facetry::Mesh>(new Facetry::Mesh);
    if (LTOVNodes::NodeMeshEditor *bound = node())
        bound->LTTracer::TriangleMesh::setMesh(m_mesh);
}

LTOVNodes::NodeMeshEditor *NGMesh::node() const
{
    return m_watch.alive() ? m_node : nullptr;
}

bool NGMesh::hasVertex(int index) const
{
    return index >= 0 && index < m_mesh->vertexCount();
}

bool NGMesh::hasEdge(int index) const
{
    return index >= 0 && index < m_mesh->edgeCount();
}

bool NGMesh::hasFace(int index) const
{
    return index >= 0 && index < m_mesh->faceCount();
}

bool NGMesh::isLiveVertex(int index) const
{
    return hasVertex(index) && !m_mesh->vertexStatus(index).deleted();
}

bool NGMesh::isLiveEdge(int index) const
{
    return hasEdge(index) && !m_mesh->edgeStatus(index).deleted();
}

bool NGMesh::isLiveFace(int index) const
{
    return hasFace(index) && !m_mesh->faceStatus(index).deleted();
}

void NGMesh::refreshNode()
{
    if (LTOVNodes::NodeMeshEditor *bound = node())
        bound->LTTracer::TriangleMesh::update();
}

// --- vertices and faces

NGVertexHandle *NGMesh::addVertex(NGVector3 *position)
{
    if (!position)
        return new NGVertexHandle(Facetry::VertexHandle());
    return new NGVertexHandle(m_mesh->addVertex(toVec3(*position)));
}

NGFaceHandle *NGMesh::addCheckedFace(const std::vector<int> &corners)
{
    // The kernel asserts on corners it cannot look up; a face needs three distinct live ones.
    bool usable = corners.size() >= 3;
    for (std::size_t i = 0; usable && i < corners.size(); ++i) {
        usable = isLiveVertex(corners[i])
            && std::find(corners.begin(), corners.begin() + i, corners[i]) == corners.begin() + i;
    }
    if (!usable)
        return new NGFaceHandle(Facetry::FaceHandle());

    std::vector<Facetry::VertexHandle> handles;
    handles.reserve(corners.size());
    for (int corner : corners)
        handles.emplace_back(corner);
    return new NGFaceHandle(m_mesh->addFace(handles));
}

NGFaceHandle *NGMesh::addFace(NGVertexHandleList *corners)
{
    std::vector<int> indices;
    if (corners) {
        for (int i = 0; i < corners->count(); ++i) {
            NGVertexHandle *corner = corners->at(i);
            indices.push_back(indexOf(corner));
            corner->release();
        }
    }
    return addCheckedFace(indices);
}

NGFaceHandle *NGMesh::addFace(NGVertexHandle *a, NGVertexHandle *b, NGVertexHandle *c)
{
    return addCheckedFace({indexOf(a), indexOf(b), indexOf(c)});
}

NGFaceHandle *NGMesh::addFace(
    NGVertexHandle *a, NGVertexHandle *b, NGVertexHandle *c, NGVertexHandle *d)
{
    return addCheckedFace({indexOf(a), indexOf(b), indexOf(c), indexOf(d)});
}

NGVertexHandleList *NGMesh::face(int index)
{
    auto *list = new NGVertexHandleList;
    // A deleted face's boundary may no longer be a closed ring: it is not walked.
    if (!isLiveFace(index))
        return list;
    const Facetry::FaceT<Facetry::VertexHandle> corners = m_mesh->face(index);
    for (int i = 0; i < corners.vertexCount(); ++i)
        list->append(new NGVertexHandle(corners.v(i)));
    return list;
}

NGVertexHandleList *NGMesh::faceFromHandle(NGFaceHandle *face)
{
    return this->face(indexOf(face));
}

unsigned int NGMesh::faceCount() const
{
    return static_cast<unsigned int>(m_mesh->faceCount());
}

void NGMesh::deleteFace(NGFaceHandle *face, bool deleteVertices)
{
    HandleArgument<NGFaceHandle> held(face);
    if (isLiveFace(indexOf(face)))
        m_mesh->deleteFace(face->handle(), deleteVertices);
}

NGVector3 *NGMesh::faceNormal(int index)
{
    if (!hasFace(index))
        return nullptr;
    return newVector(m_mesh->faceNormal(index));
}

NGVector3 *NGMesh::faceNormalFromHandle(NGFaceHandle *face)
{
    HandleArgument<NGFaceHandle> held(face);
    return faceNormal(indexOf(face));
}

void NGMesh::setFaceNormal(NGFaceHandle *face, NGVector3 *normal)
{
    HandleArgument<NGFaceHandle> heldFace(face);
    HandleArgument<NGVector3> heldNormal(normal);
    if (normal && hasFace(indexOf(face)))
        m_mesh->setFaceNormal(face->handle(), toVec3(*normal));
}

// --- edges

NGVertexHandleList *NGMesh::edge(int index)
{
    auto *list = new NGVertexHandleList;
    if (!hasEdge(index))
        return list;
    const Facetry::Edge ends = m_mesh->edge(index);
    list->append(new NGVertexHandle(ends.v1()));
    list->append(new NGVertexHandle(ends.v2()));
    return list;
}

NGVertexHandleList *NGMesh::edgeFromHandle(NGEdgeHandle *edge)
{
    return this->edge(indexOf(edge));
}

unsigned int NGMesh::edgeCount() const
{
    return static_cast<unsigned int>(m_mesh->edgeCount());
}

void NGMesh::deleteEdge(NGEdgeHandle *edge, bool deleteVertices)
{
    HandleArgument<NGEdgeHandle> held(edge);
    if (isLiveEdge(indexOf(edge)))
        m_mesh->deleteEdge(edge->handle(), deleteVertices);
}

// --- vertices

NGVector3 *NGMesh::vertex(int index)
{
    if (!hasVertex(index))
        return nullptr;
    return newVector(m_mesh->vertex(index));
}

NGVector3 *NGMesh::vertexFromHandle(NGVertexHandle *vertex)
{
    HandleArgument<NGVertexHandle> held(vertex);
    return this->vertex(indexOf(vertex));
}

NGVector3 *NGMesh::vertexNormal(int index)
{
    if (!hasVertex(index))
        return nullptr;
    return newVector(m_mesh->vertexNormal(index));
}

NGVector3 *NGMesh::vertexNormalFromHandle(NGVertexHandle *vertex)
{
    HandleArgument<NGVertexHandle> held(vertex);
    return vertexNormal(indexOf(vertex));
}

unsigned int NGMesh::vertexCount() const
{
    return static_cast<unsigned int>(m_mesh->vertexCount());
}

void NGMesh::setVertex(NGVertexHandle *vertex, NGVector3 *position)
{
    HandleArgument<NGVertexHandle> heldVertex(vertex);
    HandleArgument<NGVector3> heldPosition(position);
    if (position && hasVertex(indexOf(vertex)))
        m_mesh->setVertex(vertex->handle(), toVec3(*position));
}

void NGMesh::setVertexNormal(NGVertexHandle *vertex, NGVector3 *normal)
{
    HandleArgument<NGVertexHandle> heldVertex(vertex);
    HandleArgument<NGVector3> heldNormal(normal);
    if (normal && hasVertex(indexOf(vertex)))
        m_mesh->setVertexNormal(vertex->handle(), toVec3(*normal));
}

void NGMesh::deleteVertex(NGVertexHandle *vertex, bool deleteVertices)
{
    HandleArgument<NGVertexHandle> held(vertex);
    if (isLiveVertex(indexOf(vertex)))
        m_mesh->deleteVertex(vertex->handle(), deleteVertices);
}

// --- whole mesh

void NGMesh::collectGarbage()
{
    m_mesh->collectGarbage();
}

void NGMesh::deleteIsolatedVertices()
{
    m_mesh->deleteIsolatedVertices();
}

void NGMesh::clear()
{
    m_mesh->clear();
    if (LTOVNodes::NodeMeshEditor *bound = node())
        bound->clear();
}

// --- materials and textures

int NGMesh::materialsCount()
{
    return m_mesh->materialsNum();
}

int NGMesh::materialId(int faceIndex)
{
    if (!hasFace(faceIndex))
        return 0;
    return m_mesh->materialId(faceIndex);
}

void NGMesh::setMaterialId(int faceIndex, int matId)
{
    if (hasFace(faceIndex))
        m_mesh->setMaterialId(faceIndex, matId);
}

void NGMesh::removeMaterial(int matId)
{
    m_mesh->removeMaterial(matId);
}

int NGMesh::texturesCount()
{
    return m_mesh->texturesNum();
}

int NGMesh::textureId(int faceIndex)
{
    if (!hasFace(faceIndex))
        return -1;
    return m_mesh->textureId(faceIndex);
}

void NGMesh::setTextureId(int faceIndex, int texId)
{
    if (hasFace(faceIndex))
        m_mesh->setTextureId(faceIndex, texId);
}

void NGMesh::removeTexture(int texId)
{
    m_mesh->removeTexture(texId);
}

NGVector3 *NGMesh::vertexUV(int vertIdx, int faceIdx)
{
    // The corner is looked up by walking the face, which must be live.
    if (!hasVertex(vertIdx) || !isLiveFace(faceIdx) || m_mesh->halfedgeIdx(vertIdx, faceIdx) < 0)
        return nullptr;
    return newVector(m_mesh->vertexTexCoord(vertIdx, faceIdx));
}

void NGMesh::setVertexUV(int vertIdx, int faceIdx, float u, float v)
{
    if (hasVertex(vertIdx) && isLiveFace(faceIdx))
        m_mesh->setVertexTexCoord(vertIdx, faceIdx, Facetry::Vec3(u, v, 0.0f));
}

// --- normals and whole-mesh edits

void NGMesh::update()
{
    updateNormals(true, true);
    refreshNode();
}

void NGMesh::updateNormals(bool updateFace, bool updateVertex)
{
    m_mesh->updateNormals(updateFace, updateVertex);
}

void NGMesh::subtract(NGMesh *other, bool reorient, float tolerance)
{
    HandleArgument<NGMesh> held(other);
    if (!other)
        return;
    Facetry::SharedPointer<Facetry::Mesh> result(new Facetry::Mesh);
    Facetry::SharedPointer<Facetry::BooleanCmd> command(
        new Facetry::BooleanCmd(result, m_mesh, other->m_mesh, 2, reorient, tolerance));
    command->execute(nullptr);
    // Without a result the target is still the empty mesh: taking it would lose this mesh.
    if (!command->hasResult()) {
        raiseScriptException(("Mesh subtraction failed: " + command->failureReason()).c_str());
        return;
    }
    setMesh(result);
}

void NGMesh::rotate(
    float xRotDeg, float yRotDeg, float zRotDeg, float xPivot, float yPivot, float zPivot)
{
    const float ax = degToRad(xRotDeg);
    const float ay = degToRad(yRotDeg);
    const float az = degToRad(zRotDeg);
    const float sx = std::sin(ax), cx = std::cos(ax);
    const float sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    // R = Rz . Ry . Rx: first about x, then y, then z.
    const float r[3][3] = {
        {cy * cz, -cx * sz + sx * sy * cz, sx * sz + cx * sy * cz},
        {cy * sz, cx * cz + sx * sy * sz, -sx * cz + cx * sy * sz},
        {-sy, sx * cy, cx * cy},
    };
    const Facetry::Vec3 pivot(xPivot, yPivot, zPivot);
    for (int index = m_mesh->vertexCount() - 1; index >= 0; --index) {
        const Facetry::Vec3 q = m_mesh->vertex(index) - pivot;
        Facetry::Vec3 rotated;
        for (int row = 0; row < 3; ++row)
            rotated[row] = r[row][0] * q[0] + r[row][1] * q[1] + r[row][2] * q[2] + pivot[row];
        m_mesh->setVertex(Facetry::VertexHandle(index), rotated);
    }
    updateNormals(true, true);
    refreshNode();
}

void NGMesh::move(float x, float y, float z)
{
    const Facetry::Vec3 offset(x, y, z);
    for (int index = m_mesh->vertexCount() - 1; index >= 0; --index)
        m_mesh->setVertex(Facetry::VertexHandle(index), m_mesh->vertex(index) + offset);
    refreshNode();
}

NGMesh *NGMesh_Factory()
{
    return new NGMesh;
}

void registerMeshType(asIScriptEngine *engine)
{
    const char *const type = "Mesh";
    registerReferenceType<NGMesh>(engine, type);
    engine->RegisterObjectBehaviour(
        type, asBEHAVE_FACTORY, "Mesh@ f()", asFUNCTION(NGMesh_Factory), asCALL_CDECL);

    const struct Method
    {
        const char *declaration;
        asSFuncPtr function;
    } methods[] = {
        {"VertexHandle@ addVertex( Vector3& )", asMETHOD(NGMesh, addVertex)},
        {"FaceHandle@ addFace( VertexHandleList& )",
            asMETHODPR(NGMesh, addFace, (NGVertexHandleList *), NGFaceHandle *)},
        {"FaceHandle@ addFace( VertexHandle&, VertexHandle&, VertexHandle& )",
            asMETHODPR(NGMesh, addFace, (NGVertexHandle *, NGVertexHandle *, NGVertexHandle *),
                NGFaceHandle *)},
        {"FaceHandle@ addFace( VertexHandle&, VertexHandle&, VertexHandle&, VertexHandle& )",
            asMETHODPR(NGMesh, addFace,
                (NGVertexHandle *, NGVertexHandle *, NGVertexHandle *, NGVertexHandle *),
                NGFaceHandle *)},
        {"VertexHandleList@ face( int )", asMETHOD(NGMesh, face)},
        {"VertexHandleList@ face( FaceHandle& )", asMETHOD(NGMesh, faceFromHandle)},
        {"const uint faceCount( void )", asMETHOD(NGMesh, faceCount)},
        {"void deleteFace( FaceHandle@, bool deleteVertices=false )", asMETHOD(NGMesh, deleteFace)},
        {"Vector3@ faceNormal( int )", asMETHOD(NGMesh, faceNormal)},
        {"Vector3@ faceNormal( FaceHandle@ )", asMETHOD(NGMesh, faceNormalFromHandle)},
        {"void setFaceNormal( FaceHandle@, Vector3@ )", asMETHOD(NGMesh, setFaceNormal)},
        {"VertexHandleList@ edge( int )", asMETHOD(NGMesh, edge)},
        {"VertexHandleList@ edge( EdgeHandle& )", asMETHOD(NGMesh, edgeFromHandle)},
        {"const uint edgeCount( void )", asMETHOD(NGMesh, edgeCount)},
        {"void deleteEdge( EdgeHandle@, bool deleteVertices=false )", asMETHOD(NGMesh, deleteEdge)},
        {"Vector3@ vertex( int )", asMETHOD(NGMesh, vertex)},
        {"Vector3@ vertex( VertexHandle@ )", asMETHOD(NGMesh, vertexFromHandle)},
        {"Vector3@ vertexNormal( int )", asMETHOD(NGMesh, vertexNormal)},
        {"Vector3@ vertexNormal( VertexHandle@ )", asMETHOD(NGMesh, vertexNormalFromHandle)},
        {"const uint vertexCount( void )", asMETHOD(NGMesh, vertexCount)},
        {"void setVertex( VertexHandle@, Vector3@ )", asMETHOD(NGMesh, setVertex)},
        {"void setVertexNormal( VertexHandle@, Vector3@ )", asMETHOD(NGMesh, setVertexNormal)},
        {"void deleteVertex( VertexHandle@, bool deleteVertices=false )",
            asMETHOD(NGMesh, deleteVertex)},
        {"void collectGarbage( void )", asMETHOD(NGMesh, collectGarbage)},
        {"void deleteIsolatedVertices( void )", asMETHOD(NGMesh, deleteIsolatedVertices)},
        {"void clear( void )", asMETHOD(NGMesh, clear)},
        {"int materialsCount( void )", asMETHOD(NGMesh, materialsCount)},
        {"int materialId( int faceIndex )", asMETHOD(NGMesh, materialId)},
        {"void setMaterialId( int faceIndex, int matId )", asMETHOD(NGMesh, setMaterialId)},
        {"void removeMaterial( int matId )", asMETHOD(NGMesh, removeMaterial)},
        {"int texturesCount( void )", asMETHOD(NGMesh, texturesCount)},
        {"int textureId( int faceIndex )", asMETHOD(NGMesh, textureId)},
        {"void setTextureId( int faceIndex, int texId )", asMETHOD(NGMesh, setTextureId)},
        {"void removeTexture( int texId )", asMETHOD(NGMesh, removeTexture)},
        {"Vector3@ vertexUV( int vertIdx, int faceIdx )", asMETHOD(NGMesh, vertexUV)},
        {"void setVertexUV( int vertIdx, int faceIdx, float u_coord, float v_coord )",
            asMETHOD(NGMesh, setVertexUV)},
        {"void update( void )", asMETHOD(NGMesh, update)},
        {"void updateNormals(bool updateFace=true, bool updateVertex=true)",
            asMETHOD(NGMesh, updateNormals)},
        {"void subtract( Mesh@ second_arg, bool reorient=true, float tolerance=0.000001 )",
            asMETHOD(NGMesh, subtract)},
        {"void rotate( float xRotDeg, float yRotDeg, float zRotDeg, float xPivot = 0, "
         "float yPivot = 0, float zPivot = 0 )",
            asMETHOD(NGMesh, rotate)},
        {"void move( float x, float y, float z)", asMETHOD(NGMesh, move)},
    };
    for (const Method &method : methods)
        engine->RegisterObjectMethod(type, method.declaration, method.function, asCALL_THISCALL);
}

} // namespace VEDoriro
