/*
 * Bakes the placement of an editable mesh into its vertices and sets its transform node to neutral
 * values, as one undoable step. The status query reports whether a graph qualifies, and the tool's
 * constructor does the whole job by handing a command to the callback. That command fixes a
 * relative transform when it is built, while the transform node still has its old values. Each
 * redo or undo then looks the nodes up again, moves the vertices and the stored selection
 * positions by that transform, writes the node's parameters, refreshes the mesh and asks for a
 * redraw.
 */
#include "lton_reset_transform.h"

#include "lton_copypaste.h"
#include "lton_mesheditor.h"
#include "lton_mesheditordrawer.h"

#include "nodetransform.h"

#include "lton_drawershareddata.h"
#include "lton_toolfactory.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"

#include "FacetryMesh.h"

namespace LTOVNodes {

namespace {

using Shared = MeshEditorDrawer::MeshEditorShared;

// The transform of the node's first transformation path; the identity without one.
VAZevir::AffineTransform firstPathTransform(const LTTracer::BaseGeometricNode *node)
{
    const VAZevir::AffineTransform *transform = MaterialTransfer::worldTransformOf(node);
    return transform ? *transform : VAZevir::AffineTransform();
}

VAZevir::Point toPoint(const Facetry::Vec3 &v)
{
    return VAZevir::Point(v[0], v[1], v[2]);
}

Facetry::Vec3 toVec3(const VAZevir::Point &p)
{
    return Facetry::Vec3(p[0], p[1], p[2]);
}

} // namespace

// ---- ResetTransformUndo ----

ResetTransformUndo::ResetTransformUndo(
    NodeMeshEditor *editor, LTTracer::NodeTransform *transform, IToolCallback *callback)
    : QUndoCommand(QStringLiteral("Reset Transform"))
    , m_editorUid(editor ? editor->graphUid() : -1)
    , m_transformUid(transform ? transform->graphUid() : -1)
    , m_sceneGraph(editor ? editor->topLevelGraph() : nullptr)
    , m_callback(callback)
{
    // Has to be computed here and kept: redo neutralises the transform node, after which the same
    // two paths would give another result and undo could not map back. The product takes a mesh
    // point through e and then back through t. With e a translation by 5 along x and t one by 2,
    // m_relative translates by 3, so a vertex at x = 1 goes to 4 on redo and back to 1 on undo.
    const VAZevir::AffineTransform e = firstPathTransform(editor);
    const VAZevir::AffineTransform t = firstPathTransform(transform);
    m_relative.matrix = t.inverse * e.matrix;
    // The inverse of a product is the product of the inverses in swapped order, so it is put
    // together from parts already at hand. It must stay the counterpart of matrix, because undo
    // has no saved copy of the vertices to fall back on.
    m_relative.inverse = e.inverse * t.matrix;
    m_relative.update();
}

ResetTransformUndo::~ResetTransformUndo() = default;

NodeMeshEditor *ResetTransformUndo::findEditor() const
{
    // Null when there is no graph, the uid is not found or the node has another type; callers test
    // for it.
    return m_sceneGraph ? dynamic_cast<NodeMeshEditor *>(m_sceneGraph->findNode(m_editorUid, true))
                        : nullptr;
}

LTTracer::NodeTransform *ResetTransformUndo::findTransform() const
{
    return m_sceneGraph
        ? dynamic_cast<LTTracer::NodeTransform *>(m_sceneGraph->findNode(m_transformUid, true))
        : nullptr;
}

// Changes vertex positions in place and nothing else: redo and undo call move_selection and
// meshUpdated themselves afterwards. A null editor or a missing mesh is passed over.
void ResetTransformUndo::mapMesh(NodeMeshEditor *editor, bool inverse)
{
    if (!editor)
        return;
    Facetry::SharedPointer<Facetry::Mesh> mesh = editor->mesh();
    if (mesh) {
        const int count = mesh->vertexCount();
        for (int v = 0; v < count; ++v) {
            const VAZevir::Point p = toPoint(mesh->vertex(v));
            mesh->setVertex(Facetry::VertexHandle(v),
                toVec3(inverse ? m_relative.toObject(p) : m_relative.toWorld(p)));
        }
    }
}

void ResetTransformUndo::redo()
{
    NodeMeshEditor *editor = findEditor();
    mapMesh(editor, false);
    if (LTTracer::NodeTransform *transform = findTransform()) {
        VAZevir::IParameterContainer *params = transform->paramContainer();
        // The old values must be read before the neutral ones are written below. They are read
        // afresh at each redo, so undo restores what the node held just before the latest redo.
        for (int k = 0; k < 3; ++k) {
            m_position[k] = params->getFloatParam(QStringLiteral("position"), k);
            m_scale[k] = params->getFloatParam(QStringLiteral("scale"), k);
            m_rotation[k] = params->getFloatParam(QStringLiteral("rotation"), k);
        }
        const float move[3] = {0.0f, 0.0f, 0.0f};
        // The neutral scale is 1, not 0; a zero scale would collapse the mesh to a point.
        const float scale[3] = {1.0f, 1.0f, 1.0f};
        const float rotate[3] = {0.0f, 0.0f, 0.0f};
        params->setFloatGroupParam(QStringLiteral("position"), move);
        params->setFloatGroupParam(QStringLiteral("scale"), scale);
        params->setFloatGroupParam(QStringLiteral("rotation"), rotate);
    }
    if (editor) {
        // Uses the same direction as mapMesh above, so that the stored positions keep matching the
        // moved vertices.
        move_selection(editor, false);
        // The vertices moved and, under a rotation or scale, their normals changed.
        editor->meshUpdated();
    }
    if (m_callback)
        m_callback->redrawScene();
}

void ResetTransformUndo::undo()
{
    NodeMeshEditor *editor = findEditor();
    mapMesh(editor, true);
    if (LTTracer::NodeTransform *transform = findTransform()) {
        VAZevir::IParameterContainer *params = transform->paramContainer();
        // Writes back what the last redo stored in the members.
        params->setFloatGroupParam(QStringLiteral("position"), m_position);
        params->setFloatGroupParam(QStringLiteral("scale"), m_scale);
        params->setFloatGroupParam(QStringLiteral("rotation"), m_rotation);
    }
    if (editor) {
        move_selection(editor, true);
        editor->meshUpdated();
    }
    if (m_callback)
        m_callback->redrawScene();
}

void ResetTransformUndo::move_selection(const NodeMeshEditor *editor, bool inverse)
{
    DrawerSharedData<Shared> shared = DrawerSingleton::instance().getSharedData<Shared>(editor);
    if (!shared.data())
        return;
    // Iterates by reference because the mapped position must land in the shared selection data;
    // the keys stay as they are.
    for (auto &entry : shared.data()->selection.positions) {
        const VAZevir::Point p = toPoint(entry.second);
        entry.second = toVec3(inverse ? m_relative.toObject(p) : m_relative.toWorld(p));
    }
}

// ---- ResetTransformTool ----

namespace {

const NodeMeshEditor *ownEditor(const LTNodes::NodeGraph *graph)
{
    return graph ? dynamic_cast<const NodeMeshEditor *>(
               graph->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false))
                 : nullptr;
}

} // namespace

ResetTransformTool::ResetTransformTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    Q_UNUSED(params)
    if (graphs.isEmpty() || !graphs.first() || !callback)
        return;
    auto *editor = dynamic_cast<NodeMeshEditor *>(
        graphs.first()->findFirstNode(NodeMeshEditor::m_descriptor.uuid, true));
    auto *transform = dynamic_cast<LTTracer::NodeTransform *>(graphs.first()->lastNode());
    // Both nodes are needed before a command is made; otherwise nothing reaches the callback.
    if (!editor || !transform)
        return;
    callback->notifyChange(new ResetTransformUndo(editor, transform, callback));
}

ResetTransformTool::~ResetTransformTool() = default;

ITool *ResetTransformTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<ResetTransformTool>(graphs, dispatcher, callback, params);
}

int ResetTransformTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // Filled before the checks, so the caller receives a container to own even when the answer is
    // 0, for example for two selected graphs.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("resettransformtool"), QString());
        generateParams(*out);
    }
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const NodeMeshEditor *editor = ownEditor(graphs.first());
    if (!editor || editor->base_mesh())
        return 0;
    // Looks at the same last node that the constructor resets, so a graph ending in some other
    // node gives 0.
    return dynamic_cast<const LTTracer::NodeTransform *>(graphs.first()->lastNode()) ? 2 : 0;
}

void ResetTransformTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Reset Transform Tool"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Reset Transform Tool"),
        QStringLiteral("Collapses the current transform parameters for the mesh, resetting the "
                       "transform parameters to zero while retaining the shape of the object."));
}

// The constructor has already done the work, so the answer is constant and neither argument
// matters.
int ResetTransformTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

} // namespace LTOVNodes
