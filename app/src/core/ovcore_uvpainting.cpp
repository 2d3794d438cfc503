// The core's side of texture painting: the painter of the selected object is activated in the
// paint editor, allocation is offered for an editable object without a texture, and a texture
// the paint editor created becomes a new image node of the object's material.

#include "ovcore.h"

#include "ovcmdtextureallocation.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "ltn_terminal.h"
#include "lton_geometricnode.h"
#include "lton_graphutils.h"
#include "lton_imagenode.h"
#include "lton_materialdispatcher.h"
#include "lton_nodegraph.h"

#include "painttool.h"

#include <QBuffer>
#include <QDebug>
#include <QUndoStack>

namespace {

LTOVNodes::OVNodeGraph *sceneGraphOf(LTNGObject *object)
{
    return object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
}

} // namespace

void OVCore::notifyUvPainterSelectionChanged()
{
    PaintTool *tool = paintTool();
    if (!tool)
        return;
    const QList<LTNGObject *> selected = selectedObjects();
    if (selected.size() != 1 || !selected.first()->canBeDeleted()) {
        tool->deactivate();
        return;
    }
    LTOVNodes::OVNodeGraph *graph = sceneGraphOf(selected.first());
    if (!graph)
        return;
    const QList<LTOVNodes::UvPainter *> painters = graph->uvPainters();
    if (painters.isEmpty()) {
        // A mesh editor at the graph's own level (not in sub-graphs) takes the texture's UVs.
        if (graph->findFirstNode(LTOVNodes::NodeTypes::meshEditor(), false))
            tool->enableAllocation(true);
        return;
    }
    for (const LTOVNodes::UvPainter *painter : painters) {
        if (painter->isActive())
            return;
    }
    painters.first()->activate();
}

void OVCore::textureCreated(int documentId)
{
    PaintTool *tool = paintTool();
    if (!tool)
        return;
    tool->enableAllocation(false);
    // Without a selected object, or one without a scene graph, there is nowhere to put the
    // texture.
    LTNGObject *object = selectedObject();
    LTOVNodes::OVNodeGraph *graph = sceneGraphOf(object);
    if (!graph)
        return;
    auto *dispatcher
        = dynamic_cast<LTNodes::Node *>(LTOVNodes::GraphUtils::findMaterialDispatcher(graph));
    if (!dispatcher)
        return;

    // The free "tex" inputs in terminal order; the image node goes to the first that takes it.
    QList<LTNodes::Terminal *> freeInputs;
    for (LTNodes::Terminal *terminal : dispatcher->terminalList()) {
        if (terminal->name().startsWith(QLatin1String("tex")) && terminal->numConnections() == 0)
            freeInputs.append(terminal);
    }
    if (freeInputs.isEmpty()) {
        qWarning() << "Texture painting: the material of" << graph->name()
                   << "has no free texture input; no image node was added";
        return;
    }

    LTNGObject *sceneObject = findObjectOfNode(graph);
    QBuffer *before = sceneObject ? OVUtilities::storeObjectToXML(this, sceneObject) : nullptr;
    auto *node = new LTOVNodes::NodeImage(-1);
    node->setUvPainterId(documentId);
    graph->addNode(node, -1);
    LTNodes::Terminal *textureInput = nullptr;
    for (LTNodes::Terminal *terminal : qAsConst(freeInputs)) {
        if (node->connect(QStringLiteral("rgb"), dispatcher, terminal->name()) == 0) {
            textureInput = terminal;
            break;
        }
    }
    if (!textureInput) {
        qWarning() << "Texture painting: no texture input of the material of" << graph->name()
                   << "takes the image node; it was not added";
        graph->removeNode(node);
        delete before;
        return;
    }
    const QString alphaName = QStringLiteral("alpha") + textureInput->name().mid(3);
    LTNodes::Terminal *alphaInput = dispatcher->getTerminal(alphaName);
    if (alphaInput && alphaInput->numConnections() == 0)
        node->connect(QStringLiteral("alpha"), dispatcher, alphaName);
    // The painter exists before the snapshot after the change, which stores its paint state.
    node->uvPainter();

    if (m_undoStack)
        m_undoStack->push(new NodeImageTextureAllocationUndo(this, graph, before));
    else
        delete before;
    const QList<LTOVNodes::UvPainter *> painters = graph->uvPainters();
    if (!painters.isEmpty())
        painters.first()->activate();
    // The node and its paint state are stored with the project; the graph was changed by hand,
    // not through updateAfterChangingGraph, which would have set the mark.
    setModified(true);
    redrawScene();
}
