/*
 * Answers questions about a node graph (its materials, shapes, camera, whether it gives light) and
 * edits it by splicing nodes into links, taking them out again and aligning one graph's top node
 * with another's. The insertNode overloads narrow down step by step: a type or graph is resolved
 * to a target node and terminal, by insertionPoint or by a search, and splice then does the
 * relinking. Links are copied into lists before they are changed, because connecting and
 * disconnecting alter what the terminals report. Edits return 0 on success and -1 on failure, and
 * splice also reports whether the node was deleted on the way.
 */
#include "lton_graphutils.h"

#include "lton_geometricnode.h"
#include "lton_materialdispatcher.h"
#include "lton_transformpath.h"

#include "ltu_color.h"
#include "ltu_transform.h"

#include <QPair>
#include <QSet>

namespace LTOVNodes {

namespace {

// Node types that the insertion points are worked out from.
const QUuid MaterialDispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));
// Placed in front of the dispatcher's geometry input.
const QUuid BeforeDispatcherType(QStringLiteral("9759E0D8-A601-4A5A-A78F-9F666A96B18F"));
// Placed after the mesh editor's output.
const QUuid AfterMeshEditorType(QStringLiteral("15777cba-4919-48c7-a926-928a1ec69ff9"));

const unsigned GeometryKind = TerminalGeometry;

// The generic node as a 3D node; null for a node of another kind.
OVNode *asOVNode(LTNodes::Node *node)
{
    return dynamic_cast<OVNode *>(node);
}

// The nodes of a type at any depth, in search order.
QList<LTNodes::Node *> nodesOfType(const LTNodes::NodeGraph *graph, const QUuid &type)
{
    QList<LTNodes::Node *> found;
    if (graph)
        graph->findNode(type.toString(), &found, true);
    return found;
}

// The linked terminals of t, as they are now.
QList<LTNodes::Terminal *> partnersOf(const LTNodes::Terminal *t)
{
    // Returns a copy, so that callers can disconnect t while they walk the list; walking the live
    // connections by index would skip some as they shift.
    QList<LTNodes::Terminal *> partners;
    for (int i = 0; i < t->numConnections(); ++i) {
        // The generic partner: a terminal of another kind is still a link.
        if (LTNodes::Terminal *partner = t->LTNodes::Terminal::connectedTo(i))
            partners.append(partner);
    }
    return partners;
}

QList<LTNodes::Terminal *> terminalsOf(const LTNodes::Node *node)
{
    QList<LTNodes::Terminal *> terminals;
    for (int i = 0; i < node->numTerminals(); ++i) {
        if (LTNodes::Terminal *t = node->terminal(i))
            terminals.append(t);
    }
    return terminals;
}

bool hasLink(const LTNodes::Node *node, const QString &terminalName)
{
    const LTNodes::Terminal *t = node->getTerminal(terminalName);
    return t && t->numConnections() > 0;
}

// The splice of insertNode(node, target, terminalName). deleted tells the caller whether the
// splice removed and deleted node on its way out, so that nobody touches it again.
int splice(LTNodes::Node *node, LTNodes::Node *target, const QString &terminalName, bool *deleted)
{
    *deleted = false;
    // Up to and including the move, a failure leaves target's links untouched and node undeleted,
    // with deleted still false.
    if (!node || !target || node == target)
        return -1;
    LTNodes::Terminal *t = target->getTerminal(terminalName);
    LTNodes::NodeGraph *graph = target->parentGraph();
    if (!t || !graph)
        return -1;
    if (node->move(graph, false) < 0)
        return -1;

    // Hand every link of t over to the first terminal of node that takes it.
    const QList<LTNodes::Terminal *> taken = partnersOf(t);
    // If A feeds t, the link A to t is cut and A is offered to node's terminals in order until one
    // accepts. The loop below then offers t in the same way, which gives A to node to t. Which
    // terminals are used is decided by what connect accepts, not by their names.
    for (LTNodes::Terminal *partner : taken) {
        t->disconnect(partner, false);
        for (LTNodes::Terminal *own : terminalsOf(node)) {
            if (own->connect(partner) >= 0)
                break;
        }
    }
    for (LTNodes::Terminal *own : terminalsOf(node)) {
        if (own->connect(t) >= 0)
            return 0;
    }

    // node does not fit in: it goes, and t gets its links back.
    if (LTNodes::NodeGraph *owner = node->parentGraph()) {
        // The node has to go before the links are restored: its terminals may still hold the
        // partners it took over, and t is to get them back without node hanging on as a second
        // neighbour.
        owner->removeNode(node);
        *deleted = true;
    }
    for (LTNodes::Terminal *partner : taken)
        t->connect(partner);
    return -1;
}

// A texLight value above 0 is enough by itself; otherwise one positive channel of the light colour
// will do, so (0, 0, 0.1) emits and black does not.
bool emitsLight(const OVNode *material)
{
    if (material->getFloatParam(QStringLiteral("texLight")) > 0.0f)
        return true;
    const VAZevir::Color light = material->getColorParam(QStringLiteral("light"));
    return light.r > 0.0f || light.g > 0.0f || light.b > 0.0f;
}

// The top node of a graph as a geometric node.
LTTracer::BaseGeometricNode *geometricTopNode(const OVNodeGraph *graph)
{
    OVNode *top = graph ? asOVNode(graph->sortNodes()) : nullptr;
    return top ? static_cast<LTTracer::BaseGeometricNode *>(*top) : nullptr;
}

// The transform below the node on its first path; null when it lies on none.
const VAZevir::AffineTransform *firstTransformBelow(const LTTracer::BaseGeometricNode *node)
{
    // Null also comes back when the first reference exists but carries no transform, so callers
    // test the pointer and not the list.
    const TransPathRefList &refs = node->transPathRefs();
    return refs.isEmpty() ? nullptr : refs.first().transformBelow;
}

} // namespace

namespace GraphUtils {

// --- Queries ------------------------------------------------------------------------------------

bool isMaterial(const LTNodes::NodeGraph *graph)
{
    // No graph is not a material, but a graph without nodes is one, since nothing in it touches
    // geometry. Nodes inside nested graphs are not visited; a nested graph counts through its own
    // terminals.
    if (!graph)
        return false;
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
        for (const LTNodes::Terminal *t : terminalsOf(node)) {
            if ((t->inConnectFlags() | t->outConnectFlags()) & GeometryKind)
                return false;
        }
    }
    return true;
}

QList<OVNode *> getMaterialList(const LTNodes::NodeGraph *graph)
{
    QList<OVNode *> list;
    // Searches one nesting level per round until a round reports nothing deeper, so outer
    // materials come before inner ones. With M1 at the top and M2 in a subgraph, depth 0 appends
    // M1 and returns true, depth 1 appends M2 and returns false, and the list is M1, M2.
    for (int depth = 0; findMaterials(graph, list, depth); ++depth) { }
    return list;
}

// Appends just the materials that lie exactly depth levels down, and returns whether graphs exist
// below that level. The list is added to, not cleared, which is what lets getMaterialList collect
// over several calls.
bool findMaterials(const LTNodes::NodeGraph *graph, QList<OVNode *> &list, int depth)
{
    if (!graph || depth < 0)
        return false;
    bool deeper = false;
    if (depth > 0) {
        for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
            // The recursive call stands before the "||" on purpose: the other way round, the first
            // true result would short-circuit the call and the materials of later subgraphs would
            // be missing from the list.
            if (const LTNodes::NodeGraph *sub = node->toNodeGraph())
                deeper = findMaterials(sub, list, depth - 1) || deeper;
        }
        return deeper;
    }
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
        OVNode *ovNode = asOVNode(node);
        if (!ovNode)
            break;
        if (static_cast<LTTracer::BaseMaterial *>(*ovNode))
            list.append(ovNode);
        // A node can be a material and a graph at once; it is then listed here, and its contents
        // are searched in the next round.
        if (node->toNodeGraph())
            deeper = true;
    }
    return deeper;
}

bool isCamera(const LTNodes::NodeGraph *graph)
{
    return graph && graph->findFirstNode(NodeTypes::camera(), true);
}

bool isLight(const LTNodes::NodeGraph *graph, int maxDepth)
{
    // Materials are gathered at all depths, but one counts only if its "out" terminal feeds a
    // consumer no deeper than maxDepth in graph; an emitting material that is linked to nothing
    // does not make the graph a light.
    for (OVNode *material : getMaterialList(graph)) {
        // A linked light input counts as emitting whatever its parameters say, because the value
        // then comes from the link and is not evaluated here.
        const bool litByLink = hasLink(material, QStringLiteral("light"))
            || hasLink(material, QStringLiteral("texLight"));
        if (!emitsLight(material) && !litByLink)
            continue;
        const LTNodes::Terminal *out = material->getTerminal(QStringLiteral("out"));
        if (!out)
            continue;
        for (int i = 0; i < out->numConnections(); ++i) {
            const LTNodes::Node *consumer = out->LTNodes::Terminal::connectedToHost(i);
            if (consumer && consumer->howDeepIn(graph) <= maxDepth)
                return true;
        }
    }
    return false;
}

OVNode *findCamera(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    return dynamic_cast<OVNode *>(graph->findFirstNode(NodeTypes::camera(), true));
}

IMaterialDispatcher *findMaterialDispatcher(const LTNodes::NodeGraph *graph)
{
    if (!graph)
        return nullptr;
    // Unlike the camera search, this one stays on the graph's own level (false): a dispatcher
    // inside a nested graph is not found. The cast also yields null if the node found does not
    // implement the interface.
    return dynamic_cast<IMaterialDispatcher *>(graph->findFirstNode(MaterialDispatcherType, false));
}

LTTracer::BaseGeometricNode *findShape(const LTNodes::NodeGraph *graph, bool recursive)
{
    if (!graph)
        return nullptr;
    // Goes depth first: a node's own shape is tested before its contents, and those before the
    // next sibling, so a nested shape can be returned ahead of one that lies later on the outer
    // level.
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
        OVNode *ovNode = asOVNode(node);
        if (!ovNode)
            break;
        auto *geometric = static_cast<LTTracer::BaseGeometricNode *>(*ovNode);
        if (geometric && geometric->shape())
            return geometric;
        if (recursive && node->toNodeGraph()) {
            if (LTTracer::BaseGeometricNode *found = findShape(node->toNodeGraph(), true))
                return found;
        }
    }
    return nullptr;
}

QList<LTTracer::BaseGeometricNode *> findShapes(const LTNodes::NodeGraph *graph, bool recursive)
{
    QList<LTTracer::BaseGeometricNode *> shapes;
    if (!graph)
        return shapes;
    for (int i = 0; LTNodes::Node *node = graph->node(i); ++i) {
        OVNode *ovNode = asOVNode(node);
        if (!ovNode)
            break;
        auto *geometric = static_cast<LTTracer::BaseGeometricNode *>(*ovNode);
        // Shapes that are delta lights are left out here, whereas findShape does return them; the
        // two can therefore disagree on a graph whose only shape is such a light.
        if (geometric && geometric->shape() && !geometric->shape()->deltaLight())
            shapes.append(geometric);
        if (recursive && node->toNodeGraph())
            shapes += findShapes(node->toNodeGraph(), true);
    }
    return shapes;
}

// --- Edits --------------------------------------------------------------------------------------

void enablePreviewMeshes(LTNodes::NodeGraph *graph, bool enable, bool recursive)
{
    if (!graph)
        return;
    QList<LTNodes::Node *> editors;
    graph->findNode(NodeTypes::meshEditor().toString(), &editors, recursive);
    for (LTNodes::Node *editor : editors)
        editor->setIntParam(QLatin1String(MeshEditorNode::ShowAsBoxParameter), enable ? 1 : 0);
}

void togglePreviewMeshes(LTNodes::NodeGraph *graph, bool recursive)
{
    if (!graph)
        return;
    QList<LTNodes::Node *> editors;
    graph->findNode(NodeTypes::meshEditor().toString(), &editors, recursive);
    const QString name = QLatin1String(MeshEditorNode::ShowAsBoxParameter);
    // Flips editors one by one, so a mixed state stays mixed: values 0 and 1 become 1 and 0. A
    // value other than 0 turns into 0.
    for (LTNodes::Node *editor : editors)
        editor->setIntParam(name, editor->getIntParam(name) == 0 ? 1 : 0);
}

int insertNode(LTNodes::Node *node, LTNodes::Node *target, const QString &terminalName)
{
    bool deleted = false;
    // The deleted flag is dropped here, so -1 does not tell the caller whether node still exists:
    // refused arguments leave it alone, while a splice that fails after the move deletes it.
    return splice(node, target, terminalName, &deleted);
}

int insertNode(LTNodes::Node *node, LTNodes::NodeGraph *graph)
{
    if (!node || !node->descriptor())
        return -1;
    QString terminalName;
    // A graph that is not an OVNodeGraph becomes null in the cast, and insertionPoint answers null
    // for that, which ends in -1 below.
    OVNode *target = insertionPoint(
        node->descriptor()->uuid.toString(), dynamic_cast<OVNodeGraph *>(graph), &terminalName);
    if (!target)
        return -1;
    return insertNode(node, target, terminalName);
}

// Works out where a node of the given type belongs, for three known types; another type leaves
// point null and gives null. The place must be unambiguous, so zero or several dispatchers or mesh
// editors also give null. terminalName is written only when a node is returned.
OVNode *insertionPoint(
    const QString &typeUuid, const LTNodes::NodeGraph *graph, QString *terminalName)
{
    if (!graph)
        return nullptr;
    const QUuid type(typeUuid);
    LTNodes::Node *point = nullptr;
    QString name;
    if (type == NodeTypes::meshEditor() || type == BeforeDispatcherType) {
        const QList<LTNodes::Node *> dispatchers = nodesOfType(graph, MaterialDispatcherType);
        if (dispatchers.size() != 1)
            return nullptr;
        // A mesh editor goes in front of the node that already sits before the dispatcher, if
        // there is exactly one. With none, or with two, it goes to the dispatcher's "geom" input,
        // as the other type does in all cases.
        const QList<LTNodes::Node *> before = type == NodeTypes::meshEditor()
            ? nodesOfType(graph, BeforeDispatcherType)
            : QList<LTNodes::Node *>();
        if (before.size() == 1) {
            point = before.first();
            name = QStringLiteral("in");
        } else {
            point = dispatchers.first();
            name = QStringLiteral("geom");
        }
    } else if (type == AfterMeshEditorType) {
        const QList<LTNodes::Node *> editors = nodesOfType(graph, NodeTypes::meshEditor());
        if (editors.size() != 1)
            return nullptr;
        const LTNodes::Terminal *out
            = editors.first()->getTerminal(QLatin1String(MeshEditorNode::OutputTerminal));
        // Exactly one link is required because the insertion point is the terminal at its far end:
        // splicing in front of that terminal puts the new node between the editor and its
        // consumer. With two consumers there would be no single place.
        if (!out || out->numConnections() != 1)
            return nullptr;
        const LTNodes::Terminal *there = out->LTNodes::Terminal::connectedTo(0);
        if (!there)
            return nullptr;
        point = there->hostNode();
        name = there->name();
    }
    OVNode *result = asOVNode(point);
    if (result && terminalName)
        *terminalName = name;
    return result;
}

int insertNode(
    const QString &typeUuid, OVNode *target, const QString &terminalName, OVNode **created)
{
    // Cleared before the first possible return, so that the caller reads null after a failure and
    // never a node that has been removed.
    if (created)
        *created = nullptr;
    OVNodeGraph *graph = target ? target->parentGraph() : nullptr;
    if (!graph)
        return -1;
    OVNode *node = graph->addNode(typeUuid, -1);
    if (!node)
        return -1;
    bool deleted = false;
    const int result = splice(node, target, terminalName, &deleted);
    if (result < 0) {
        // A splice that got as far as moving the node in has deleted it already.
        if (!deleted)
            graph->removeNode(node);
        return result;
    }
    if (created)
        *created = node;
    return 0;
}

int insertNode(const QString &typeUuid, LTNodes::NodeGraph *graph, const QString &afterTypeUuid,
    const QString &terminalName, Direction direction, OVNode **created)
{
    if (created)
        *created = nullptr;
    // In search order, so that the choice does not depend on where the nodes happen to lie in
    // memory.
    const QList<LTNodes::Node *> candidates = nodesOfType(graph, QUuid(afterTypeUuid));
    // A null graph ends here too, since nodesOfType gives an empty list for it. This check also
    // keeps first() and last() below from being called on an empty list.
    if (candidates.isEmpty())
        return -1;
    // FirstFound picks the first match and other directions the last. A match that is no OVNode
    // becomes null in the cast and is refused by the overload called.
    LTNodes::Node *target = direction == FirstFound ? candidates.first() : candidates.last();
    return insertNode(typeUuid, asOVNode(target), terminalName, created);
}

int insertNode(const QString &typeUuid, LTNodes::NodeGraph *graph, OVNode **created)
{
    if (created)
        *created = nullptr;
    QString terminalName;
    OVNode *target = insertionPoint(typeUuid, graph, &terminalName);
    if (!target)
        return -1;
    return insertNode(typeUuid, target, terminalName, created);
}

// Takes node out of its links and joins its neighbours directly: S to node to C becomes S to C.
// The node itself stays in its graph and is not deleted; a null node is accepted and changes
// nothing.
int extractNode(LTNodes::Node *node)
{
    if (!node)
        return 0;
    // The links as they are before anything changes: every input's sources meet every matching
    // consumer, also when several inputs feed the same outputs.
    const QList<LTNodes::Terminal *> terminals = terminalsOf(node);
    QList<QList<LTNodes::Terminal *>> partners;
    for (const LTNodes::Terminal *t : terminals)
        partners.append(partnersOf(t));

    // Remembers the pairs already joined. If S feeds two inputs of the node and C hangs on its
    // output, the pair S and C turns up twice but is connected once.
    QSet<QPair<LTNodes::Terminal *, LTNodes::Terminal *>> handled;
    for (int i = 0; i < terminals.size(); ++i) {
        LTNodes::Terminal *input = terminals[i];
        if (!input->inConnectFlags() || partners[i].isEmpty())
            continue;
        for (int j = 0; j < terminals.size(); ++j) {
            LTNodes::Terminal *output = terminals[j];
            // Input and output must share a kind bit, so an input of mask 2 is not bridged to an
            // output of mask 4 (2 & 4 is 0), while an output of mask 6 would match either.
            if (partners[j].isEmpty() || !(output->outConnectFlags() & input->inConnectFlags()))
                continue;
            for (LTNodes::Terminal *source : partners[i]) {
                for (LTNodes::Terminal *consumer : partners[j]) {
                    // A terminal that is both input and output may meet itself; there is nothing to
                    // join then.
                    if (source == consumer || handled.contains(qMakePair(source, consumer)))
                        continue;
                    handled.insert(qMakePair(source, consumer));
                    // Both old links are cut before the new one is made, so that consumer is no
                    // longer occupied by this node when source is offered to it.
                    input->disconnect(source, false);
                    output->disconnect(consumer, false);
                    source->connect(consumer);
                }
            }
        }
    }
    // No pair was joined, for example because only inputs were linked; the node is then simply cut
    // loose from its neighbours.
    if (handled.isEmpty()) {
        for (LTNodes::Terminal *t : terminals)
            t->disconnectAll(false);
    }
    return 0;
}

// Sets the scale, rotation and position of target's top node from the transforms below the two top
// nodes. It fails with -1 before changing these parameters if a graph has no geometric top node or
// a top node lies on no path. result may be null and is written only on success.
int tweakTransforms(
    OVNodeGraph *target, const OVNodeGraph *source, VAZevir::ComposedTransform *result)
{
    LTTracer::BaseGeometricNode *targetTop = geometricTopNode(target);
    LTTracer::BaseGeometricNode *sourceTop = geometricTopNode(source);
    if (!targetTop || !sourceTop)
        return -1;

    OVNodeGraph *root = target->topLevelGraph();
    (root ? root : target)->updateTransPaths();
    // Read after the update, not before: a full rebuild clears the path references, so transforms
    // fetched earlier could belong to paths that are gone.
    const VAZevir::AffineTransform *targetBelow = firstTransformBelow(targetTop);
    const VAZevir::AffineTransform *sourceBelow = firstTransformBelow(sourceTop);
    if (!targetBelow || !sourceBelow)
        return -1;

    // Undoes source's transform and applies target's. For pure shifts along x of 5 (target) and 2
    // (source) this leaves a shift of 3; with equal transforms it is the identity.
    const VAZevir::TransformMatrix relative = targetBelow->matrix * sourceBelow->inverse;
    VAZevir::ComposedTransform composed;
    VAZevir::matrixToComposedTrans(relative.values, composed);
    targetTop->setFloatGroupParam(QStringLiteral("scale"), composed.scale);
    targetTop->setFloatGroupParam(QStringLiteral("rotation"), composed.rotation);
    targetTop->setFloatGroupParam(QStringLiteral("position"), composed.translation);
    if (result)
        *result = composed;
    return 0;
}

} // namespace GraphUtils
} // namespace LTOVNodes
