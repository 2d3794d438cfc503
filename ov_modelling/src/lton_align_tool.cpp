/*
 * Sets one coordinate of every selected vertex to the same value, as a single undoable step. The
 * tool's constructor makes an AlignToolUndo and hands it to the callback. That command settles the
 * axis and the value once, while it is constructed, and its execute later turns them into one
 * group of vertex moves run by the command manager. The parameter names "axis", "value" and
 * "world" tie generateParams, which creates them, to the command's constructor, which reads them
 * back, so a name changed in one place has to change in the other.
 */
#include "lton_align_tool.h"

#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"
#include "ltu_transform.h"
#include "ltu_vector.h"

#include "FacetryAttributeCommands.h"
#include "FacetryMesh.h"

namespace LTOVNodes {

namespace {

const char HelpBody[]
    = "Transforms selected Vertices to a particular location in 3D space along the chosen Axis.";

} // namespace

// ---- AlignToolUndo ----

AlignToolUndo::AlignToolUndo(const QString &text, NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager, IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : MeshEditorCommandUndo(text, node, manager, callback, container, true)
{
    if (!container)
        return;
    const VAZevir::ListItem *item = container->getListParam(QStringLiteral("axis"));
    // The axis is used unchecked as a component index from here on, so a missing item or an id
    // outside 0 to 2 falls back to X.
    m_axis = item && item->id >= 0 && item->id <= 2 ? item->id : 0;
    m_value = container->getFloatParam(QStringLiteral("value"), 0);
    // Without a "world" parameter, or without a node, the value stays as entered and counts as an
    // object coordinate.
    if (container->getIntParam(QStringLiteral("world"), 0) == 0 || !node)
        return;
    const TransPathRefList &paths = node->transPathRefs();
    if (paths.isEmpty() || !paths.first().ownTransform)
        return;
    // With axis 1 and value 5 the point is (0, 5, 0). Under an object transform that only moves by
    // 2 along Y it becomes (0, 3, 0), so m_value ends as 3.
    VAZevir::Point point(0.0f, 0.0f, 0.0f);
    point[m_axis] = m_value;
    paths.first().ownTransform->toObject(point);
    m_value = point[m_axis];
}

AlignToolUndo::~AlignToolUndo() = default;

void AlignToolUndo::execute(NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    MeshEditorDrawer::MeshEditorShared *shared, IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(callback)
    Q_UNUSED(parameters)
    Facetry::SharedPointer<Facetry::Mesh> mesh = node ? node->mesh() : nullptr;
    if (!manager || !mesh || !shared)
        return;
    // Collecting the moves in one composite gives the manager a single command, however many
    // vertices are selected.
    Facetry::SharedPointer<Facetry::CompositeCommand> group(
        new Facetry::CompositeCommand(std::string()));
    const int count = mesh->vertexCount();
    for (int v : shared->selection.vertices) {
        // An index that does not fit the current mesh is skipped before it is used to read a
        // vertex.
        if (v < 0 || v >= count)
            continue;
        // The whole position is read first because the move sets all three coordinates; the two
        // off the axis keep their values.
        Facetry::Vec3 position = mesh->vertex(v);
        position[m_axis] = m_value;
        group->add(Facetry::SharedPointer<Facetry::Command>(
            new Facetry::SetVertexCmd(mesh, Facetry::VertexHandle(v), position, "Set Vertex")));
    }
    manager->execute(Facetry::SharedPointer<Facetry::Command>(group.ptr()), nullptr);
}

// ---- AlignVerticesTool ----

AlignVerticesTool::AlignVerticesTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : MeshEditorTool(graphs, dispatcher, callback, params)
{
    if (!editor || !callback)
        return;
    callback->notifyChange(new AlignToolUndo(
        QStringLiteral("Align Tool"), editor, editor->commandManager, callback, params));
}

AlignVerticesTool::~AlignVerticesTool() = default;

ITool *AlignVerticesTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<AlignVerticesTool>(graphs, dispatcher, callback, params);
}

int AlignVerticesTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The container is filled before any check, so a caller gets the parameters even when the
    // status is 0.
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("aligntool"), QString());
        generateParams(*out);
    }
    if (graphs.isEmpty() || !graphs.first())
        return 0;
    const auto *found = dynamic_cast<const NodeMeshEditor *>(
        graphs.first()->findFirstNode(NodeMeshEditor::m_descriptor.uuid, false));
    if (!found || found->base_mesh())
        return 0;
    return isVertexSelected(graphs.first()) >= 2 ? 2 : 0;
}

void AlignVerticesTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Align Tool"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // These ids double as component indices in AlignToolUndo, so X, Y and Z have to stay 0, 1 and
    // 2.
    const VAZevir::ListItem axes[] = {
        VAZevir::ListItem(0, QStringLiteral("X")),
        VAZevir::ListItem(1, QStringLiteral("Y")),
        VAZevir::ListItem(2, QStringLiteral("Z")),
    };
    list.parameters.append(new VAZevir::ListParameter(
        QStringLiteral("axis"), tr("Mirror Axis:"), container, nullptr, axes, 3, 0, 1));
    auto *value = new VAZevir::NumGroupParameter<float>(QStringLiteral("value"), tr("Value:"),
        container, nullptr, 1, -1000000.0f, 1000000.0f, 0.0f, false, 1);
    value->setHelpItem(VAZevir::HelpItem(tr("Value"), QString()));
    list.parameters.append(value);
    auto *world = new VAZevir::NumGroupParameter<int>(QStringLiteral("world"),
        tr("World Space Transform:"), container, nullptr, 1, 0, 1, 1, false, 1);
    world->setHelpItem(VAZevir::HelpItem(tr("World"), QString()));
    list.parameters.append(world);
    list.moveToContainer(container);
    container->helpItem()
        = VAZevir::HelpItem(QStringLiteral("Align Tool"), QLatin1String(HelpBody));
}

} // namespace LTOVNodes
