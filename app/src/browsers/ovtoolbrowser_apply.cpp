// The tool browser's controls: apply, Cancel and Accept with the switch between them, help, the
// keys and double click, and the parameter panel's undo snapshots.

#include "ovtoolbrowser.h"

#include "ltparam.h"
#include "ovcore.h"
#include "ovscript.h"
#include "ovscriptengine.h"
#include "ovscripttool.h"
#include "scriptconsent.h"

#include "lton_descriptors.h"
#include "lton_nodegraph.h"
#include "lton_tool.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

void OVToolBrowser::adjustUIForTool(
    const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool)
{
    const bool running = descriptor
        && (descriptor == m_core->currentToolDescriptor()
            || descriptor == m_core->currentSubToolDescriptor())
        && tool && tool->activeStatus(nullptr, false) == 2;

    ui.applyToolLabel->setVisible(!running);
    ui.applyToolButton->setVisible(!running);
    ui.helpLabel->setVisible(!running);
    ui.helpButton->setVisible(!running);
    ui.cancelButton->setVisible(running);
    ui.acceptButton->setVisible(running);
    emit disableUndoRedo(running);

    if (rowIsApplicable(ui.treeWidget->currentItem())) {
        ui.applyToolButton->setEnabled(true);
        if (ui.helpButton->hasFocus())
            ui.applyToolButton->setFocus();
    } else {
        ui.applyToolButton->setEnabled(false);
    }
}

void OVToolBrowser::clearUndoStack() { }

void OVToolBrowser::canUndoChanged(bool canUndo)
{
    (void)canUndo;
}

void OVToolBrowser::canRedoChanged(bool canRedo)
{
    (void)canRedo;
}

void OVToolBrowser::addParamUndo(LTParam *panel, QBuffer *before)
{
    // The snapshot is the receiver's; no step is recorded for an edit of a tool's parameters.
    (void)panel;
    delete before;
}

void OVToolBrowser::on_applyToolButton_clicked()
{
    if (m_selectedToolUuid.isEmpty() || !ui.applyToolButton->isEnabled())
        return;
    LTOVNodes::OVNodeGraph *scene = sceneGraph();
    if (!scene)
        return;
    OVScriptEngine *engine = m_core->scriptEngine();
    OVScript *script = engine ? engine->getScriptFromUuid(m_selectedToolUuid) : nullptr;

    if (script) {
        // A downloaded script the user has not allowed for its row: asked now, for this apply.
        std::unique_ptr<VEDoriro::ScriptConsentGrant> grant;
        if (!scriptCodeMayRun(script)) {
            if (!VEDoriro::ScriptConsent::mayRun(script->uuid(), script->name())) {
                engine->reportRefusal(script->name());
                return;
            }
            grant = std::make_unique<VEDoriro::ScriptConsentGrant>(script->uuid());
        }
        // A panel removed since the selection: the row's container is built as it would be.
        if (!m_panel)
            showScriptContainer(script);
        OVScriptTool *tool = engine->createToolInstance(script);
        // A script that did not build (its messages are out) has nothing to apply or undo.
        if (!tool->hasInstance()) {
            delete tool;
            return;
        }
        tool->onApplyContext(m_panel ? m_panel->parameterContainer() : nullptr);
        if (QUndoStack *stack = m_core->undoStack())
            stack->push(tool);
        else
            delete tool;
        m_core->setModified(true);
        return;
    }

    bool isSubTool = false;
    const LTOVNodes::ToolDescriptor *found = findDescriptor(m_selectedToolUuid, &isSubTool);
    if (!found)
        return;
    VAZevir::IParameterContainer *container = m_panel ? m_panel->parameterContainer() : nullptr;
    m_core->activateTool(found, m_core->selectedObjects(), isSubTool, container, false);
    // The container stays while the tool started with it runs.
    if (isSubTool && m_core->currentSubToolDescriptor() == found) {
        m_startedSubTool = m_core->currentSubTool();
        m_startedSubToolContainer = container;
    } else if (!isSubTool && m_core->currentToolDescriptor() == found) {
        m_startedTool = m_core->currentTool();
        m_startedToolContainer = container;
    }
    if (!isSubTool)
        displayToolsForObject(m_currentObject);
}

void OVToolBrowser::on_acceptButton_clicked()
{
    m_core->deactivateCurrentTool(false, true);
}

void OVToolBrowser::on_cancelButton_clicked()
{
    m_core->deactivateCurrentTool(true, true);
}

void OVToolBrowser::on_treeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column)
{
    (void)column;
    if (!item)
        return;
    on_treeWidget_currentItemChanged(item, item);
    on_applyToolButton_clicked();
}

void OVToolBrowser::keyPressEvent(QKeyEvent *event)
{
    if (focusWidget() == ui.treeWidget
        && (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return))
        on_applyToolButton_clicked();
    event->accept();
}

void OVToolBrowser::on_helpButton_clicked()
{
    if (m_selectedToolUuid.isEmpty() || !sceneGraph())
        return;
    if (const LTOVNodes::ToolDescriptor *found = findDescriptor(m_selectedToolUuid))
        emit activateHelpTag(found->helpTag);
}
