/*
 * Collapses a node into a sub-graph and dissolves that sub-graph on undo. redo() has the parent
 * graph make it, then names it, wraps it in a scene object and gives it the node's place in the
 * view. The sub-graph's uid, saved by redo(), is what undo() finds it by, so no snapshot is kept.
 */
#include "ovcmdcollapse.h"

#include "ovcore.h"
#include "ovnodecommandsupport.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"

namespace {

// Aux-data keys of a node's place in the view. redo() copies just these two, so other aux data of
// the node is not passed on.
const QString posXKey = QStringLiteral("posX");
const QString posYKey = QStringLiteral("posY");

} // namespace

OVCmdCollapse::OVCmdCollapse(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::Node *node)
    : m_core(core)
    , m_graph(graph)
    , m_uid(OVNodeCommandSupport::uidOf(node))
{
    setText(OVNodeCommandSupport::commandText(tr("Collapse"), node));
}

void OVCmdCollapse::redo()
{
    if (!m_graph || m_uid < 0)
        return;
    LTNodes::Node *node = m_graph->findNode(m_uid, true);
    // The top-level graph has no parent graph, so it ends here and is not collapsed.
    LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    if (!parent)
        return;

    // A node shown in a view has an item, which goes when the node changes graphs (the core
    // deletes it) and leaves the node's place in the node's aux data.
    const bool hadItem = node->ngNodePtr() != nullptr;

    // A repeated redo passes in the uid that the previous sub-graph had. The uid is read back from
    // the result below, so undo() looks for the sub-graph that was really made.
    LTNodes::NodeGraph *subGraph = parent->collapse(node, m_subGraphUid);
    if (!subGraph)
        return;
    subGraph->setName(tr("Graph of") + QLatin1Char(' ') + node->name());
    m_subGraphUid = subGraph->graphUid();
    if (LTNGObject *object = OVNodeCommandSupport::wrapInObject(m_core, subGraph)) {
        if (LTNGObject *rootObject = object->getRootObject())
            rootObject->setNeedsUpdate(true);
    }
    // The sub-graph node takes the collapsed node's place.
    VAZevir::IParameterContainer *nodeContainer = node->paramContainer();
    VAZevir::IParameterContainer *subGraphContainer = subGraph->paramContainer();
    if (hadItem && nodeContainer && subGraphContainer) {
        const QMap<QString, QVariant> &place = nodeContainer->auxData();
        // This has to be a reference: insert() then writes into the sub-graph's own map, while a
        // copy would lose the place at the end of the block.
        QMap<QString, QVariant> &aux = subGraphContainer->auxData();
        for (const QString &key : {posXKey, posYKey}) {
            // A missing key is skipped, not written as an empty value: if the node has only posX,
            // the sub-graph's posY stays as it is.
            if (place.contains(key))
                aux.insert(key, place.value(key));
        }
    }
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(node);
}

void OVCmdCollapse::undo()
{
    LTNodes::NodeGraph *subGraph = OVNodeCommandSupport::findGraph(m_graph, m_subGraphUid);
    if (!subGraph || !subGraph->parentGraph())
        return;
    // The refresh below uses the returned graph, since subGraph has been dissolved by then.
    LTNodes::NodeGraph *parent = OVNodeCommandSupport::dissolveSubGraph(m_core, subGraph);
    if (m_core && parent)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}
