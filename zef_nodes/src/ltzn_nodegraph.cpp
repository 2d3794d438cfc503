/*
 * Runs a graph of image-effect nodes over a picture and lets such a graph sit as a node inside
 * another. setUp() keeps the picture, mask and rectangle, creates the source and result nodes if
 * they are missing and hands the same data to sub-graphs. filter() then starts the nodes in pass
 * order, has the result node do the pass and stops the nodes again. As an inner node, the graph
 * feeds what is linked to "rgbIn" and "alphaIn" to its source node and offers its output node's
 * generators at "rgbOut" and "alphaOut". Source and result nodes are looked up by two fixed uuids,
 * and filter() fails with -1 without them, so setUp() has to come first.
 */
#include "ltzn_nodegraph.h"

#include "ltn_graphutils.h"
#include "ltn_pluginloader.h"
#include "ltzn_nodetypes.h"
#include "ltzn_passbuffer.h"
#include "ltzn_sourcenodes.h"
#include "ltzn_transnodes.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QImage>

#include <memory>
#include <set>

namespace LTZEFNodes {

namespace {

// The descriptors an image-effect graph takes from the node-files folder: those whose factory
// makes an image-effect node, and those without factory.
bool makesEffectNode(const LTNodes::NodeDescriptor *descriptor)
{
    if (!descriptor)
        return false;
    if (!descriptor->create)
        return true;
    // The class of a node can only be told from an instance, so the factory makes a trial node,
    // which is deleted on return. Constructing a node must therefore be harmless outside a graph.
    const std::unique_ptr<LTNodes::Node> node(descriptor->create(0));
    return dynamic_cast<ZEFNode *>(node.get()) != nullptr;
}

// These names both create the terminals in fillTerminals() and find them again in the link
// handling. Since links are read by name, changing one would cut off graphs stored with the old
// name.
const char *const RgbIn = "rgbIn";
const char *const AlphaIn = "alphaIn";
const char *const RgbOut = "rgbOut";
const char *const AlphaOut = "alphaOut";

// The graph settings' blend modes: the ids of the same operations in the blend node's list.
const VAZevir::ListItem BlendModes[] = {
    {0, QStringLiteral("Normal")},
    {2, QStringLiteral("Multiply")},
    {3, QStringLiteral("Color Burn")},
    {4, QStringLiteral("Linear Burn")},
    {6, QStringLiteral("Screen")},
    {7, QStringLiteral("Color Dodge")},
    {8, QStringLiteral("Linear Dodge")},
    {14, QStringLiteral("Difference")},
};

// Set while a graph tells the consumers of its outputs that they changed: a layer input that now
// finds nothing behind its link is no failed link of the user's, and is not warned of.
thread_local bool t_relinking = false;

// The largest uid in graph, at any depth.
int largestUid(const LTNodes::NodeGraph *graph)
{
    // Starting at 0 means that an empty graph gives 0, so the caller's next uid is then 1.
    int largest = 0;
    for (const LTNodes::Node *node : graph->nodeList()) {
        largest = std::max(largest, node->graphUid());
        // A sub-graph counts with its own uid and with those inside it: nodes 3 and 5, where 5 is
        // a graph holding node 9, give 9.
        if (const LTNodes::NodeGraph *inner = node->toNodeGraph())
            largest = std::max(largest, largestUid(inner));
    }
    return largest;
}

} // namespace

QUuid originalImageUuid()
{
    static const QUuid uuid(QStringLiteral("015c44e2-0c3a-46fa-9e92-c472d43bc65b"));
    return uuid;
}

QUuid filteredImageUuid()
{
    static const QUuid uuid(QStringLiteral("01be3c9a-497b-4146-9198-810f0e4e0d0e"));
    return uuid;
}

// All graphs share this one descriptor, as descriptor() hands out its address.
const LTNodes::NodeDescriptor ZEFNodeGraph::m_descriptor(QStringLiteral("zefgraph"),
    QUuid(QStringLiteral("01b64c9b-6640-4fce-a581-2fb008bb9e6c")), QString(), QString(),
    ZEFNodeGraph::create);

// --- Construction --------------------------------------------------------------------------------

ZEFNodeGraph::ZEFNodeGraph(ZEFNodeGraph *parent)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(0, QStringLiteral("Graph"), parent)
    , ZEFNode(0, QStringLiteral("Graph"), parent)
    , LTNodes::NodeGraph(nullptr)
    , m_originalImage(nullptr)
    , m_filteredImage(nullptr)
    , m_alpha(nullptr)
    , m_rgbOutput(nullptr)
    , m_grayOutput(nullptr)
    , m_disable(0)
    , m_opacity(100)
    , m_blendMode(0)
    , m_outputNode(nullptr)
    , m_constructionParent(parent)
{
    // A graph made with a parent shares the top graph's list of node types instead of copying it,
    // so types the top graph enumerates later are known here too.
    ZEFNodeGraph *top = parent ? parent->topLevelGraph() : nullptr;
    if (top && top->m_nodeTypes) {
        m_nodeTypes = top->m_nodeTypes;
    } else {
        m_nodeTypes.reset(new QList<const LTNodes::NodeDescriptor *>(BuiltinZefNodeTypes::list()));
        // The list has to exist by now, because enumerateNodes() appends to it. Only a graph made
        // without a parent reads the folder.
        if (!parent && !m_nodes_path.isEmpty())
            enumerateNodes(m_nodes_path);
    }
    // The base class gets a bare pointer; m_nodeTypes keeps the list behind it alive.
    setAvailableNodeList(m_nodeTypes.data());
    // The parent notes this graph so that its destructor can clear the pointer back to it. The
    // entry carries no ownership: dependents are not deleted through this list.
    if (parent)
        parent->m_dependents.append(this);
    createParameters();
    // The terminals are there from the start: links to them are read by name.
    fillTerminals();
}

ZEFNodeGraph::~ZEFNodeGraph()
{
    // The exposed terminals of a graph are not deleted by LTNodes::NodeGraph: these four are the
    // graph's own.
    removeAllTerminals();
    // The nodes go while the graph is whole, so that each can leave it.
    if (!LTNodes::Node::parentGraph())
        disconnectAllTerminals(true);
    removeNodes(true);
    // A parent that lives on must lose its entry for this graph, or its own destructor would later
    // write to a deleted object.
    detachFromConstructionParent();
    for (ZEFNodeGraph *dependent : qAsConst(m_dependents)) {
        // The pointer is cleared before setParentGraph(), which would otherwise call
        // detachFromConstructionParent() and take entries out of m_dependents while this loop
        // walks over it.
        dependent->m_constructionParent = nullptr;
        dependent->setParentGraph(nullptr);
    }
    m_dependents.clear();
}

void ZEFNodeGraph::detachFromConstructionParent()
{
    // A second call finds a null pointer and does nothing, so the destructor may call this whether
    // or not setParentGraph() already has.
    if (m_constructionParent)
        m_constructionParent->m_dependents.removeAll(this);
    m_constructionParent = nullptr;
}

void ZEFNodeGraph::setParentGraph(LTNodes::NodeGraph *graph)
{
    // Moving to another graph, or to none, ends the tie to the parent given at construction. Being
    // added to that very parent keeps it.
    if (m_constructionParent && graph != m_constructionParent)
        detachFromConstructionParent();
    // This has to be read before the base call below replaces the parent. When the graph becomes a
    // root, a counter at 4 with inner uids up to 9 moves to 10, while a counter at 12 stays there.
    const bool becomesRoot = LTNodes::Node::parentGraph() && !graph;
    ZEFNode::setParentGraph(graph);
    // A graph that had no parent until now gets its terminals here, since fillTerminals() does
    // nothing for a root.
    fillTerminals();
    // A graph that drew its uids from a parent's counter counts on past them.
    if (becomesRoot)
        setUid(std::max(getUid(), largestUid(this) + 1));
}

// The parameters are given the addresses of m_disable, m_opacity and m_blendMode, so these members
// must stay in place as long as the parameters are in use.
void ZEFNodeGraph::createParameters()
{
    VAZevir::IParameterContainer *container = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("NodeGraph"), true);
    list.parameters.append(new VAZevir::GroupBoxParameter(QStringLiteral("graphBox"),
        QCoreApplication::translate("LTZEFNodes::ZEFNodeGraph", "Node Graph Settings"), container,
        1, false));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("disable"),
        QCoreApplication::translate("LTZEFNodes::ZEFNodeGraph", "Disable Effect"), container,
        &m_disable, 1, 0, 1, 0, false, 5));
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("opacity"),
        QCoreApplication::translate("LTZEFNodes::ZEFNodeGraph", "Opacity"), container, &m_opacity,
        1, 0, 100, 100, true, 5));
    // The number of entries comes from the array itself, so a new blend mode only has to be added
    // there. The initial m_blendMode of 0 is "Normal".
    list.parameters.append(new VAZevir::ListParameter(QStringLiteral("blendMode"),
        QCoreApplication::translate("LTZEFNodes::ZEFNodeGraph", "Blend Mode:"), container,
        &m_blendMode, BlendModes, int(sizeof(BlendModes) / sizeof(BlendModes[0])), 0, 5));
    container->paramLists().append(list);
}

LTNodes::Node *ZEFNodeGraph::create(int uid)
{
    // The uid asked for is not used: a new graph starts with the 0 its constructor passes on.
    Q_UNUSED(uid)
    return new ZEFNodeGraph(nullptr);
}

const LTNodes::NodeDescriptor *ZEFNodeGraph::descriptor() const
{
    return &m_descriptor;
}

void *ZEFNodeGraph::objectPtr()
{
    // The class has several bases, so the address of one of them can differ from this one. Whoever
    // gets the untyped pointer has to cast it back to ZEFNodeGraph and not to a base.
    return this;
}

const QList<const LTNodes::NodeDescriptor *> *ZEFNodeGraph::nodeTypes() const
{
    return m_nodeTypes.data();
}

bool ZEFNodeGraph::storesOwnParameters() const
{
    return true;
}

// Returns how many descriptors were added, which may be 0, or -1 when the graph lies in another
// one.
int ZEFNodeGraph::enumerateNodes(const QString &folder)
{
    if (LTNodes::Node::parentGraph()) {
        qWarning() << "Node enumeration can be called from root graph only.";
        return -1;
    }
    const QList<const LTNodes::NodeDescriptor *> found
        = LTNodes::NodePluginLibraries::load(folder, makesEffectNode);
    // Graphs that share the list see the new types at once, without being told.
    m_nodeTypes->append(found);
    return found.size();
}

// --- Structure -----------------------------------------------------------------------------------

ZEFNode *ZEFNodeGraph::addNode(LTNodes::Node *node, int uid)
{
    if (!node)
        return nullptr;
    auto *effectNode = dynamic_cast<ZEFNode *>(node);
    if (!effectNode) {
        qWarning().noquote() << "ZEFNodeGraph error: the node" << node->name()
                             << "is no image-effect node and is not added";
        // A node of the wrong class is deleted here, after its name has been printed, so the
        // caller must not use its pointer after this refusal.
        delete node;
        return nullptr;
    }
    if (!LTNodes::NodeGraph::addNode(node, uid))
        return nullptr;
    // Only the first result node found becomes the output, and only while there is none; a second
    // one added later does not displace it.
    if (!m_outputNode && findOwnNode(filteredImageUuid()) == effectNode)
        setOutputNode(effectNode);
    auto *source = dynamic_cast<NodeOriginalImage *>(effectNode);
    // A further source node beside the first is left as it came, because the rest of the class
    // works with the first one found.
    if (source && findOwnNode(originalImageUuid()) == effectNode) {
        // A source node made anew (undo of a deletion, a loaded layer) stands for the same
        // picture and inputs as the one before it.
        source->setOriginalImage(m_originalImage);
        takeLayerInputs(source);
    }
    return effectNode;
}

ZEFNode *ZEFNodeGraph::addNode(
    const QDomElement &element, bool keepUid, QMap<int, int> *uidMap, QList<ZEFNode *> *added)
{
    QList<LTNodes::Node *> loaded;
    LTNodes::Node *node = LTNodes::NodeGraph::addNode(element, keepUid, uidMap, &loaded);
    if (added) {
        // Loaded nodes that are no image-effect nodes stay out of the caller's list. The caller
        // may also pass no list at all.
        for (LTNodes::Node *each : qAsConst(loaded)) {
            if (auto *effectNode = dynamic_cast<ZEFNode *>(each))
                added->append(effectNode);
        }
    }
    return dynamic_cast<ZEFNode *>(node);
}

ZEFNodeGraph *ZEFNodeGraph::addSubGraph(int uid)
{
    // Made without a parent, the graph is not among m_dependents and starts with its own list of
    // node types. It becomes an inner node, with terminals, through addNode().
    auto *graph = new ZEFNodeGraph(nullptr);
    if (!addNode(graph, uid))
        return nullptr;
    return graph;
}

// Null, or a node that is not in this graph, must not disturb the output node or the last result;
// hence the look into the node list before forgetNode().
int ZEFNodeGraph::removeNode(LTNodes::Node *node)
{
    // What was taken from the node goes before the node does.
    if (auto *effectNode = dynamic_cast<const ZEFNode *>(node);
        effectNode && nodeList().contains(node))
        forgetNode(effectNode);
    return LTNodes::NodeGraph::removeNode(node);
}

void ZEFNodeGraph::removeNodes(bool all)
{
    // The nodes go first; what is left may still hold generators of nodes that are now gone, and
    // the steps below drop those.
    LTNodes::NodeGraph::removeNodes(all);
    auto *source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    if (source) {
        const LTNodes::Terminal *rgbIn = LTNodes::Node::getTerminal(QLatin1String(RgbIn));
        const LTNodes::Terminal *alphaIn = LTNodes::Node::getTerminal(QLatin1String(AlphaIn));
        // The source node keeps a layer input only while the graph's own terminal is still linked.
        // A root that never had a parent has no such terminals, so its source node loses both
        // inputs.
        if (!rgbIn || rgbIn->numConnections() == 0)
            source->setRgbSource(nullptr);
        if (!alphaIn || alphaIn->numConnections() == 0)
            source->setAlphaSource(nullptr);
    }
    for (LTNodes::Node *each : nodeList()) {
        if (auto *result = dynamic_cast<NodeFilteredImage *>(each))
            result->forgetUnlinkedInputs();
    }
}

void ZEFNodeGraph::forgetNode(const ZEFNode *node)
{
    if (!node)
        return;
    // Consumers outside the graph are told here, while the node still exists, to let go of its
    // generators.
    if (node == m_outputNode)
        setOutputNode(nullptr);
    bool resultKept = false;
    for (LTNodes::Node *each : nodeList()) {
        auto *result = dynamic_cast<NodeFilteredImage *>(each);
        // The node is still in the list at this point and must not count as a keeper of the last
        // result.
        if (!result || result == node)
            continue;
        result->forgetSource(node);
        // The test for null matters: without it, a result node that has no image yet would match
        // an empty m_filteredImage.
        if (m_filteredImage && result->filteredImage() == m_filteredImage)
            resultKept = true;
    }
    // The last result belongs to a result node: it goes with it.
    if (!resultKept)
        m_filteredImage = nullptr;
}

void ZEFNodeGraph::setOutputNode(const ZEFNode *node)
{
    const Base3DGenerator *rgb = node ? node->toBase3DGenerator() : nullptr;
    const Base1DGenerator *grey = node ? node->toBase1DGenerator() : nullptr;
    m_outputNode = node;
    // setUp() comes here each time when the output node lacks one of the two generators. The
    // comparison keeps such repeated calls from making the consumers take their links again.
    if (rgb == m_rgbOutput && grey == m_grayOutput)
        return;
    m_rgbOutput = rgb;
    m_grayOutput = grey;
    // The consumers of "rgbOut" and "alphaOut" took the interfaces when they were linked: each
    // hears of the link again and takes what the graph gives now (nothing when node is null).
    for (const char *name : {RgbOut, AlphaOut}) {
        LTNodes::Terminal *own = LTNodes::Node::getTerminal(QLatin1String(name));
        if (!own)
            continue;
        // The partners are gathered before any of them is called, so that a link changed during
        // onConnect() cannot shift the indices of the walk.
        QList<LTNodes::Terminal *> partners;
        for (int k = 0; k < own->numConnections(); ++k) {
            if (LTNodes::Terminal *other = own->connectedTo(k))
                partners.append(other);
        }
        // The old value is kept because calls can nest: a consumer that is itself a graph may run
        // setUp() in its onConnect() and so come back here. Resetting to false would end the
        // silence too early for the outer loop.
        const bool relinking = t_relinking;
        t_relinking = true;
        for (LTNodes::Terminal *other : qAsConst(partners)) {
            if (LTNodes::Node *consumer = other->hostNode())
                consumer->onConnect(other, own);
        }
        t_relinking = relinking;
    }
}

void ZEFNodeGraph::takeLayerInputs(NodeOriginalImage *source) const
{
    // Gives null when the terminal is missing or has no link, so the calls below also clear an
    // input that is no longer there. Only the first link is looked at.
    const auto interfaceAt = [this](const char *name, auto **found) {
        *found = nullptr;
        const LTNodes::Terminal *own = LTNodes::Node::getTerminal(QLatin1String(name));
        if (own && own->numConnections() > 0)
            getGeneratorInterface(found, own->connectedTo(0), nullptr);
    };
    const Base3DGenerator *rgb = nullptr;
    const Base1DGenerator *alpha = nullptr;
    interfaceAt(RgbIn, &rgb);
    interfaceAt(AlphaIn, &alpha);
    source->setRgbSource(rgb);
    source->setAlphaSource(alpha);
}

ZEFNodeGraph *ZEFNodeGraph::parentGraph() const
{
    // Null for a root, and also for a parent that is no image-effect graph.
    return dynamic_cast<ZEFNodeGraph *>(LTNodes::Node::parentGraph());
}

ZEFNodeGraph *ZEFNodeGraph::topLevelGraph() const
{
    return dynamic_cast<ZEFNodeGraph *>(LTNodes::NodeGraph::topLevelGraph());
}

ZEFNode *ZEFNodeGraph::node(int index) const
{
    return dynamic_cast<ZEFNode *>(LTNodes::NodeGraph::node(index));
}

ZEFNode *ZEFNodeGraph::lastNode() const
{
    return dynamic_cast<ZEFNode *>(LTNodes::NodeGraph::lastNode());
}

ZEFNode *ZEFNodeGraph::findOwnNode(const QUuid &uuid) const
{
    return dynamic_cast<ZEFNode *>(findFirstNode(uuid, false));
}

// --- The graph as a node -------------------------------------------------------------------------

const Base1DGenerator *ZEFNodeGraph::toBase1DGenerator() const
{
    // Null until an output node is set, and also when that node gives no grey generator; callers
    // have to check.
    return m_grayOutput;
}

const Base3DGenerator *ZEFNodeGraph::toBase3DGenerator() const
{
    return m_rgbOutput;
}

void ZEFNodeGraph::fillTerminals() const
{
    // A root has no terminals, as it has nothing around it to link to. The second test makes
    // repeated calls harmless, so both the constructor and setParentGraph() can call this.
    if (!LTNodes::Node::parentGraph() || !m_terminals.isEmpty())
        return;
    auto *self = const_cast<ZEFNodeGraph *>(this);
    self->addInTerminal(QLatin1String(RgbIn), ColourBit, VAZevir::HelpItem());
    self->addInTerminal(QLatin1String(AlphaIn), GreyBit, VAZevir::HelpItem());
    self->addOutTerminal(QLatin1String(RgbOut), ColourBit, VAZevir::HelpItem());
    self->addOutTerminal(QLatin1String(AlphaOut), GreyBit, VAZevir::HelpItem());
}

int ZEFNodeGraph::onConnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    if (LTNodes::Node::onConnect(own, other) < 0)
        return -1;
    const bool rgb = own->named(QLatin1String(RgbIn));
    // Links at the output terminals need nothing more here: the consumer takes the generator on
    // its side.
    if (!rgb && !own->named(QLatin1String(AlphaIn)))
        return 0;
    auto *source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    if (!source) {
        // A link can arrive before the first set-up. This call creates the source and result nodes
        // with no picture and an empty rectangle; a later setUp() supplies the real ones.
        setUp(nullptr, nullptr, nullptr, false);
        source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    }
    const LTNodes::Node *otherHost = other->hostNode();
    const QString otherNodeName = otherHost ? otherHost->name() : QString();
    if (rgb) {
        const Base3DGenerator *colour = nullptr;
        getGeneratorInterface(&colour, other, nullptr);
        if (!colour && !t_relinking)
            qWarning() << "ZEFNodeGraph::onConnect() error: failed to get 3D interface from"
                       << other->name() << "of" << otherNodeName;
        // A null generator is passed on as well, so that the source node does not keep the one
        // from an earlier link.
        if (source)
            source->setRgbSource(colour);
    } else {
        const Base1DGenerator *grey = nullptr;
        getGeneratorInterface(&grey, other, nullptr);
        if (!grey && !t_relinking)
            qWarning() << "ZEFNodeGraph::onConnect() error: failed to get 1D interface from"
                       << other->name() << "of" << otherNodeName;
        if (source)
            source->setAlphaSource(grey);
    }
    return 0;
}

void ZEFNodeGraph::onDisconnect(const LTNodes::Terminal *own, const LTNodes::Terminal *other)
{
    LTNodes::Node::onDisconnect(own, other);
    auto *source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    if (!source)
        return;
    // Only the input whose link went is cleared; the other keeps its generator. With a null
    // generator the source node reads the graph's picture again.
    if (own->named(QLatin1String(RgbIn)))
        source->setRgbSource(nullptr);
    else if (own->named(QLatin1String(AlphaIn)))
        source->setAlphaSource(nullptr);
}

int ZEFNodeGraph::storeConnections(QDomDocument &document, QDomElement &element,
    const QList<LTNodes::Node *> &nodes, bool bothEnds) const
{
    // LTNodes::NodeGraph writes only its inner nodes' links: its exposed terminals are theirs.
    // These terminals are the graph's own.
    LTNodes::Node::storeConnections(document, element, nodes, bothEnds);
    return LTNodes::NodeGraph::storeConnections(document, element, nodes, bothEnds);
}

// --- Pass order ----------------------------------------------------------------------------------

QList<LTNodes::Node *> ZEFNodeGraph::passOrder(const LTNodes::NodeGraph *graph)
{
    const QList<LTNodes::Node *> &nodes = graph->nodeList();
    QHash<const LTNodes::Node *, int> index;
    for (int i = 0; i < nodes.size(); ++i)
        index.insert(nodes.at(i), i);
    // The node of this graph that holds host (host itself, or the sub-graph it lies in); -1 for a
    // host outside the graph.
    const auto position = [&index, graph](const LTNodes::Node *host) {
        // Climbs from a node at any depth to the one that lies directly in this graph. A link from
        // a node inside sub-graph S thus counts as coming from S.
        while (host && host->parentGraph() != graph)
            host = host->parentGraph();
        return host ? index.value(host, -1) : -1;
    };
    QVector<QVector<int>> downstream(nodes.size());
    QVector<int> pendingFeeders(nodes.size(), 0);
    for (int i = 0; i < nodes.size(); ++i) {
        // Several links from the same feeder, such as colour and grey, count once. The number of
        // pending feeders then matches the single entry made in the feeder's downstream list.
        QSet<int> feeding;
        for (const LTNodes::Terminal *terminal : nodes.at(i)->terminalList()) {
            // Passes over terminals that accept no incoming link, that is, those with no flag set
            // besides SeveralLinksBit.
            if (!(terminal->inConnectFlags() & ~unsigned(SeveralLinksBit)))
                continue;
            for (int k = 0; k < terminal->numConnections(); ++k) {
                const int from = position(terminal->connectedToHost(k));
                // A link that leads back to the node itself, as within a sub-graph, would leave it
                // waiting for itself for ever. Feeders outside this graph are not ordered here and
                // do not count.
                if (from >= 0 && from != i)
                    feeding.insert(from);
            }
        }
        for (int from : qAsConst(feeding))
            downstream[from].append(i);
        pendingFeeders[i] = feeding.size();
    }
    // Kahn's order, taking the ready node that comes first in the list each time.
    std::set<int> ready;
    for (int i = 0; i < nodes.size(); ++i) {
        if (pendingFeeders.at(i) == 0)
            ready.insert(i);
    }
    QList<LTNodes::Node *> order;
    QVector<bool> placed(nodes.size(), false);
    // With the list [result, source] and a link from source to result, the pending counts are 1
    // and 0. Only index 1 is ready, so source is placed; that lowers the count of result to 0 and
    // it follows.
    while (!ready.empty()) {
        const int i = *ready.begin();
        ready.erase(ready.begin());
        order.append(nodes.at(i));
        placed[i] = true;
        for (int next : qAsConst(downstream.at(i))) {
            if (--pendingFeeders[next] == 0)
                ready.insert(next);
        }
    }
    // Links never close a cycle; should one be there, its nodes follow in list order.
    for (int i = 0; i < nodes.size(); ++i) {
        if (!placed.at(i))
            order.append(nodes.at(i));
    }
    return order;
}

int ZEFNodeGraph::onFilterStart(VAZevir::StatusObserver *observer)
{
    // Feeders start before the nodes that read them. A sub-graph starts its own nodes in the same
    // way when its turn comes.
    for (LTNodes::Node *each : passOrder(this)) {
        auto *effectNode = dynamic_cast<ZEFNode *>(each);
        if (!effectNode)
            continue;
        // The first failure or a cancelled observer ends the walk, and filter() then returns
        // without onFilterStop(). A node cannot count on that call after a pass that did not
        // finish.
        if (effectNode->onFilterStart(observer) < 0
            || (observer && observer->cancelationRequested()))
            return -1;
    }
    return 0;
}

void ZEFNodeGraph::onFilterStop(VAZevir::StatusObserver *observer)
{
    for (LTNodes::Node *each : passOrder(this)) {
        if (auto *effectNode = dynamic_cast<ZEFNode *>(each))
            effectNode->onFilterStop(observer);
    }
}

// --- setUp and filter ----------------------------------------------------------------------------

int ZEFNodeGraph::setUp(const QImage *picture, uint8_t *mask, QRect *rect, bool notify)
{
    // Tested before anything is stored, so a refused picture leaves the earlier set-up as it was.
    // Null is allowed and means no picture.
    if (picture && picture->format() != QImage::Format_RGB32
        && picture->format() != QImage::Format_ARGB32) {
        qWarning() << "ZEFNodeGraph error: original picture has illegal format (has to be RGB32 "
                      "or ARGB32)";
        return -1;
    }
    // Picture and mask are kept as pointers, not copied: the caller has to keep both alive until
    // the passes over them are done.
    m_originalImage = picture;
    m_alpha = mask;
    if (!picture)
        m_filterRect = QRect(0, 0, 0, 0);
    else if (rect)
        m_filterRect = rect->intersected(picture->rect());
    else
        m_filterRect = picture->rect();
    if (m_filterRect.isEmpty())
        m_filterRect = QRect(0, 0, 0, 0);

    auto *source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    auto *result = dynamic_cast<NodeFilteredImage *>(findOwnNode(filteredImageUuid()));
    // Nodes are added and linked only when one of the two is missing, so repeated calls leave the
    // links of a finished graph alone.
    if (!source || !result) {
        if (!source) {
            source = new NodeOriginalImage(-1);
            addNode(source, -1);
        }
        if (!result) {
            result = new NodeFilteredImage(-1);
            addNode(result, -1);
            // addNode() makes a result node the output only if there is none yet; this call makes
            // the new one the output in any case.
            setOutputNode(result);
        }
        LTNodes::GraphUtils::connectNodes(source, result, false);
        LTNodes::GraphUtils::connectNodes(source, result, false);
    }
    source->setOriginalImage(m_originalImage);
    // The cache key changes when the pixels of a QImage are altered, so an edited picture is
    // noticed even behind the same pointer.
    const qint64 key = picture ? picture->cacheKey() : 0;
    const QSize size = picture ? picture->size() : QSize();
    if (key != m_pictureKey || size != m_pictureSize) {
        // Stored before the notification, so that a setUp() with the same picture called from
        // within it does not notify again.
        m_pictureKey = key;
        m_pictureSize = size;
        source->notifyOutputNodes();
    }
    if (!m_rgbOutput || !m_grayOutput)
        setOutputNode(result);
    // A sub-graph's set-up adds and links nodes, which may renew this graph's node order: the
    // walk goes over the list as it was.
    const QList<LTNodes::Node *> nodes = nodeList();
    for (LTNodes::Node *each : nodes) {
        // Sub-graphs get the caller's rectangle and cut it to the picture themselves. They send no
        // notification, so ValuesChanged goes out once, from the graph the caller set up.
        if (auto *subGraph = dynamic_cast<ZEFNodeGraph *>(each))
            subGraph->setUp(picture, mask, rect, false);
    }
    if (notify)
        sendNotification(LTNodes::NodeSubscriber::ValuesChanged);
    return 0;
}

void ZEFNodeGraph::notifyOutputNodes()
{
    // The news can come back to this graph on its way through the nodes; a call that arrives while
    // one is running ends here instead of going round without end.
    if (m_notifying)
        return;
    m_notifying = true;
    if (LTNodes::Node *source = findOwnNode(originalImageUuid()))
        source->notifyOutputNodes();
    else
        LTNodes::NodeGraph::notifyOutputNodes();
    m_notifying = false;
}

void ZEFNodeGraph::releasePassBuffers()
{
    // The pointer leads to an image held by a result node, which is about to free it. A new
    // filter() is needed before there is a result again.
    m_filteredImage = nullptr;
    for (int i = 0; i < numNodes(); ++i) {
        if (ZEFNode *each = node(i))
            each->releasePassBuffers();
    }
    // What the nodes freed, and what passes before left in the keep, goes back to the system.
    PassBuffer::releaseKept();
}

size_t ZEFNodeGraph::passBufferBytes() const
{
    size_t bytes = 0;
    for (int i = 0; i < numNodes(); ++i) {
        // A sub-graph answers with the sum of its own nodes, so all depths are counted. What
        // PassBuffer holds in its keep is not included.
        if (const ZEFNode *each = node(i))
            bytes += each->passBufferBytes();
    }
    return bytes;
}

int ZEFNodeGraph::filter(VAZevir::StatusObserver *observer, int threads)
{
    // Cleared first, so that a pass that fails or is cancelled leaves no result rather than an old
    // one.
    m_filteredImage = nullptr;
    auto *source = dynamic_cast<NodeOriginalImage *>(findOwnNode(originalImageUuid()));
    if (!source) {
        qWarning() << "ZEFNodeGraph error: cannot find the original image node "
                      "(NodeOriginalImage) in the node graph, filtering aborted";
        return -1;
    }
    // The graph the client filters reads its own picture, whatever its source node is linked to as
    // a sub-graph; the links come back on every way out.
    // Every source node of the tree reads its picture as it is at each sample again once the pass
    // is over, whichever way it ends.
    struct SourceLinks
    {
        ZEFNodeGraph *graph;
        NodeOriginalImage *node;
        const Base3DGenerator *rgb;
        const Base1DGenerator *alpha;
        // Runs at every return below, whether the pass succeeded or not, so no way out needs its
        // own clean-up.
        ~SourceLinks()
        {
            node->setRgbSource(rgb);
            node->setAlphaSource(alpha);
            QList<NodeOriginalImage *> sources;
            graph->findNodesWithType(sources);
            for (NodeOriginalImage *each : qAsConst(sources))
                each->passEnded();
        }
    } const restore {this, source, source->rgbSource(), source->alphaSource()};
    // The links were copied into restore just above; clearing them any earlier would lose them.
    source->setRgbSource(nullptr);
    source->setAlphaSource(nullptr);

    auto *result = dynamic_cast<NodeFilteredImage *>(findOwnNode(filteredImageUuid()));
    if (!result) {
        qWarning() << "ZEFNodeGraph error: cannot find the destination node (NodeFilteredImage) "
                      "in the node graph, filtering aborted";
        return -1;
    }
    // The observer hears of the start before any node does its preparation, and of completion only
    // after onFilterStop(). A failed pass never reports completion.
    if (observer)
        observer->started();
    if (onFilterStart(observer) < 0 || (observer && observer->cancelationRequested())) {
        qWarning() << "ZEFNodeGraph error: one of the nodes onFilterStart() failed, filtering "
                      "aborted";
        return -1;
    }
    if (result->filter(observer, threads) < 0) {
        qWarning() << "ZEFNodeGraph error: filtering failed";
        return -1;
    }
    // This is the result node's own image and not a copy. It is given up by the next filter(), by
    // releasePassBuffers() and when that node is removed.
    m_filteredImage = result->filteredImage();
    onFilterStop(observer);
    if (observer)
        observer->completed();
    return 0;
}

} // namespace LTZEFNodes
