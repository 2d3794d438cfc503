/*
 * Reads and writes the texture coordinates of an editable mesh, turns them into vector graphs and
 * back, and gives UV edits a swap-based undo. Every mesh access starts from the node pointer and
 * goes through one installed accessor, so a missing node, accessor or mesh ends the operation
 * early with an empty answer. Edits made on a graph return to the mesh through the vertex and face
 * indices carried by its points and paths. The undo command looks its node up again on each swap
 * and exchanges stored UVs with those on the mesh. The painter and factory bodies are mostly empty
 * defaults for subclasses.
 */
#include "lton_uvpainter.h"

#include "lton_ovnode.h"

#include "khv_path.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QVector2D>

namespace LTOVNodes {

namespace {

const UvAtlasMeshAccess *installedAccess = nullptr;

// The squared distance below which two UVs of one vertex share a point: 1e-4 * 1e-4 in single
// precision, compared in double.
const double NearSquared = double(1e-4f * 1e-4f);

// The lookup runs afresh on each call and nothing is cached, so an accessor installed late, or a
// node whose mesh is replaced, is picked up by the next operation.
Facetry::SharedPointer<Facetry::Mesh> meshOf(const NodeMeshEditor *node)
{
    if (!node || !installedAccess)
        return Facetry::SharedPointer<Facetry::Mesh>();
    return installedAccess->textureMesh(node);
}

// Tests the index only: a face marked deleted still holds its slot and passes.
bool faceInRange(const Facetry::Mesh &mesh, int face)
{
    return face >= 0 && face < mesh.faceCount();
}

Facetry::Vec3 uvVector(double u, double v)
{
    return Facetry::Vec3(float(u), float(v), 0.0f);
}

} // namespace

UvAtlasMeshAccess::~UvAtlasMeshAccess() = default;

const UvAtlasMeshAccess *UvAtlasMeshAccess::instance()
{
    return installedAccess;
}

void UvAtlasMeshAccess::install(const UvAtlasMeshAccess *access)
{
    installedAccess = access;
}

UvAtlas::UvAtlas(NodeMeshEditor *node)
    : m_meshNode(node)
    , m_activeTextureId(-1)
{ }

UvAtlas::~UvAtlas() = default;

Facetry::SharedPointer<Facetry::Mesh> UvAtlas::textureMesh() const
{
    return meshOf(m_meshNode);
}

void UvAtlas::setActiveTextureId(int id)
{
    m_activeTextureId = id;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    // With 2 textures, id 2 fills the whole mesh (2 <= 2) while id 1 leaves it alone. The "every
    // face" id -1 never fills, as a count of zero or more is not <= -1.
    if (mesh && mesh->texturesNum() <= id)
        mesh->fillWithTexture(id);
}

UvVertex UvAtlas::uv(int face, int vertex) const
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return UvVertex {0.0f, 0.0f, 0, 0};
    // A pair that is no corner reads zero from the mesh.
    const Facetry::Vec3 uv = mesh->vertexTexCoord(vertex, face);
    return UvVertex {uv[0], uv[1], face, vertex};
}

QVector<QVector<UvVertex>> UvAtlas::uv(int textureId) const
{
    Q_UNUSED(textureId)
    QVector<QVector<UvVertex>> result;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return result;
    const Facetry::MeshKernel &kernel = mesh->getMeshData();
    const int faceCount = mesh->faceCount();
    // Sized up front so that the face index is also the list index; faces skipped below keep their
    // empty list and later faces do not shift.
    result.resize(faceCount);
    for (int face = 0; face < faceCount; ++face) {
        // OpenMesh keeps deleted faces in the index range until garbage collection, so liveness is
        // tested before the corners are read.
        if (!Facetry::isLiveFace(kernel, OpenMesh::FaceHandle(face)))
            continue;
        const Facetry::FaceT<Facetry::VertexHandle> corners = mesh->face(face);
        QVector<UvVertex> &list = result[face];
        list.reserve(corners.vertexCount());
        for (int j = 0; j < corners.vertexCount(); ++j) {
            const int vertex = corners.v(j).idx();
            const Facetry::Vec3 uv = mesh->vertexTexCoord(vertex, face);
            list.append(UvVertex {uv[0], uv[1], face, vertex});
        }
    }
    return result;
}

void UvAtlas::setUv(const UvVertex &corner)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return;
    // Writes nothing when the vertex is no corner of the face.
    mesh->setVertexTexCoord(corner.vertex, corner.face, uvVector(corner.u, corner.v));
}

void UvAtlas::setUv(int textureId, const QVector<QVector<UvVertex>> &faces)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return;
    QVector<int> renamed;
    for (const QVector<UvVertex> &corners : faces) {
        for (const UvVertex &corner : corners)
            mesh->setVertexTexCoord(corner.vertex, corner.face, uvVector(corner.u, corner.v));
        // Only the first corner decides which face is renamed. If a list mixes corners of faces 3
        // and 5 and starts with 3, both get their UVs but only face 3 can change its material id.
        if (textureId >= 0 && !corners.isEmpty()) {
            const int face = corners.first().face;
            if (faceInRange(*mesh, face) && mesh->materialId(face) != textureId)
                renamed.append(face);
        }
    }
    // The guard is essential: setId takes an empty list to mean every face, so calling it with
    // nothing to rename would give the whole mesh this material id.
    if (!renamed.isEmpty())
        setId(renamed, textureId);
}

void UvAtlas::setUv(int textureId, const QList<kh_vector::Graph> &graphs)
{
    Q_UNUSED(textureId)
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return;
    for (const kh_vector::Graph &graph : graphs) {
        for (const kh_vector::Path &path : graph.pathes()) {
            const int face = path.faceIdx();
            const QList<kh_vector::Curve> curves = path.path();
            for (const kh_vector::Curve &curve : curves) {
                // Start points are enough: in a closed path, as uvGraph builds it, each corner is
                // the start of exactly one curve, and the end points would only repeat them.
                const QSharedPointer<kh_vector::Point> start = curve.start();
                if (start)
                    mesh->setVertexTexCoord(
                        start->vertexIdx(), face, uvVector(start->x(), start->y()));
            }
        }
    }
}

void UvAtlas::setUv(const QVector<int> &faces, QSharedPointer<kh_vector::Point> point)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh || !point)
        return;
    for (int face : faces)
        mesh->setVertexTexCoord(point->vertexIdx(), face, uvVector(point->x(), point->y()));
}

int UvAtlas::id(int face) const
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh || !faceInRange(*mesh, face))
        return -1;
    return mesh->materialId(face);
}

void UvAtlas::setId(const QVector<int> &faces, int id)
{
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return;
    if (faces.isEmpty()) {
        for (int face = 0; face < mesh->faceCount(); ++face)
            mesh->setMaterialId(face, id);
        return;
    }
    for (int face : faces) {
        if (faceInRange(*mesh, face))
            mesh->setMaterialId(face, id);
    }
}

// Walks the faces in index order and looks up each corner's UV among the points already made for
// its vertex, so neighbouring faces share a point where the layout is continuous and get separate
// points along a seam.
QVector<kh_vector::Graph> UvAtlas::uvGraph() const
{
    QVector<kh_vector::Graph> result;
    const Facetry::SharedPointer<Facetry::Mesh> mesh = textureMesh();
    if (!mesh)
        return result;
    using PointList = QList<QSharedPointer<kh_vector::Point>>;
    Facetry::MeshKernel &kernel = mesh->getMeshData();
    OpenMesh::HPropHandleT<OpenMesh::Vec2f> uvs;
    // The handle stays invalid when the mesh has no UV property; the corners then read as (0, 0),
    // which merges all corners of a vertex into one point.
    kernel.get_property_handle(uvs, Facetry::MeshPropertyName::uvCoordinates);
    OpenMesh::VPropHandleT<PointList> vertexPoints;
    // Scratch list per vertex of the points made so far. It lives on the mesh itself, so any exit
    // added below must also remove it.
    kernel.add_property(vertexPoints, "<vprop>");

    result.append(kh_vector::Graph());
    // This reference points into result, so nothing more may be appended to result while the graph
    // is being filled.
    kh_vector::Graph &graph = result.first();
    const bool allFaces = m_activeTextureId < 0;
    const int faceCount = mesh->faceCount();
    QVector<QSharedPointer<kh_vector::Point>> corners;
    for (int index = 0; index < faceCount; ++index) {
        const OpenMesh::FaceHandle face(index);
        if (!Facetry::isLiveFace(kernel, face))
            continue;
        // Faces are chosen by texture id, whereas the path below records the material id; the two
        // are read separately.
        if (!allFaces && mesh->textureId(index) != m_activeTextureId)
            continue;
        corners.clear();
        corners.reserve(4);
        for (const OpenMesh::HalfedgeHandle halfedge : kernel.fh_range(face)) {
            const OpenMesh::Vec2f uv
                = uvs.is_valid() ? kernel.property(uvs, halfedge) : OpenMesh::Vec2f(0.0f, 0.0f);
            const OpenMesh::VertexHandle vertex = kernel.to_vertex_handle(halfedge);
            PointList &known = kernel.property(vertexPoints, vertex);
            QSharedPointer<kh_vector::Point> shared;
            for (const QSharedPointer<kh_vector::Point> &candidate : qAsConst(known)) {
                // The first near candidate wins, and it is compared at its own position, not at an
                // average. With u values 0, 0.00008 and 0.00016 met in that order, the second
                // joins the first but the third gets a new point, being 0.00016 away from it.
                if (pointsAreNear(uv, *candidate)) {
                    shared = candidate;
                    break;
                }
            }
            if (!shared) {
                shared.reset(new kh_vector::Point(QPointF(uv[0], uv[1])));
                shared->setVertexIdx(vertex.idx());
                known.append(shared);
            }
            corners.append(shared);
        }
        kh_vector::Path path;
        const int count = corners.size();
        for (int i = 0; i < count; ++i)
            path.addAtEnd(kh_vector::Curve(
                corners[i], corners[(i + 1) % count], QVector2D(0, 0), QVector2D(0, 0)));
        path.setFaceIdx(index);
        path.setMaterialId(mesh->materialId(index));
        graph.addPath(path);
    }
    kernel.remove_property(vertexPoints);
    return result;
}

void UvAtlas::setSelection(const QVector<int> &faces)
{
    if (m_meshNode && installedAccess)
        installedAccess->setHighlightedFaces(m_meshNode, faces);
}

QVector<int> UvAtlas::selection() const
{
    if (!m_meshNode || !installedAccess)
        return QVector<int>();
    return installedAccess->selectedFaces(m_meshNode);
}

// The limit applies to the distance, not to each axis: offsets of 0.00006 in both u and v are near
// (7.2e-9 < 1e-8), offsets of 0.00008 in both are not (1.28e-8).
bool pointsAreNear(const OpenMesh::VectorT<float, 2> &uv, const kh_vector::Point &p)
{
    const double du = double(uv[0]) - p.x();
    const double dv = double(uv[1]) - p.y();
    return du * du + dv * dv < NearSquared;
}

UvPainter::UvPainter()
    : m_owner(nullptr)
{ }

UvPainter::~UvPainter() = default;

void UvPainter::setOwner(UvPainterOwner *owner)
{
    m_owner = owner;
}

void UvPainter::activate() { }

void UvPainter::activateWithAtlas()
{
    activate();
    atlasUpdated();
}

void UvPainter::atlasUpdated() { }

void UvPainter::materialUpdated() { }

UvPainterFactory::~UvPainterFactory() = default;

void UvPainterFactory::deleteInstance(UvPainter *painter) const
{
    Q_UNUSED(painter)
}

int UvPainterFactory::documentIdReferenced(int documentId) const
{
    Q_UNUSED(documentId)
    return 0;
}

UvPainterOwner::~UvPainterOwner() = default;

// A null node leaves uid -1 and no graph, so findNode answers null and undo changes no UVs.
AtlasEditUndo::AtlasEditUndo(const QString &text, const LTNodes::Node *node)
    : QUndoCommand(text)
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_topLevelGraph(node ? node->topLevelGraph() : nullptr)
    , m_firstRun(true)
{ }

AtlasEditUndo::~AtlasEditUndo() = default;

NodeMeshEditor *AtlasEditUndo::findNode() const
{
    if (!m_topLevelGraph)
        return nullptr;
    auto *node = dynamic_cast<OVNode *>(m_topLevelGraph->findNode(m_nodeUid, true));
    return node ? static_cast<NodeMeshEditor *>(*node) : nullptr;
}

void AtlasEditUndo::redo()
{
    // QUndoStack::push calls redo at once, which is what performs the edit. The flag is cleared in
    // undo, not here, so a second redo without an undo between would execute again and overwrite
    // the stored corners.
    if (m_firstRun) {
        m_changed = execute();
        return;
    }
    undo();
}

// Suppose execute moved halfedge 7 from u 0.2 to 0.5 and stored 0.2: undo writes 0.2 and stores
// 0.5, and the next redo, running this same code, writes 0.5 and stores 0.2. The swap goes front
// to back, so execute must list a halfedge only once; with duplicates the last entry would win
// instead of the oldest UV.
void AtlasEditUndo::undo()
{
    m_firstRun = false;
    // The mesh the atlas wrote: the base mesh while a subdivision is applied.
    const Facetry::SharedPointer<Facetry::Mesh> mesh = meshOf(findNode());
    if (!mesh)
        return;
    const int halfedgeCount = int(mesh->getMeshData().data().n_halfedges());
    QList<Corner> swapped;
    swapped.reserve(m_changed.size());
    for (const Corner &corner : qAsConst(m_changed)) {
        if (corner.first < 0 || corner.first >= halfedgeCount) {
            // Kept unchanged rather than dropped, so the corner can still be swapped later if the
            // mesh has that halfedge again.
            swapped.append(corner);
            continue;
        }
        // The current UV has to be read before the next line overwrites it, or the opposite step
        // would have nothing to restore.
        swapped.append(Corner(corner.first, mesh->halfedgeTexCoord(corner.first)));
        mesh->setHalfedgeTexCoord(corner.first, corner.second);
    }
    m_changed = swapped;
}

} // namespace LTOVNodes
