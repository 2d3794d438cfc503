/*
 * Measures one shared centre in the tool's constructor and leaves the moving to an undo command
 * that shifts position parameters by it. The command keeps uids and the top-level graph instead of
 * node pointers, so redo and undo look the nodes up afresh. Status has to accept the objects
 * first, since it checks for the transform node at the end of each graph that the move relies on.
 */
#include "lton_center_object.h"

#include "nodetransform.h"

#include "lton_geometricnode.h"
#include "lton_toolfactory.h"
#include "lton_transformpath.h"

#include "ltu_params_choice.h"
#include "ltu_params_container.h"
#include "ltu_params_numgroup.h"

namespace LTOVNodes {

// ---- CenterObjectUndo ----

CenterObjectUndo::CenterObjectUndo(
    const QList<int> &uids, const LTNodes::NodeGraph *sceneGraph, const VAZevir::Point &centre)
    : QUndoCommand(QStringLiteral("Center Object"))
    , m_uids(uids)
    , m_sceneGraph(const_cast<LTNodes::NodeGraph *>(sceneGraph))
    , m_centre(centre)
{ }

CenterObjectUndo::~CenterObjectUndo() = default;

void CenterObjectUndo::redo()
{
    // With the centre at (2, 0, -1), a position of (5, 1, 0) becomes (3, 1, 1); undo adds the
    // centre again and gives (5, 1, 0).
    move(VAZevir::Point(-m_centre[0], -m_centre[1], -m_centre[2]));
}

void CenterObjectUndo::undo()
{
    move(m_centre);
}

void CenterObjectUndo::move(const VAZevir::Point &delta)
{
    if (!m_sceneGraph)
        return;
    // The offset is added to whatever value is found, so a uid listed twice would move its object
    // twice.
    for (int uid : m_uids) {
        LTNodes::Node *found = m_sceneGraph->findNode(uid, true);
        LTNodes::NodeGraph *graph = found ? found->toNodeGraph() : nullptr;
        LTNodes::Node *last = graph ? graph->lastNode() : nullptr;
        VAZevir::IParameterContainer *params = last ? last->paramContainer() : nullptr;
        // Tested before the first write: an unfit object is left untouched and the loop goes on
        // with the rest.
        if (!params || !params->getParamByName(QStringLiteral("position")))
            continue;
        for (int k = 0; k < 3; ++k) {
            const float value = params->getFloatParam(QStringLiteral("position"), k);
            params->setFloatParam(QStringLiteral("position"), value + delta[k], k);
        }
    }
}

// ---- CenterObjectTool ----

CenterObjectTool::CenterObjectTool(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    if (graphs.isEmpty() || !graphs.first() || !callback)
        return;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    QList<int> uids;
    for (OVNodeGraph *graph : graphs) {
        if (!graph)
            continue;
        LTNodes::Node *last = graph->lastNode();
        const LTTracer::BaseGeometricNode *node
            = last ? dynamic_cast<const LTTracer::BaseGeometricNode *>(last) : nullptr;
        // An object whose last node is not geometric adds nothing to the mean, yet its uid is
        // listed below and it moves along with the others.
        if (node) {
            for (const TransPathRef &ref : node->transPathRefs()) {
                if (!ref.path)
                    continue;
                const VAZevir::Point c = ref.path->worldBox.centroid();
                for (int k = 0; k < 3; ++k)
                    sum[k] += c[k];
                // Paths are counted, not objects: one object with two paths at x = 0 and another
                // with one path at x = 6 give a mean of 2, not 3.
                ++count;
            }
        }
        uids.append(graph->graphUid());
    }
    // Without any path the centre stays at the origin: nothing moves.
    VAZevir::Point centre(0.0f, 0.0f, 0.0f);
    if (count > 0)
        centre
            = VAZevir::Point(sum[0] / float(count), sum[1] / float(count), sum[2] / float(count));
    const char *const axes[3] = {"centerX", "centerY", "centerZ"};
    for (int k = 0; k < 3; ++k) {
        // Without a container all three axes stay on. A component set to 0 makes redo and undo
        // leave that axis as it is.
        if (params && params->getIntParam(QLatin1String(axes[k]), 0) == 0)
            centre[k] = 0.0f;
    }
    // The step is handed over even when the centre is zero; it then changes no position.
    callback->notifyChange(new CenterObjectUndo(uids, graphs.first()->topLevelGraph(), centre));
}

CenterObjectTool::~CenterObjectTool() = default;

ITool *CenterObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CenterObjectTool>(graphs, dispatcher, callback, params);
}

int CenterObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (out) {
        *out = new VAZevir::ParameterContainer(QStringLiteral("centerobjecttool"), QString());
        generateParams(*out);
    }
    if (graphs.isEmpty())
        return 0;
    // One unfit object rejects the whole selection, because all of them move by the same offset.
    for (const OVNodeGraph *graph : graphs) {
        if (!graph || graph->findFirstNode(NodeTypes::camera(), true)
            || graph->objectList().isEmpty()
            || !dynamic_cast<const LTTracer::NodeTransform *>(graph->lastNode()))
            return 0;
    }
    return 2;
}

void CenterObjectTool::generateParams(VAZevir::IParameterContainer *container)
{
    if (!container)
        return;
    VAZevir::ParameterList list(QStringLiteral("Center Object Tool"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(
        QStringLiteral("generalBox"), tr("General"), container, 1, false));
    // These names must match the ones the constructor reads, or the switch of an axis would lose
    // its effect.
    const char *const names[3] = {"centerX", "centerY", "centerZ"};
    const QString texts[3] = {tr("X:"), tr("Y:"), tr("Z:")};
    const QString titles[3] = {tr("X"), tr("Y"), tr("Z")};
    for (int k = 0; k < 3; ++k) {
        auto *axis = new VAZevir::NumGroupParameter<int>(
            QLatin1String(names[k]), texts[k], container, nullptr, 1, 0, 1, 1, false, 1);
        axis->setHelpItem(VAZevir::HelpItem(titles[k], QString()));
        list.parameters.append(axis);
    }
    list.moveToContainer(container);
    container->helpItem() = VAZevir::HelpItem(QStringLiteral("Center Object Tool"),
        QStringLiteral(
            "Places the selected object at the origin (0,0,0), centered upon its bounding box."));
}

int CenterObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(graphs)
    Q_UNUSED(closing)
    return 0;
}

} // namespace LTOVNodes
