#pragma once

// The debug window of the "Debug Window" panel: on "Refresh", the node hierarchy of the scene
// (every node of the root scene graph and, nested below, those of every sub-graph, with their
// addresses and uids) or every node type a root scene graph registers; below, the text output to
// which the core appends lines.

#include "ui_ovdebugwindow.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QTextEdit;
class QTreeWidgetItem;
QT_END_NAMESPACE

class OVCore;

namespace LTNodes {
class NodeGraph;
} // namespace LTNodes

// The debug window of one main window, bound to a core it borrows; it owns its form. The rows
// describe the scene at the last refresh and keep no pointers. Interface thread only.
class OVDebugWindow : public QWidget
{
    Q_OBJECT

public:
    OVDebugWindow(QWidget *parent, OVCore *core);
    ~OVDebugWindow() override;

    OVCore *core() const { return m_core; }
    // The rich-text output.
    QTextEdit *debugEdit() const;
    // Rebuilds the hierarchy tree from the root scene graph, expanded.
    void refreshNodeGraphDisplay();
    // Rebuilds the list of node types ("id -> {uuid}") from a temporary root scene graph.
    void refreshAvailableNodeList();
    // Adds graph's nodes below parentRow, descending into every nested graph.
    void addNodeGraph(LTNodes::NodeGraph *graph, QTreeWidgetItem *parentRow);

    const Ui_OVDebugWindow &form() const { return *ui; }

public slots:
    // Refreshes the current tab: the hierarchy (tab 0) or the node types (tab 1).
    void on_refreshButton_clicked();

private:
    Ui_OVDebugWindow *ui;
    OVCore *m_core;
};
