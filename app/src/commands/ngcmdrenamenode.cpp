#include "ngcmdrenamenode.h"

#include "ovcore.h"
#include "ovnodegrapheditor.h"

#include "ltf_ngobject.h"

#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltngnode.h"
#include "ltngnodegraphview.h"

#include <QCoreApplication>

NGCmdRenameNode::NGCmdRenameNode(OVCore *core, LTNodes::NodeGraph *graph,
    OVNodeGraphEditor *editor, LTNodes::Node *node, const QString &newName,
    const QString &oldName)
    : m_core(core)
    , m_graph(graph)
    , m_editor(editor)
    , m_nodeUid(node ? node->graphUid() : -1)
    , m_oldName(oldName)
    , m_newName(newName)
{
    setText(QCoreApplication::translate("NGCmdRenameNode", "Rename Node"));
}

void NGCmdRenameNode::redo()
{
    applyName(m_newName);
}

void NGCmdRenameNode::undo()
{
    applyName(m_oldName);
}

void NGCmdRenameNode::applyName(const QString &name)
{
    LTNodes::Node *node = m_graph ? m_graph->findNode(m_nodeUid, true) : nullptr;
    LTNGNode *picture = LTNGNode::of(node);
    if (!node || !picture)
        return;
    node->setName(name);
    if (m_editor) {
        if (LTNGNodeGraphView *view = m_editor->graphView())
            picture->updatePixmap(view->scene());
        m_editor->setNodeName(picture, name);
    }
    // The name is stored with the scene; without the mark a close would lose it unasked. A graph
    // node's object is renamed by the update below, which marks the scene as well.
    if (m_core)
        m_core->setModified(true);
    if (node->toNodeGraph() && m_core) {
        LTNGObject *object = m_core->findObjectOfNode(node);
        if (!object)
            return;
        if (LTNGObject *root = object->getRootObject())
            root->setNeedsUpdate(true);
        m_core->updateAfterChangingGraph(nullptr);
    }
}
