// The left "Tools" tool bar and the window's side of tool activation: which tools get a button
// for the current selection, what a button press starts or ends, how buttons, work modes,
// transform actions and panels follow the tool the core reports as active, and which tool starts
// by itself when none is active.
//
// Tool status functions hand out a new parameter container whenever they are asked for one,
// except the camera tool, which hands out its camera node's own container. A new container only
// read for its help text is deleted at once; one that goes with a started tool into the tool
// browser and the core is kept by toolContainerKeeper until neither the core nor the tool
// browser refers to it any more.

#include "ovmainwindow.h"

#include "ltf_ngobject.h"
#include "ltparam.h"
#include "ovcore.h"
#include "ovsrmcontainerwidget.h"
#include "ovtoolbrowser.h"
#include "ovtoolcontainerkeeper.h"
#include "ovutilities.h"
#include "qactionfactory.h"
#include "qactiongroupex.h"

#include "itracer.h"
#include "lton_descriptors.h"
#include "lton_eventdispatcher.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"
#include "lton_uvpainter.h"
#include "ltu_params_base.h"

#include "painttool.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>

#include <algorithm>

namespace {

// Tools that never get a button on the left tool bar.
const QUuid removeTextureToolUuid(QStringLiteral("fcde7dca-82d2-4331-8f52-ffa7844f8973"));
const QUuid cameraToolUuid(QStringLiteral("{cbc94bac-4f70-4177-8d3f-c6db9a41e46a}"));
// The UV mapping tool, whose start may open the tool settings page.
const QUuid uvMappingToolUuid(QStringLiteral("8189724a-8b68-4ca1-b9a0-8efefe5c18e2"));

int toolStatus(const LTOVNodes::ToolDescriptor *descriptor,
    const QList<const LTOVNodes::OVNodeGraph *> &graphs,
    VAZevir::IParameterContainer **container = nullptr)
{
    if (container)
        *container = nullptr;
    if (!descriptor || !descriptor->status)
        return 0;
    return descriptor->status(graphs, container);
}

// Whether a tool of the root's list gets a button on the left tool bar (its status aside).
bool isLeftToolBarTool(const LTOVNodes::ToolDescriptor &descriptor)
{
    const QString tool = OVMainWindow::tr("Tool");
    const QString toolPrefix = OVMainWindow::tr("Tool.");
    if (descriptor.category != tool && !descriptor.category.startsWith(toolPrefix))
        return false;
    if (descriptor.uuid == removeTextureToolUuid || descriptor.uuid == cameraToolUuid)
        return false;
    if (descriptor.category.endsWith(QLatin1String("Exporter"), Qt::CaseInsensitive)
        || descriptor.category.endsWith(QLatin1String("Importer"), Qt::CaseInsensitive))
        return false;
    // Clipboard tools have their own actions in the Edit menu.
    return descriptor.name != QLatin1String("Paste") && descriptor.name != QLatin1String("Copy")
        && descriptor.name != QLatin1String("Cut");
}

} // namespace

void _removeActions(QToolBar *toolBar, const QList<QAction *> &actions)
{
    if (!toolBar)
        return;
    for (QAction *action : actions)
        toolBar->removeAction(action);
}

bool sortActions(const QAction *first, const QAction *second)
{
    return QString::compare(first->text(), second->text(), Qt::CaseSensitive) < 0;
}

void OVMainWindow::displayLeftToolBarTools(LTNodes::NodeGraph *toolGraph)
{
    if (!leftToolBarGroup || !toolsToolBar)
        return;
    if (!toolGraph) {
        while (!leftToolBarGroup->actions().isEmpty()) {
            QAction *action = leftToolBarGroup->actions().first();
            leftToolBarGroup->removeAction(action);
            toolsToolBar->removeAction(action);
        }
        return;
    }

    toolsToolBar->hide();
    _removeActions(toolsToolBar, leftToolBarGroup->actions());
    leftToolBarGroup->clear();

    auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(toolGraph);
    const QList<const LTOVNodes::ToolDescriptor *> *tools
        = graph ? graph->availableToolList() : nullptr;
    if (tools && core) {
        QList<const LTOVNodes::OVNodeGraph *> graphs
            = OVUtilities::sceneGraphsOf(core->selectedObjects());
        if (graphs.isEmpty())
            graphs.append(graph);
        QMap<const LTOVNodes::ToolDescriptor *, QAction *> &toolActions = core->getToolActions();
        for (const LTOVNodes::ToolDescriptor *descriptor : *tools) {
            if (!descriptor || !isLeftToolBarTool(*descriptor)
                || toolStatus(descriptor, graphs) == 0)
                continue;
            QAction *action = toolActions.value(descriptor);
            if (!action) {
                action = QActionFactory::create(descriptor, this);
                VAZevir::IParameterContainer *container = nullptr;
                toolStatus(descriptor, graphs, &container);
                if (container) {
                    const VAZevir::HelpItem &help = container->helpItem();
                    action->setToolTip(QStringLiteral("<h3>") + help.title()
                        + QStringLiteral("</h3>") + help.body()
                        + tr("<p>For Tool Settings and Options please see the <b>Tool "
                             "Browser</b> which can be accessed via the \"Tools\" button.</p>"));
                    // Only its help was wanted.
                    if (OVCore::handsOverToolContainer(descriptor))
                        delete container;
                }
                toolActions.insert(descriptor, action);
            }
            leftToolBarGroup->addAction(action);
        }
    }

    QList<QAction *> actions = leftToolBarGroup->actions();
    std::stable_sort(actions.begin(), actions.end(), sortActions);
    toolsToolBar->addActions(actions);
    toolsToolBar->show();
}

void OVMainWindow::actionLeftToolBarTriggered(QAction *action)
{
    if (!core || !action)
        return;
    const LTOVNodes::ToolDescriptor *descriptor = core->getToolActions().key(action, nullptr);

    if (descriptor && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        activateHelpTag(descriptor->helpTag);
        return;
    }
    if (!descriptor)
        return;

    const QList<LTNGObject *> selected = core->selectedObjects();
    QList<const LTOVNodes::OVNodeGraph *> graphs = OVUtilities::sceneGraphsOf(selected);
    if (graphs.isEmpty() && core->tracer() && core->tracer()->graph())
        graphs.append(core->tracer()->graph());
    VAZevir::IParameterContainer *container = nullptr;
    toolStatus(descriptor, graphs, &container);

    if (descriptor == core->currentToolDescriptor()) {
        // A second press of a pressed button ends its tool; the container is not needed. The
        // button comes up with it (an exclusive group keeps a pressed button pressed).
        if (OVCore::handsOverToolContainer(descriptor))
            delete container;
        {
            const QSignalBlocker blocker(leftToolBarGroup);
            action->setChecked(false);
        }
        core->deactivateCurrentTool(false, false);
        return;
    }

    if (!toolContainerKeeper)
        toolContainerKeeper = newContainerKeeper();
    if (OVCore::handsOverToolContainer(descriptor))
        toolContainerKeeper->keep(container);

    LTParam *panel = toolBrowser ? toolBrowser->showParameterContainer(container) : nullptr;
    core->activateTool(
        descriptor, selected, false, panel ? panel->parameterContainer() : nullptr, false);

    // The exclusive group checked the pressed button before the core was asked. When the core
    // refused the tool (a locked object among the selection) or made none, the buttons show
    // again the tool that runs, if any.
    if (core->currentToolDescriptor() != descriptor) {
        QAction *running = core->getToolActions().value(core->currentToolDescriptor(), nullptr);
        const QSignalBlocker blocker(leftToolBarGroup);
        for (QAction *groupAction : leftToolBarGroup->actions())
            groupAction->setChecked(groupAction == running);
    }

    // The containers of tools replaced by this one are no longer shown or used.
    releaseUnusedToolContainers();
}

void OVMainWindow::toolHasBeenActivated(
    const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool, bool isSubTool)
{
    if (!descriptor || !core)
        return;
    const QString uuid = descriptor->uuid.toString();

    QAction *action = core->getToolActions().value(descriptor, nullptr);
    if (activeToolLabel)
        activeToolLabel->setText(tr("Active:") + QLatin1Char(' ') + descriptor->name);

    if (leftToolBarGroup) {
        const QSignalBlocker blocker(leftToolBarGroup);
        QAction *checked = leftToolBarGroup->checkedAction();
        if (action) {
            if (!isSubTool) {
                if (action != checked) {
                    for (QAction *groupAction : leftToolBarGroup->actions())
                        groupAction->setChecked(false);
                }
                // A tool that finished at once (a one-shot tool) leaves its button up. This also
                // holds when the button's own press has just checked it.
                if (leftToolBarGroup->actions().contains(action))
                    action->setChecked(tool && tool->activeStatus(nullptr, false) == 1);
            }
        } else if (!isSubTool && checked) {
            checked->setChecked(false);
        }
    }

    LTNGObject *selected = core->selectedObject();
    LTOVNodes::OVNodeGraph *rootGraph = core->tracer() ? core->tracer()->graph() : nullptr;
    if (isSubTool) {
        if (toolBrowser)
            toolBrowser->setCurrentSubToolUuid(uuid);
    } else {
        if (toolBrowser) {
            toolBrowser->setCurrentToolUuid(uuid);
            if (core->takingOutScene())
                toolBrowser->displayToolsForNodeGraph(nullptr);
            else
                toolBrowser->displayToolsForObject(selected);
        }

        // While a scene leaves the core no tool's state is asked (see OVCore::takingOutScene).
        auto *graph = core->takingOutScene() ? nullptr
            : selected ? dynamic_cast<LTOVNodes::OVNodeGraph *>(selected->nodeGraph())
                       : rootGraph;
        if (workModeGroup) {
            for (QAction *workModeAction : workModeGroup->actions()) {
                const LTOVNodes::ToolDescriptor *workMode = graph
                    ? OVUtilities::getToolOfUuid(graph, workModeAction->data().toString())
                    : nullptr;
                const QList<const LTOVNodes::OVNodeGraph *> graphs = graph
                    ? QList<const LTOVNodes::OVNodeGraph *> {graph}
                    : QList<const LTOVNodes::OVNodeGraph *> {};
                workModeAction->setEnabled(workMode && toolStatus(workMode, graphs) == 2);
            }
            const QSignalBlocker blocker(workModeGroup);
            for (QAction *workModeAction : workModeGroup->actions()) {
                if (workModeAction->data().toString() != uuid)
                    continue;
                if (QAction *checked = workModeGroup->checkedAction())
                    checked->setChecked(false);
                workModeAction->setChecked(true);
                break;
            }
        }
        updateSelectionLabel();
        displayLeftToolBarTools(graph);
    }

    if (tool) {
        const int transMode = tool->preferredTransMode();
        if (transMode == 2)
            core->setWorldSpaceTrans(true);
        else if (transMode == 1)
            core->setWorldSpaceTrans(false);

        switch (tool->srmToolsAutoActivation()) {
        case LTOVNodes::IEventSubscriber::SrmMove:
            onToolShortcutKey(3);
            break;
        case LTOVNodes::IEventSubscriber::SrmScale:
            onToolShortcutKey(1);
            break;
        case LTOVNodes::IEventSubscriber::SrmRotate:
            onToolShortcutKey(2);
            break;
        case LTOVNodes::IEventSubscriber::SrmPivot:
            onToolShortcutKey(4);
            break;
        default:
            break;
        }
    }

    // Common, scale, rotate and move events: subscribers that can be transformed by the handles.
    const QFlags<LTOVNodes::IEventDispatcher::EventFlag> transformEvents
        = QFlags<LTOVNodes::IEventDispatcher::EventFlag>(29);
    enableTransformActions(core->numSubscribers(transformEvents) >= 1);

    if (ui.srmContainerWidget)
        ui.srmContainerWidget->displayContainer(core->currentToolParameterContainer());

    if (descriptor->uuid == uvMappingToolUuid && selected) {
        auto *graph = dynamic_cast<LTOVNodes::OVNodeGraph *>(selected->nodeGraph());
        const QList<LTOVNodes::UvPainter *> painters
            = graph ? graph->uvPainters() : QList<LTOVNodes::UvPainter *>();
        // Without a paint editor no texture is allocated either.
        PaintTool *paint = core->paintTool();
        if (!painters.isEmpty() && painters.first()
            && !(paint && paint->isAllocated(painters.first()->documentId()))
            && toolsSelectorButton) {
            toolsSelectorButton->setChecked(true);
            settingsSelectorClicked(toolsSelectorButton);
        }
    }

    core->checkForDeactivatingTool();
    if (toolBrowser) {
        // A tool that has just ended there (a one-shot tool) is already gone from the core and
        // is deleted once the core's dispatch is over; the browser keeps the no-tool page that
        // the end of the tool gave it.
        const bool stillActive
            = isSubTool ? core->currentSubTool() == tool : core->currentTool() == tool;
        if (stillActive)
            toolBrowser->adjustUIForTool(descriptor, tool);
        toolBrowser->clearUndoStack();
    }
}

OVToolContainerKeeper *OVMainWindow::newContainerKeeper()
{
    auto *keeper = new OVToolContainerKeeper(this);
    // A one-shot tool's container may still be on the handle panel, which registered itself with
    // it; the panel lets it go before it is deleted.
    keeper->setBeforeRelease([this](VAZevir::IParameterContainer *container) {
        if (ui.srmContainerWidget)
            ui.srmContainerWidget->forgetContainer(container);
    });
    return keeper;
}

void OVMainWindow::adjustUIForTool(
    const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool)
{
    // A sub-tool has ended (accepted, cancelled or done at once): the label named it since its
    // start, and the browser still held it as the current sub-tool.
    if (toolBrowser) {
        toolBrowser->setCurrentSubToolUuid(QString());
        toolBrowser->adjustUIForTool(descriptor, tool);
    }
    if (activeToolLabel && core) {
        const LTOVNodes::ToolDescriptor *running = core->currentSubToolDescriptor()
            ? core->currentSubToolDescriptor()
            : core->currentToolDescriptor();
        activeToolLabel->setText(
            tr("Active:") + QLatin1Char(' ') + (running ? running->name : tr("None")));
    }
}

VAZevir::IParameterContainer *OVMainWindow::showParameterContainer(
    VAZevir::IParameterContainer *container)
{
    LTParam *panel = toolBrowser ? toolBrowser->showParameterContainer(container) : nullptr;
    return panel ? panel->parameterContainer() : nullptr;
}

void OVMainWindow::noToolActive()
{
    // The label names the running tool only: a finished one-shot tool leaves none.
    if (activeToolLabel)
        activeToolLabel->setText(tr("Active:") + QLatin1Char(' ') + tr("None"));
    if (toolBrowser) {
        toolBrowser->setCurrentToolUuid(QString());
        toolBrowser->showParameterContainer(nullptr);
        toolBrowser->adjustUIForTool(nullptr, nullptr);
    }
    if (!core || core->blockFocusOutEvents())
        return;
    // The core also reports the end of its tool while it is being destroyed, after its undo
    // stack has gone; a tool started then would be made in a core that is going away.
    if (!core->undoStack())
        return;
    // The core drops a started tool that is merely applicable and reports the end again; the
    // tool picked here would be picked again without end.
    if (startingToolByItself)
        return;

    const QList<LTNGObject *> selected = core->selectedObjects();
    const QList<const LTOVNodes::OVNodeGraph *> graphs = OVUtilities::sceneGraphsOf(selected);
    if (graphs.isEmpty())
        return;
    const QList<const LTOVNodes::ToolDescriptor *> *tools = graphs.first()->availableToolList();
    if (!tools)
        return;

    const LTOVNodes::ToolDescriptor *best = nullptr;
    for (const LTOVNodes::ToolDescriptor *descriptor : *tools) {
        if (!descriptor || toolStatus(descriptor, graphs) == 0)
            continue;
        // Strictly higher: among equals the earlier one stays.
        if (!best || descriptor->autoActivate > best->autoActivate)
            best = descriptor;
    }
    if (!best || best->autoActivate < 1)
        return;

    VAZevir::IParameterContainer *container = nullptr;
    toolStatus(best, graphs, &container);
    if (!toolContainerKeeper)
        toolContainerKeeper = newContainerKeeper();
    if (OVCore::handsOverToolContainer(best))
        toolContainerKeeper->keep(container);
    startingToolByItself = true;
    core->activateTool(best, selected, false, container, false);
    startingToolByItself = false;
    // This may run inside one of the core's event dispatches, where the tool it replaces is
    // deleted only afterwards: the containers of the tools before go once it is, not at the next
    // tool button press, which a session of selections may never bring (each selection starts a
    // tool here, with a container of its own).
    releaseUnusedToolContainersLater();
}

void OVMainWindow::releaseUnusedToolContainersLater(int attempts)
{
    // Queued after the core's own deletion of the tools ended in this event, when there is one.
    QMetaObject::invokeMethod(
        this,
        [this, attempts] {
            if (!toolContainerKeeper || !core)
                return;
            if (core->endedToolsPending()) {
                if (attempts > 1)
                    releaseUnusedToolContainersLater(attempts - 1);
                return;
            }
            releaseUnusedToolContainers();
        },
        Qt::QueuedConnection);
}

void OVMainWindow::releaseUnusedToolContainers()
{
    LTParam *shown = toolBrowser ? toolBrowser->parameterPanel() : nullptr;
    toolContainerKeeper->release(
        core->currentToolParameterContainer(), shown ? shown->parameterContainer() : nullptr);
}
