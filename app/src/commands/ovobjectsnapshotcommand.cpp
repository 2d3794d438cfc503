/*
 * Runs a change once and afterwards swaps the root object's whole tree between two stored states.
 * The first redo fills m_buffer and calls apply; the first undo fills m_after before it loads
 * m_buffer, and from then on redo loads m_after and undo loads m_buffer. The two flags are set
 * once and never cleared, so neither buffer is written twice. Objects are looked up by uid at each
 * step because a swap replaces them.
 */
#include "ovobjectsnapshotcommand.h"

#include "ovcore.h"
#include "ovimaterialpreview.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"

#include <QBuffer>

OVObjectSnapshotCommand::OVObjectSnapshotCommand(
    const QString &text, OVCore *core, LTNodes::NodeGraph *graph, LTNGObject *object)
    : QUndoCommand(text)
    , m_core(core)
    , m_graph(graph)
    , m_objectUid(object && object->nodeGraph() ? object->nodeGraph()->graphUid() : -1)
    , m_rootObjectUid(-1)
    , m_buffer(new QBuffer)
    , m_after(new QBuffer)
{
    LTNGObject *rootObject = object ? object->getRootObject() : nullptr;
    // Stays -1 when there is no root graph; objectOfUid then returns null, so no snapshot is taken
    // and undo does nothing.
    if (rootObject && rootObject->nodeGraph())
        m_rootObjectUid = rootObject->nodeGraph()->graphUid();
}

OVObjectSnapshotCommand::~OVObjectSnapshotCommand()
{
    delete m_buffer;
    delete m_after;
}

LTNGObject *OVObjectSnapshotCommand::objectOfUid(int uid) const
{
    // Uid 0 would name the top-level graph itself, which is no object of the scene.
    return uid > 0 ? m_core->findObjectOfNode(m_graph->findNode(uid, true)) : nullptr;
}

LTNGObject *OVObjectSnapshotCommand::currentObject() const
{
    return objectOfUid(m_objectUid);
}

void OVObjectSnapshotCommand::redo()
{
    if (!m_core || !m_graph)
        return;
    IMaterialPreview *preview = m_core->materialPreview();
    if (preview)
        preview->removeAllAndStop();

    if (m_hasAfter) {
        replaceRootObject(m_after);
    } else {
        if (!m_hasSnapshot) {
            if (LTNGObject *rootObject = objectOfUid(m_rootObjectUid)) {
                OVUtilities::storeObjectToXML(m_core, rootObject, m_buffer);
                m_hasSnapshot = true;
            }
        }
        // Also reached when no snapshot could be taken, possibly with a null object, which apply
        // must accept.
        apply(currentObject());
    }

    if (preview)
        preview->resumeRendering(m_core);
}

void OVObjectSnapshotCommand::undo()
{
    if (!m_core || !m_graph || !m_hasSnapshot)
        return;
    IMaterialPreview *preview = m_core->materialPreview();
    if (preview)
        preview->removeAllAndStop();

    // Has to come before the replacement below, which takes away the changed tree that is stored
    // here.
    if (!m_hasAfter) {
        if (LTNGObject *rootObject = objectOfUid(m_rootObjectUid)) {
            OVUtilities::storeObjectToXML(m_core, rootObject, m_after);
            m_hasAfter = true;
        }
    }
    replaceRootObject(m_buffer);

    if (preview)
        preview->resumeRendering(m_core);
}

void OVObjectSnapshotCommand::replaceRootObject(QBuffer *snapshot)
{
    if (LTNGObject *rootObject = objectOfUid(m_rootObjectUid)) {
        m_core->queueObjectToBeRemoved(rootObject);
        OVUtilities::loadObjectFromBuffer(m_core, m_graph, snapshot, -1, true, true);
    }
}
