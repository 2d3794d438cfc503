/*
 * Keeps a tree of nested scene graphs in which the top graph holds the shared state: node types,
 * tools, transformation paths and the tracer. Graphs further down look that state up through
 * topLevelGraph at the time of the call. Node events enter through notify, which tells the
 * subscribers first, then the material dispatcher, and at the top graph also records the event for
 * the next path update. Object lists are refilled on demand by renew, and recursive visibility
 * changes run from the innermost graphs upwards. Parameters are bound to the members themselves,
 * and paramChanged then brings the dependent values into line.
 */
#include "lton_nodegraph.h"

#include "lton_graphutils.h"
#include "lton_materialdispatcher.h"
#include "lton_nodegraphdrawer.h"
#include "lton_nodetypes.h"
#include "lton_pluginloader.h"
#include "lton_transformpath.h"
#include "lton_visibility.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace LTOVNodes {

namespace {

// Node types whose arrival and departure the material dispatcher of a graph hears of.
const QUuid ImageTextureType(QStringLiteral("{45ad671d-de92-4e7b-87a2-6d828afcee70}"));
// QUuid parses the text with or without the surrounding braces, so this form compares like the
// braced one above.
const QUuid MaterialDispatcherType(QStringLiteral("7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4"));

// The event a graph sends when its visibility word changed.
const LTNodes::NodeSubscriber::Event VisibilityFlagsChanged
    = LTNodes::NodeSubscriber::AppearanceChanged;

// An output of this kind makes its node an object node when nothing consumes it; the coordinate
// outputs of transforms carry CoordinateOutput beside the geometry bit and never do.
const unsigned CoordinateOutput = 0x20;

// Enabled-button words of the visibility buttons: all of them while the object is active, only
// the "A" button while it is not.
const unsigned AllButtonsEnabled = 0x1fffff;
// Must stay a subset of AllButtonsEnabled that keeps the "A" button usable; without it an inactive
// object could not be switched on again from the buttons.
const unsigned OnlyActiveButtonEnabled = 0x1;

unsigned enabledButtonsFor(unsigned visibilityFlags)
{
    // Looks at the active bit alone, so the other visibility bits have no influence on which
    // buttons are enabled.
    return (visibilityFlags & VisibilityActive) ? AllButtonsEnabled : OnlyActiveButtonEnabled;
}

} // namespace

// The lists that a top-level graph owns and the graphs below it use. The generic graph code reads
// the node descriptors through their base type, so they are kept twice, in the same order.
struct OVNodeGraph::Registries
{
    QList<const OVNodeDescriptor *> nodes;
    QList<const LTNodes::NodeDescriptor *> genericNodes;
    QList<const ToolDescriptor *> tools;
    TransformPathList paths;

    // The two views of the node types always change together, here.
    void appendDescriptor(const OVNodeDescriptor *descriptor)
    {
        // The same record goes into both lists, so index i means the same type in either;
        // appending to one list elsewhere would break that.
        nodes.append(descriptor);
        genericNodes.append(descriptor);
    }

    // Appends the rows of the type's tool table, up to its end row.
    void appendTools(const OVNodeDescriptor *descriptor)
    {
        // A row without a create function ends the table, and a null table adds nothing. The list
        // keeps pointers to the rows themselves, so a tool table has to outlive the registries.
        for (const ToolDescriptor *row = descriptor->toolTable; row && row->create; ++row)
            tools.append(row);
    }
};

const OVNodeDescriptor OVNodeGraph::m_descriptor(QString(), QUuid(), QString(), QString(),
    &OVNodeGraph::create, &NodeGraphDrawer::create, nullptr);

// --- Construction --------------------------------------------------------------------------------

OVNodeGraph::OVNodeGraph(OVNodeGraph *parent, UvPainterFactory *factory)
    : OVNodeGraph(parent, factory, BuildRegistries)
{ }

// NodePublisher and Node are not direct bases; they can be initialised here because they are
// virtual bases. The most derived class constructs those, so the arguments given here count and
// those passed on by OVNode and NodeGraph are ignored. A class derived from this one would have to
// initialise them itself.
OVNodeGraph::OVNodeGraph(OVNodeGraph *parent, UvPainterFactory *factory, RegistryBuild build)
    : LTNodes::NodePublisher(this)
    , LTNodes::Node(0, QStringLiteral("Graph"), parent)
    , OVNode(0, QStringLiteral("Graph"), parent)
    , LTNodes::NodeGraph(parent)
    , m_incrementalUpdate(false)
    , m_visibilityUnchanged(true)
    , m_orientation(0.0f, -1.0f, 0.0f)
    , m_drawer(nullptr)
    , m_visibilityFlags(DefaultVisibilityFlags)
    , m_uvPainterFactory(factory)
    , m_tracer(nullptr)
    , m_ownRegistries(nullptr)
{
    // A graph with a parent never needs registries of its own; a root has them from the start.
    if (!parent && build == BuildRegistries)
        ownRegistries();
    // Runs last because the parameters take the addresses of members, and the enabled word of the
    // buttons is computed from the visibility word initialised above.
    createParameters();
}

OVNodeGraph::~OVNodeGraph()
{
    // Undoes the callback registration made in createParameters, which is keyed by this pointer; a
    // later parameter change would otherwise call paramChanged on a destroyed graph.
    paramContainer()->removeFromParamCallbacks(this);
    delete m_ownRegistries;
    m_ownRegistries = nullptr;
    // Sent from the destructor body, while the object still has its full OVNodeGraph type, so a
    // subscriber can still cast the node it is handed. In a base destructor such a cast would
    // fail.
    if (!LTNodes::Node::parentGraph()) {
        sendNotification(LTNodes::NodeSubscriber::NodeRemoved);
        sendNotification(LTNodes::NodeSubscriber::NodeDestroyed);
    }
}

// The graph starts with neither parent nor painter factory; setParentGraph supplies the factory
// when the graph is nested. Deferring the registries spares a nested graph from building type
// lists that it would not use, as it reads those of its top-level graph.
LTNodes::Node *OVNodeGraph::create(int id)
{
    Q_UNUSED(id)
    return new OVNodeGraph(nullptr, nullptr, DeferRegistries);
}

void OVNodeGraph::createParameters()
{
    VAZevir::IParameterContainer *container = paramContainer();
    VAZevir::ParameterList list(QStringLiteral("Object State"), true);
    // The int group and the buttons edit the same word; an unsigned word may be read as an int.
    list.parameters.append(new VAZevir::NumGroupParameter<int>(QStringLiteral("visibilityFlags"),
        tr("Visibility Flags"), container, reinterpret_cast<int *>(&m_visibilityFlags), 1, 0,
        int(AllVisibilityFlags), int(DefaultVisibilityFlags), false, 1));
    // Edits the same word as the int group above, so both parameters must stay bound to
    // m_visibilityFlags and a change through one shows in the other.
    auto *buttons = new VAZevir::ButtonGroupParameter(QStringLiteral("visibilityFlagsBtn"),
        tr("Visibility Flags"), container, &m_visibilityFlags, nullptr, createVisibilityButtons(),
        VAZevir::ButtonGroupParameter::Momentary, 1);
    // The enabled word follows the active bit from the start, as paramChanged keeps it later, so
    // a new graph stores the same word before its first change as after a load.
    *buttons->enabledFlags() = enabledButtonsFor(m_visibilityFlags);
    list.parameters.append(buttons);
    list.parameters.append(new OldVisibilityParameter(container, &m_visibilityFlags));
    // The range limits single components, not the length: (0, 3, 4) is accepted here and made a
    // unit vector by paramChanged.
    list.parameters.append(new VAZevir::NumGroupParameter<float>(QStringLiteral("orientation"),
        tr("Orientation:"), container, m_orientation.data(),
        VAZevir::NumGroupRangeDefs3<float>(-100.0f, 100.0f, 0.0f, -1.0f, 0.0f), false, 1));
    container->paramLists().append(list);
    // Registers this graph under its own address; the destructor must remove it under the same
    // one.
    container->paramCallbacks().append(
        VAZevir::ParameterCallback {VAZevir::paramChangeCallback<OVNodeGraph>, this});
}

// --- Identity ------------------------------------------------------------------------------------

const OVNodeDescriptor *OVNodeGraph::descriptor() const
{
    return &m_descriptor;
}

OVNodeGraph *OVNodeGraph::topLevelGraph() const
{
    // The qualified call reaches the generic implementation; an unqualified one would call this
    // override again without end.
    return dynamic_cast<OVNodeGraph *>(LTNodes::NodeGraph::topLevelGraph());
}

void *OVNodeGraph::objectPtr()
{
    // The void pointer carries the address of the OVNodeGraph object. With several bases, a
    // receiver must cast it back to OVNodeGraph first and convert to a base from there, since a
    // direct cast to a base could give a wrong address.
    return this;
}

void OVNodeGraph::setParentGraph(LTNodes::NodeGraph *parent)
{
    LTNodes::Node::setParentGraph(parent);
    const auto *graph = dynamic_cast<const OVNodeGraph *>(parent);
    // A null parent fails the cast as well, so a graph taken out of its tree drops its factory.
    m_uvPainterFactory = graph ? graph->uvPainterFactory() : nullptr;
}

// --- Registries ----------------------------------------------------------------------------------

OVNodeGraph::Registries *OVNodeGraph::ownRegistries() const
{
    // Once built, the object is kept until the destructor, so pointers to its lists stay good as
    // long as this graph lives.
    if (m_ownRegistries)
        return m_ownRegistries;
    auto *registries = new Registries;
    for (const OVNodeDescriptor *descriptor : BuiltinNodeTypes::list())
        registries->appendDescriptor(descriptor);
    if (!m_nodes_path.isEmpty()) {
        for (const OVNodeDescriptor *descriptor : PluginNodeLibraries::load(m_nodes_path))
            registries->appendDescriptor(descriptor);
    }
    // Tools are gathered after the built-in and plug-in types are listed, so the tool order
    // follows the type order.
    for (const OVNodeDescriptor *descriptor : qAsConst(registries->nodes))
        registries->appendTools(descriptor);
    m_ownRegistries = registries;
    return registries;
}

OVNodeGraph::Registries *OVNodeGraph::registries() const
{
    // A tree whose top is another kind of graph has no scene registries above this graph.
    const OVNodeGraph *top = topLevelGraph();
    // Looked up anew on each call because a graph can move to another tree. A list pointer
    // obtained before a move still belongs to the old top graph and goes when that graph is
    // destroyed.
    return (top ? top : this)->ownRegistries();
}

const QList<const LTNodes::NodeDescriptor *> *OVNodeGraph::nodeTypes() const
{
    // Reads this graph's own registries, not the tree's: calling it on a nested graph would build
    // a second set there, with no types added later at the top.
    return &ownRegistries()->genericNodes;
}

const QList<const OVNodeDescriptor *> *OVNodeGraph::availableNodeList() const
{
    return &registries()->nodes;
}

QList<const ToolDescriptor *> *OVNodeGraph::availableToolList() const
{
    return &registries()->tools;
}

TransformPathList *OVNodeGraph::transPathList() const
{
    return &registries()->paths;
}

int OVNodeGraph::enumerateNodes(const QString &folder)
{
    if (LTNodes::Node::parentGraph()) {
        qWarning() << "Node enumeration can be called from root graph only.";
        return -1;
    }
    const QList<const OVNodeDescriptor *> found = PluginNodeLibraries::load(folder);
    Registries *own = ownRegistries();
    // Adds the descriptors alone; the tool tables of these types are not read by this call.
    for (const OVNodeDescriptor *descriptor : found)
        own->appendDescriptor(descriptor);
    return found.size();
}

int OVNodeGraph::enumerateTools()
{
    if (LTNodes::Node::parentGraph()) {
        qWarning() << "Tool enumeration can be called from root graph only.";
        return -1;
    }
    Registries *own = ownRegistries();
    for (const OVNodeDescriptor *descriptor : qAsConst(own->nodes))
        own->appendTools(descriptor);
    return own->tools.size();
}

bool OVNodeGraph::addNodeType(const OVNodeDescriptor *descriptor)
{
    if (LTNodes::Node::parentGraph()) {
        qWarning() << "Node types can be added to the root graph only.";
        return false;
    }
    // The checks come before the first append, so a refused type leaves the lists as they were.
    if (!descriptor)
        return false;
    Registries *own = ownRegistries();
    for (const OVNodeDescriptor *listed : qAsConst(own->nodes)) {
        // Null uuids are not compared with each other: two different records without a uuid can
        // both be listed, while the same record offered twice is refused.
        if (listed == descriptor
            || (!descriptor->uuid.isNull() && listed->uuid == descriptor->uuid))
            return false;
    }
    own->appendDescriptor(descriptor);
    // Appends the rows of the new type alone, so the tools already listed are not repeated.
    own->appendTools(descriptor);
    return true;
}

QList<const ToolDescriptor *> OVNodeGraph::availableSubToolList(const ToolDescriptor *tool) const
{
    QList<const ToolDescriptor *> rows;
    // A null tool or a tool without sub-tools gives an empty list.
    for (const ToolDescriptor *row = tool ? tool->subTools : nullptr; row && row->create; ++row)
        rows.append(row);
    return rows;
}

// --- Nodes ---------------------------------------------------------------------------------------

OVNode *OVNodeGraph::addNode(LTNodes::Node *node, int id)
{
    m_incrementalUpdate = false;
    // Null can also mean that the node was added but is no OVNode, so it does not by itself prove
    // a failure.
    return dynamic_cast<OVNode *>(LTNodes::NodeGraph::addNode(node, id));
}

OVNode *OVNodeGraph::addNode(const QString &typeName, int id)
{
    return dynamic_cast<OVNode *>(LTNodes::NodeGraph::addNode(typeName, id));
}

OVNode *OVNodeGraph::addNode(
    const QDomElement &element, bool keepUid, QMap<int, int> *idMap, QList<OVNode *> *created)
{
    // The generic reader fills a list of generic pointers, which cannot stand in for a list of
    // OVNode pointers. Nodes of other kinds stay in the graph but are left out of created, whose
    // earlier entries are kept.
    QList<LTNodes::Node *> loaded;
    LTNodes::Node *node = LTNodes::NodeGraph::addNode(element, keepUid, idMap, &loaded);
    if (created) {
        for (LTNodes::Node *n : qAsConst(loaded)) {
            if (auto *ovNode = dynamic_cast<OVNode *>(n))
                created->append(ovNode);
        }
    }
    return dynamic_cast<OVNode *>(node);
}

int OVNodeGraph::removeNode(LTNodes::Node *node)
{
    m_incrementalUpdate = false;
    return LTNodes::NodeGraph::removeNode(node);
}

void OVNodeGraph::removeNodes(bool all)
{
    m_incrementalUpdate = false;
    LTNodes::NodeGraph::removeNodes(all);
}

OVNodeGraph *OVNodeGraph::addSubGraph(int id)
{
    auto *graph = new OVNodeGraph(this, m_uvPainterFactory);
    // The new graph is itself an OVNode, so the cast in addNode cannot lose it: null comes from
    // the generic call, and the graph is still ours to delete.
    if (!addNode(graph, id)) {
        delete graph;
        return nullptr;
    }
    return graph;
}

OVNode *OVNodeGraph::node(int i) const
{
    // Unfit as a loop condition, because a node of another kind also gives null: with such a node
    // at index 1, a loop would stop there and miss index 2. The loops in this class therefore walk
    // the generic node list and cast inside.
    return dynamic_cast<OVNode *>(LTNodes::NodeGraph::node(i));
}

void OVNodeGraph::notify(LTNodes::Node *node, LTNodes::NodeSubscriber::Event event)
{
    LTNodes::NodeGraph::notify(node, event);

    const bool joinsOrLeaves = event == LTNodes::NodeSubscriber::NodeRemoved
        || event == LTNodes::NodeSubscriber::NodeAdded
        || event == LTNodes::NodeSubscriber::ParentGraphChanged;
    // The type stays null for other events, for a null node and for a node whose parent is another
    // graph, so the dispatcher hears about direct members of this graph alone.
    const LTNodes::NodeDescriptor *type
        = joinsOrLeaves && node && node->LTNodes::Node::parentGraph() == this ? node->descriptor()
                                                                              : nullptr;
    if (type) {
        // Of the three events, NodeRemoved and ParentGraphChanged both count as leaving.
        const bool added = event == LTNodes::NodeSubscriber::NodeAdded;
        if (type->uuid == ImageTextureType) {
            if (IMaterialDispatcher *dispatcher = GraphUtils::findMaterialDispatcher(this)) {
                if (added)
                    dispatcher->imageNodeAdded(node);
                else
                    dispatcher->imageNodeDeleted(node);
            }
        } else if (type->uuid == MaterialDispatcherType) {
            // Here the node is the dispatcher itself, so it is cast directly instead of being
            // searched for; a search could find a different dispatcher in the same graph.
            if (auto *dispatcher = dynamic_cast<IMaterialDispatcher *>(node)) {
                if (added)
                    dispatcher->populatePainterList();
                else
                    dispatcher->flushPainterList();
            }
        }
    }

    if (!LTNodes::Node::parentGraph())
        recordTransPathEvent(node, event);
}

// --- Object list ---------------------------------------------------------------------------------

void OVNodeGraph::renew() const
{
    if (!isDirty())
        return;
    LTNodes::NodeGraph::renew();
    // A sub-graph that is not marked has not changed since its list was filled: its list is
    // taken as it is. Refilling every level below each renewed graph cost the square of the
    // nesting depth whenever a change deep inside marked all the graphs above it.
    collectObjectList(false);
}

const QList<OVNode *> &OVNodeGraph::objectList() const
{
    // Brings a marked graph up to date first, so callers need no renew of their own. An unmarked
    // graph returns its stored list at no cost.
    renew();
    return m_objectList;
}

bool OVNodeGraph::isObjectOutput(const LTNodes::Node *node)
{
    if (!node || node->toNodeGraph() || !dynamic_cast<const OVNode *>(node))
        return false;
    for (int t = 0; const LTNodes::Terminal *terminal = node->terminal(t); ++t) {
        const unsigned out = terminal->outConnectFlags();
        // One free geometry output is enough: a node with two such outputs, one linked and one
        // not, still counts as an object node.
        if ((out & TerminalGeometry) && !(out & CoordinateOutput)
            && terminal->numConnections() == 0)
            return true;
    }
    return false;
}

void OVNodeGraph::fillObjectList() const
{
    collectObjectList(true);
}

void OVNodeGraph::collectObjectList(bool deep) const
{
    m_objectList.clear();
    for (int i = 0; LTNodes::Node *n = LTNodes::NodeGraph::node(i); ++i) {
        if (n->toNodeGraph()) {
            if (const auto *graph = dynamic_cast<const OVNodeGraph *>(n)) {
                // Refills the lower graphs whether or not they are marked. The objectList call
                // that follows still renews a graph that is marked.
                if (deep)
                    graph->fillObjectList();
                m_objectList += graph->objectList();
            }
            continue;
        }
        // The cast cannot give null, since isObjectOutput has already refused nodes that are no
        // OVNode.
        if (isObjectOutput(n))
            m_objectList.append(dynamic_cast<OVNode *>(n));
    }
    // Joining sorted lists does not keep them sorted: an own node with uid 7 followed by a
    // sub-graph's 3 and 9 gives 7, 3, 9, and the sort makes it 3, 7, 9.
    std::sort(m_objectList.begin(), m_objectList.end(),
        [](const OVNode *a, const OVNode *b) { return a->graphUid() < b->graphUid(); });
}

// --- Tracing -------------------------------------------------------------------------------------

int OVNodeGraph::onTraceStart()
{
    for (int i = 0; LTNodes::Node *n = LTNodes::NodeGraph::node(i); ++i) {
        auto *node = dynamic_cast<OVNode *>(n);
        // A nested graph is an OVNode too, so this call descends into it. A failure deep inside is
        // reported once per level: first the node's name, then the name of the graph that holds
        // it, and so on upwards.
        if (node && node->onTraceStart() < 0) {
            qWarning().noquote() << "Node" << node->name() << "failed to initialize on trace start";
            return -1;
        }
    }
    return 0;
}

void OVNodeGraph::onTraceStop()
{
    // Visits the 3D nodes without regard to how onTraceStart ended, so after a failed start a node
    // may be stopped that was not started.
    for (int i = 0; LTNodes::Node *n = LTNodes::NodeGraph::node(i); ++i) {
        if (auto *node = dynamic_cast<OVNode *>(n))
            node->onTraceStop();
    }
}

void *OVNodeGraph::getTracer() const
{
    if (!LTNodes::Node::parentGraph())
        return m_tracer;
    const OVNodeGraph *top = topLevelGraph();
    // Null when the top of the tree is another kind of graph; setTracer drops the value in the
    // same case.
    return top ? top->m_tracer : nullptr;
}

void OVNodeGraph::setTracer(void *tracer)
{
    if (!LTNodes::Node::parentGraph()) {
        m_tracer = tracer;
        return;
    }
    if (OVNodeGraph *top = topLevelGraph())
        top->m_tracer = tracer;
}

// --- Visibility ----------------------------------------------------------------------------------

QFlags<VisibilityFlags> OVNodeGraph::visibilityFlags() const
{
    return QFlags<VisibilityFlags>(m_visibilityFlags);
}

void OVNodeGraph::storeVisibilityFlags(unsigned flags)
{
    // An unchanged word sends no event, so a recursive change notifies just for the graphs it
    // really affects.
    if (flags == m_visibilityFlags)
        return;
    m_visibilityFlags = flags;
    sendNotification(VisibilityFlagsChanged);
}

// The change is a function from old word to new word, applied to each graph's own word. Setting
// bit 0x4 on graphs holding 0x1 and 0x3 gives 0x5 and 0x7, so their other bits stay different.
template<typename Change>
void OVNodeGraph::changeVisibilityFlags(const Change &change, bool recursive)
{
    // Object graphs below change first, each before its parent.
    if (recursive) {
        for (int i = 0; LTNodes::Node *n = LTNodes::NodeGraph::node(i); ++i) {
            if (auto *graph = dynamic_cast<OVNodeGraph *>(n))
                graph->changeVisibilityFlags(change, true);
        }
    }
    storeVisibilityFlags(change(m_visibilityFlags));
}

void OVNodeGraph::setVisibilityFlags(QFlags<VisibilityFlags> flags, bool recursive)
{
    const unsigned word = flags;
    // Ignores the old word, so a recursive call makes the graphs below equal to this one.
    changeVisibilityFlags([word](unsigned) { return word; }, recursive);
}

void OVNodeGraph::setVisibilityFlag(VisibilityFlags flag, bool recursive)
{
    changeVisibilityFlags([flag](unsigned word) { return word | flag; }, recursive);
}

void OVNodeGraph::unsetVisibilityFlag(VisibilityFlags flag, bool recursive)
{
    // Converted to unsigned before the complement, so the mask clears the flag's bits and keeps
    // the rest: 0x7 without 0x2 leaves 0x5.
    changeVisibilityFlags([flag](unsigned word) { return word & ~unsigned(flag); }, recursive);
}

QList<UvPainter *> OVNodeGraph::uvPainters() const
{
    const IMaterialDispatcher *dispatcher = GraphUtils::findMaterialDispatcher(this);
    return dispatcher ? dispatcher->uvPainters() : QList<UvPainter *>();
}

// --- Parameters ----------------------------------------------------------------------------------

void OVNodeGraph::paramChanged(VAZevir::Parameter *p)
{
    if (!p || p->named(QStringLiteral("visibilityFlagsBtn"))) {
        VAZevir::Parameter *parameter
            = p ? p : paramContainer()->getParamByName(QStringLiteral("visibilityFlagsBtn"));
        // The cast goes through a conversion operator of the parameter object, and its result is
        // tested before use.
        VAZevir::ButtonGroupParameter *buttons
            = parameter ? static_cast<VAZevir::ButtonGroupParameter *>(*parameter) : nullptr;
        if (buttons && buttons->enabledFlags()) {
            unsigned *enabled = buttons->enabledFlags();
            const unsigned wanted = enabledButtonsFor(m_visibilityFlags);
            // Updates are sent just when the enabled word differs: clearing the active bit turns
            // 0x1fffff into 0x1 and notifies once, while toggling another bit leaves the buttons
            // alone.
            if (*enabled != wanted) {
                *enabled = wanted;
                buttons->notifyUpdate();
            }
        }
    }
    if (!p || p->named(QStringLiteral("orientation"))) {
        const float length2 = m_orientation.magnitude2();
        // Compares the squared length, which avoids a division by zero or by a vanishing length.
        // (0, 3, 4) has 25 and becomes (0, 0.6, 0.8); a zero vector, or one with a NaN component,
        // fails the test and gets the default direction.
        if (length2 > FLT_MIN)
            m_orientation = m_orientation / std::sqrt(length2);
        else
            m_orientation.set(0.0f, -1.0f, 0.0f);
    }
}

} // namespace LTOVNodes
