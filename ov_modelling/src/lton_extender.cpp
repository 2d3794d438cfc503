/*
 * Extrudes the selected edges of a mesh along a vector, first as a live preview and then as one
 * undo step. Dragging the handle writes the "move" parameter; paramChanged then undoes the last
 * preview and runs a new ExtendCmd from the original edges. On closing, the destructor takes the
 * preview back and, unless the tool was cancelled, hands the same command manager to an
 * ExtenderUndo, whose execute runs the command for good. Edges travel between the element
 * selection (indices) and the mesh's selected flags, through which the edges are read back after a
 * command or an undo.
 */
#include "lton_extender.h"

#include "meshedit.h"

#include "lton_tool_container.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params.h"
#include "ltu_params_container.h"

#include "FacetryWholeMeshCommands.h"

#include <vector>

namespace LTOVNodes {

namespace {

using MeshPtr = Facetry::SharedPointer<Facetry::Mesh>;

// The handle state points at three consecutive floats as a vector.
static_assert(sizeof(VAZevir::Vector) == 3 * sizeof(float), "a Vector must be three floats");
const VAZevir::Vector *asVector(const float *values)
{
    return reinterpret_cast<const VAZevir::Vector *>(values);
}

// The edges whose selected flag is set, but those marked deleted.
std::vector<Facetry::EdgeHandle> selectedMeshEdges(const Facetry::Mesh &mesh)
{
    std::vector<Facetry::EdgeHandle> flagged;
    mesh.getSelectedEdges(flagged, true);
    std::vector<Facetry::EdgeHandle> edges;
    for (const Facetry::EdgeHandle &edge : flagged) {
        // An edge marked deleted may still carry the selected flag, and its handle must not reach
        // a command or the element selection.
        if (!mesh.edgeStatus(edge).deleted())
            edges.push_back(edge);
    }
    return edges;
}

// The listed edges, those inside the mesh, each marked selected alone in the mesh's edge status.
std::vector<Facetry::EdgeHandle> markEdges(Facetry::Mesh &mesh, const QList<int> &indices)
{
    std::vector<Facetry::EdgeHandle> edges;
    edges.reserve(std::size_t(indices.size()));
    const int count = mesh.edgeCount();
    for (int index : indices) {
        // The indices come from the element selection, not from the mesh, so they are checked
        // against its present edge count before they are used as handles.
        if (index < 0 || index >= count)
            continue;
        mesh.setEdgeStatus(index, Facetry::StatusInfo(Facetry::StatusInfo::Selected));
        edges.push_back(Facetry::EdgeHandle(index));
    }
    return edges;
}

QList<int> indicesOf(const std::vector<Facetry::EdgeHandle> &edges)
{
    QList<int> indices;
    indices.reserve(int(edges.size()));
    for (const Facetry::EdgeHandle &edge : edges)
        indices.append(edge.idx());
    return indices;
}

Facetry::Vec3 vec3(const VAZevir::Vector &v)
{
    return Facetry::Vec3(v[0], v[1], v[2]);
}

} // namespace

// ---- ExtenderUndo ----

ExtenderUndo::ExtenderUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    VAZevir::IParameterContainer *params, const VAZevir::Point &start, const VAZevir::Vector &move)
    : MeshEditorCommandUndo(text, node, manager, callback, params, true)
    , m_move(move)
{
    Q_UNUSED(shared)
    Q_UNUSED(start)
}

ExtenderUndo::~ExtenderUndo() = default;

void ExtenderUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    if (!node || !manager || !shared || !node->mesh())
        return;
    MeshPtr mesh = node->mesh();
    // The result is read back from the selected flags below, so flags left from earlier work are
    // cleared before the starting edges are marked.
    mesh->setEdgesSelection(false);
    // Has to come before the element selection is cleared, since that selection is the source of
    // the edges.
    const std::vector<Facetry::EdgeHandle> edges = markEdges(*mesh, shared->selection.edges);
    manager->execute(Facetry::SharedPointer<Facetry::Command>(
                         new Facetry::ExtendCmd(mesh, edges, vec3(m_move), "Extend Edge")),
        nullptr);

    // The new outer edges become the element selection; the mesh's own flags are cleared again.
    shared->selection.clear();
    LTTracer::MeshEdit edit(node, &shared->selection);
    edit.select_edges(indicesOf(selectedMeshEdges(*mesh)));
    mesh->setEdgesSelection(false);
}

// ---- ExtenderTool ----

ExtenderTool::ExtenderTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
    , m_container(params)
    , m_preview(new Facetry::CommandManager(100))
{
    // Without a mesh editor the tool stays inert: it subscribes to nothing, and the destructor and
    // paramChanged skip their mesh work.
    if (!editor)
        return;
    if (const VAZevir::AffineTransform *own = editorOwnTransform())
        m_objectTransform = *own;
    // The handle is drawn through this transform. In object space it carries the handle to where
    // the object stands; in world space the points are converted themselves, so it keeps its
    // default and the object's transform is not applied twice.
    if (!worldSpace())
        m_displayTransform = m_objectTransform;
    srmState.transform = &m_displayTransform;
    srmState.box.reset();

    m_start = meshEdit ? meshEdit->center_of_selection(false) : VAZevir::Point(0.0f, 0.0f, 0.0f);
    if (worldSpace())
        m_objectTransform.toWorld(m_start);
    m_drag = m_start;
    setHandle(m_start);
    // These point into m_handle, so whatever setHandle writes shows up in srmState without
    // publishing it again. The tool must therefore outlive any use of that state.
    srmState.move.offset = asVector(m_handle.translation);
    srmState.move.rotation = asVector(m_handle.rotation);

    if (dispatcher)
        dispatcher->subscribe(this, IEventDispatcher::CommonEvents | IEventDispatcher::MoveEvents);
    attachToolContainer(this, m_container, m_ownsContainer, QStringLiteral("extrudeface"),
        [](VAZevir::IParameterContainer *container) { generateParams(container); });
    if (callback)
        callback->notifyChange(nullptr);
}

ExtenderTool::~ExtenderTool()
{
    if (editor && nodeValid()) {
        MeshPtr mesh = editor->mesh();
        // True once a preview has run. It is undone in both cases: a cancelled tool must leave the
        // old mesh, and the undo step extends the mesh itself on its first run, which on top of
        // the preview would extrude twice.
        if (m_preview->canUndo()) {
            m_preview->undo(nullptr);
            // The undo marked the edges the preview started from; they are the selection again.
            if (shared.data() && mesh) {
                // The step's first run takes its edges from the element selection, so this has to
                // be restored before the step is handed over.
                shared.data()->selection.clear();
                if (meshEdit)
                    meshEdit->select_edges(indicesOf(selectedMeshEdges(*mesh)));
            }
        }
        if (m_cancelled) {
            if (mesh) {
                // The undo left the starting edges flagged in the mesh. On the other path
                // ExtenderUndo::execute clears these flags.
                mesh->setEdgesSelection(false);
                mesh->updateNormals(true, true);
            }
            announceRestoredMesh(LTNodes::NodeSubscriber::GeometryRebuilt);
        } else if (callback) {
            // The move is passed in object space, so the step does not depend on which space the
            // host works in later. It is handed over whether or not a preview ran.
            callback->notifyChange(new ExtenderUndo(QStringLiteral("Extender"), editor, m_preview,
                shared.data(), callback, m_container, m_start, objectMove()));
        }
    }
    // Comes last because objectMove() and the undo step above still read the container, which the
    // tool may own.
    closeInteractiveTool(m_container, m_ownsContainer);
}

ITool *ExtenderTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ExtenderTool>(graphs, dispatcher, callback, params);
}

int ExtenderTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Filled before any check, so the caller receives a container to own even when the result is
    // 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("extender"), QString());
        generateParams(*out);
    }
    if (graphs.isEmpty())
        return 0;
    const NodeMeshEditor *node = ownerNode(graphs.first());
    if (!node || node->base_mesh())
        return 0;
    return isEdgeSelected(graphs.first()) != 0 ? 2 : 0;
}

void ExtenderTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("SRM Move Parameters"), true);
    list.parameters.append(
        new VAZevir::GroupBoxParameter(QStringLiteral("moveBox"), tr("Move"), container, 1, false));
    // Four methods read or write this parameter by its name through float[3] buffers, so its name
    // and its size of 3 must change together with them.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(
        QStringLiteral("move"), tr("Move:"), container, nullptr, 3, -10.0f, 10.0f, 0.0f, false, 1));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Extender Tool"),
        QStringLiteral("Takes an existing Edge and Extrudes it outward to form a Polygon. The "
                       "selected Edge must be a border Edge (i.e. an Edge not enclosed by a "
                       "Polygon)."));
}

bool ExtenderTool::commonEvent(
    CommonEvent kind, const EventContext &context, const OglContext *oglContext)
{
    Q_UNUSED(context)
    Q_UNUSED(oglContext)
    switch (kind) {
    case Drag:
    case EscapeKey:
        return false;
    case WorldSpaceSwitched: {
        // By now worldSpace() tells the new space, so each stored point is converted exactly once.
        // With an object scaled by 2, a start of (1, 0, 0) and a handle at (3, 0, 0) become (2, 0,
        // 0) and (6, 0, 0) in world space, and the move grows from 2 to 4 while the extrusion in
        // object space stays 2.
        setHandle(toCurrentSpace(handlePosition()));
        m_displayTransform = worldSpace() ? VAZevir::AffineTransform() : m_objectTransform;
        m_start = toCurrentSpace(m_start);
        m_drag = toCurrentSpace(m_drag);
        // The handle always stands at start + move, so its offset from the start is the move in
        // the new space, also when the value was typed rather than dragged.
        const VAZevir::Point handle = handlePosition();
        const float move[3]
            = {handle[0] - m_start[0], handle[1] - m_start[1], handle[2] - m_start[2]};
        if (m_container) {
            // While this is set paramChanged returns at once, so writing the converted value
            // triggers no preview; the explicit call below then runs it once.
            m_syncing = true;
            m_container->setFloatGroupParam(QStringLiteral("move"), move);
            m_syncing = false;
        }
        paramChanged(nullptr);
        return true;
    }
    default:
        return true;
    }
}

bool ExtenderTool::selectEvent(
    SelectEvent kind, const VAZevir::Point *points, QFlags<IEventSubscriber::ViewFlag> flags)
{
    Q_UNUSED(kind)
    Q_UNUSED(points)
    Q_UNUSED(flags)
    return true;
}

bool ExtenderTool::moveEvent(MoveEvent kind, const VAZevir::Vector &delta)
{
    switch (kind) {
    case MoveStart:
    case MoveEnd:
        // The handle's place is fixed as the base of the next drag, so a second drag goes on from
        // the first instead of jumping back to the start.
        m_drag = handlePosition();
        break;
    case MoveUpdate:
        if (m_container) {
            // The delta counts from the start of the drag, as m_drag stays put during updates.
            // With the start at x = 1, the drag base at 3 and a delta of 0.5, the move becomes
            // 2.5. Writing the parameter is what leads to the new preview; the handle follows in
            // paramChanged.
            const float move[3] = {m_drag[0] + delta[0] - m_start[0],
                m_drag[1] + delta[1] - m_start[1], m_drag[2] + delta[2] - m_start[2]};
            m_container->setFloatGroupParam(QStringLiteral("move"), move);
        }
        break;
    default:
        break;
    }
    return true;
}

int ExtenderTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        *graphs = this->graphs;
    return 2;
}

bool ExtenderTool::terminate()
{
    // Just a mark: the mesh is restored in the destructor, which then hands over no undo step.
    m_cancelled = true;
    return false;
}

void ExtenderTool::paramChanged(VAZevir::Parameter *parameter)
{
    Q_UNUSED(parameter)
    if (m_syncing || !m_container || !nodeValid() || !shared.data())
        return;
    MeshPtr mesh = editor->mesh();
    if (!mesh)
        return;
    float move[3] = {0.0f, 0.0f, 0.0f};
    m_container->getFloatGroupParam(QStringLiteral("move"), move);

    std::vector<Facetry::EdgeHandle> edges;
    // Undoing first keeps moves from adding up: a move of 2 followed by one of 3 extrudes by 3,
    // not 5. After the undo the starting edges are those flagged in the mesh; before the first
    // preview they come from the element selection.
    if (m_preview->canUndo()) {
        m_preview->undo(nullptr);
        edges = selectedMeshEdges(*mesh);
    } else {
        edges = markEdges(*mesh, shared.data()->selection.edges);
    }
    setHandle(VAZevir::Point(m_start[0] + move[0], m_start[1] + move[1], m_start[2] + move[2]));

    m_preview->execute(Facetry::SharedPointer<Facetry::Command>(
                           new Facetry::ExtendCmd(mesh, edges, vec3(objectMove()), "Extend Edge")),
        nullptr);
    showPreviewStep();
}

bool ExtenderTool::worldSpace() const
{
    return dispatcher && dispatcher->worldSpaceTrans();
}

VAZevir::Point ExtenderTool::toCurrentSpace(const VAZevir::Point &p) const
{
    // Assumes p is still in the other space. Calling it twice for one switch would apply the
    // transform twice.
    VAZevir::Point q = p;
    if (worldSpace())
        m_objectTransform.toWorld(q);
    else
        m_objectTransform.toObject(q);
    return q;
}

VAZevir::Vector ExtenderTool::objectMove() const
{
    float move[3] = {0.0f, 0.0f, 0.0f};
    if (m_container)
        m_container->getFloatGroupParam(QStringLiteral("move"), move);
    // A Vector and not a Point, because a move is a direction and the object's position must not
    // shift it. For an object scaled by 2, a world move of (4, 0, 0) becomes (2, 0, 0).
    VAZevir::Vector v(move[0], move[1], move[2]);
    if (worldSpace())
        m_objectTransform.toObject(v);
    return v;
}

void ExtenderTool::setHandle(const VAZevir::Point &p)
{
    // Sets the translation alone; the handle's rotation, which srmState also points at, is left as
    // it is.
    for (int i = 0; i < 3; ++i)
        m_handle.translation[i] = p[i];
}

} // namespace LTOVNodes
