#pragma once

// NOT THERE YET: the tool browser, the list of the tools that apply to the selection and the
// parameters of the active tool. This stand-in keeps what the main window hands it (the current
// tool and sub-tool uuids, the graph or object the tools would be listed for) and shows a handed
// parameter container in a parameter panel, so that the window can be built and checked before
// the browser exists. It lists no tools and emits its signals only when told to.

#include <QString>
#include <QStringList>
#include <QWidget>

class LTNGObject;
class LTParam;
class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

namespace LTOVNodes {
class ITool;
struct ToolDescriptor;
} // namespace LTOVNodes

namespace VAZevir {
class IParameterContainer;
} // namespace VAZevir

// The browser of one window, bound to a core it borrows. It owns the parameter panel it shows
// (a child, replaced on every showParameterContainer call); the container stays its owner's.
// Interface thread only.
class OVToolBrowser : public QWidget
{
    Q_OBJECT

public:
    OVToolBrowser(QWidget *parent, OVCore *core);

    OVCore *core() const { return m_core; }

    // Would switch the page between the apply controls (nulls) and the active tool's controls.
    void adjustUIForTool(const LTOVNodes::ToolDescriptor *descriptor, LTOVNodes::ITool *tool);
    void clearUndoStack();
    void displayToolsForNodeGraph(LTNodes::NodeGraph *graph);
    void displayToolsForObject(LTNGObject *object);
    void setCurrentSubToolUuid(const QString &uuid);
    void setCurrentToolUuid(const QString &uuid);
    QString currentToolUuid() const { return m_currentToolUuid; }
    QString currentSubToolUuid() const { return m_currentSubToolUuid; }
    // Shows the container in a new parameter panel (every list, no settings bar) and returns it;
    // null removes the panel and returns null. The panel follows the container until it is
    // replaced, so a container must stay alive until the panel showing it is replaced.
    LTParam *showParameterContainer(VAZevir::IParameterContainer *container);
    LTParam *parameterPanel() const { return m_panel; }

    // Every call above, in order, by name ("setCurrentToolUuid", ...).
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

signals:
    void activateHelpTag(QString tag);
    void disableUndoRedo(bool disable);

private:
    OVCore *m_core;
    LTParam *m_panel = nullptr;
    QString m_currentToolUuid;
    QString m_currentSubToolUuid;
    QStringList m_calls;
};
