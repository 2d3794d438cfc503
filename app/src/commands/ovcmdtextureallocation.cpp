#include "ovcmdtextureallocation.h"

#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "lton_nodegraph.h"

#include <QBuffer>
#include <QCoreApplication>

NodeImageTextureAllocationUndo::NodeImageTextureAllocationUndo(
    OVCore *core, LTOVNodes::OVNodeGraph *objectGraph, QBuffer *before)
    : QUndoCommand(QCoreApplication::translate("NodeImageTextureAllocationUndo", "Allocate Texture"))
    , m_core(core)
    , m_topLevelGraph(objectGraph ? objectGraph->topLevelGraph() : nullptr)
    , m_objectUid(objectGraph ? objectGraph->graphUid() : -1)
    , m_parentUid(objectGraph && objectGraph->parentGraph() ? objectGraph->parentGraph()->graphUid() : -1)
    , m_before(before)
    , m_after(nullptr)
    , m_firstRedo(true)
{ }

NodeImageTextureAllocationUndo::~NodeImageTextureAllocationUndo()
{
    delete m_before;
    delete m_after;
}

void NodeImageTextureAllocationUndo::redo()
{
    if (m_firstRedo) {
        m_firstRedo = false;
        return;
    }
    restore(m_after);
}

void NodeImageTextureAllocationUndo::undo()
{
    // The snapshot after the change is taken at the first undo, when every later step has been
    // undone and the object is as the change left it: taken at the push, it encoded the whole
    // texture (a PNG in the node's paint state) while the user waited for the texture to load.
    if (!m_after) {
        if (LTNGObject *object = currentObject())
            m_after = OVUtilities::storeObjectToXML(m_core, object);
    }
    restore(m_before);
}

LTNGObject *NodeImageTextureAllocationUndo::currentObject() const
{
    if (!m_core || !m_topLevelGraph)
        return nullptr;
    LTNodes::Node *objectGraph
        = m_objectUid > 0 ? m_topLevelGraph->findNode(m_objectUid, true) : nullptr;
    return objectGraph ? m_core->findObjectOfNode(objectGraph) : nullptr;
}

void NodeImageTextureAllocationUndo::restore(QBuffer *snapshot)
{
    if (!m_core || !m_topLevelGraph || !snapshot)
        return;
    // Uid 0 names the top-level graph itself.
    const bool parentIsTopLevel = m_parentUid == m_topLevelGraph->graphUid();
    LTNodes::Node *parentNode
        = parentIsTopLevel ? m_topLevelGraph : m_topLevelGraph->findNode(m_parentUid, true);
    auto *parent = dynamic_cast<LTNodes::NodeGraph *>(parentNode);
    LTNGObject *object = currentObject();
    // With the object or its parent gone (a later step removed it), putting it back would bring
    // back what that step took away.
    if (!parent || !object)
        return;
    m_core->queueObjectToBeRemoved(object);
    snapshot->seek(0);
    OVUtilities::restoreObjectFromBuffer(m_core, parent, snapshot, m_objectUid, parentIsTopLevel, true);
}
