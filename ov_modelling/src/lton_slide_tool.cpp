/*
 * Slides a chain of connected selected edges sideways over the faces next to it. One helper builds
 * the vertex moves as a command group, and another turns a picked point into the slide amount. A
 * pick or an edited "delta" leads to paramChanged, which takes the last preview back before it
 * runs a new one, so amounts count from the unslid mesh and do not add up. When the tool closes,
 * the preview is undone and the undo step runs the slide afresh on the same command manager.
 */
#include "lton_slide_tool.h"

#include "tracerecords.h"

#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryAttributeCommands.h"
#include "FacetryMeshImpl.h"

#include <cmath>
#include <unordered_set>
#include <vector>

namespace LTOVNodes {

namespace {

using Kernel = Facetry::MeshKernel;
using Halfedge = OpenMesh::HalfedgeHandle;
using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

Facetry::Vec3 position(const Kernel &k, OpenMesh::VertexHandle v)
{
    return Facetry::cvt(k.point(v));
}

// Distance from p to the line through a and b: |(p - b) x (p - a)| / |b - a|.
float lineDistance(const Facetry::Vec3 &p, const Facetry::Vec3 &a, const Facetry::Vec3 &b)
{
    // The cross product's length is the area of the parallelogram over a-b, so dividing by the
    // base leaves the height. For p (0,1,0), a (0,0,0) and b (2,0,0) that is 2 / 2 = 1. The line
    // is endless: p may lie beyond either end. Coinciding ends give 0 rather than a division by
    // zero.
    const VAZevir::Vector pb(p[0] - b[0], p[1] - b[1], p[2] - b[2]);
    const VAZevir::Vector pa(p[0] - a[0], p[1] - a[1], p[2] - a[2]);
    const VAZevir::Vector ab(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    const float length = std::sqrt(VAZevir::dotProduct(ab, ab));
    if (length <= 0.0f)
        return 0.0f;
    const VAZevir::Vector c = VAZevir::crossProduct(pb, pa);
    return std::sqrt(VAZevir::dotProduct(c, c)) / length;
}

// The range is tested first because reading the status of an index outside the kernel would be an
// invalid access; a selection may hold indices the mesh no longer has.
bool validEdge(const Kernel &k, int edge)
{
    return edge >= 0 && edge < int(k.n_edges()) && !k.status(OpenMesh::EdgeHandle(edge)).deleted();
}

// The slide of the chain through the first edge as a group of vertex moves, not yet run. All
// positions come from the mesh as it is now.
Facetry::SharedPointer<Facetry::Command> slide(
    const MeshPtr &mesh, const Kernel &k, const QList<int> &edges, float delta)
{
    auto *group = new Facetry::CompositeCommand(std::string());
    Facetry::SharedPointer<Facetry::Command> result(group);
    // The early exits hand back an empty group, not null, so callers run the result without a
    // check. Only the first edge is validated; the others serve merely as indices to match during
    // the walk.
    if (edges.isEmpty() || !validEdge(k, edges.first()))
        return result;
    const std::unordered_set<int> chain(edges.begin(), edges.end());
    // Halfedge 0 of the first edge fixes the sign: a positive delta goes into the face on its
    // side. If that halfedge has no face, nothing slides, whatever the sign.
    Halfedge h0 = k.halfedge_handle(OpenMesh::EdgeHandle(edges.first()), 0);
    if (k.is_boundary(h0))
        return result;
    // Bounded by the halfedge count, so a broken kernel cannot keep a walk going.
    const std::size_t limit = k.n_halfedges() + 1;
    // The first pass walks from the edge's one end, the second from its other end, each moving the
    // vertex its halfedge points to. Together they cover both ends of the first edge and the chain
    // beyond them.
    for (int pass = 0; pass < 2; ++pass) {
        Halfedge h = h0;
        for (std::size_t step = 0; step < limit; ++step) {
            const OpenMesh::VertexHandle v = k.to_vertex_handle(h);
            const Facetry::Vec3 here = position(k, v);
            Facetry::Vec3 target;
            if (delta > 0.0f) {
                // The neighbour is the next corner of the face beside h. With delta 0.25, a vertex
                // at x = 0 and a neighbour at x = 4 the target is 4 * 0.25 + 0 * 0.75 = 1.
                const Facetry::Vec3 a = position(k, k.to_vertex_handle(k.next_halfedge_handle(h)));
                target = a * delta + here * float(1.0 - double(delta));
            } else {
                // The neighbour on the other side of h: the halfedge before the opposite one
                // arrives at v, so its start is wanted. With delta -0.25, v at 0 and b at 4 the
                // target is 0 * 0.75 + 4 * 0.25 = 1. A delta of 0 also comes here and gives v its
                // own position.
                const Facetry::Vec3 b = position(
                    k, k.from_vertex_handle(k.prev_halfedge_handle(k.opposite_halfedge_handle(h))));
                target = here * (delta + 1.0f) - b * delta;
            }
            // The move is only recorded. Running it here would shift v while later vertices of the
            // walk may still read positions from the mesh.
            group->add(Facetry::SharedPointer<Facetry::Command>(
                new Facetry::SetVertexCmd(mesh, Facetry::cvt(v), target, "Set Vertex")));

            // The next edge of the chain at v, turning from next(h) around v.
            const Halfedge back = k.opposite_halfedge_handle(h);
            Halfedge g = k.next_halfedge_handle(h);
            for (std::size_t turn = 0; turn < limit; ++turn) {
                if (chain.count(k.edge_handle(g).idx()) != 0 || g == back || g == h0)
                    break;
                // The opposite of g runs into v and the halfedge after that leaves v again, so g
                // keeps starting at v. Where several chain edges meet, the first one found in this
                // turn is followed.
                g = k.next_halfedge_handle(k.opposite_halfedge_handle(g));
            }
            // Coming round to the edge it arrived by means that v ends the chain; its move is
            // already in the group.
            if (g == back)
                break;
            if (g == h0)
                return result; // a closed loop: every vertex has its move
            h = g;
        }
        // Seen from the reversed halfedge the two sides swap, so delta changes sign to keep both
        // passes moving towards the same face.
        h0 = k.opposite_halfedge_handle(h0);
        delta = -delta;
    }
    return result;
}

// The delta of a pick at p on the face: the relative distance of p from the face's first side
// that is a selected edge, negative when that side is the edge's halfedge 1; 0 when no side is,
// and for a face that is not there or is marked deleted.
float ratio(const MeshPtr &mesh, const QList<int> &edges, int faceIndex, const VAZevir::Point &p)
{
    if (!mesh)
        return 0.0f;
    const Kernel &k = mesh->getMeshData().data();
    const OpenMesh::FaceHandle face(faceIndex);
    // A face marked deleted has no sides to walk.
    if (!Facetry::isLiveFace(k, face))
        return 0.0f;
    const Facetry::Vec3 point(p[0], p[1], p[2]);
    const Halfedge first = k.halfedge_handle(face);
    Halfedge h = first;
    do {
        const OpenMesh::EdgeHandle edge = k.edge_handle(h);
        if (edges.contains(edge.idx())) {
            const float d1 = lineDistance(
                point, position(k, k.from_vertex_handle(h)), position(k, k.to_vertex_handle(h)));
            float d2 = 0.0f;
            // In a triangle no side lies opposite the edge, so the distance to the apex is used.
            // Other faces measure to the line of the side two steps on, which in a quad is the
            // opposite one.
            if (k.valence(face) == 3) {
                const Facetry::Vec3 apex
                    = position(k, k.to_vertex_handle(k.next_halfedge_handle(h)));
                const Facetry::Vec3 d = apex - point;
                d2 = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            } else {
                const Halfedge g = k.next_halfedge_handle(k.next_halfedge_handle(h));
                d2 = lineDistance(point, position(k, k.from_vertex_handle(g)),
                    position(k, k.to_vertex_handle(g)));
            }
            // A point 1 from the edge and 3 from the far side gives 1 / (1 + 3) = 0.25, or -0.25
            // if the face lies on halfedge 1. The test for a positive sum keeps a face without
            // extent from dividing by zero.
            float r = d1 + d2 > 0.0f ? d1 / (d1 + d2) : 0.0f;
            if (k.halfedge_handle(edge, 1) == h)
                r = -r;
            return r;
        }
        h = k.next_halfedge_handle(h);
    } while (h != first);
    return 0.0f;
}

} // namespace

// ---- SlideUndo ----

SlideUndo::SlideUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
{ }

SlideUndo::~SlideUndo() = default;

void SlideUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    VAZevir::ParameterContainer scratch(QStringLiteral("slide"), QString());
    // The parameters must exist before the stored state is loaded into them; without a state,
    // delta keeps its default of 0.
    SlideTool::generateParams(&scratch);
    if (!parameters.isNull())
        scratch.loadState(parameters);
    const float delta = scratch.getFloatParam(QStringLiteral("delta"), 0);
    if (!node || !manager || !shared || !node->mesh())
        return;
    MeshPtr mesh = node->mesh();
    Kernel &k = mesh->getMeshData().data();
    // The slide is computed from the positions the mesh has now, so the tool's preview must
    // already be undone. The normals follow afterwards, since they depend on the moved vertices.
    manager->execute(slide(mesh, k, shared->selection.edges, delta), nullptr);
    mesh->updateNormals(true, true);
}

// ---- SlideTool ----

SlideTool::SlideTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , m_container(params)
    , m_preview(new Facetry::CommandManager(100))
{
    if (!editor)
        return;
    if (dispatcher)
        dispatcher->subscribe(this, IEventDispatcher::CommonEvents);
    attachToolContainer(this, m_container, m_ownsContainer, QStringLiteral("slide"),
        [](VAZevir::IParameterContainer *container) { generateParams(container); });
    if (callback)
        callback->notifyChange(nullptr);
}

SlideTool::~SlideTool()
{
    // The preview goes first in either case: the pushed step slides from the current positions and
    // would otherwise slide twice. The step is also built before the container is closed below,
    // because it takes its parameters from there.
    if (editor && nodeValid()) {
        if (m_preview->canUndo())
            m_preview->undo(nullptr);
        if (!m_terminated) {
            if (callback)
                callback->notifyChange(new SlideUndo(
                    QStringLiteral("Slide"), editor, m_preview, callback, m_container));
        } else {
            if (Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh())
                mesh->updateNormals(true, true);
            announceRestoredMesh(LTNodes::NodeSubscriber::ContentChanged);
        }
    }
    closeInteractiveTool(m_container, m_ownsContainer);
}

ITool *SlideTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<SlideTool>(graphs, dispatcher, callback, params);
}

int SlideTool::status(const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    VAZevir::IParameterContainer *container = nullptr;
    if (out) {
        container = new VAZevir::ParameterContainer(QStringLiteral("slide"), QString());
        generateParams(container);
    }
    // The common check receives the same out pointer, so the slide container is stored after it
    // and is what the caller gets, even when the result is 0.
    const int common = MeshEditorTool::status(graphs, out);
    if (out)
        *out = container;
    if (common != 2)
        return 0;
    return isEdgeSelected(graphs.first()) != 0 ? 2 : 0;
}

void SlideTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Slide Tool"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    auto *delta = new VAZevir::NumGroupParameter<float>(
        QStringLiteral("delta"), tr("Delta:"), container, nullptr, 1, -1.0f, 1.0f, 0.0f, true, 1);
    delta->setHelpItem(VAZevir::HelpItem(tr("Delta"), QString()));
    list.parameters.append(delta);
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Slide Tool"),
        QStringLiteral("Allows the selected edge to be moved while constraining it to the existing "
                       "polygonal plane."));
}

bool SlideTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(oglContext)
    if (kind != Click && kind != BrushStart && kind != BrushContinue && kind != Drag)
        return false;
    if (!nodeValid() || !shared.data())
        return false;

    // Vertex positions are in object space, so the ray is brought there before the hit point is
    // compared with them.
    VAZevir::Ray ray = context.ray;
    const TransPathRefList &paths = editor->transPathRefs();
    if (!paths.isEmpty() && paths.first().ownTransform)
        paths.first().ownTransform->toObject(ray);

    const LTTracer::TriangleMesh *shape = editor;
    // The pick has to meet the unslid mesh, because the ratio is a fraction of the original faces.
    // The shape is updated as the undo has moved vertices.
    if (m_preview->canUndo())
        m_preview->undo(nullptr);
    shape->update();
    LTTracer::HitRecord hit;
    if (editor->hit(ray, hit, -1) && hit.face >= 0) {
        // A hit face without a selected side yields 0, which puts the chain back where it started.
        const float delta
            = ratio(editor->mesh(), shared.data()->selection.edges, hit.face, hit.point);
        // Cleared before the write, so that it is set afterwards only if the write led to
        // paramChanged.
        m_applied = false;
        if (m_container)
            m_container->setFloatParam(QStringLiteral("delta"), delta, 0);
        // The same value as before reports no change: the preview that was taken back returns.
        if (!m_applied && m_preview->canRedo())
            m_preview->redo(nullptr);
    } else if (m_preview->canRedo()) {
        // A miss leaves delta alone and brings back the preview undone for the test.
        m_preview->redo(nullptr);
    }
    shape->update();
    if (callback)
        callback->redrawScene();
    return true;
}

bool SlideTool::selectEvent(
    SelectEvent kind, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
{
    Q_UNUSED(kind)
    Q_UNUSED(points)
    Q_UNUSED(flags)
    return true;
}

int SlideTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 2;
}

bool SlideTool::terminate()
{
    // Only the flag is set here; the destructor restores the mesh and then skips the undo step.
    m_terminated = true;
    return false;
}

void SlideTool::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (!nodeValid() || !shared.data() || !m_container)
        return;
    MeshPtr mesh = editor->mesh();
    if (!mesh)
        return;
    const float delta = m_container->getFloatParam(QStringLiteral("delta"), 0);
    const QList<int> &edges = shared.data()->selection.edges;
    // Undoing first makes each value absolute: 0.2 followed by 0.3 ends at 0.3 of the original
    // edge. With nothing to undo, as on the first change or after a pick, the edges are marked
    // selected, skipping indices outside the mesh.
    if (m_preview->canUndo()) {
        m_preview->undo(nullptr);
    } else {
        for (int edge : edges) {
            if (edge >= 0 && edge < mesh->edgeCount())
                mesh->setEdgeStatus(edge, Facetry::StatusInfo(Facetry::StatusInfo::Selected));
        }
    }
    Kernel &k = mesh->getMeshData().data();
    m_preview->execute(slide(mesh, k, edges, delta), nullptr);
    m_applied = true;
    showPreviewStep();
}

} // namespace LTOVNodes
