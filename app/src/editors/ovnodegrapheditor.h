#pragma once

// The node-graph editor tab of the main window: the node-graph view of the selected object's
// graph with the node panel above it (ovnodegrapheditor_nodepanel.cpp: rename with undo, custom
// colours), below it the flat node list with each row's input and output connections, the
// filter and the goto buttons (ovnodegrapheditor.cpp), and beside the list the fast material
// preview (ovnodegrapheditor_preview.cpp).

#include "ovfastmaterialpreview.h"
#include "ui_ltnodepanel.h"

#include "ltngnode.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QComboBox;
class QImage;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
QT_END_NAMESPACE


class LTNGNodeGraphView;
class LTNGObject;
class LTTemplate;
class OVCore;
class OVNodeGraphEditorDock;
class Ui_OVNodeGraphEditor;

namespace LTNodes {
class Node;
class NodeGraph;
class Terminal;
} // namespace LTNodes

// Rows of the node list keep node uids (column 0, role UidRole), never pointers: every lookup
// goes through findNode(uid, true) on the top-level graph of the view's graph (the root scene
// graph for the goto buttons), and a uid that no longer names a node makes the operation do
// nothing. The list describes the graph shown at the last refreshNodeList; connection lists are
// not refreshed in between. The editor changes the selection only through the core.
//
// Ownership: the form and the preview are the editor's; the core, the dock, the objects, the
// nodes and the current node's picture are borrowed (the picture is watched, since it goes with
// its node). Interface thread only; the preview renders on its own thread (see
// OVFastMaterialPreview), and the destructor waits for a running render.
class OVNodeGraphEditor : public QWidget
{
    Q_OBJECT

public:
    // Item data roles of column 0.
    static constexpr int UidRole = 256;
    static constexpr int InputBoxRole = 257;
    static constexpr int OutputBoxRole = 258;

    // The five preset colours of the node panel.
    static QColor presetColor(int index);

    explicit OVNodeGraphEditor(QWidget *parent = nullptr);
    ~OVNodeGraphEditor() override;

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // Stores the dock and hands it this editor.
    void setDock(OVNodeGraphEditorDock *dock);
    OVNodeGraphEditorDock *dock() const { return m_dock; }

    // Shows object's graph (null: the top-level graph of the graph shown), passes object to the
    // dock and rebuilds the list.
    void setSelectedObject(LTNGObject *object);
    // The view lets go of what it shows (LTNGNodeGraphView::emptyUntilRebuild: graph, null for
    // none, is shown from its next rebuild on) and the list is rebuilt for graph; the selection
    // and the dock are left alone. A scene that is reset is let go of before it goes, so that
    // letting go of the selection does not draw and list its objects once more as the root graph
    // holding them, and again with the emptied root graph once it has gone.
    void emptyUntilRebuild(LTNodes::NodeGraph *graph);
    // Rebuilds the node list from the graph shown: the parent-graph row, the child-graph rows and
    // one row per plain node, each with its connection boxes, filtered as they are added.
    void refreshNodeList();
    // The node-graph view (never null).
    LTNGNodeGraphView *graphView() const;
    // Rebuilds the view from its graph (after the core changed the scene).
    void updateGraphView();

    // The picture the node panel and the goto buttons refer to; null for none.
    LTNGNode *currentNode() const { return m_currentNode; }
    // When picture is the current node, the name edit shows name (no rename follows).
    void setNodeName(LTNGNode *picture, const QString &name);

    // Chooses the material to preview (the shown graph's object when it is a material, else the
    // material object of the current row) and starts a render, or shows the cleared image.
    void renderMaterialPreview();
    OVFastMaterialPreview &fastMaterialPreview() { return m_preview; }

    // A finished template preview of object; has no effect here.
    void materialPreviewRendered(LTNGObject *object, QImage *image);

    // The form, for the window and the tests.
    Ui_OVNodeGraphEditor *form() const { return ui; }
    Ui_LTNodePanel &nodePanelForm() { return m_nodePanel; }
    QToolButton *gotoButton() const { return m_gotoButton; }
    QToolButton *gotoInputButton() const { return m_gotoInputButton; }
    QToolButton *gotoOutputButton() const { return m_gotoOutputButton; }
    QLineEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *filterBox() const { return m_filterBox; }
    int gotoGraphUid() const { return m_gotoGraphUid; }

public slots:
    // The uid stored for box's current entry; -1 for an empty box.
    int getGraphUidForComboBox(QComboBox *box) const;
    void filterEdit_textChanged(const QString &text);
    void filterBox_currentIndexChanged(int index);
    void connectionComboBoxIndexChanged(int index);
    void on_treeWidget_currentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void on_treeWidget_itemDoubleClicked(QTreeWidgetItem *row, int column);
    void gotoButton_clicked();
    void gotoInputButton_clicked();
    void gotoOutputButton_clicked();
    void selectedNodeChanged(LTNGNode *picture);
    void objectSelectedInGraph(LTNGObject *object);
    void currentGraphChanged();
    void nodeParameterChanged(LTNGNodeGraphView *view, LTNodes::Node *node);
    void nodeConnectionChangedInGraphView(LTNGNodeGraphView *view, LTNodes::Terminal *terminal,
        LTNodes::Terminal *otherTerminal, bool connected);

    // Node panel (ovnodegrapheditor_nodepanel.cpp).
    void nodeNameEditingFinished();
    void nodeColorCrossButton_clicked();
    void nodeColor1Button_clicked();
    void nodeColor2Button_clicked();
    void nodeColor3Button_clicked();
    void nodeColor4Button_clicked();
    void nodeColor5Button_clicked();
    void nodeColorChanged(QColor color);

    // Preview (ovnodegrapheditor_preview.cpp): shows the preview's image.
    void materialPreviewRendered(QImage *image);
    // Hands the template's material icon to the view's hook, which has no effect.
    void materialTemplateRendered(LTTemplate *templ);

signals:
    // Declared for the window's connections; the editor never emits them.
    void selectedObjectChanged(LTNGObject *object);
    void objectNameChanged(LTNGObject *object);

private:
    // Makes the row's two connection boxes with the nodes linked to node's inputs and outputs.
    void addConnectionsToItem(QTreeWidgetItem *row, LTNodes::Node *node);
    // Shows or hides row by the filter.
    void filterItem(QTreeWidgetItem *row);
    // The goto buttons for node and the current row.
    void setupGotoButtons(LTNodes::Node *node);
    // The node of uid (of row's uid) in the top-level graph of the view's graph, or null.
    LTNodes::Node *nodeOfUid(int uid) const;
    LTNodes::Node *nodeOfRow(QTreeWidgetItem *row) const;
    // Selects the scene object of the graph with uid in the root scene graph.
    void gotoGraph(int uid);
    // The view keeps a plain pointer to its graph, which a command may have deleted since (an
    // expanded or removed object graph): when the graph is neither in the root scene graph nor
    // the core's selected object's, the view shows the selected object's graph, else the root.
    void dropGoneGraph();
    // A new row for node with the texts given, its connection boxes, filtered; current when its
    // picture is selected (selectable false for the parent row).
    QTreeWidgetItem *addRow(
        LTNodes::Node *node, const QString &name, const QString &kind, bool selectable);

    // Node panel.
    void prepareNodePanel();
    void showNodeInPanel(LTNGNode *picture);
    void applyPresetColor(int index);
    // Redraws the current node's picture in the view and marks the scene modified.
    void nodeColorWasChanged();
    // The colour field shows color without announcing it.
    void showColorInField(const QColor &color);

    Ui_OVNodeGraphEditor *ui;
    Ui_LTNodePanel m_nodePanel;
    OVCore *m_core = nullptr;
    OVNodeGraphEditorDock *m_dock = nullptr;
    QPointer<LTNGNode> m_currentNode;
    OVFastMaterialPreview m_preview;
    // While setSelectedObject runs, the preview requests of the view's and the list's updates
    // are held and made once at its end (each would otherwise start a render of its own once
    // the one before had ended).
    int m_previewRequestHolds = 0;
    bool m_previewRequested = false;
    int m_gotoGraphUid = -1;
    QToolButton *m_gotoButton = nullptr;
    QToolButton *m_gotoInputButton = nullptr;
    QToolButton *m_gotoOutputButton = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QComboBox *m_filterBox = nullptr;
};
