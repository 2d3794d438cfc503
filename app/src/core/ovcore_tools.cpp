// Tool activation and the core's side of the tool callback: which tool and sub-tool run, when
// they end, how a tool's changes reach the undo stack and the scene, and the copy buffers that
// copy and paste tools share.
//
// A tool may end while the core is calling it (its own handler reports it has finished and
// notifies a change, or the change ends it). Such a tool is taken out of the tool state and the
// subscriber list at once, but deleted only when the outermost core entry point returns, so no
// loop and no caller up the stack touches freed memory.

#include "ovcore.h"

#include "ovcoreaccessor.h"
#include "ovicorehost.h"

#include "ltf_ngobject.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QUndoStack>
#include <QUuid>

namespace {

// The Object Mode tool: activation on locked objects is refused without a beep.
const char *const objectModeCategory = "WorkMode.Object";
const char *const objectModeUuid = "dc819caa-fa29-45ae-882f-011057dce526";
// The camera tool's status function hands out the camera node's own container.
const char *const cameraToolUuid = "cbc94bac-4f70-4177-8d3f-c6db9a41e46a";

bool isObjectModeTool(const LTOVNodes::ToolDescriptor *descriptor)
{
    return descriptor && descriptor->uuid == QUuid(QLatin1String(objectModeUuid));
}

QList<const LTOVNodes::OVNodeGraph *> constGraphs(const QList<LTOVNodes::OVNodeGraph *> &graphs)
{
    QList<const LTOVNodes::OVNodeGraph *> result;
    result.reserve(graphs.size());
    for (LTOVNodes::OVNodeGraph *graph : graphs)
        result.append(graph);
    return result;
}

// The scene graphs of objects, appended to graphs; false when one of them is locked (its graph
// lacks the unlocked visibility bit).
bool collectToolGraphs(const QList<LTNGObject *> &objects, QList<LTOVNodes::OVNodeGraph *> &graphs)
{
    bool locked = false;
    for (LTNGObject *object : objects) {
        auto *graph
            = object ? dynamic_cast<LTOVNodes::OVNodeGraph *>(object->nodeGraph()) : nullptr;
        if (!graph)
            continue;
        graphs.append(graph);
        if (!(graph->visibilityFlags() & LTOVNodes::VisibilityUnlocked))
            locked = true;
    }
    return !locked;
}

// The tracer's root graph: what tools work on when nothing is selected.
LTOVNodes::OVNodeGraph *rootGraphOf(LTTracer::ITracer *tracer)
{
    return tracer ? tracer->graph() : nullptr;
}

} // namespace

bool OVCore::handsOverToolContainer(const LTOVNodes::ToolDescriptor *row)
{
    return row && row->uuid != QUuid(QLatin1String(cameraToolUuid));
}

void OVCore::disposeTool(LTOVNodes::ITool *tool)
{
    if (!tool)
        return;
    // It gets no further events, whether it goes now or after the dispatch.
    unsubscribe(static_cast<LTOVNodes::IEventSubscriber *>(tool));
    if (m_dispatchDepth > 0)
        m_toolsPendingDeletion.append(tool);
    else
        delete tool;
}

void OVCore::dropSubTool()
{
    delete m_subToolMenuManager;
    m_subToolMenuManager = nullptr;
    LTOVNodes::ITool *subTool = m_subTool;
    m_subTool = nullptr;
    m_subToolDescriptor = nullptr;
    m_subToolOwnedContainer = nullptr;
    disposeTool(subTool);
}

void OVCore::unusedToolContainer(
    const LTOVNodes::ToolDescriptor *row, VAZevir::IParameterContainer *container)
{
    if (container && handsOverToolContainer(row) && !m_ownedToolContainers.contains(container))
        delete container;
}

VAZevir::IParameterContainer *OVCore::keepToolContainer(
    const LTOVNodes::ToolDescriptor *row, VAZevir::IParameterContainer *container)
{
    if (!container || !handsOverToolContainer(row))
        return nullptr;
    if (!m_ownedToolContainers.contains(container))
        m_ownedToolContainers.append(container);
    return container;
}

void OVCore::releaseToolContainers()
{
    // Tools still waiting for deletion may use theirs until they go: the next start releases.
    if (!m_toolsPendingDeletion.isEmpty())
        return;
    const QList<VAZevir::IParameterContainer *> owned = m_ownedToolContainers;
    for (VAZevir::IParameterContainer *container : owned) {
        if (container == m_toolParameterContainer || container == m_toolOwnedContainer
            || container == m_subToolOwnedContainer)
            continue;
        m_ownedToolContainers.removeOne(container);
        delete container;
    }
}

void OVCore::deleteToolContainers()
{
    if (m_toolParameterContainer && m_ownedToolContainers.contains(m_toolParameterContainer))
        m_toolParameterContainer = nullptr;
    m_toolOwnedContainer = nullptr;
    m_subToolOwnedContainer = nullptr;
    qDeleteAll(m_ownedToolContainers);
    m_ownedToolContainers.clear();
}

void OVCore::deletePendingTools()
{
    // A tool's destructor may end a dispatch of its own; the list is taken first.
    while (!m_toolsPendingDeletion.isEmpty()) {
        const QList<LTOVNodes::ITool *> pending = m_toolsPendingDeletion;
        m_toolsPendingDeletion.clear();
        qDeleteAll(pending);
    }
}

void OVCore::activateTool(const LTOVNodes::ToolDescriptor *descriptor, QList<LTNGObject *> objects,
    bool asSubTool, VAZevir::IParameterContainer *container, bool unused)
{
    Q_UNUSED(unused)
    if (!descriptor)
        return;

    m_activatingTool = true;

    // A refusal leaves the whole tool state as it was, the container included.
    QList<LTOVNodes::OVNodeGraph *> graphs;
    if (!collectToolGraphs(objects, graphs)) {
        if (descriptor->category != QLatin1String(objectModeCategory))
            QApplication::beep();
        m_activatingTool = false;
        return;
    }
    m_toolParameterContainer = container;
    if (graphs.isEmpty() && rootGraphOf(m_tracer))
        graphs.append(rootGraphOf(m_tracer));

    // The tool being replaced goes without being cancelled or asked a last time.
    const bool replacedTool = m_tool && !asSubTool;
    if (m_tool) {
        dropSubTool();
        if (!asSubTool) {
            delete m_toolMenuManager;
            m_toolMenuManager = nullptr;
            LTOVNodes::ITool *oldTool = m_tool;
            m_tool = nullptr;
            m_toolDescriptor = nullptr;
            m_toolObjects.clear();
            m_toolOwnedContainer = nullptr;
            disposeTool(oldTool);
        }
    }

    // From here on a tool that ends (the new one in its first events, say) is deleted only when
    // the activation is over. The tools replaced above went at once, before the new one is made,
    // unless the activation itself runs inside a dispatch.
    DispatchScope scope(*this);
    LTOVNodes::ITool *newTool = descriptor->create(graphs, this, this, container);
    if (!newTool) {
        // Nothing was made (a tool that is not available in this build): the state says so.
        m_activatingTool = false;
        if (replacedTool)
            emit noToolActive();
        return;
    }
    onSrmActivate(LTOVNodes::SrmActivate);

    if (asSubTool) {
        m_subToolMenuManager = m_mainWindow
            ? m_mainWindow->insertToolMenuItems(newTool->contextMenuParams())
            : nullptr;
        m_subTool = newTool;
        m_subToolDescriptor = descriptor;
    } else {
        m_toolMenuManager = m_mainWindow
            ? m_mainWindow->insertToolMenuItems(newTool->contextMenuParams())
            : nullptr;
        m_tool = newTool;
        m_toolDescriptor = descriptor;
        m_toolObjects = objects;
        if (!isObjectModeTool(descriptor))
            m_lastActiveToolUuid = descriptor->uuid.toString();
    }

    // A sub-tool that starts by itself with the tool.
    bool startedSubTool = false;
    const bool skipAutomatic = asSubTool && newTool->activeStatus(nullptr, false) != 0;
    if (!skipAutomatic && m_tool && m_toolDescriptor && m_toolDescriptor->subTools
        && !graphs.isEmpty()) {
        const QList<const LTOVNodes::ToolDescriptor *> entries
            = graphs.first()->availableSubToolList(m_toolDescriptor);
        for (const LTOVNodes::ToolDescriptor *entry : entries) {
            if (!entry->status)
                continue;
            QList<LTOVNodes::OVNodeGraph *> selectedGraphs;
            if (LTNGObject *selected = selectedObject())
                collectToolGraphs({selected}, selectedGraphs);
            VAZevir::IParameterContainer *entryContainer = nullptr;
            const int status = entry->status(constGraphs(selectedGraphs), &entryContainer);
            if (status != 2 || entry->autoActivate != 1) {
                unusedToolContainer(entry, entryContainer);
                continue;
            }
            if (asSubTool && m_subTool == newTool)
                dropSubTool();
            LTOVNodes::ITool *subTool = entry->create(selectedGraphs, this, this, entryContainer);
            m_subTool = subTool;
            m_subToolDescriptor = subTool ? entry : nullptr;
            if (subTool && subTool->contextMenuParams() && m_mainWindow)
                m_subToolMenuManager
                    = m_mainWindow->insertToolMenuItems(subTool->contextMenuParams());
            m_toolParameterContainer = entryContainer;
            VAZevir::IParameterContainer *kept = keepToolContainer(entry, entryContainer);
            if (subTool)
                m_subToolOwnedContainer = kept;
            if (subTool) {
                onSrmActivate(LTOVNodes::SrmActivate);
                startedSubTool = true;
            }
            break;
        }
    }

    updateSceneWindows();
    m_activatingTool = false;

    if (newTool == m_tool || newTool == m_subTool)
        emit toolHasBeenActivated(descriptor, newTool, asSubTool);
    if (startedSubTool && m_subTool)
        emit toolHasBeenActivated(m_subToolDescriptor, m_subTool, true);
    // The panels have turned to the new tool's container by now.
    releaseToolContainers();
}

bool OVCore::activateToolByShortcut(const QKeySequence &keys)
{
    const QList<LTNGObject *> selected = selectedObjects();
    QList<LTOVNodes::OVNodeGraph *> selectedGraphs;
    if (!collectToolGraphs(selected, selectedGraphs)) {
        QApplication::beep();
        return false;
    }
    QList<LTOVNodes::OVNodeGraph *> graphs = selectedGraphs;
    if (graphs.isEmpty() && rootGraphOf(m_tracer))
        graphs.append(rootGraphOf(m_tracer));
    if (graphs.isEmpty())
        return false;

    // Sub-tools of the active tool come first.
    if (m_tool && m_toolDescriptor && m_toolDescriptor->subTools) {
        const QList<const LTOVNodes::ToolDescriptor *> entries
            = graphs.first()->availableSubToolList(m_toolDescriptor);
        for (const LTOVNodes::ToolDescriptor *entry : entries) {
            if (!entry->status || entry->shortcut != keys)
                continue;
            VAZevir::IParameterContainer *container = nullptr;
            if (entry->status(constGraphs(selectedGraphs), &container) < 1) {
                unusedToolContainer(entry, container);
                continue;
            }
            dropSubTool();
            DispatchScope scope(*this);
            m_subTool = entry->create(selectedGraphs, this, this, container);
            m_subToolDescriptor = m_subTool ? entry : nullptr;
            m_toolParameterContainer = container;
            VAZevir::IParameterContainer *kept = keepToolContainer(entry, container);
            if (!m_subTool)
                return false;
            m_subToolOwnedContainer = kept;
            onSrmActivate(LTOVNodes::SrmActivate);
            updateSceneWindows();
            if (m_subTool)
                emit toolHasBeenActivated(m_subToolDescriptor, m_subTool, true);
            releaseToolContainers();
            return true;
        }
    }

    // Then the tools of the scene.
    LTOVNodes::OVNodeGraph *root = rootGraphOf(m_tracer);
    const QList<const LTOVNodes::ToolDescriptor *> *tools
        = root ? root->availableToolList() : nullptr;
    if (!tools)
        return false;
    const QList<const LTOVNodes::OVNodeGraph *> statusGraphs = constGraphs(graphs);
    for (const LTOVNodes::ToolDescriptor *descriptor : *tools) {
        if (!descriptor || !descriptor->status || descriptor->shortcut != keys)
            continue;
        if (descriptor->status(statusGraphs, nullptr) < 1)
            continue;
        VAZevir::IParameterContainer *container = nullptr;
        descriptor->status(constGraphs(selectedGraphs), &container);
        if (descriptor == m_toolDescriptor) {
            unusedToolContainer(descriptor, container);
            return false;
        }
        VAZevir::IParameterContainer *panelContainer
            = m_mainWindow ? m_mainWindow->showParameterContainer(container) : nullptr;
        activateTool(descriptor, selected, false, panelContainer, false);
        // The panel shown may stand on the status container: it lives while the tool runs.
        VAZevir::IParameterContainer *kept = keepToolContainer(descriptor, container);
        if (m_tool && m_toolDescriptor == descriptor)
            m_toolOwnedContainer = kept;
        releaseToolContainers();
        if (m_mainWindow) {
            if (QAbstractButton *selector = m_mainWindow->toolsSettingsSelector()) {
                selector->setChecked(true);
                m_mainWindow->settingsSelectorClicked(selector);
            }
        }
        return true;
    }
    return false;
}

void OVCore::deactivateCurrentTool(bool terminate, bool subToolOnly)
{
    if (!m_tool)
        return;
    delete m_subToolMenuManager;
    m_subToolMenuManager = nullptr;
    if (m_subTool) {
        LTOVNodes::ITool *subTool = m_subTool;
        // Out of the tool state first: what the last calls trigger sees no sub-tool.
        m_subTool = nullptr;
        m_subToolDescriptor = nullptr;
        if (terminate)
            subTool->terminate();
        subTool->activeStatus(nullptr, true);
        m_subToolOwnedContainer = nullptr;
        disposeTool(subTool);
        if (subToolOnly) {
            if (m_mainWindow)
                m_mainWindow->adjustUIForTool(nullptr, nullptr);
            return;
        }
    }
    delete m_toolMenuManager;
    m_toolMenuManager = nullptr;
    LTOVNodes::ITool *tool = m_tool;
    m_tool = nullptr;
    m_toolDescriptor = nullptr;
    m_toolObjects.clear();
    m_toolOwnedContainer = nullptr;
    if (terminate)
        tool->terminate();
    tool->activeStatus(nullptr, true);
    disposeTool(tool);
    emit noToolActive();
}

void OVCore::checkForDeactivatingTool()
{
    DispatchScope scope(*this);

    if (!m_tool)
        return;
    if (m_subTool) {
        const bool subToolFinished = m_subTool->activeStatus(nullptr, false) == 0;
        const bool toolFinished = m_tool->activeStatus(nullptr, false) == 0;
        if (subToolFinished && toolFinished) {
            deactivateCurrentTool(false, false);
        } else if (subToolFinished) {
            deactivateCurrentTool(false, true);
            offerCommonEvent(LTOVNodes::SubToolEnded, LTOVNodes::EventContext(), nullptr, false);
        }
    } else if (m_tool->activeStatus(nullptr, false) == 0) {
        deactivateCurrentTool(false, false);
    }

    // A tool stays only while it is bound to what is selected.
    if (m_tool && m_toolDescriptor && m_toolDescriptor->status) {
        QList<LTOVNodes::OVNodeGraph *> graphs;
        collectToolGraphs(selectedObjects(), graphs);
        if (graphs.isEmpty() && rootGraphOf(m_tracer))
            graphs.append(rootGraphOf(m_tracer));
        const int status = m_toolDescriptor->status(constGraphs(graphs), nullptr);
        if (status == 0 || status == 1)
            deactivateCurrentTool(false, false);
    }
}

int OVCore::showDialog(const LTOVNodes::ToolDialog &dialog)
{
    Q_UNUSED(dialog)
    return -1;
}

int OVCore::hideDialog(int dialog)
{
    Q_UNUSED(dialog)
    return -1;
}

// Kept until the next message: a tool reports what became of an operation the user may look back
// at.
void OVCore::showStatusMessage(const QString &text)
{
    if (m_mainWindow)
        m_mainWindow->showStatusMessage(text, 0);
}

void OVCore::notifyChange(QUndoCommand *command)
{
    if (command) {
        if (m_undoStack)
            m_undoStack->push(command);
        else
            delete command;
        setModified(true);
        return;
    }

    // The tool that calls here may be the one that ends. Inside a dispatch it is deleted when
    // the dispatch's entry point returns; called from outside one (the tool's own dialog or
    // timer), after the call has returned to it, from the event loop.
    const bool outermost = m_dispatchDepth == 0;
    ++m_dispatchDepth;
    if (m_tool || m_subTool)
        checkForDeactivatingTool();
    // In scene mode (the own accessor current, which a switch back to the scene stores as the
    // external one too) the scene objects follow the graph: a tool that took graphs apart or put
    // them together leaves their objects to be made here.
    if (accessor() == m_ownAccessor)
        updateAfterChangingGraph(nullptr);
    updateAndSync();
    notifyUvPainterSelectionChanged();
    if (m_mainWindow)
        m_mainWindow->adjustUI(selectedObject());
    --m_dispatchDepth;
    if (outermost && !m_toolsPendingDeletion.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_dispatchDepth == 0)
                    deletePendingTools();
            },
            Qt::QueuedConnection);
    }
}

void OVCore::graphIsGoingToBeRemoved(LTNodes::NodeGraph *graph)
{
    graphAboutToBeRemoved(graph);
}

void OVCore::setCopyBuffers(const QList<QBuffer *> &buffers)
{
    // The list may be the core's own (copyBuffers() hands it out) or share buffers with it: a
    // buffer that stays is not deleted, and each is kept once.
    const QList<QBuffer *> previous = m_copyBuffers;
    QList<QBuffer *> next;
    for (QBuffer *buffer : buffers) {
        if (buffer && !next.contains(buffer))
            next.append(buffer);
    }
    m_copyBuffers = next;
    for (QBuffer *buffer : previous) {
        if (!next.contains(buffer))
            delete buffer;
    }
    if (m_mainWindow)
        m_mainWindow->setPasteActionsEnabled(true);
}
