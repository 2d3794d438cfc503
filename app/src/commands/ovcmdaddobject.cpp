/*
 * Takes a scene object out of the root graph into an XML buffer on undo, and loads it back from
 * there on redo. Both halves reach the root graph through the core's tracer and do nothing without
 * it. The object's graph uid is read once, at construction, so the object must have its node graph
 * by then.
 */
#include "ovcmdaddobject.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_nodegraph.h"

#include <QBuffer>

OVCmdAddObject::OVCmdAddObject(OVCore *core, LTNGObject *object)
    : m_core(core)
    , m_uid(-1)
    , m_buffer(new QBuffer)
{
    const LTNodes::NodeGraph *graph = object ? object->nodeGraph() : nullptr;
    if (graph)
        m_uid = graph->graphUid();
    setText(tr("Insert") + QLatin1Char(' ') + (object ? object->name() : QString()));
}

OVCmdAddObject::~OVCmdAddObject()
{
    delete m_buffer;
}

void OVCmdAddObject::redo()
{
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    LTOVNodes::OVNodeGraph *root = m_core && m_core->tracer() ? m_core->tracer()->graph() : nullptr;
    if (root)
        OVUtilities::loadObjectFromBuffer(m_core, root, m_buffer, -1, true, true);
}

void OVCmdAddObject::undo()
{
    LTOVNodes::OVNodeGraph *root = m_core && m_core->tracer() ? m_core->tracer()->graph() : nullptr;
    // A uid of -1 means that no object or graph was given, and 0 is the top-level graph, which
    // must not be removed.
    if (!root || m_uid <= 0)
        return;
    LTNGObject *object = m_core->findObjectOfNode(root->findNode(m_uid, true));
    // Should the lookup yield an object with another graph, say uid 9 for an m_uid of 12, the
    // comparison keeps undo from removing it.
    if (!object || !object->nodeGraph() || object->nodeGraph()->graphUid() != m_uid) {
        // Nothing was removed: a later redo must not bring back an older snapshot.
        m_buffer->setData(QByteArray());
        return;
    }
    // The snapshot comes before the removal is queued, while the object is still whole in the
    // scene.
    OVUtilities::storeObjectToXML(m_core, object, m_buffer);
    m_core->queueObjectToBeRemoved(object);
    m_core->updateAfterChangingGraph(nullptr);
    m_core->updateAndSync();
}
