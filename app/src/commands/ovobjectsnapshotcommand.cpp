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
{
    LTNGObject *rootObject = object ? object->getRootObject() : nullptr;
    if (rootObject && rootObject->nodeGraph())
        m_rootObjectUid = rootObject->nodeGraph()->graphUid();
}

OVObjectSnapshotCommand::~OVObjectSnapshotCommand()
{
    delete m_buffer;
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

    if (!m_hasSnapshot) {
        if (LTNGObject *rootObject = objectOfUid(m_rootObjectUid)) {
            OVUtilities::storeObjectToXML(m_core, rootObject, m_buffer);
            m_hasSnapshot = true;
        }
    }
    apply(currentObject());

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

    // The root object is replaced by its snapshot. Should it be gone already, loading the
    // snapshot would bring back an object that some other step removed: nothing is done.
    if (LTNGObject *rootObject = objectOfUid(m_rootObjectUid)) {
        m_core->queueObjectToBeRemoved(rootObject);
        OVUtilities::loadObjectFromBuffer(m_core, m_graph, m_buffer, -1, true, true);
    }

    if (preview)
        preview->resumeRendering(m_core);
}
