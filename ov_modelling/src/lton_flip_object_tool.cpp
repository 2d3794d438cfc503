/*
 * Turns every polygon of a mesh object round as one undoable step. Constructing the tool builds
 * the undo command and hands it to the host callback; the mesh work happens when the command's
 * undo or redo runs. Both go through one routine that copies corners, texture coordinates, ids and
 * edge states out of the mesh, deletes all faces, adds them back reversed and then reapplies the
 * copies. The copies refer to vertices by index, so vertex numbering must not change between
 * reading and rebuilding.
 */
#include "lton_flip_object_tool.h"

#include "lton_copypaste.h"
#include "lton_mesheditor.h"

#include "lton_toolfactory.h"

#include "ltu_params_container.h"

#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace LTOVNodes {

namespace {

using Kernel = Facetry::MeshKernel;

// An edge by its two vertices, the lower index first.
std::uint64_t vertexPair(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    // The inner cast to 32 bits keeps a negative index from sign-extending over the upper half.
    // Vertices 7 and 3 are swapped to 3 and 7 and give 3 * 2^32 + 7, the same key as 3 and 7.
    return (std::uint64_t(std::uint32_t(a)) << 32) | std::uint32_t(b);
}

} // namespace

// ---- FlipObjectUndo ----

FlipObjectUndo::FlipObjectUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback)
    : QUndoCommand(QStringLiteral("Flip Normals"))
    , m_objectUid(graphs.isEmpty() || !graphs.first() ? -1 : graphs.first()->graphUid())
    , m_sceneGraph(graphs.isEmpty() || !graphs.first() ? nullptr : graphs.first()->topLevelGraph())
    , m_callback(callback)
{ }

FlipObjectUndo::~FlipObjectUndo() = default;

void FlipObjectUndo::undo()
{
    // Reversing twice restores the winding: 4 5 6 becomes 6 5 4, then 4 5 6 again, so no copy of
    // the old mesh is stored.
    flip();
}

void FlipObjectUndo::redo()
{
    flip();
}

void FlipObjectUndo::flip()
{
    // A missing graph, node, editor or mesh each yields null down this chain, and the flip then
    // ends without touching or notifying anything.
    LTNodes::Node *found = m_sceneGraph ? m_sceneGraph->findNode(m_objectUid, true) : nullptr;
    NodeMeshEditor *editor
        = found ? MaterialTransfer::firstMeshEditor(found->toNodeGraph()) : nullptr;
    Facetry::SharedPointer<Facetry::Mesh> mesh = editor ? editor->mesh() : nullptr;
    if (!mesh)
        return;
    // Marked elements would be renumbered by the compaction below: compact first, so that the
    // recorded vertex indices stay those of the rebuilt mesh.
    mesh->collectGarbage();
    Kernel &k = mesh->getMeshData().data();

    // Every face's corners with their coordinates, and its ids, in index order.
    const int faceCount = mesh->faceCount();
    // Offsets into corners, with one extra entry at the end: a triangle followed by a quad gives
    // 0, 3, 7, so face 1 owns corners 3 to 6.
    std::vector<unsigned> firstCorner;
    std::vector<Facetry::VertexHandle> corners;
    std::vector<Facetry::Vec3> uvs;
    std::vector<int> textures, materials;
    // Each face's and edge's state with its id: the history's earlier steps find their elements
    // by id, and a rebuilt element without one would be none of theirs.
    std::vector<Facetry::FaceState> faceStates;
    faceStates.reserve(std::size_t(faceCount));
    firstCorner.reserve(std::size_t(faceCount) + 1);
    for (int f = 0; f < faceCount; ++f) {
        firstCorner.push_back(unsigned(corners.size()));
        // A halfedge's coordinate belongs to the vertex it points to, so corners and uvs grow in
        // step and share one index.
        for (auto it = k.cfh_ccwiter(OpenMesh::FaceHandle(f)); it.is_valid(); ++it) {
            corners.push_back(Facetry::cvt(k.to_vertex_handle(*it)));
            uvs.push_back(mesh->halfedgeTexCoord(it->idx()));
        }
        textures.push_back(mesh->textureId(f));
        materials.push_back(mesh->materialId(f));
        faceStates.push_back(mesh->faceState(Facetry::FaceHandle(f)));
    }
    firstCorner.push_back(unsigned(corners.size()));
    // The rebuilt edges are new edges: their states (ids, flags and creases) go by vertex pair.
    std::unordered_map<std::uint64_t, Facetry::EdgeState> edgeStates;
    for (int e = 0; e < mesh->edgeCount(); ++e) {
        const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
        edgeStates.emplace(vertexPair(k.from_vertex_handle(h).idx(), k.to_vertex_handle(h).idx()),
            mesh->edgeState(Facetry::EdgeHandle(e)));
    }

    // All faces go before the first is added back. Neighbours use their shared edge in opposite
    // directions, so a reversed face beside an unreversed one would claim a halfedge that is
    // already taken.
    for (int f = faceCount - 1; f >= 0; --f)
        mesh->deleteFace(Facetry::FaceHandle(f), false);
    // The recorded vertex handles are used after this compaction, so vertices left without faces
    // have to survive the deletion.
    mesh->collectGarbage();

    std::vector<Facetry::VertexHandle> reversed;
    for (int f = 0; f < faceCount; ++f) {
        const auto begin = corners.begin() + firstCorner[std::size_t(f)];
        const auto end = corners.begin() + firstCorner[std::size_t(f) + 1];
        reversed.assign(std::make_reverse_iterator(end), std::make_reverse_iterator(begin));
        const Facetry::FaceHandle face = mesh->addFace(reversed);
        // A refused face is skipped. From here the mesh is addressed by face.idx() and the
        // recorded arrays by f, since the two can differ after a skip.
        if (face.idx() < 0)
            continue;
        // The new face's halfedges run the other way and the walk may start at any corner, so
        // coordinates are matched by vertex, not by position. The search stays within this face's
        // range, but its offset counts from the start of corners, as uvs does.
        for (auto it = k.cfh_ccwiter(OpenMesh::FaceHandle(face.idx())); it.is_valid(); ++it) {
            const Facetry::VertexHandle v = Facetry::cvt(k.to_vertex_handle(*it));
            const auto at = std::find(begin, end, v);
            if (at != end)
                mesh->setHalfedgeTexCoord(it->idx(), uvs[std::size_t(at - corners.begin())]);
        }
        mesh->setTextureId(face.idx(), textures[std::size_t(f)]);
        mesh->setMaterialId(face.idx(), materials[std::size_t(f)]);
        // The normal is recomputed below for the reversed corners.
        mesh->setFaceState(face, faceStates[std::size_t(f)]);
    }
    // Rebuilt edges may be numbered differently and their first halfedge may point the other way;
    // the ordered vertex pair is unaffected by both.
    for (int e = 0; e < mesh->edgeCount(); ++e) {
        const OpenMesh::HalfedgeHandle h = k.halfedge_handle(OpenMesh::EdgeHandle(e), 0);
        const auto found = edgeStates.find(
            vertexPair(k.from_vertex_handle(h).idx(), k.to_vertex_handle(h).idx()));
        if (found != edgeStates.end())
            mesh->setEdgeState(Facetry::EdgeHandle(e), found->second);
    }

    // Normals, the traced shape, node event 8 and the drawers' buffers.
    editor->meshUpdated();
    // Comes after meshUpdated() so that the redraw sees the finished mesh. No command is passed,
    // unlike in the tool's constructor, because this already runs inside undo or redo.
    if (m_callback) {
        m_callback->notifyChange(nullptr);
        m_callback->redrawScene();
    }
}

// ---- FlipObjectTool ----

FlipObjectTool::FlipObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    if (callback && !graphs.isEmpty())
        callback->notifyChange(new FlipObjectUndo(graphs, callback));
}

FlipObjectTool::~FlipObjectTool() = default;

ITool *FlipObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<FlipObjectTool>(graphs, dispatcher, callback, params);
}

int FlipObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Filled before the graphs are checked, so the caller receives a container to own even when
    // the result is 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("flipNormals"), QString());
        generateParams(*out);
    }
    if (graphs.size() != 1)
        return 0;
    const NodeMeshEditor *editor = MaterialTransfer::firstMeshEditor(graphs.first());
    return editor && !editor->base_mesh() ? 2 : 0;
}

void FlipObjectTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Flip Normals"), true);
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Flip Normals Tool"),
        QStringLiteral("Reverses the Normals direction and changes the Vertex order of the object. "
                       "Used to display the inside of an object versus the outside. Performing "
                       "the operation a second time reverses the Normals again."));
}

int FlipObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    // The tool's work ends in its constructor, which leaves no running state to report.
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

} // namespace LTOVNodes
