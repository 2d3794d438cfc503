/*
 * Adds an instancer to the selected geometry as one undoable step, and keeps the node whose
 * settings are shown beforehand. status() hands out an InstancerPanel on a waiting node, kept per
 * type; create() then wraps the selection and the panel into an InstancingUndo and gives it to the
 * callback. Redo takes the waiting node out of the store and places it inside the single selected
 * graph, or in a new sub-graph around several; undo reverses this. Ownership follows the graphs: a
 * node in a graph belongs to the scene, a node outside to the store or the step.
 */
#include "instancingtool.h"

#include "circleinstancer.h"
#include "groupundo.h"
#include "nodearrayinstancer.h"

#include "lton_graphutils.h"
#include "lton_nodegraph.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltn_terminal.h"

#include <QHash>

#include <cstdlib>

namespace LTTracer {

namespace {

// Kind bits of a terminal mask; bit 0 only says "several links".
constexpr unsigned KindBits = ~1u;

// The waiting instancers, one per node type. A plain pointer, so that the store itself needs no
// destructor: the nodes are deleted by an exit handler registered after the first node was
// made, which therefore runs before the registries that node used are torn down.
QHash<QUuid, LTNodes::Node *> *pendingStore = nullptr;

void deletePendingInstancers()
{
    if (!pendingStore)
        return;
    // Nodes that a step has taken are no longer listed here, so they are not deleted twice.
    for (LTNodes::Node *node : qAsConst(*pendingStore))
        delete node;
    delete pendingStore;
    pendingStore = nullptr;
}

// Whether a link between the two terminals passes the masks, either way round.
bool masksMatch(const LTNodes::Terminal *a, const LTNodes::Terminal *b)
{
    // Bit 0 must not count as a match: 9 against 9 leaves 8 and fits, while 9 against 1 leaves 0
    // and does not.
    return (a->outConnectFlags() & b->inConnectFlags() & KindBits)
        || (a->inConnectFlags() & b->outConnectFlags() & KindBits);
}

QList<LTNodes::Terminal *> partnersOf(const LTNodes::Terminal *terminal)
{
    // A snapshot, because insertNodeKeeping() disconnects the partners while it walks the list and
    // may need the same list again to restore them.
    QList<LTNodes::Terminal *> partners;
    for (int i = 0; i < terminal->numConnections(); ++i)
        partners.append(terminal->connectedTo(i));
    return partners;
}

// The first terminal of node that links to other; -1 when none does.
LTNodes::Terminal *connectFirst(LTNodes::Node *node, LTNodes::Terminal *other)
{
    // Stops at the first terminal that accepts, so other gains one link at most, and the node's
    // terminal order decides which one.
    for (LTNodes::Terminal *own : node->terminalList()) {
        if (own->connect(other) >= 0)
            return own;
    }
    return nullptr;
}

} // namespace

// Mirrors the node's lists one for one, along with its help. A null node, or one without
// parameters, leaves the panel empty.
InstancerPanel::InstancerPanel(LTNodes::Node *node)
    : ParameterContainer(QStringLiteral("instancer"), QString())
    , node(node)
{
    VAZevir::IParameterContainer *own = node ? node->paramContainer() : nullptr;
    if (!own)
        return;
    for (const VAZevir::ParameterList &list : own->paramLists()) {
        VAZevir::ParameterList shown(list.name, list.active);
        for (VAZevir::Parameter *parameter : list.parameters)
            VAZevir::injectParam(shown, parameter, this);
        paramLists().append(shown);
    }
    helpItem() = own->helpItem();
    subscribe(node);
}

InstancerPanel::~InstancerPanel() = default;

void *InstancerPanel::owner() const
{
    return node;
}

void InstancerPanel::notify(LTNodes::Node *source, LTNodes::NodeSubscriber::Event event)
{
    // Once the node is gone owner() returns null, so a step built from this panel afterwards makes
    // a node of its own instead of using a dead pointer.
    if (event == NodeDestroyed && source == node)
        node = nullptr;
}

// Repeated calls for a type reuse the same waiting node, so its settings carry over until a step
// takes it, but each call returns a new panel. Null when no node can be made.
VAZevir::IParameterContainer *pendingInstancerContainer(
    const QUuid &type, LTNodes::Node *(*create)(int))
{
    LTNodes::Node *node = pendingStore ? pendingStore->value(type) : nullptr;
    if (!node) {
        node = create ? create(-1) : nullptr;
        if (!node)
            return nullptr;
        // The store outlives the removal of its entries, so this branch, and with it the exit
        // handler, is not entered again when a later node is added.
        if (!pendingStore) {
            pendingStore = new QHash<QUuid, LTNodes::Node *>;
            std::atexit(&deletePendingInstancers);
        }
        pendingStore->insert(type, node);
    }
    return new InstancerPanel(node);
}

// Ends the store's ownership without deleting the node: after true the caller has to see to it.
// Asking again for the same node gives false.
bool takePendingInstancer(const LTNodes::Node *node)
{
    if (!pendingStore || !node)
        return false;
    for (auto it = pendingStore->begin(); it != pendingStore->end(); ++it) {
        if (it.value() == node) {
            pendingStore->erase(it);
            return true;
        }
    }
    return false;
}

bool isPendingInstancer(const LTNodes::Node *node)
{
    if (!pendingStore || !node)
        return false;
    for (const LTNodes::Node *waiting : qAsConst(*pendingStore)) {
        if (waiting == node)
            return true;
    }
    return false;
}

// Puts node between the named terminal of target and whatever was linked there. With A linked to
// the "in" of target, the result is A, node, target. Returns 0 on success and -1 otherwise.
int insertNodeKeeping(LTNodes::Node *node, LTNodes::Node *target, const QString &terminalName)
{
    if (!node || !target || node == target)
        return -1;
    LTNodes::Terminal *t = target->getTerminal(terminalName);
    LTNodes::NodeGraph *graph = target->parentGraph();
    if (!t || !graph)
        return -1;
    // Ask the masks first, so that a node that cannot fit in leaves every link untouched.
    bool fits = false;
    for (const LTNodes::Terminal *own : node->terminalList())
        fits = fits || masksMatch(own, t);
    if (!fits) {
        if (LTNodes::NodeGraph *owner = node->parentGraph())
            owner->dropNode(node);
        return -1;
    }
    const bool wasInGraph = node->parentGraph() == graph;
    if (node->move(graph, wasInGraph) < 0)
        return -1;

    // The old partners move over to node before node is linked to t, since a terminal that takes a
    // single link must be free first.
    const QList<LTNodes::Terminal *> taken = partnersOf(t);
    for (LTNodes::Terminal *partner : taken) {
        t->disconnect(partner, false);
        connectFirst(node, partner);
    }
    if (connectFirst(node, t))
        return 0;

    // A hook refused the last link: every link goes back to t and node leaves the graph alive.
    node->disconnectAllTerminals(false);
    for (LTNodes::Terminal *partner : taken)
        t->connect(partner);
    graph->dropNode(node);
    return -1;
}

InstancingUndo::InstancingUndo(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params, const QUuid &nodeType)
    : graphs(graphs)
    , callback(callback)
    , panelNode(nodeOf(params))
    , nodeType(nodeType)
{
    // value() yields null for a missing entry, so short lists are fine. A sub-graph is both a node
    // and a graph; the qualified calls here and below choose which side is meant.
    const QString first = graphs.value(0) ? graphs.at(0)->LTNodes::Node::name() : QString();
    const QString second = graphs.value(1) ? graphs.at(1)->LTNodes::Node::name() : QString();
    if (graphs.size() <= 1)
        setText(tr("Instancing of ") + first);
    else if (graphs.size() == 2)
        setText(tr("Instancing of ") + first + tr(" and ") + second);
    else
        setText(tr("Instancing of ") + first + tr(", ") + second + tr(", etc."));
}

InstancingUndo::~InstancingUndo()
{
    // Whatever lies in a graph belongs to the scene; the rest is this step's.
    LTNodes::Node *owner = paramsOwner();
    // An owner that was never taken from the store is left alone, because the store or another
    // holder still answers for it.
    if (owner && tookOwner && !owner->parentGraph())
        delete owner;
    // The comparison with owner has to come before the call to parentGraph(): the same node may
    // just have been deleted above.
    if (instancer && instancer != owner && !instancer->parentGraph())
        delete instancer;
    if (addedTransform && !addedTransform->parentGraph())
        delete addedTransform;
}

LTNodes::Node *InstancingUndo::nodeOf(VAZevir::IParameterContainer *params)
{
    // owner() passes a void pointer and the cast back adjusts nothing, so it must have been handed
    // out as exactly an LTNodes::Node pointer. Any other container, or null, leaves the step
    // without a panel node.
    if (auto *panel = dynamic_cast<InstancerPanel *>(params))
        return static_cast<LTNodes::Node *>(panel->owner());
    if (auto *own = dynamic_cast<LTNodes::NodeParameterContainer *>(params))
        return static_cast<LTNodes::Node *>(own->owner());
    return nullptr;
}

LTNodes::Node *InstancingUndo::obtainInstancer()
{
    if (!holder)
        return nullptr;
    if (LTNodes::Node *owner = paramsOwner()) {
        // Set but never reset here: on a later redo the node is no longer in the store and the
        // call returns false, yet it still belongs to this step.
        if (takePendingInstancer(owner))
            tookOwner = true;
        // A node of another scene is not taken over.
        if (owner->parentGraph() && owner->parentGraph() != holder)
            return nullptr;
        if (!owner->parentGraph())
            holder->addNode(owner, -1);
        return owner;
    }
    // Without a panel node each redo makes a fresh instancer, with that type's default settings.
    return holder->addNode(nodeType.toString(), -1);
}

void InstancingUndo::redo()
{
    if (graphs.size() == 1)
        redoOne();
    else if (graphs.size() > 1)
        redoSeveral();
    finishRedo();
}

void InstancingUndo::redoOne()
{
    holder = graphs.first();
    // Read before obtainInstancer() adds its node to the same graph, so that the new node cannot
    // be mistaken for the last one.
    LTNodes::Node *last = holder ? holder->lastNode() : nullptr;
    instancer = obtainInstancer();
    if (!instancer || !last)
        return;

    LTNodes::Terminal *lastIn = last->getTerminal(QStringLiteral("in"));
    // With a single source the instancer goes in front of the final transform, which then moves
    // the whole set: source, instancer, transform.
    if (isTransformNode(last) && lastIn && lastIn->numConnections() == 1) {
        if (insertNodeKeeping(instancer, last, QStringLiteral("in")) < 0)
            dropFailedInstancer();
        return;
    }

    LTNodes::Terminal *output = nullptr;
    for (LTNodes::Terminal *terminal : last->terminalList()) {
        if (terminal->outConnectFlags() != 0) {
            output = terminal;
            break;
        }
    }
    if (!output)
        return;
    if (insertNodeKeeping(instancer, last, output->name()) < 0) {
        dropFailedInstancer();
        return;
    }
    // Here the last node is a transform without exactly one input, so the instancer had to go
    // behind it. A second transform then closes the chain: transform, instancer, added transform.
    if (!isTransformNode(last))
        return;
    // A repeated redo puts the same transform back under its former uid, so that references to
    // that uid still find it.
    if (addedTransform)
        holder->addNode(addedTransform, addedTransform->graphUid());
    else
        addedTransform = holder->addNode(transformTypeText(), -1);
    if (addedTransform)
        insertNodeKeeping(addedTransform, instancer, QStringLiteral("out"));
}

void InstancingUndo::dropFailedInstancer()
{
    // The graph is as it was; the panel's node stays with this step for the next redo, a node
    // made by this redo goes.
    if (instancer && instancer != paramsOwner()) {
        delete instancer;
        instancer = nullptr;
    }
}

void InstancingUndo::redoSeveral()
{
    LTNodes::NodeGraph *parent
        = graphs.first() ? graphs.first()->LTNodes::Node::parentGraph() : nullptr;
    auto *scene = dynamic_cast<LTOVNodes::OVNodeGraph *>(parent);
    // The holder and its transform take the uids of the first redo back while they are free, so
    // that the steps above this one on the undo stack find them again when they are redone.
    const auto freeUid = [scene](int uid) {
        // On the first redo the stored uid is still negative and -1 is passed on; the uid actually
        // given is recorded below. If it was 12, the next redo asks for 12 again, or for -1 when
        // another node holds it by then.
        return uid >= 0 && !scene->topLevelGraph()->findNode(uid, true) ? uid : -1;
    };
    holder = scene ? scene->addSubGraph(freeUid(madeHolderUid)) : nullptr;
    // gatherObjects() fills this list anew on each redo, and undo reads it.
    connections.clear();
    if (!holder)
        return;
    holder->setName(tr("Instancing"));
    LTNodes::Node *transform = holder->addNode(transformTypeText(), freeUid(madeTransformUid));
    if (madeHolderUid < 0) {
        madeHolderUid = holder->graphUid();
        madeTransformUid = transform ? transform->graphUid() : -1;
    }
    instancer = obtainInstancer();
    if (instancer && transform)
        instancer->connect(transform);
    LTNodes::Terminal *in = instancer ? instancer->getTerminal(QStringLiteral("in")) : nullptr;

    LTNodes::Terminal *transformOut
        = transform ? transform->getTerminal(QStringLiteral("out")) : nullptr;
    QList<LTNodes::NodeGraph *> objects;
    // The objects are gathered last, because both the instancer's input and the transform's output
    // have to exist by then.
    for (LTOVNodes::OVNodeGraph *object : qAsConst(graphs))
        objects.append(object);
    gatherObjects(objects, holder, in, transformOut, callback, connections);
}

void InstancingUndo::finishRedo()
{
    // Resting on ground depends on the surrounding scene, so the placements are worked out again
    // once the links are complete. An instancer that failed to get into a graph is passed over.
    if (instancer && instancer->parentGraph()) {
        const VAZevir::ListItem *mode
            = instancer->paramContainer()->getListParam(QStringLiteral("restGroundMode"));
        if (mode && mode->id != 0)
            instancer->update();
    }
    notifyHost();
}

void InstancingUndo::undo()
{
    if (graphs.size() == 1)
        undoOne();
    else if (graphs.size() > 1)
        undoSeveral();
    notifyHost();
}

void InstancingUndo::undoOne()
{
    if (!holder)
        return;
    // Taken out in the reverse order of redo: first the added transform, then the instancer it was
    // linked to.
    if (addedTransform && addedTransform->parentGraph() == holder) {
        LTOVNodes::GraphUtils::extractNode(addedTransform);
        holder->dropNode(addedTransform);
    }
    if (!instancer || instancer->parentGraph() != holder)
        return;
    LTOVNodes::GraphUtils::extractNode(instancer);
    // The panel's node is only dropped, because the panel and the next redo still use it. For
    // another node the pointer is cleared, as the destructor would otherwise look at it.
    if (instancer == paramsOwner()) {
        instancer->disconnectAllTerminals(false);
        holder->dropNode(instancer);
    } else {
        holder->removeNode(instancer);
        instancer = nullptr;
    }
}

void InstancingUndo::undoSeveral()
{
    if (!holder)
        return;
    // Announced before anything is taken apart, while the holder still has its contents.
    if (callback)
        callback->graphIsGoingToBeRemoved(holder);
    if (instancer && instancer->parentGraph() == holder) {
        if (instancer == paramsOwner()) {
            instancer->disconnectAllTerminals(false);
            holder->dropNode(instancer);
        } else {
            holder->removeNode(instancer);
            instancer = nullptr;
        }
    }
    // Works on a copy of the list and stops at the first transform directly in the holder; the
    // objects keep their own inside their sub-graphs.
    const QList<LTNodes::Node *> nodes = holder->nodeList();
    for (LTNodes::Node *node : nodes) {
        if (isTransformNode(node)) {
            holder->removeNode(node);
            break;
        }
    }
    LTNodes::NodeGraph *parent = holder->LTNodes::Node::parentGraph();
    // Each move takes the front node away, so the next one is again at index 0. A refused move
    // ends the loop, which would otherwise try the same node forever.
    while (LTNodes::Node *node = holder->LTNodes::NodeGraph::node(0)) {
        if (node->move(parent, true) != 0)
            break;
    }
    parent->removeNode(holder);
    holder = nullptr;
    // Comes last, since the recorded links join objects that must first be back in the parent
    // graph.
    restoreConnections(connections, parent);
}

void InstancingUndo::notifyHost()
{
    if (callback)
        callback->notifyChange(nullptr);
}

template<typename T>
LTOVNodes::ITool *InstancingTool<T>::create(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IEventDispatcher *dispatcher, LTOVNodes::IToolCallback *callback,
    VAZevir::IParameterContainer *params)
{
    Q_UNUSED(dispatcher)
    if (graphs.isEmpty()) {
        qWarning("InstancingTool tool creation failed: nodegraph is not specified");
        return nullptr;
    }
    return new InstancingTool<T>(graphs, callback, params);
}

template<typename T>
int InstancingTool<T>::status(
    const QList<const LTOVNodes::OVNodeGraph *> &graphs, VAZevir::IParameterContainer **params)
{
    // Cameras do not count, so a camera selected together with one object is treated as a single
    // object.
    QList<const LTOVNodes::OVNodeGraph *> left;
    for (const LTOVNodes::OVNodeGraph *graph : graphs) {
        if (graph && !LTOVNodes::GraphUtils::isCamera(graph))
            left.append(graph);
    }
    if (left.isEmpty())
        return 0;
    // A single graph that already holds an instancer of this type is turned down; one with the
    // other type is accepted.
    if (left.size() == 1 && left.first()->findFirstNode(nodeType(), false))
        return 0;
    if (left.size() > 1) {
        // Several graphs need a common parent, because redo creates the sub-graph in the parent of
        // the first one.
        const LTNodes::NodeGraph *parent = left.first()->LTNodes::Node::parentGraph();
        for (const LTOVNodes::OVNodeGraph *graph : qAsConst(left)) {
            if (graph->LTNodes::Node::parentGraph() != parent)
                return 0;
        }
    }
    // A waiting node is made only when the caller asks for the parameters; a plain query leaves
    // the store as it is.
    if (params)
        *params = pendingInstancerContainer(nodeType(), &T::create);
    return 1;
}

template<>
QUuid InstancingTool<NodeArrayInstancer>::nodeType()
{
    return QUuid(QStringLiteral("21fbcdd1-fc48-4ca2-a993-3253244732d0"));
}

template<>
QUuid InstancingTool<NodeCircleInstancer>::nodeType()
{
    return QUuid(QStringLiteral("a5f323a3-c0c6-448c-8ab2-cadb1d151f45"));
}

template<typename T>
InstancingTool<T>::InstancingTool(const QList<LTOVNodes::OVNodeGraph *> &graphs,
    LTOVNodes::IToolCallback *callback, VAZevir::IParameterContainer *params)
{
    // Filtered again, because create() passes the selection on unchanged. If only cameras remain,
    // the tool exists but issues no step.
    QList<LTOVNodes::OVNodeGraph *> left;
    for (LTOVNodes::OVNodeGraph *graph : graphs) {
        if (graph && !LTOVNodes::GraphUtils::isCamera(graph))
            left.append(graph);
    }
    if (left.isEmpty())
        return;
    // The callback receives the step when there is one; otherwise the tool holds on to it.
    auto *command = new InstancingUndo(left, callback, params, nodeType());
    if (callback)
        callback->notifyChange(command);
    else
        unhanded.reset(command);
}

template<typename T>
InstancingTool<T>::~InstancingTool() = default;

template<typename T>
int InstancingTool<T>::activeStatus(QList<LTOVNodes::OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs)
        graphs->clear();
    // The tool has nothing left to do once its constructor has handed over the step, so it reports
    // no graphs and no activity.
    return 0;
}

// The member templates are defined in this source file, so each node type needs its instantiation
// here, placed after its nodeType() specialisation.
template class InstancingTool<NodeArrayInstancer>;
template class InstancingTool<NodeCircleInstancer>;

} // namespace LTTracer
