/*
 * Redo records what it needs from the sub-graph and then dissolves it; undo rebuilds a sub-graph
 * from that record. The two share only the recorded uids, name and state, so recording has to be
 * finished before the dissolve. Both look nodes up by uid in the top-level graph, and a signature
 * uid of -1 tells undo that there is nothing to rebuild.
 */
#include "ovcmdexpand.h"

#include "ltparamcontrols.h"
#include "ovcore.h"
#include "ovnodecommandsupport.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"
#include "ltu_params_base.h"

#include <QBuffer>

OVCmdExpand::OVCmdExpand(OVCore *core, LTNodes::NodeGraph *graph, LTNodes::NodeGraph *subGraph)
    : m_core(core)
    , m_graph(graph)
{
    if (subGraph)
        m_subGraphUid = subGraph->graphUid();
    setText(tr("Expand") + QLatin1Char(' ') + (subGraph ? subGraph->name() : QString()));
}

OVCmdExpand::~OVCmdExpand() = default;

void OVCmdExpand::redo()
{
    // Cleared before the early return, so that a redo that expands nothing also leaves undo
    // nothing to gather.
    m_signatureUid = -1;
    m_otherUids.clear();
    LTNodes::NodeGraph *subGraph = OVNodeCommandSupport::findGraph(m_graph, m_subGraphUid);
    // The top-level graph has nothing to expand into.
    if (!subGraph || !subGraph->parentGraph())
        return;

    LTNGObject *object = m_core ? m_core->findObjectOfNode(subGraph) : nullptr;
    // The lookup can yield the object around a plain sub-graph; that one stays, so its UI items
    // must not be deleted below.
    if (object && object->nodeGraph() != subGraph)
        object = nullptr;
    if (object) {
        if (LTNGObject *rootObject = object->getRootObject())
            rootObject->setNeedsUpdate(true);
    }
    m_name = subGraph->name();
    VAZevir::IParameterContainer *container = subGraph->paramContainer();
    m_state.reset(LTParamControls::storeParamState(container));
    m_paramAux = container->auxData();
    m_graphAux = subGraph->graphAuxData();
    LTNodes::Node *signature
        = object ? object->getSignatureNode(LTNGObject::LastNode) : subGraph->lastNode();
    if (signature)
        m_signatureUid = signature->graphUid();
    // With nodes 5, 6 and 7 and signature 7, the list holds 5 and 6: undo collapses 7 and attaches
    // the other two to the result.
    for (LTNodes::Node *node : subGraph->nodeList()) {
        if (node != signature)
            m_otherUids.append(node->graphUid());
    }
    if (object)
        object->deleteUIItems();

    LTNodes::NodeGraph *parent = OVNodeCommandSupport::dissolveSubGraph(m_core, subGraph);
    if (m_core && parent)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}

void OVCmdExpand::undo()
{
    if (!m_graph || m_signatureUid < 0)
        return;
    LTNodes::Node *signature = m_graph->findNode(m_signatureUid, true);
    LTNodes::NodeGraph *parent = signature ? signature->parentGraph() : nullptr;
    if (!parent)
        return;
    LTNodes::NodeGraph *subGraph = parent->collapse(signature, m_subGraphUid);
    if (!subGraph)
        return;
    for (int uid : qAsConst(m_otherUids)) {
        LTNodes::Node *node = m_graph->findNode(uid, true);
        // Passes over nodes that are gone and those already in the new sub-graph.
        if (node && node->parentGraph() && node->parentGraph() != subGraph)
            node->parentGraph()->attach(node, subGraph);
    }
    subGraph->setName(m_name);
    // Before the object is made: it takes the template link from the aux data.
    VAZevir::IParameterContainer *container = subGraph->paramContainer();
    if (m_state)
        LTParamControls::loadParamState(container, m_state.get());
    // Assigned after the parameter state is loaded, so the recorded map has the last word.
    container->auxData() = m_paramAux;
    subGraph->graphAuxData() = m_graphAux;
    if (LTNGObject *object = OVNodeCommandSupport::wrapInObject(m_core, subGraph)) {
        if (LTNGObject *rootObject = object->getRootObject())
            rootObject->setNeedsUpdate(true);
    }
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(subGraph);
}
