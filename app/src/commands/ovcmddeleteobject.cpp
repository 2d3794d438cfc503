#include "ovcmddeleteobject.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"

#include <QBuffer>
#include <QSet>

namespace {

// Whether graph lies inside one of the graphs whose uids are listed (at any depth).
bool liesInsideListed(const LTNodes::NodeGraph *graph, const QSet<int> &uids)
{
    for (const LTNodes::NodeGraph *up = graph ? graph->parentGraph() : nullptr; up;
         up = up->parentGraph()) {
        if (uids.contains(up->graphUid()))
            return true;
    }
    return false;
}

} // namespace

OVCmdDeleteObject::OVCmdDeleteObject(
    OVCore *core, LTNodes::NodeGraph *graph, const QList<LTNGObject *> &objects)
    : m_core(core)
    , m_graph(graph)
{
    QString name;
    for (LTNGObject *object : objects) {
        LTNodes::NodeGraph *objectGraph = object ? object->nodeGraph() : nullptr;
        if (!objectGraph)
            continue;
        // A uid listed twice would be restored twice.
        const int uid = objectGraph->graphUid();
        if (m_uids.contains(uid))
            continue;
        m_uids.append(uid);
        name = object->name();
    }
    if (m_uids.size() == 1)
        setText(tr("Delete") + QLatin1Char(' ') + name);
    else
        setText(tr("Delete Objects"));
}

OVCmdDeleteObject::~OVCmdDeleteObject()
{
    deleteBuffers();
}

void OVCmdDeleteObject::deleteBuffers()
{
    qDeleteAll(m_buffers);
    m_buffers.clear();
}

void OVCmdDeleteObject::redo()
{
    deleteBuffers();
    m_rootObjects.clear();
    m_parentUids.clear();
    if (!m_core || !m_graph)
        return;

    const QSet<int> listed(m_uids.cbegin(), m_uids.cend());
    QList<int> toRemove;
    QList<LTNGObject *> leaving;
    for (int uid : qAsConst(m_uids)) {
        LTNGObject *object = m_core->findObjectOfNode(m_graph->findNode(uid, true));
        LTNodes::NodeGraph *objectGraph = object ? object->nodeGraph() : nullptr;
        if (!objectGraph || objectGraph->graphUid() != uid)
            continue;
        // Its snapshot is part of the enclosing listed object's snapshot.
        if (liesInsideListed(objectGraph, listed))
            continue;
        const LTNodes::NodeGraph *parent = objectGraph->parentGraph();
        m_parentUids.insert(uid, parent ? parent->graphUid() : 0);
        m_rootObjects.insert(uid, object->getRootObject() == object);
        m_buffers.insert(uid, OVUtilities::storeObjectToXML(m_core, object, new QBuffer));
        toRemove.append(uid);
        leaving.append(object);
    }
    m_core->unselectObjects(leaving);

    // Each object is found again before it goes: removing one must not leave a stale pointer to
    // another.
    for (int uid : qAsConst(toRemove)) {
        LTNGObject *object = m_core->findObjectOfNode(m_graph->findNode(uid, true));
        if (!object || !object->nodeGraph() || object->nodeGraph()->graphUid() != uid)
            continue;
        if (LTNGObject *root = object->getRootObject())
            root->setNeedsUpdate(true);
        m_core->queueObjectToBeRemoved(object);
    }
    m_core->updateAndSync();
}

void OVCmdDeleteObject::undo()
{
    if (!m_core || !m_graph)
        return;
    // The parents are no objects of the command (an object inside a listed one comes back with
    // it), so each is there before the first object comes back.
    QList<OVUtilities::BufferLoad> loads;
    for (int uid : qAsConst(m_uids)) {
        QBuffer *buffer = m_buffers.value(uid);
        if (!buffer)
            continue;
        LTNodes::Node *parentNode = m_graph->findNode(m_parentUids.value(uid, 0), true);
        LTNodes::NodeGraph *parent = parentNode ? parentNode->toNodeGraph() : nullptr;
        if (!parent)
            continue;
        loads.append({parent, buffer, m_rootObjects.value(uid, true)});
    }
    OVUtilities::loadObjectsFromBuffers(m_core, loads, true);
}
