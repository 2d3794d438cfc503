#include "lton_boolean_tool.h"

#include "lton_copypaste.h"
#include "lton_mesh_utils.h"
#include "lton_tool_container.h"

#include "lton_geometricnode.h"
#include "lton_toolfactory.h"

#include "ltn_nodegraph.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

#include "FacetryBooleanCmd.h"
#include "FacetryTypes.h"

#include <QUrl>

namespace LTOVNodes {

namespace {

// The article behind the tool's help link.
const char PolygonalModelingArticle[] = "https://en.wikipedia.org/wiki/Polygonal_modeling";

} // namespace

// --- BooleanTool --------------------------------------------------------------------------------

ITool *BooleanTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<BooleanTool>(graphs, dispatcher, callback, params);
}

int BooleanTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out)
        *out = nullptr;
    if (graphs.size() != 2 || !MaterialTransfer::firstMeshEditor(graphs.at(1)))
        return 0;
    // The first object's mesh takes the result: with a subdivision applied it is the subdivided
    // copy, which neither a save (the base mesh is stored) nor a new subdivision keeps.
    const NodeMeshEditor *first = MaterialTransfer::firstMeshEditor(graphs.at(0));
    if (!first || first->base_mesh())
        return 0;
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("Boolean"), QString());
        generateParams(container, nullptr);
        *out = container;
    }
    return 2;
}

void BooleanTool::generateParams(VAZevir::IParameterContainer *container, Params *record)
{
    VAZevir::ParameterList list(QStringLiteral("Boolean"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    const VAZevir::ListItem operations[] = {
        VAZevir::ListItem(0, QStringLiteral("Union")),
        VAZevir::ListItem(1, QStringLiteral("Intersection")),
        VAZevir::ListItem(2, QStringLiteral("Difference")),
    };
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("operation"), tr("Operation:"),
        container, record ? &record->operation : nullptr, operations, 3, 0, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("reorient"),
        tr("Reorient:"), container, record ? &record->reorient : nullptr, 1, 0, 1, 0, false, 1));
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("tolerance"),
        tr("Tolerance:"), container, record ? &record->tolerance : nullptr, 1, 0.0001f, 10.0f,
        0.0001f, false, 1));
    container->paramLists().append(list);
    VAZevir::HelpItem help(QStringLiteral("Boolean Tool"),
        tr("Boolean mesh tool. Performs union, intersection or difference."));
    help.addLink(
        VAZevir::HelpLink(tr("Polygonal modeling"), QUrl(QLatin1String(PolygonalModelingArticle))));
    container->helpItem() = help;
}

BooleanTool::BooleanTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
    : m_graphs(graphs)
{
    Q_UNUSED(dispatcher)
    // The status rule offers the tool for two objects with mesh editors only; a caller that
    // builds it otherwise gets a tool that does nothing.
    NodeMeshEditor *editor = graphs.size() == 2 && MaterialTransfer::firstMeshEditor(graphs.at(1))
        ? MaterialTransfer::firstMeshEditor(graphs.first())
        : nullptr;
    if (!editor || !callback)
        return;
    callback->notifyChange(new BooleanUndo(
        QStringLiteral("Boolean"), editor, graphs, editor->commandManager, callback, params));
}

BooleanTool::~BooleanTool() = default;

int BooleanTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs && !m_graphs.isEmpty())
        graphs->append(m_graphs.first());
    return 0;
}

} // namespace LTOVNodes

// --- BooleanUndo --------------------------------------------------------------------------------

BooleanUndo::BooleanUndo(const QString &text, LTOVNodes::NodeMeshEditor *editor,
    const QList<LTOVNodes::OVNodeGraph *> &graphs,
    Facetry::SharedPointer<Facetry::CommandManager> manager, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
    : LTOVNodes::MeshEditorCommandUndo(text, editor, manager, callback, params, true)
    , m_holding(nullptr, nullptr)
    , m_formerParentUid(-1)
    , m_firstUid(graphs.size() > 0 && graphs.at(0) ? graphs.at(0)->graphUid() : -1)
    , m_secondUid(graphs.size() > 1 && graphs.at(1) ? graphs.at(1)->graphUid() : -1)
    , m_hasAreas(false)
{ }

// The holding graph, and with it the second object of a done step, goes with the step.
BooleanUndo::~BooleanUndo() = default;

LTNodes::NodeGraph *BooleanUndo::findGraph(int uid) const
{
    return uid >= 0 ? LTOVNodes::MaterialTransfer::findGraph(topLevelGraph, uid) : nullptr;
}

void BooleanUndo::setAreas(const QMap<QString, QList<int>> &areas)
{
    if (LTOVNodes::NodeMeshEditor *editor = findNode())
        editor->areas() = areas;
}

void BooleanUndo::execute(LTOVNodes::NodeMeshEditor *node,
    Facetry::SharedPointer<Facetry::CommandManager> manager,
    LTOVNodes::MeshEditorDrawer::MeshEditorShared *shared, LTOVNodes::IToolCallback *callback,
    const QDomElement &parameters)
{
    Q_UNUSED(node)
    Q_UNUSED(shared)
    const LTOVNodes::RestoredToolParams<LTOVNodes::BooleanTool::Params> restored(
        QStringLiteral("BooleanParams"), parameters, &LTOVNodes::BooleanTool::generateParams);
    const LTOVNodes::BooleanTool::Params &params = restored.values;

    LTOVNodes::NodeMeshEditor *first
        = LTOVNodes::MaterialTransfer::firstMeshEditor(findGraph(m_firstUid));
    LTOVNodes::NodeMeshEditor *second
        = LTOVNodes::MaterialTransfer::firstMeshEditor(findGraph(m_secondUid));
    if (!first || !second || !manager)
        return;

    Facetry::SharedPointer<Facetry::Mesh> live = first->mesh();
    const Facetry::Mesh old(live.reference());
    Facetry::SharedPointer<Facetry::Mesh> a(new Facetry::Mesh(live.reference()));
    Facetry::SharedPointer<Facetry::Mesh> b(new Facetry::Mesh(second->mesh().reference()));

    // B into A's object space: to world by the second editor's first path, back by the first's.
    LTOVNodes::MaterialTransfer::moveBetweenSpaces(b.reference(),
        LTOVNodes::MaterialTransfer::worldTransformOf(second),
        LTOVNodes::MaterialTransfer::worldTransformOf(first));

    // The second object's material and texture ids name its own materials, not the first's: its
    // faces in the result take the first object's default material, as faces of no material do.
    for (int f = 0; f < b->faceCount(); ++f) {
        b->setMaterialId(f, 0);
        b->setTextureId(f, -1);
    }

    Facetry::SharedPointer<Facetry::BooleanCmd> command(new Facetry::BooleanCmd(
        live, a, b, params.operation, params.reorient != 0, params.tolerance));
    if (!manager->execute(Facetry::SharedPointer<Facetry::Command>(command.ptr()), nullptr))
        return;
    // The user learns why nothing changed, and that an empty result is one.
    if (!command->hasResult()) {
        if (callback) {
            callback->showStatusMessage(LTOVNodes::BooleanTool::tr("Boolean failed: %1.")
                    .arg(QString::fromStdString(command->failureReason())));
        }
        return;
    }
    if (command->emptyResult() && callback)
        callback->showStatusMessage(LTOVNodes::BooleanTool::tr("Boolean: the result is empty."));

    // The first mesh's materials, textures and areas go to the triangles that lie where its faces
    // lay (the filter's results carry none of them; the areas are the editor's, not the mesh's).
    m_areasBefore = first->areas();
    m_areasAfter = m_areasBefore;
    LTOVNodes::matchMaterialsTexturesAreas(old, live.reference(), m_areasAfter);
    first->areas() = m_areasAfter;
    m_hasAreas = true;
}

void BooleanUndo::redo()
{
    const bool firstTime = firstRun;
    LTOVNodes::MeshEditorCommandUndo::redo();
    if (!firstTime && m_hasAreas)
        setAreas(m_areasAfter);

    // A boolean that gave no result left the first object as it was; taking the second one out
    // of the scene would lose it from view for nothing.
    if (!m_hasAreas)
        return;
    LTNodes::NodeGraph *second = findGraph(m_secondUid);
    LTNodes::NodeGraph *parent = second ? second->parentGraph() : nullptr;
    if (!second || !parent || parent == &m_holding)
        return;
    m_formerParentUid = parent->graphUid();
    if (callback)
        callback->graphIsGoingToBeRemoved(second);
    second->move(&m_holding, true);
    if (callback)
        callback->notifyChange(nullptr);
}

void BooleanUndo::undo()
{
    LTNodes::Node *held = m_holding.node(0);
    LTNodes::NodeGraph *parent = findGraph(m_formerParentUid);
    if (held && parent) {
        held->move(parent, true);
        if (callback)
            callback->notifyChange(nullptr);
    }
    LTOVNodes::MeshEditorCommandUndo::undo();
    if (m_hasAreas)
        setAreas(m_areasBefore);
}
