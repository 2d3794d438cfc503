/*
 * Binds a tool to an existing lofter, or has the host run an undo step that makes one, and then
 * reports itself active until the shared finished flag is set. The constructor keeps the lofter's
 * uid, and lofter() looks the node up again for activeStatus and the destructor. The flag and the
 * drawing mode live in the lofter's shared drawer state, which CreateObjectTool writes to as well.
 */
#include "lton_createloftingobjecttool.h"

#include "lton_createloftingobjectundo.h"
#include "lton_lofter.h"
#include "lton_lofterdrawer.h"

#include "lton_basetool.h"
#include "lton_graphutils.h"
#include "lton_nodegraph.h"
#include "lton_toolfactory.h"

#include "ltu_params_container.h"

#include <algorithm>

namespace LTOVNodes {

namespace {

// The uids of every lofter in the tree under top.
QList<int> lofterUids(const LTNodes::NodeGraph *top)
{
    QList<NodeLofter *> lofters;
    if (top)
        top->findNodesWithType(lofters);
    QList<int> uids;
    for (const NodeLofter *lofter : qAsConst(lofters))
        uids.append(lofter->graphUid());
    return uids;
}

} // namespace

ITool *CreateLoftingObjectTool::create(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    return createTool<CreateLoftingObjectTool>(graphs, dispatcher, callback, params);
}

int CreateLoftingObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    // The container is made before the graph checks, so the caller receives a new one even when
    // the answer is 0.
    if (out) {
        auto *container = new VAZevir::ParameterContainer(QStringLiteral("lofter"), QString());
        container->helpItem() = VAZevir::HelpItem(tr("Lofter Tool"),
            tr("The Lofter Tool allows for creation of mesh objects based upon networks of Lines "
               "and Vertices. This type of creation method is also commonly referred to as spline "
               "modeling or patch modeling."));
        *out = container;
    }
    if (graphs.size() != 1 || !graphs.first())
        return 0;
    const OVNodeGraph *graph = graphs.first();
    // The camera test comes before the lofter test, so a graph that has both answers 1.
    if (GraphUtils::isCamera(graph))
        return 1;
    if (BaseTool<NodeLofter>::ownerNode(graph))
        return 2;
    const LTNodes::Node *asNode = graph;
    // A graph with a parent is an object without a lofter at this point.
    if (asNode->parentGraph())
        return 0;
    return graph->topLevelGraph() == graph ? 1 : 0;
}

CreateLoftingObjectTool::CreateLoftingObjectTool(const QList<OVNodeGraph *> &graphs,
    IEventDispatcher *dispatcher, IToolCallback *callback, VAZevir::IParameterContainer *params)
    : topLevelGraph(nullptr)
    , lofterUid(-1)
    , dispatcher(dispatcher)
{
    Q_UNUSED(params)
    OVNodeGraph *first = graphs.value(0);
    if (!first)
        return;
    topLevelGraph = first->topLevelGraph();

    NodeLofter *bound = BaseTool<NodeLofter>::ownerNode(first);
    // Without a callback there is no host to run the creation, so the tool stays unbound and
    // activeStatus gives 0.
    if (!bound && callback) {
        // The host owns the step once it has it (a script host deletes it right after its redo),
        // so the new lofter is found as the one lofter in the scene that was not there before.
        const QList<int> before = lofterUids(topLevelGraph);
        callback->notifyChange(new CreateLoftingObjectUndo(tr("Lofter Object"), first, callback));
        // With uids 4 and 9 before and 4, 9 and 12 after, 12 is the new lofter. If the creation
        // failed, no uid is new and bound stays null.
        for (int uid : lofterUids(topLevelGraph)) {
            if (!before.contains(uid)) {
                bound = NodeLofter::find(topLevelGraph, uid);
                break;
            }
        }
    }
    if (!bound)
        return;
    lofterUid = bound->graphUid();
    // If the flag were still set from earlier line editing, activeStatus would give 0 at once.
    if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(bound))
        shared->finished = false;
}

CreateLoftingObjectTool::~CreateLoftingObjectTool()
{
    if (dispatcher)
        dispatcher->unsubscribe(this);
    // The lofter may be out of the scene by now; the mode is touched only when shared state came
    // back for it.
    if (LofterDrawer::LofterShared *shared = LofterDrawer::shared(lofter()))
        shared->lineShared.drawingMode = Normal;
}

NodeLofter *CreateLoftingObjectTool::lofter() const
{
    return NodeLofter::find(topLevelGraph, lofterUid);
}

int CreateLoftingObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    NodeLofter *node = lofter();
    // The object graph is reported whenever the lofter is found, even when its editing is finished
    // and the answer is 0.
    if (graphs && node) {
        if (OVNodeGraph *object = node->parentGraph())
            graphs->append(object);
    }
    const LofterDrawer::LofterShared *shared = LofterDrawer::shared(node);
    return shared && !shared->finished ? 1 : 0;
}

} // namespace LTOVNodes
