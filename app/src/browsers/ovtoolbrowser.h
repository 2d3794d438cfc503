#pragma once

// The tools panel of the main window: the tools and tool scripts that apply to the current
// object (the scene when none is current) with their statuses and shortcuts, the parameters of
// the selected one, and the controls that apply, accept, cancel and explain it.
//
// ovtoolbrowser.cpp holds the listing, the selection handler and the parameter panel;
// ovtoolbrowser_apply.cpp the apply, accept, cancel and help controls, the switch between them
// and the keys.

#include "ui_ovtoolbrowser.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QBuffer;
class QKeyEvent;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGObject;
class LTParam;
class OVCore;
class OVScript;
class OVToolContainerKeeper;

namespace VEDoriro {
class ScriptConsentGrant;
}

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class ITool;
class OVNodeGraph;
struct ToolDescriptor;
} // namespace LTOVNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// The browser of one window, bound to a core it borrows. It owns its parameter panel (a page of
// "stackedWidget", replaced on every showParameterContainer). Containers handed to
// showParameterContainer by the window or the core stay theirs. The containers the browser asks
// a status function for itself, and the "Script Container"s it builds for script rows, are its
// own: its keeper holds them and deletes each, on the next pass of the event loop, once the panel
// no longer shows it and no tool the browser started with it still runs. Interface thread only.
class OVToolBrowser : public QWidget
{
    Q_OBJECT

public:
    OVToolBrowser(QWidget *parent, OVCore *core);
    ~OVToolBrowser() override;

    OVToolBrowser(const OVToolBrowser &) = delete;
    OVToolBrowser &operator=(const OVToolBrowser &) = delete;

    OVCore *core() const { return m_core; }

    // Lists the tools of the object's graph (the root scene graph for none).
    void displayToolsForObject(LTNGObject *object);
    // Lists the tools of a scene graph; any other graph, or none, gives an empty list. Nothing
    // changes while the core blocks focus-out events.
    void displayToolsForNodeGraph(LTNodes::NodeGraph *graph);
    // The open and the selected tool become uuid (braced text); no widget changes.
    void setCurrentToolUuid(const QString &uuid);
    // Makes the listed sub-tool row of uuid current (without the selection handler) and shows the
    // core's current tool container; a uuid without a row does nothing.
    void setCurrentSubToolUuid(const QString &uuid);
    // Shows container in a new parameter panel and returns the panel; none removes the panel and
    // returns none. The container must outlive the panel.
    LTParam *showParameterContainer(VAZevir::IParameterContainer *container);
    void deleteCurrentParameterContainer();
    LTParam *parameterPanel() const { return m_panel; }

    // Switches between the apply controls and Cancel with Accept (an interactive tool that is the
    // core's current tool or sub-tool), and refreshes the apply button.
    void adjustUIForTool(const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool);
    // No effect: the browser records no undo steps of its own.
    void clearUndoStack();

    // The uuid the apply and help buttons act on, and the open tool's (whose sub-tools and
    // work-mode row are listed); empty in the no-tool state.
    QString selectedToolUuid() const { return m_selectedToolUuid; }
    QString openToolUuid() const { return m_openToolUuid; }
    // The keeper of the browser's own containers (the window lets its handle panel forget one
    // before it goes).
    OVToolContainerKeeper *containerKeeper() const { return m_ownContainers; }

    Ui_OVToolBrowser ui;

signals:
    void activateHelpTag(QString tag);
    void disableUndoRedo(bool disable);

public slots:
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_applyToolButton_clicked();
    void on_acceptButton_clicked();
    void on_cancelButton_clicked();
    void on_helpButton_clicked();
    // Records nothing; deletes the snapshot it is handed.
    void addParamUndo(LTParam *panel, QBuffer *before);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The displayed graph as a scene graph, or none.
    LTOVNodes::OVNodeGraph *sceneGraph() const;
    // The graphs of the core's selected objects in selection order; with nothing selected the
    // fallback alone (none: an empty list).
    QList<const LTOVNodes::OVNodeGraph *> statusGraphs(
        const LTOVNodes::OVNodeGraph *fallback) const;
    // The descriptor of uuid among the displayed graph's tools and their sub-tools (a later
    // match replaces an earlier one); isSubTool tells which. Null when none has it.
    const LTOVNodes::ToolDescriptor *findDescriptor(
        const QString &uuid, bool *isSubTool = nullptr) const;
    void goToNoToolState();
    // Whether the apply button may act on the row: its status reads "Available" or "Applicable".
    bool rowIsApplicable(const QTreeWidgetItem *row) const;
    // A new "Script Container" for the script, filled by its parameter hook (unless the hook may
    // not run: a downloaded script the user did not allow), kept and shown.
    void showScriptContainer(OVScript *script, bool runHook = true);
    // Whether the code of a downloaded Tool script may run for its row now: downloaded code is
    // allowed, or the user allowed it when the row was selected (the grant lasts while it stays
    // selected). Scripts that were not downloaded always may.
    bool scriptCodeMayRun(const OVScript *script) const;
    // Shows a container of the browser's own (taken into the keeper) and lets go the others.
    void showOwnContainer(VAZevir::IParameterContainer *container);
    // Asks for releaseUnusedContainers on the next pass of the event loop (once).
    void releaseOwnContainers();
    // Deletes the kept containers that are neither shown nor used by a running tool.
    void releaseUnusedContainers();

    OVCore *m_core;
    LTNGObject *m_currentObject = nullptr;
    LTNodes::NodeGraph *m_displayedGraph = nullptr;
    LTParam *m_panel = nullptr;
    QString m_selectedToolUuid;
    QString m_openToolUuid;
    QMap<QString, QTreeWidgetItem *> m_subToolRows;
    OVToolContainerKeeper *m_ownContainers;
    bool m_releasePending = false;
    // The tools the browser started with one of its containers, while the core may still run
    // them (compared with the core's current tool and sub-tool).
    LTOVNodes::ITool *m_startedTool = nullptr;
    VAZevir::IParameterContainer *m_startedToolContainer = nullptr;
    LTOVNodes::ITool *m_startedSubTool = nullptr;
    VAZevir::IParameterContainer *m_startedSubToolContainer = nullptr;
    // The user's yes to a downloaded Tool script's code, asked when its row was selected: its
    // parameter hook, its apply and the listings while it stays selected run without asking again.
    std::unique_ptr<VEDoriro::ScriptConsentGrant> m_consentGrant;
    QString m_grantedUuid;
};
