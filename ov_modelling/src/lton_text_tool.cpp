/*
 * Builds a text object as one undoable step, and attaches the viewport drawer of text nodes to its
 * shared state. The tool's constructor hands a new step to the host's callback, whose run of redo
 * leads to createObject. Step and tool both keep the root graph and a uid, with -1 for no object,
 * and look the graph up again on each use. When a container was given, the text node moves between
 * the object graph and the step's holding graph as the step is undone and redone, which keeps its
 * parameter values.
 */
#include "lton_text_tool.h"

#include "lton_text.h"

#include "lton_basetool.h"
#include "lton_graphutils.h"
#include "lton_toolfactory.h"

#include "ltn_nodegraph.h"

#include "ltu_params.h"

#include <QDomElement>
#include <QUuid>

namespace LTOVNodes {

namespace {

// The node types of a text object besides the text node, by the uuid text graphs create them by.
const char MaterialDispatcherType[] = "7b7ce68a-0f32-4178-8bb2-ed3ad4afbfd4";
const char TransformType[] = "e6c96b40-8b7d-47d2-8213-6831dd0ab941";
const char MaterialType[] = "53dc9f4f-f30d-4723-8636-bb3c99242a28";

// Null also when the uid belongs to a node that is not a graph, since the cast then fails.
OVNodeGraph *objectGraph(const OVNodeGraph *root, int uid)
{
    if (!root || uid < 0)
        return nullptr;
    return dynamic_cast<OVNodeGraph *>(root->findNode(uid, true));
}

NodeText *firstTextNode(const LTNodes::NodeGraph *graph)
{
    return graph ? dynamic_cast<NodeText *>(graph->findFirstNode(NodeText::m_descriptor.uuid, false))
                 : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Undo step

TextToolUndo::TextToolUndo(const QList<OVNodeGraph *> &graphs, IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : QUndoCommand(tr("Text"))
    , m_callback(callback)
    , m_withContainer(container != nullptr)
    , m_containerLoaded(false)
    , m_rootGraph(nullptr)
    , m_textGraphUid(-1)
    , m_undone(false)
    , m_holdingGraph(nullptr, nullptr)
{
    // For an empty list value(0) gives null, so the root stays null and redo returns without doing
    // anything.
    if (OVNodeGraph *first = graphs.value(0))
        m_rootGraph = first->topLevelGraph();
    if (container) {
        // The element "nodes" is the document's root and wraps what the container stores;
        // createObject reads the values back from its first child.
        QDomElement nodes = m_containerState.createElement(QStringLiteral("nodes"));
        m_containerState.appendChild(nodes);
        container->storeState(m_containerState, nodes, false, false);
    }
}

// The holding graph, and with it a text node kept while undone, goes with the step.
TextToolUndo::~TextToolUndo() = default;

OVNodeGraph *TextToolUndo::textGraph() const
{
    return objectGraph(m_rootGraph, m_textGraphUid);
}

NodeText *TextToolUndo::textNode() const
{
    // The holding graph is asked first: it has the node only while the step is undone, and
    // otherwise the search goes on to the object graph.
    if (NodeText *held = firstTextNode(&m_holdingGraph))
        return held;
    return firstTextNode(textGraph());
}

bool TextToolUndo::createObject()
{
    OVNodeGraph *object = m_rootGraph->addSubGraph(-1);
    if (!object)
        return false;
    object->setName(tr("Text"));

    // The node kept by the last undo, else a new one.
    OVNode *text = firstTextNode(&m_holdingGraph);
    if (text)
        text->move(object, false);
    else
        text = object->addNode(NodeText::m_descriptor.uuid.toString(), -1);
    // These three are made anew on every redo; only a text node kept by the step is carried over.
    OVNode *dispatcher = object->addNode(QLatin1String(MaterialDispatcherType), -1);
    OVNode *transform = object->addNode(QLatin1String(TransformType), -1);
    OVNode *material = object->addNode(QLatin1String(MaterialType), -1);
    auto *textNode = dynamic_cast<NodeText *>(text);
    // Nothing is linked yet at this point, so a kept node can be moved back without disconnecting
    // it first.
    if (!textNode || !dispatcher || !transform || !material) {
        // Nothing stays behind; a kept node goes back to the holding graph.
        if (textNode && m_withContainer && m_containerLoaded)
            textNode->move(&m_holdingGraph, true);
        m_rootGraph->removeNode(object);
        return false;
    }

    // The values go in before "out" is connected, because connecting builds the mesh and loading
    // does not rebuild it. They are loaded once only: on a later redo the node returns with the
    // values it had when undone, and a second load would overwrite them.
    if (m_withContainer && !m_containerLoaded) {
        textNode->paramContainer()->loadState(
            m_containerState.documentElement().firstChildElement());
        m_containerLoaded = true;
    }

    // connect answers 0 on success. In the next two statements the call stands before "&& linked",
    // so each link is attempted even after an earlier one failed.
    bool linked = text->connect(QStringLiteral("out"), dispatcher, QStringLiteral("geom")) == 0;
    linked = dispatcher->connect(QStringLiteral("out"), transform, QStringLiteral("in")) == 0
        && linked;
    linked = material->connect(QStringLiteral("out"), dispatcher, QStringLiteral("mat1")) == 0
        && linked;
    LTNodes::NodeGraph *materialGraph = object->collapse(material, -1);
    if (!linked || !materialGraph) {
        if (m_withContainer) {
            // The node must leave before the object graph is removed, or it would be deleted with
            // it.
            textNode->disconnectAllTerminals(false);
            textNode->move(&m_holdingGraph, true);
        }
        m_rootGraph->removeNode(object);
        return false;
    }
    materialGraph->setName(QStringLiteral("Material"));
    // Set only after everything succeeded, so textGraph() never finds a half-made object.
    m_textGraphUid = object->graphUid();
    return true;
}

void TextToolUndo::redo()
{
    m_undone = false;
    // A redo while the object is still in the scene adds no second one.
    if (!m_rootGraph || textGraph())
        return;
    if (!createObject()) {
        m_textGraphUid = -1;
        // An undo stack drops a command that is obsolete after its redo, so no empty step remains
        // to be undone.
        setObsolete(true);
        return;
    }
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

void TextToolUndo::undo()
{
    m_undone = true;
    OVNodeGraph *object = textGraph();
    if (!object)
        return;
    // The host is told while the graph still exists, so it can let go of it before the removal
    // below.
    if (m_callback)
        m_callback->graphIsGoingToBeRemoved(object);
    if (NodeText *text = firstTextNode(object)) {
        if (m_withContainer) {
            // Unlinked first, so that no link reaches into the graph that goes.
            text->disconnectAllTerminals(false);
            text->move(&m_holdingGraph, true);
        }
    }
    m_rootGraph->removeNode(object);
    m_textGraphUid = -1;
    if (m_callback)
        m_callback->notifyChange(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Tool

ITool *TextObjectTool::create(const QList<OVNodeGraph *> &graphs, IEventDispatcher *dispatcher,
    IToolCallback *callback, VAZevir::IParameterContainer *container)
{
    Q_UNUSED(dispatcher)
    if (graphs.isEmpty()) {
        warnToolCreationFailed(ClassName);
        return nullptr;
    }
    return new TextObjectTool(graphs, callback, container);
}

int TextObjectTool::status(
    const QList<const OVNodeGraph *> &graphs, VAZevir::IParameterContainer **out)
{
    if (graphs.size() != 1 || !graphs.first() || !GraphUtils::isCamera(graphs.first()))
        return 0;
    if (out) {
        // A container of its own: the host deletes what a status function hands it.
        auto *container
            = new VAZevir::ParameterContainer(NodeText::m_descriptor.path, QString());
        // The list is appended first and then filled in place, so the parameters go into the
        // container's own list and not into a copy.
        container->paramLists().append(VAZevir::ParameterList(QStringLiteral("Text"), true));
        NodeText::generateParameters(container, &container->paramLists().last(), nullptr);
        *out = container;
    }
    return 1;
}

TextObjectTool::TextObjectTool(const QList<OVNodeGraph *> &graphs, IToolCallback *callback,
    VAZevir::IParameterContainer *container)
    : m_rootGraph(nullptr)
    , m_textGraphUid(-1)
{
    if (graphs.isEmpty() || !graphs.first())
        return;
    if (!callback)
        return;
    m_rootGraph = graphs.first()->topLevelGraph();
    // The host owns the step once it has it (a script host deletes it right after its redo), so
    // the object graph is taken as the graph the root gained.
    const int before = m_rootGraph->numNodes();
    // Making the step leaves the scene unchanged; the object appears when notifyChange runs the
    // redo. The step may be deleted by then, so it is not used after that call.
    auto *step = new TextToolUndo(graphs, callback, container);
    callback->notifyChange(step);
    // If the root counts 7 nodes before and still 7 after, the creation failed and the uid stays
    // -1. With a higher count the last node is taken, but only if it is a graph that holds a text
    // node.
    if (m_rootGraph->numNodes() > before) {
        if (auto *last = dynamic_cast<OVNodeGraph *>(m_rootGraph->lastNode())) {
            if (firstTextNode(last))
                m_textGraphUid = last->graphUid();
        }
    }
}

TextObjectTool::~TextObjectTool() = default;

OVNodeGraph *TextObjectTool::textGraph() const
{
    return objectGraph(m_rootGraph, m_textGraphUid);
}

int TextObjectTool::activeStatus(QList<OVNodeGraph *> *graphs, bool closing) const
{
    Q_UNUSED(closing)
    if (graphs) {
        if (OVNodeGraph *object = textGraph())
            graphs->append(object);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Drawer

IDrawer *TextDrawer::create(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
{
    auto *drawer = new TextDrawer(context, node, graphDrawer);
    drawer->init();
    return drawer;
}

TextDrawer::TextShared *TextDrawer::shared(const OVNode *node)
{
    // The handle is a temporary, but the returned pointer outlives it because the node keeps the
    // state until it goes itself.
    return DrawerSingleton::instance().getSharedData<TextShared>(node).data();
}

TextDrawer::TextDrawer(const QGLContext *context, OVNode *node, NodeGraphDrawer *graphDrawer)
    : LTTracer::BaseGeometricDrawer(context, node, graphDrawer)
    , m_textNode(dynamic_cast<NodeText *>(node))
{ }

TextDrawer::~TextDrawer() = default;

void TextDrawer::init()
{
    // The first request fixes the kind of shared state a node gets, so TextShared is requested
    // before the base class attaches.
    m_textShared = DrawerSingleton::instance().getSharedData<TextShared>(m_textNode);
    LTTracer::BaseGeometricDrawer::init();
}

} // namespace LTOVNodes
