// LTNGNodeGraphView: copy and paste through the copy buffer shared by every view, the custom
// library, drops from the application's browsers and the undo hooks of node panels.

#include "ltngnodegraphview.h"

#include "ltcmdinsertcustomlibraryitem.h"
#include "ltcmdnodeedit.h"
#include "ltcmdnodeinsertion_p.h"
#include "ltcmdnodepaste.h"
#include "ltngnode.h"
#include "ltparam.h"
#include "ltparamatom.h"
#include "ltparamcontrols.h"

#include "ltf_ngobject.h"
#include "ltn_node.h"
#include "ltn_nodegraph.h"
#include "ltui_itemmodeldata.h"

#include <QCursor>
#include <QDomDocument>
#include <QDomElement>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMap>
#include <QMimeData>
#include <QSettings>
#include <QTextStream>
#include <QUndoStack>
#include <QUuid>

#include <memory>

namespace {

// Roles of the browsers' items: what is dropped, its value (a node type name, a material
// template uuid, a default material adjective, a custom-library key) and an extra text.
constexpr int markerRole = 256;
constexpr int valueRole = 257;
constexpr int extraRole = 258;

const QLatin1String subGraphPath(LTCmdNodeInsertion::subGraphPath);

// The image-effect script node type, which keeps the dragged extra text (a uuid naming its script
// file) in its aux data.
const QUuid scriptNodeTypeUuid(QStringLiteral("{c1ddf186-9bb1-4894-982d-7f137306138b}"));
const QString scriptNodeUuidKey = QStringLiteral("ZEFScriptNodeUuid");

// The node as the copy buffer and the custom library keep it, written with an indent of 4: a
// sub-graph as its whole graph document, any other node as a document whose "node" element
// holds the node's state. path becomes "NodeGraph" or the node's type name.
QByteArray copyText(LTNodes::Node *node, QString *path)
{
    std::unique_ptr<QDomDocument> document;
    if (LTNodes::NodeGraph *subGraph = node->toNodeGraph()) {
        *path = subGraphPath;
        document.reset(subGraph->store(false));
    } else {
        const LTNodes::NodeDescriptor *type = node->descriptor();
        *path = type ? type->path : QString();
        document = std::make_unique<QDomDocument>(QStringLiteral("LathmereGraphNode"));
        QDomElement root = document->createElement(QStringLiteral("node"));
        document->appendChild(root);
        node->storeState(*document, root, false, false);
    }
    QByteArray text;
    if (document) {
        QTextStream stream(&text, QIODevice::WriteOnly);
        stream.setCodec("UTF-8");
        document->save(stream, 4);
        stream.flush();
    }
    return text;
}

// The uuid that text spells out whole (with or without braces, in any letter case), braced; empty
// for anything else, so that nothing but a uuid can come to name a script file.
QString wellFormedUuid(const QString &text)
{
    const QUuid uuid(text);
    if (uuid.isNull())
        return QString();
    const QString braced = uuid.toString();
    if (text.compare(braced, Qt::CaseInsensitive) != 0
        && text.compare(uuid.toString(QUuid::WithoutBraces), Qt::CaseInsensitive) != 0)
        return QString();
    return braced;
}

} // namespace

// --- Snapshots and undo hooks --------------------------------------------------------------------

QBuffer *LTNGNodeGraphView::storeParamState(VAZevir::IParameterContainer *container)
{
    return LTParamControls::storeParamState(container);
}

void LTNGNodeGraphView::loadParamState(VAZevir::IParameterContainer *container, QBuffer *buffer)
{
    LTParamControls::loadParamState(container, buffer);
}

void LTNGNodeGraphView::pushOnUndoStackOf(LTNodes::NodeGraph *top, QUndoCommand *command)
{
    auto *stack = top ? static_cast<QUndoStack *>(top->ngUndoStackPtr()) : nullptr;
    if (stack) {
        stack->push(command);
        return;
    }
    // Nowhere to keep the step: it is done once and forgotten.
    command->redo();
    delete command;
}

void LTNGNodeGraphView::addNodeUndo(LTParam *panel, QBuffer *before)
{
    auto *item = qobject_cast<LTNGNode *>(panel);
    LTNodes::Node *node = item ? item->node() : nullptr;
    if (!node) {
        delete before;
        return;
    }
    LTNodes::NodeGraph *top = node->topLevelGraph();
    pushOnUndoStackOf(top, new LTCmdNodeEdit(this, top, node, before));
}

void LTNGNodeGraphView::addNodeUndo(LTParamAtom *widget, QBuffer *before)
{
    LTNodes::Node *node = widget ? widget->node() : nullptr;
    if (!node) {
        delete before;
        return;
    }
    LTNodes::NodeGraph *top = node->topLevelGraph();
    pushOnUndoStackOf(top, new LTCmdNodeEdit(this, top, node, before));
}

// --- Copy and paste ------------------------------------------------------------------------------

LTNGNode *LTNGNodeGraphView::createNodeInGraph(
    LTNodes::NodeGraph *graph, const QString &typeName, QPoint point, int uid)
{
    if (!graph)
        return nullptr;
    LTNodes::Node *node = graph->addNode(typeName, uid);
    if (!node)
        return nullptr;
    LTNGNode *nodeItem = LTNGNode::ofOrNew(node);
    const bool pointGiven = point.x() != 0 && point.y() != 0;
    const QPoint position = pointGiven ? point : QPoint(300, 300);
    if (VAZevir::IParameterContainer *container = node->paramContainer()) {
        container->auxData().insert(QStringLiteral("posX"), double(position.x()));
        container->auxData().insert(QStringLiteral("posY"), double(position.y()));
    }
    return nodeItem;
}

void LTNGNodeGraphView::copyNodeAction_triggered()
{
    LTNodes::Node *node = m_selectedNode ? m_selectedNode->node() : nullptr;
    if (!node)
        return;
    QString path;
    const QByteArray text = copyText(node, &path);
    g_copyNodeName = node->name();
    g_copyNodePath = path;
    // The whole content is replaced: a shorter copy leaves nothing of a longer one behind.
    g_copyNodeParameter.close();
    g_copyNodeParameter.setData(text);
}

void LTNGNodeGraphView::copyNodeToCustomAction_triggered()
{
    LTNodes::Node *node = m_selectedNode ? m_selectedNode->node() : nullptr;
    if (!node)
        return;
    bool material = false;
    int nodeCount = 1;
    if (LTNodes::NodeGraph *subGraph = node->toNodeGraph()) {
        material = isMaterial(subGraph);
        if (LTNGObject *object = LTNGObject::objectOf(subGraph)) {
            int count = 0;
            int other = 0;
            object->getTotalNodesCount(count, other);
            nodeCount = count;
        } else {
            nodeCount = subGraph->numNodes();
        }
    }
    QString path;
    const QByteArray text = copyText(node, &path);
    emit addToCustomLibrary(node->name(), path, nodeCount, text, material);
}

void LTNGNodeGraphView::pasteNodeAction_triggered()
{
    if (g_copyNodePath.isEmpty() || !m_graph)
        return;
    const QPoint position = mapFromGlobal(QCursor::pos());
    LTNodes::NodeGraph *top = m_graph->topLevelGraph();
    pushOnUndoStackOf(top,
        new LTCmdNodePaste(
            this, top, m_graph, g_copyNodeName, g_copyNodePath, &g_copyNodeParameter, position));
}

// --- Drag and drop -------------------------------------------------------------------------------

bool LTNGNodeGraphView::materialViewRefusesLibraryItem(const QString &key)
{
    QSettings settings;
    if (settings.value(key + QStringLiteral("_nodeCount"), 2).toInt() > 1)
        return true;
    const QString path = settings.value(key + QStringLiteral("_path")).toString();
    for (const char *part : {"transform", "geometry", "aux"}) {
        if (path.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return path == subGraphPath;
}

void LTNGNodeGraphView::dragEnterEvent(QDragEnterEvent *event)
{
    m_dropNodePath.clear();
    m_dropScriptUuid.clear();
    m_dropMaterialUuid.clear();
    m_dropMaterialAdjective.clear();
    m_dropCustomLibraryKey.clear();

    const QMimeData *mime = event->mimeData();
    const bool needsGraph = m_type == ObjectGraph || m_type == MaterialGraph;
    if ((needsGraph && !m_graph) || isLocked() || !mime
        || !mime->hasFormat(QLatin1String(LTItemModelData::mimeType))) {
        event->ignore();
        return;
    }
    QMap<int, QVariant> values;
    if (!LTItemModelData::readRoles(mime->data(QLatin1String(LTItemModelData::mimeType)),
            {markerRole, valueRole, extraRole}, values)) {
        event->ignore();
        return;
    }
    const QString marker = values.value(markerRole).toString();
    const QString value = values.value(valueRole).toString();
    if (value.isEmpty()) {
        event->ignore();
        return;
    }

    if (marker == QLatin1String("Insert:NodePath")) {
        m_dropNodePath = value;
        m_dropScriptUuid = values.value(extraRole).toString();
    } else if (marker == QLatin1String("Insert:TemplateMaterial")) {
        m_dropMaterialUuid = value;
    } else if (marker == QLatin1String("Insert:DefaultMaterialAdjective")) {
        m_dropMaterialAdjective = value;
    } else if (marker == QLatin1String("Insert:CustomLibraryItem")) {
        // A material holds single plain nodes only.
        if (m_type == MaterialGraph && materialViewRefusesLibraryItem(value)) {
            event->ignore();
            return;
        }
        m_dropCustomLibraryKey = value;
    } else {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void LTNGNodeGraphView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropNodePath.isEmpty() && m_dropMaterialUuid.isEmpty()
        && m_dropMaterialAdjective.isEmpty() && m_dropCustomLibraryKey.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void LTNGNodeGraphView::dropEvent(QDropEvent *event)
{
    // Whatever the drag carries, it lands in a graph.
    if (!m_graph) {
        event->ignore();
        return;
    }
    const QPoint position = event->pos();

    if (!m_dropNodePath.isEmpty()) {
        LTNGNode *nodeItem = createNode(m_dropNodePath, position, false);
        if (LTNodes::Node *node = nodeItem ? nodeItem->node() : nullptr) {
            const LTNodes::NodeDescriptor *type = node->descriptor();
            const QString scriptUuid = wellFormedUuid(m_dropScriptUuid);
            if (type && type->uuid == scriptNodeTypeUuid && !scriptUuid.isEmpty())
                node->paramContainer()->auxData().insert(scriptNodeUuidKey, scriptUuid);
            emit addNodeToGraphView(this, node);
        }
        event->acceptProposedAction();
        return;
    }

    if (!m_dropMaterialUuid.isEmpty()) {
        emit addMaterialToGraphView(this, m_dropMaterialUuid);
    } else if (!m_dropMaterialAdjective.isEmpty()) {
        emit addMaterialDefaultAdjectiveToGraphView(this, m_dropMaterialAdjective);
    } else if (!m_dropCustomLibraryKey.isEmpty()) {
        const QString key = m_dropCustomLibraryKey;
        QSettings settings;
        if (settings.contains(key + QStringLiteral("_data"))) {
            if (settings.value(key + QStringLiteral("_isMaterial")).toBool()) {
                emit addCustomLibraryMaterialToGraphView(this, key);
            } else {
                const QString name = settings.value(key + QStringLiteral("_name")).toString();
                const QString path = settings.value(key + QStringLiteral("_path")).toString();
                QBuffer data;
                data.setData(settings.value(key + QStringLiteral("_data")).toByteArray());
                LTNodes::NodeGraph *top = m_graph->topLevelGraph();
                pushOnUndoStackOf(top,
                    new LTCmdInsertCustomLibraryItem(
                        this, top, m_graph, name, path, &data, position));
            }
        }
    }
    // The drag source sees no accepted action for materials and library items.
    event->ignore();
}
