#include "ovcmdcollapse.h"

#include "ltngnode.h"
#include "ovcore.h"
#include "ovnodecommandsupport.h"

#include "ltf_ngobject.h"

#include "ltn_nodegraph.h"

namespace {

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
    LTNodes::NodeGraph *parent = node ? node->parentGraph() : nullptr;
    if (!parent)
        return;

    // The node's editor item goes when the node changes graphs: its view position is read now.
    bool hadItem = false;
    double posX = 0.0;
    double posY = 0.0;
    if (auto *item = qobject_cast<LTNGNode *>(static_cast<QObject *>(node->ngNodePtr()))) {
        hadItem = true;
        const QMap<QString, QVariant> &aux = item->paramContainer()->auxData();
        posX = aux.value(posXKey).toDouble();
        posY = aux.value(posYKey).toDouble();
    }

    LTNodes::NodeGraph *subGraph = parent->collapse(node, m_subGraphUid);
    if (!subGraph)
        return;
    subGraph->setName(tr("Graph of") + QLatin1Char(' ') + node->name());
    m_subGraphUid = subGraph->graphUid();
    if (LTNGObject *object = OVNodeCommandSupport::wrapInObject(m_core, subGraph)) {
        if (LTNGObject *rootObject = object->getRootObject())
            rootObject->setNeedsUpdate(true);
    }
    if (hadItem) {
        auto *item = new LTNGNode(subGraph);
        QMap<QString, QVariant> &aux = item->paramContainer()->auxData();
        aux.insert(posXKey, posX);
        aux.insert(posYKey, posY);
    }
    if (m_core)
        m_core->updateUIAfterGraphOfNodeChanged(node);
}

void OVCmdCollapse::undo()
{
    LTNodes::NodeGraph *subGraph = OVNodeCommandSupport::findGraph(m_graph, m_subGraphUid);
    if (!subGraph || !subGraph->parentGraph())
        return;
    LTNodes::NodeGraph *parent = OVNodeCommandSupport::dissolveSubGraph(m_core, subGraph);
    if (m_core && parent)
        m_core->updateUIAfterGraphOfNodeChanged(parent);
}
