// Cut, copy, paste, paste as new and delete of the main window, and its general way of running a
// tool of the root scene graph on the selection. The scene clipboard is the core's list of copy
// buffers, one node-graph XML document per copied object; the system clipboard is not used. While
// faces of a mesh are edited, cut and copy start the face tool's own "Cut" and "Copy" sub-tools,
// and paste puts copied elements into the edited mesh through the mesh editor's "Paste" tool.

#include "ovmainwindow.h"

#include "ltu_xmlcheck.h"
#include "ovcmdpasteobjects.h"
#include "ovcore.h"
#include "ovutilities.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "ltn_nodegraph.h"
#include "lton_descriptors.h"
#include "lton_geometricnode.h"
#include "lton_meshelementselection.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_tooltables.h"

#include <QBuffer>
#include <QDomDocument>
#include <QKeyEvent>
#include <QUndoStack>
#include <QUuid>

namespace {

// The element sub-tools of the face tool and the element paste of the mesh editor.
const char CutElementsUuid[] = "{6a2c29f8-141e-4c54-804b-88d525b7b1ed}";
const char CopyElementsUuid[] = "{a6d48b6e-d138-454c-85dd-e2d58b48b31c}";
const char PasteElementsUuid[] = "{6254fa0c-ac43-41f4-97c7-31e1fb31ffe8}";

// Whether faces of a mesh are being edited: an object is selected and the core's current tool is
// the face tool.
bool facesAreEdited(OVCore *core)
{
    if (!core->selectedObject())
        return false;
    const auto *elements
        = dynamic_cast<const LTOVNodes::IMeshElementSelection *>(core->currentTool());
    return elements && elements->editsFaces();
}

// The row with that uuid in the face tool's sub-tool table; null when there is none.
const LTOVNodes::ToolDescriptor *faceSubTool(const char *uuid)
{
    const QUuid wanted {QLatin1String(uuid)};
    for (const LTOVNodes::ToolDescriptor *row
         = LTOVNodes::BuiltinTools::table(LTOVNodes::BuiltinTools::EditFacesTool);
         row && row->create; ++row) {
        if (row->uuid == wanted)
            return row;
    }
    return nullptr;
}

// Starts the face tool's sub-tool with that uuid on the selection; nothing when it has none.
void startFaceSubTool(OVCore *core, const char *uuid)
{
    if (const LTOVNodes::ToolDescriptor *row = faceSubTool(uuid))
        core->activateTool(row, core->selectedObjects(), true, nullptr, false);
}

// Whether the copy buffers, read one after another into one scratch root scene graph, hold a
// mesh-editor node each time the graph is searched; true for no buffers. As the scratch graph
// keeps what earlier buffers loaded, this is decided by the first buffer that yields one.
bool copyBuffersHoldMeshEditors(const QList<QBuffer *> &buffers)
{
    if (buffers.isEmpty())
        return true;
    LTOVNodes::OVNodeGraph scratch(nullptr, nullptr);
    bool all = true;
    for (QBuffer *buffer : buffers) {
        QDomDocument document;
        if (buffer
            && VAZevir::readOutsideXml(document, buffer->data(), QStringLiteral("a copy buffer")))
            scratch.load(
                document.documentElement(), true, LTNodes::LoadConnectionsFound, nullptr, nullptr);
        if (!scratch.findFirstNode(LTOVNodes::NodeTypes::meshEditor(), true))
            all = false;
    }
    return all;
}

} // namespace

void OVMainWindow::on_actionCut_triggered()
{
    if (facesAreEdited(core)) {
        startFaceSubTool(core, CutElementsUuid);
        return;
    }
    on_actionCopy_triggered();
    core->deleteSelectedObjects();
}

void OVMainWindow::on_actionCopy_triggered()
{
    if (facesAreEdited(core)) {
        startFaceSubTool(core, CopyElementsUuid);
    } else {
        QList<QBuffer *> buffers;
        for (LTNGObject *object : core->selectedObjects()) {
            if (QBuffer *buffer = OVUtilities::storeObjectToXML(core, object, nullptr))
                buffers.append(buffer);
        }
        core->setCopyBuffers(buffers);
    }
    ui.actionPaste->setEnabled(true);
    ui.actionPasteAsNew->setEnabled(true);
}

void OVMainWindow::on_actionPaste_triggered()
{
    LTNGObject *selected = core->selectedObject();
    LTNodes::NodeGraph *selectedGraph = selected ? selected->nodeGraph() : nullptr;
    // The buffers are read for their mesh editors only when the selection has one to paste into.
    if (selectedGraph
        && selectedGraph->findNode(LTOVNodes::NodeTypes::meshEditor().toString(), nullptr, true)
            == 1
        && copyBuffersHoldMeshEditors(core->copyBuffers())) {
        applyToolOfUuid(QLatin1String(PasteElementsUuid), true);
        return;
    }
    internalPaste();
}

void OVMainWindow::on_actionPasteAsNew_triggered()
{
    internalPaste();
}

void OVMainWindow::on_actionDelete_triggered()
{
    // Exactly as if the user had pressed Delete: the key ends at the core, which deletes the
    // selection while a 3D scene view has the keyboard focus.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), false, 1);
    keyPressEvent(&event);
}

void OVMainWindow::applyToolOfUuid(QString toolName, bool isSubTool)
{
    const QList<LTNGObject *> selected = core->selectedObjects();
    if (selected.isEmpty())
        return;
    LTOVNodes::OVNodeGraph *root = core->tracer() ? core->tracer()->graph() : nullptr;
    const LTOVNodes::ToolDescriptor *descriptor
        = root ? OVUtilities::getToolOfUuid(root, toolName) : nullptr;
    if (!descriptor)
        return;
    core->activateTool(descriptor, selected, isSubTool, nullptr, false);
}

void OVMainWindow::applyToolOfUuid(QString toolName)
{
    applyToolOfUuid(toolName, false);
}

void OVMainWindow::internalPaste()
{
    LTOVNodes::OVNodeGraph *root = core->tracer() ? core->tracer()->graph() : nullptr;
    if (!root)
        return;

    // Into the group of the selected object when it sits in one.
    LTNodes::NodeGraph *target = root;
    bool topLevel = true;
    if (LTNGObject *selected = core->selectedObject()) {
        LTNodes::NodeGraph *selectedGraph = selected->nodeGraph();
        LTNodes::NodeGraph *parent = selectedGraph ? selectedGraph->parentGraph() : nullptr;
        if (parent && parent != root) {
            target = parent;
            topLevel = false;
        }
    }

    QList<LTNGObject *> pasted;
    // A copy: loading may call back into the window, which must not change the list under us.
    const QList<QBuffer *> buffers = core->copyBuffers();
    QList<OVUtilities::BufferLoad> loads;
    for (QBuffer *buffer : buffers)
        loads.append({target, buffer, topLevel});
    {
        // The selection of each pasted object and then of all of them is announced once.
        const OVCore::SelectionHold selection(core);
        const QList<LTNodes::NodeGraph *> graphs
            = OVUtilities::loadObjectsFromBuffers(core, loads, false);
        for (LTNodes::NodeGraph *graph : graphs) {
            LTNGObject *object = graph ? LTNGObject::objectOf(graph) : nullptr;
            if (!object)
                continue;
            graph->setName(tr("Copy of ") + graph->name());
            if (LTNGObject *rootObject = object->getRootObject())
                rootObject->setNeedsUpdate(true);
            pasted.append(object);
        }
        core->updateAfterChangingGraph(nullptr);
        core->setSelectedObjects(pasted);
    }
    if (pasted.isEmpty())
        return;
    core->undoStack()->push(new OVCmdPasteObjects(core, pasted));
}
