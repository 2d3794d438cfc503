/*
 * Dissolves the selected edges of an editable mesh, turning the two polygons at an edge into one,
 * as a single undoable step. The tool acts in its constructor, which hands an EdgeGlueUndo to the
 * callback; that command notes the selected edges when it is built. Its first redo calls glue,
 * which works out the merged polygons and runs three stored commands: delete the old polygons, add
 * the merged ones, delete leftover end points. Later undos and redos replay those three, and a run
 * that finds its mesh ends in finishRun, which refreshes the node and notifies the callback.
 */
#include "lton_edgeglue_tool.h"

#include "lton_mesh_editor_undo.h"
#include "lton_mesheditordrawer.h"

#include "lton_drawershareddata.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltu_params_container.h"

#include "FacetryElementCommands.h"
#include "FacetryMesh.h"
#include "FacetryMeshImpl.h"

#include <QReadWriteLock>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace LTOVNodes {

namespace {

using Kernel = Facetry::MeshKernel;
using Halfedge = OpenMesh::HalfedgeHandle;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;
using Shared = MeshEditorDrawer::MeshEditorShared;

const char HelpBody[] = "Removes a selected edge from an object while preserving the overall form "
                        "of the object (the neighboring polygons are merged instead of being "
                        "deleted).";

// One merged polygon as the first run builds it.
struct MergedPolygon
{
    // Kept as dynamic handles so the corners can be looked up again once the old polygons are
    // gone; uvs runs parallel, one entry per corner.
    std::vector<Facetry::VertexDynHandle> corners;
    std::vector<Facetry::Vec3> uvs;
    int texture = -1;
    int material = 0;
};

// Whether a polygon other than the two given ones uses the vertex.
bool usedElsewhere(
    const Kernel &k, OpenMesh::VertexHandle v, OpenMesh::FaceHandle f0, OpenMesh::FaceHandle f1)
{
    for (auto it = k.cvf_iter(v); it.is_valid(); ++it) {
        if (*it != f0 && *it != f1)
            return true;
    }
    return false;
}

} // namespace

// ---- EdgeGlueUndo ----

EdgeGlueUndo::EdgeGlueUndo(const QString &text, NodeMeshEditor *node, IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : QUndoCommand(text)
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_sceneGraph(node ? node->topLevelGraph() : nullptr)
    , m_callback(callback)
{
    Q_UNUSED(container)
    if (!node || !node->mesh())
        return;
    // The selection is read now because the first run clears it and it may change before then.
    DrawerSharedData<Shared> shared = DrawerSingleton::instance().getSharedData<Shared>(node);
    if (!shared.data())
        return;
    const MeshPtr mesh = node->mesh();
    const int edgeCount = mesh->edgeCount();
    for (int edge : shared.data()->selection.edges) {
        if (edge >= 0 && edge < edgeCount)
            m_edges.append(mesh->edgeDynHandle(Facetry::EdgeHandle(edge)));
    }
}

EdgeGlueUndo::~EdgeGlueUndo()
{
    // All three are still null if no run took place, which delete accepts.
    delete m_addFaces;
    delete m_deleteFaces;
    delete m_deleteVertices;
}

// Looked up by uid for each run instead of kept as a pointer; if the node is not found, the run
// does nothing.
NodeMeshEditor *EdgeGlueUndo::findNode() const
{
    return m_sceneGraph ? dynamic_cast<NodeMeshEditor *>(m_sceneGraph->findNode(m_nodeUid, true))
                        : nullptr;
}

void EdgeGlueUndo::redo()
{
    NodeMeshEditor *node = findNode();
    if (!node || !node->mesh())
        return;
    // m_addFaces doubles as the mark of a completed first run: while it is null, the merge still
    // has to be worked out.
    if (!m_addFaces) {
        glue(node);
    } else {
        const MeshPtr mesh = node->mesh();
        for (Facetry::Command *command :
            {m_deleteFaces, static_cast<Facetry::Command *>(m_addFaces),
                static_cast<Facetry::Command *>(m_deleteVertices)}) {
            // The node may hold a different mesh object by now, so the stored commands are pointed
            // at the present one before they run.
            command->setMeshPtr(mesh);
            command->redo(nullptr);
        }
        mesh->updateNormals(true, true);
    }
    finishRun(node, false);
}

void EdgeGlueUndo::undo()
{
    NodeMeshEditor *node = findNode();
    if (!node || !node->mesh())
        return;
    if (m_addFaces) {
        const MeshPtr mesh = node->mesh();
        // The old polygons come back last: they need the merged polygons off their shared edges
        // and the deleted end points in place again.
        for (Facetry::Command *command : {static_cast<Facetry::Command *>(m_addFaces),
                 static_cast<Facetry::Command *>(m_deleteVertices), m_deleteFaces}) {
            command->setMeshPtr(mesh);
            command->undo(nullptr);
        }
        mesh->updateNormals(true, true);
    }
    finishRun(node, true);
}

// The merged polygons are all worked out before anything is deleted, because the walks follow the
// old polygons' halfedges.
void EdgeGlueUndo::glue(NodeMeshEditor *node)
{
    delete m_addFaces;
    delete m_deleteFaces;
    delete m_deleteVertices;
    // No freed pointer may stay behind: redo tests m_addFaces and the destructor deletes all
    // three.
    m_addFaces = nullptr;
    m_deleteFaces = nullptr;
    m_deleteVertices = nullptr;

    const MeshPtr mesh = node->mesh();
    Kernel &k = mesh->getMeshData().data();

    std::vector<Facetry::EdgeHandle> edges;
    mesh->getEdgeHandles(
        std::vector<Facetry::EdgeDynHandle>(m_edges.begin(), m_edges.end()), edges);

    std::vector<MergedPolygon> merged;
    std::vector<Facetry::FaceHandle> polygons;
    std::unordered_set<int> polygonSet;
    std::vector<Facetry::VertexDynHandle> endPoints;
    std::unordered_set<int> endPointSet;
    // Bounds the walks round a polygon, so a broken kernel cannot keep one going.
    const std::size_t limit = k.n_halfedges() + 1;

    for (const Facetry::EdgeHandle &handle : edges) {
        if (!handle.isValid())
            continue;
        const OpenMesh::EdgeHandle edge(handle.idx());
        // A boundary edge has a polygon on one side only, so there is nothing to merge it with.
        if (k.status(edge).deleted() || k.is_boundary(edge))
            continue;
        const Halfedge h[2] = {k.halfedge_handle(edge, 0), k.halfedge_handle(edge, 1)};
        const OpenMesh::FaceHandle faces[2] = {k.face_handle(h[0]), k.face_handle(h[1])};
        // An edge with one polygon on both sides has nothing to merge.
        if (faces[0] == faces[1])
            continue;
        const OpenMesh::VertexHandle a = k.from_vertex_handle(h[0]);
        const OpenMesh::VertexHandle b = k.to_vertex_handle(h[0]);

        // Each side gives its corners from the one after the edge's end round to the one before
        // its start.
        MergedPolygon polygon;
        std::vector<OpenMesh::VertexHandle> side[2];
        std::vector<Facetry::Vec3> sideUVs[2];
        for (int j = 0; j < 2; ++j) {
            const OpenMesh::VertexHandle start = k.from_vertex_handle(h[j]);
            Halfedge g = k.next_halfedge_handle(h[j]);
            // Beginning past the edge and stopping at its start vertex leaves out both end points:
            // a triangle gives one corner, a quad two.
            for (std::size_t step = 0; step < limit && k.to_vertex_handle(g) != start; ++step) {
                side[j].push_back(k.to_vertex_handle(g));
                // Texture coordinates are stored per halfedge, here the one arriving at the
                // corner, so each side keeps its own values along a seam.
                sideUVs[j].push_back(mesh->halfedgeTexCoord(g.idx()));
                g = k.next_halfedge_handle(g);
            }
            // A polygon that has several selected edges must be listed for deletion only once.
            if (polygonSet.insert(faces[j].idx()).second)
                polygons.push_back(Facetry::cvt(faces[j]));
        }
        // Where the two polygons differ, the one on the first halfedge's side decides texture and
        // material.
        polygon.texture = mesh->textureId(faces[0].idx());
        polygon.material = mesh->materialId(faces[0].idx());

        // Two triangles keep both end points (c0, a, c1, b); otherwise an end point stays where
        // another polygon still uses it, and only an end point left without polygons goes.
        const bool triangles = side[0].size() == 1 && side[1].size() == 1;
        // Without the end points, two triangles would leave only two corners, too few for a
        // polygon.
        const bool keepA = triangles || usedElsewhere(k, a, faces[0], faces[1]);
        const bool keepB = triangles || usedElsewhere(k, b, faces[0], faces[1]);
        auto append = [&](OpenMesh::VertexHandle v, const Facetry::Vec3 &uv) {
            polygon.corners.push_back(mesh->vertexDynHandle(Facetry::cvt(v)));
            polygon.uvs.push_back(uv);
        };
        // The order keeps the winding of both polygons. Quads a b c d and b a e f give c d, a, e
        // f, b, or just c d e f when no other polygon uses a and b.
        for (std::size_t i = 0; i < side[0].size(); ++i)
            append(side[0][i], sideUVs[0][i]);
        // Both end points take their texture coordinates from the first polygon: the halfedge
        // before the edge arrives at a, and the edge's own halfedge arrives at b.
        if (keepA)
            append(a, mesh->halfedgeTexCoord(k.prev_halfedge_handle(h[0]).idx()));
        for (std::size_t i = 0; i < side[1].size(); ++i)
            append(side[1][i], sideUVs[1][i]);
        if (keepB)
            append(b, mesh->halfedgeTexCoord(h[0].idx()));
        // Records the end points this merge drops, each of them once; a kept one stays out of the
        // set, so a later edge can still add it.
        for (const OpenMesh::VertexHandle &v : {b, a}) {
            if ((v == a ? keepA : keepB) || !endPointSet.insert(v.idx()).second)
                continue;
            endPoints.push_back(mesh->vertexDynHandle(Facetry::cvt(v)));
        }
        merged.push_back(std::move(polygon));
    }

    // The old polygons must go first, since the merged ones reuse their outer edges and an edge
    // has room for only two polygons.
    m_deleteFaces = new Facetry::DeleteFaceCmd(mesh, polygons, false, "Delete Face");
    m_deleteFaces->execute(nullptr);

    // The corners by id: the deletion may have compacted the mesh.
    m_addFaces = new Facetry::CompositeCommand(std::string());
    std::vector<Facetry::VertexHandle> corners;
    for (const MergedPolygon &polygon : merged) {
        mesh->getVertexHandles(polygon.corners, corners);
        // A polygon is added only if all its corners could be looked up again.
        if (std::find_if(corners.begin(), corners.end(),
                [](const Facetry::VertexHandle &v) { return !v.isValid(); })
            != corners.end())
            continue;
        m_addFaces->add(Facetry::SharedPointer<Facetry::Command>(new Facetry::AddFaceCmd(
            mesh, corners, false, "Add Face", &polygon.uvs, polygon.texture, polygon.material)));
    }
    m_addFaces->execute(nullptr);

    m_deleteVertices = new Facetry::CompositeCommand(std::string());
    std::vector<Facetry::VertexHandle> ends;
    mesh->getVertexHandles(endPoints, ends);
    for (const Facetry::VertexHandle &v : ends) {
        // An end point dropped by one merge may still be a corner of another polygon, so only
        // those that ended up isolated are deleted.
        if (v.isValid() && k.is_isolated(Facetry::cvt(v)))
            m_deleteVertices->add(Facetry::SharedPointer<Facetry::Command>(
                new Facetry::DeleteVertexCmd(mesh, v, "Delete Vertex")));
    }
    m_deleteVertices->execute(nullptr);

    // Compacting can renumber the elements, so the handles gathered above must not be used after
    // this; the selection holds plain numbers and is cleared for the same reason.
    mesh->collectGarbage();
    mesh->updateNormals(true, true);
    DrawerSharedData<Shared> shared = DrawerSingleton::instance().getSharedData<Shared>(node);
    if (shared.data())
        shared.data()->selection.clear();
}

void EdgeGlueUndo::finishRun(NodeMeshEditor *node, bool undone)
{
    DrawerSharedData<Shared> shared = DrawerSingleton::instance().getSharedData<Shared>(node);
    auto setDirty = [&shared] {
        if (shared.data()) {
            // The dirty flag is set under the shared data's write lock, which is released as soon
            // as the lambda returns.
            QWriteLocker locker(shared.data()->lock());
            shared.data()->dirty = true;
        }
    };
    if (!undone) {
        MeshEditUndo::tellUvPainters(node);
        setDirty();
    }
    // The cast names the base class whose const update is meant.
    static_cast<const LTTracer::TriangleMesh *>(node)->update();
    node->sendNotification(LTNodes::NodeSubscriber::ContentChanged);
    if (undone) {
        // The selection may name elements by numbers that fit only the mesh before the undo, so it
        // is emptied before the painters are told.
        if (shared.data())
            shared.data()->selection.clear();
        MeshEditUndo::tellUvPainters(node);
        setDirty();
    }
    // No command is passed here, unlike in the tool's constructor, because this run already
    // belongs to an existing step.
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// ---- EdgeGlueTool ----

EdgeGlueTool::EdgeGlueTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    // Without a callback there is nobody to hand the command to, so none is created.
    if (!editor || !callback)
        return;
    callback->notifyChange(new EdgeGlueUndo(QStringLiteral("Edge Glue"), editor, callback, params));
}

EdgeGlueTool::~EdgeGlueTool() = default;

ITool *EdgeGlueTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<EdgeGlueTool>(graphs, dispatcher, callback, params);
}

int EdgeGlueTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Filled in before any check, so a caller that passes out receives the container even when the
    // answer is 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("edgeglue"), QString());
        generateParams(*out);
    }
    // This test comes before graphs.first(), which must not be called on an empty list.
    if (MeshEditorTool::status(graphs, nullptr) != 2)
        return 0;
    return isEdgeSelected(graphs.first()) != 0 ? 2 : 0;
}

// Only the help is set; the tool has no settings of its own.
void EdgeGlueTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Edge Glue"), QLatin1String(HelpBody));
}

} // namespace LTOVNodes
