#include "ovcmdpasteobjects.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

namespace {

LTNodes::NodeGraph *rootGraphOf(OVCore *core)
{
    return core && core->tracer() ? core->tracer()->graph() : nullptr;
}

// The scene object whose own graph is the node with that uid in root; null when there is no such
// node or it is no object's graph (a uid that now names a plain node must not lead to the object
// around it).
LTNGObject *objectOfGraphUid(OVCore *core, LTNodes::NodeGraph *root, int uid)
{
    LTNodes::Node *node = root ? root->findNode(uid, true) : nullptr;
    if (!node || !node->toNodeGraph())
        return nullptr;
    LTNGObject *object = core->findObjectOfNode(node);
    if (!object || object->nodeGraph() != node->toNodeGraph())
        return nullptr;
    return object;
}

} // namespace

OVCmdPasteObjects::OVCmdPasteObjects(OVCore *core, const QList<LTNGObject *> &objects)
    : m_core(core)
{
    QString name;
    const LTNodes::NodeGraph *firstGraph = nullptr;
    for (LTNGObject *object : objects) {
        LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
        if (!graph || m_graphUids.contains(graph->graphUid()))
            continue;
        if (!firstGraph) {
            firstGraph = graph;
            name = object->name();
        }
        m_graphUids.append(graph->graphUid());
    }

    if (m_graphUids.size() == 1)
        setText(tr("Paste") + QLatin1Char(' ') + name);
    else
        setText(tr("Paste") + QLatin1Char(' ') + QString::number(m_graphUids.size())
            + QLatin1Char(' ') + tr("Objects"));

    const LTNodes::NodeGraph *parent = firstGraph ? firstGraph->parentGraph() : nullptr;
    if (parent)
        m_parentUid = parent->graphUid();
    else if (LTNodes::NodeGraph *root = rootGraphOf(m_core))
        m_parentUid = root->graphUid();
}

OVCmdPasteObjects::~OVCmdPasteObjects() = default;

void OVCmdPasteObjects::undo()
{
    LTNodes::NodeGraph *root = rootGraphOf(m_core);
    if (!root)
        return;

    // Objects deleted or replaced since the paste are no longer this command's to remove.
    QList<LTNGObject *> objects;
    QList<int> present;
    for (int uid : qAsConst(m_graphUids)) {
        LTNGObject *object = objectOfGraphUid(m_core, root, uid);
        if (!object || objects.contains(object))
            continue;
        objects.append(object);
        present.append(uid);
    }
    OVUtilities::storeObjectsToXML(m_core, objects, &m_buffer);
    m_core->unselectObjects(objects);

    // Each object is found again before it goes: removing one must not leave a stale pointer to
    // another.
    for (int uid : qAsConst(present)) {
        LTNGObject *object = objectOfGraphUid(m_core, root, uid);
        if (!object)
            continue;
        // The group a pasted object sat in is rebuilt in the browsers without it.
        LTNGObject *rootObject = object->getRootObject();
        if (rootObject && rootObject != object)
            rootObject->setNeedsUpdate(true);
        m_core->queueObjectToBeRemoved(object);
    }
    m_core->updateAfterChangingGraph(nullptr);
    m_core->updateAndSync();
}

void OVCmdPasteObjects::redo()
{
    // The objects are in the scene already when the command is pushed.
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    LTNodes::NodeGraph *root = rootGraphOf(m_core);
    if (!root)
        return;
    LTNodes::NodeGraph *target = targetGraph();
    OVUtilities::loadObjectFromBuffer(m_core, target, &m_buffer, -1, target == root, true);
    m_core->updateAfterChangingGraph(nullptr);
}

LTNodes::NodeGraph *OVCmdPasteObjects::targetGraph() const
{
    LTNodes::NodeGraph *root = rootGraphOf(m_core);
    if (!root)
        return nullptr;
    // A group deleted since the paste: the objects come back at the top level instead of into a
    // graph that is no longer there (or into a graph that is no scene object's).
    LTNodes::Node *parent = root->findNode(m_parentUid, true);
    LTNodes::NodeGraph *graph = parent ? parent->toNodeGraph() : nullptr;
    if (!graph || (graph != root && !LTNGObject::objectOf(graph)))
        return root;
    return graph;
}
