#pragma once

// The "Nodes" tab of the node-graph editor dock: three pages chosen by the buttons of its title
// bar: "Object Parameters" (the important parameters of the selected scene object), "Current
// Node" (the parameter panel of the node selected in the node-graph view) and "Available Nodes"
// (every node type of the root scene graph, grouped by the dotted parts of the type ids, dragged
// onto a node-graph view to insert a node, with the help of the current type below).

#include "ui_ovnodedocktabwidget.h"

#include <QPointer>
#include <QString>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QBuffer;
class QButtonGroup;
class QToolButton;
class QTreeWidgetItem;
QT_END_NAMESPACE

class LTNGNode;
class LTNGObject;
class LTParamAtom;
class LTParamCrucial;
class LTWhenShown;
class OVCore;
class OVNodeGraphEditor;

namespace LTNodes {
class Node;
} // namespace LTNodes

// The pages are built once, by init (through setNodeGraphEditor), after setCore: the tree reads
// the root scene graph through the core's tracer. Until then the widget has its form only.
//
// Ownership: the form, the buttons and the object-parameters panel are the widget's. The core,
// the editor, the object and the node pictures are borrowed. The object is watched (the scene
// deletes its objects without telling the dock first), so a deleted object gives no panel; the
// shown node picture is watched too, since a picture deletes itself with its node. A picture put
// on the "Current Node" page becomes a child of the page's content widget through its layout; a
// picture replaced there is hidden, not deleted. Interface thread only.
class OVNodeDockTabWidget : public QWidget
{
    Q_OBJECT

public:
    // Column 0's roles of the available-node entries: the drag kind ("Insert:NodePath") and the
    // node type id.
    static constexpr int DragKindRole = Qt::UserRole;
    static constexpr int TypeIdRole = Qt::UserRole + 1;

    explicit OVNodeDockTabWidget(QWidget *parent = nullptr);
    ~OVNodeDockTabWidget() override;

    void setCore(OVCore *core) { m_core = core; }
    OVCore *core() const { return m_core; }
    // Stores the editor; the first call also builds the pages (init).
    void setNodeGraphEditor(OVNodeGraphEditor *editor);
    OVNodeGraphEditor *nodeGraphEditor() const { return m_editor; }

    // Builds the title bar, the page layouts and the available-node tree, and shows the "Object
    // Parameters" page.
    void init();
    // Stores object (null allowed) and replaces the object-parameters panel; the page stays.
    void adjustUI(LTNGObject *object);
    // Drops the panel; with an object, makes a new one for it: at once when the page can be seen
    // (or the window is not shown), else when the page is next shown.
    void crucialObjectSettingsFor(LTNGObject *object);
    // crucialObjectSettingsFor, then shows the "Object Parameters" page with its button checked.
    void crucialNodeGraphSettingsFor(LTNGObject *object);
    // Shows the panel of picture's node on "Current Node" (for a graph node: the panel of the
    // graph's last node, then the object's parameters); nothing for no picture or no node.
    void selectedNodeChanged(LTNGNode *picture);
    // Drops the panel when it shows a parameter of node, and forgets node's picture when shown.
    void nodeAboutToBeDeleted(LTNodes::Node *node);
    // Drops the panel and shows the empty "Object Parameters" page; the object stays stored.
    void deleteCrucialWidgets();
    // Refreshes the panel's widgets of node's parameters; nothing without a panel.
    void nodeParameterChanged(LTNodes::Node *node);
    // The visible page: 0 current node, 1 object parameters, 2 available nodes.
    int currentMode() const;
    // text with its first character upper-cased, the rest unchanged.
    static QString firstCharToUpper(const QString &text);

    // The stored object; null when none or when it was deleted.
    LTNGObject *object() const;
    LTParamCrucial *crucialPanel() const { return m_crucialPanel; }
    // The picture on the "Current Node" page; null when none or when it was deleted.
    LTNGNode *shownNodePicture() const;
    QToolButton *importantNodesButton() const { return m_importantNodesButton; }
    QToolButton *currentNodeButton() const { return m_currentNodeButton; }
    QToolButton *availableNodesButton() const { return m_availableNodesButton; }
    const Ui_OVNodeDockTabWidget &form() const { return ui; }

public slots:
    void showImportantNodesButton_clicked();
    void showCurrentNodeButton_clicked();
    void showAvailableNodesButton_clicked();
    void on_availableNodesTreeWidget_currentItemChanged(
        QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // Node types are inserted only by dragging: a double click does nothing.
    void on_availableNodesTreeWidget_itemDoubleClicked(QTreeWidgetItem *row, int column);

private slots:
    // An edit in the panel: the snapshot becomes an undo step of the edited node's graph through
    // the editor's view, or is freed without an editor.
    void crucialParameterEdited(LTParamAtom *atom, QBuffer *snapshot);

private:
    void buildAvailableNodeTree();
    // Takes the panel out of its page, tells it that it goes and deletes it.
    void dropCrucialPanel();
    void showPage(int index, QToolButton *button);

    Ui_OVNodeDockTabWidget ui;
    OVCore *m_core = nullptr;
    OVNodeGraphEditor *m_editor = nullptr;
    QPointer<LTNGObject> m_object;
    QToolButton *m_importantNodesButton = nullptr;
    QToolButton *m_currentNodeButton = nullptr;
    QToolButton *m_availableNodesButton = nullptr;
    QButtonGroup *m_pageButtons = nullptr;
    LTParamCrucial *m_crucialPanel = nullptr;
    // Makes the panel once its page can be seen: in a dock that is not shown, a panel made at
    // every selection (thousands of blocks for a camera's) would be made for nobody.
    LTWhenShown *m_crucialPanelWhenShown = nullptr;
    QPointer<LTNGNode> m_shownPicture;
    QVBoxLayout *m_importantNodesContentLayout = nullptr;
    QVBoxLayout *m_currentNodeContentLayout = nullptr;
    bool m_initialized = false;
};
